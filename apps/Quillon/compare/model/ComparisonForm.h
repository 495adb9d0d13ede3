// CComparisonForm: the form in which the comparison engine sees the two sides of a comparison.
#pragma once

#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

// Two protocols are the same when a protocol window would hold the same after reading each,
// however each came: from a file, from the database, from a window after a save or after an undo
// back to it. So each side is compared as a window holds it once it has read what a save would
// store of it: what a window adds while it shows a protocol and a save leaves out (empty debug
// expressions, design-mode and checkpoint data) is gone, and what a window fills in when it reads a
// protocol (each node's identity, display name, disabled flag, attributes, help, location and
// notes, the protocol's own settings) is there on both sides alike.
//
// A component stored without an identity gets a new one each time a window reads it, which says
// nothing about which component it is: such a component takes the identity of the component in its
// place on the other side, or both take the same new one. Components are matched by their local
// ids, level by level, as the engine matches them.
class CComparisonForm {
public:
    // New models of the two protocols in that form; the models given are left as they are. A
    // missing side gives a missing form.
    static void Make(const kestrel::iComponentInfo* left, const kestrel::iComponentInfo* right,
                     kestrel::Ptr<kestrel::iComponentInfo>& leftForm, kestrel::Ptr<kestrel::iComponentInfo>& rightForm);
};
