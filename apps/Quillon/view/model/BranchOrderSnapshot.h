// CBranchRecord and CBranchOrderSnapshot: the order of the pipes leaving each branching output port
// around moved components, taken before and after a move so that a changed branch order shows.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

// One branching output port: who branches, on which port, and the fed components in branch order.
struct CBranchRecord {
    int componentId = -1;
    // 1 pass, 2 fail.
    int portKind = 1;
    kestrel::Array<int> downstreamIds;
    bool keep = true;
    // Not owned; null until filled, and again after filling without the keep flag.
    kestrel::iComponentInfo* component = nullptr;
    // Shared on copy.
    kestrel::Ptr<kestrel::iEditableComponentReferenceSet> componentSet;
};

class CBranchOrderSnapshot {
public:
    // Appends one record for each branching port upstream of the moved components (those moved
    // themselves are skipped). Nothing without a protocol or moved ids.
    static void GetGeometryInfo(const kestrel::iProtocolInfo* protocol, const kestrel::Array<int>& movedIds, bool keep,
                                kestrel::Array<CBranchRecord>& records);
    // Fills one record for the port of the component.
    static void FillBranchStruct(int portKind, kestrel::iComponentInfo* component, bool keep, CBranchRecord& record);
    // The ids of the fed components whose branch position a move changed, each once: all of a port
    // that was not branching before (no record of the same component and port kind), else those
    // whose id at a position differs from the one noted there, or that lie beyond the noted count.
    static void ChangedComponentIds(const kestrel::Array<CBranchRecord>& before,
                                    const kestrel::Array<CBranchRecord>& after, kestrel::Array<int>& ids);
};
