// CNodeUtils::LocalShortcut: local shortcut groups on the protocol model: membership, joining a group
// and turning a member back into a plain subprotocol.
#pragma once

#include "nodes/model/NodeUtils.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iProtocolInfo;
}

// The members of a local shortcut group share one component list and connection list and carry the
// group's "ComponentGUID" with "ByLocalReference" set. Failures pass on with "CNodeUtils" and
// "LocalShortcut::" and the operation's name.
class CNodeUtils::LocalShortcut {
public:
    // False for a null protocol or one without parameter values; else "ByLocalReference".
    static bool IsLocalShortcut(const kestrel::iProtocolInfo* protocol);
    // Nothing when the protocol is a member already, or the source given is none. The protocol's
    // GUID becomes its "OriginalComponentGUID"; with a source it shares the source's lists and
    // takes its GUID, without one it takes a new GUID; "ByLocalReference" is set (which removes
    // "ByReference" and "SubProtocolMadeLinkIntoCopy") and an empty name or "SubProtocol" becomes
    // "Local Shortcut".
    static void MakeShortcutLocalShortcut(kestrel::iProtocolInfo* protocol, kestrel::iProtocolInfo* source);
    // The protocol gets lists of its own; unless keepGuid its GUID becomes the plain subprotocol's
    // GUID; "ByLocalReference" is removed and the name "Local Shortcut" becomes "SubProtocol".
    static void RestoreShortcut(kestrel::iProtocolInfo* protocol, bool keepGuid);
    // Every local shortcut inside the protocol, at any depth, gets a new GUID; members that shared
    // one GUID share one new GUID. A member met again through content its group shares is changed
    // once. Nothing for null.
    static void ChangeLocalShortcutGuids(kestrel::iProtocolInfo* protocol);
    // Every member other than the source shares the source's component list and connection list
    // again. Nothing without a source.
    static void ReconnectShortcuts(kestrel::iProtocolInfo* source,
                                   const kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>& members);
};
