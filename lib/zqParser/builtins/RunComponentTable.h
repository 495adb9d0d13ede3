// zqRunComponentTable: the process-wide table of the components that scripts run in process, each
// known to scripts by an integer handle.
#pragma once

#include <cstdint>

#include "kestrel/Ptr.h"
#include "kestrel/iComponent.h"

// Handles run 2, 3, 4 ... and are not given out again until a reset. The table holds a count on
// each component, so a component stays valid while its handle is held; removing a handle and a
// reset let the components go, which destroys those that nothing else holds.
class zqRunComponentTable {
public:
    // The handle of a component in the table; else, with create, a new handle for it; else 0.
    static std::int32_t HandleFor(kestrel::iRunComponent* component, bool create);
    // The component of a handle, or null.
    static kestrel::Ptr<kestrel::iRunComponent> Find(std::int32_t handle);
    // Takes the handle and its component out of the table and hands the component over; null for
    // an unknown handle.
    static kestrel::Ptr<kestrel::iRunComponent> Remove(std::int32_t handle);
    // The class resetter: empties the table, letting its components go, and restarts the handles.
    static void Reset();
};
