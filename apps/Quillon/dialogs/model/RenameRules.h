// CRenameRules: the checks of a new name in the rename dialog.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// Checked in this order: the name is not empty; with existing names, it is none of them (A-Z folded);
// only without existing names, and when it must differ, it is not the old name (A-Z folded).
class CRenameRules {
public:
    // Empty when the entered text is accepted, else the message to show.
    static kestrel::WideString Check(const kestrel::WideString& entered, const kestrel::WideString& oldName,
                                     const kestrel::WideString& proposedName, bool mustDiffer,
                                     const kestrel::Array<kestrel::WideString>& existingNames);
};
