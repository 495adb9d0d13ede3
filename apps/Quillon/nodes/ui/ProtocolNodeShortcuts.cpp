// CProtocolNode: a subprotocol made into an internal shortcut and restored to a plain subprotocol.
#include <set>
#include <vector>

#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "nodes/ui/ProtocolNode.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Moves a subprotocol node between plain content, database shortcut and internal shortcut.
// MakeInternalShortcut converts plain content and passes a database shortcut to
// MakeShortcutInternalShortcut, which passes plain content back the other way, so a call crosses
// over at most once. A database shortcut is resolved into real content first, because the
// recursion test has to look through that content. Converting and restoring both finish with
// RefreshComponentInfo, as they change the component beneath the node.
const char16_t* const kClass = u"CProtocolNode";
const char16_t* const kLocalShortcutName = u"Local Shortcut";
const char16_t* const kSubProtocolName = u"SubProtocol";

kestrel::iProtocolInfo* protocolOrFail(kestrel::iProtocolInfo* protocol) {
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
    return protocol;
}

}  // namespace

void CProtocolNode::MakeInternalShortcut() {
    kestrel::guarded(kClass, u"MakeInternalShortcut", [&] {
        if (IsInternalShortcut()) {
            return;
        }
        if (IsByRef()) {
            MakeShortcutInternalShortcut(nullptr);
            return;
        }
        kestrel::iProtocolInfo* protocol = protocolOrFail(GetProtocolInfo());
        // The content gets a GUID of its own before it is marked as a local reference, so the new
        // group does not share the identity the content had until now.
        kestrel::SetComponentGuid(protocol, kestrel::CreateNewComponentGuid().c_str());
        SetMadeLinkIntoCopy(false);
        kestrel::SetByLocalReference(protocol, true);
        const kestrel::WideString name = kestrel::GetName(protocol);
        // Only an empty or stock name is replaced, whatever its case: "subprotocol" becomes "Local
        // Shortcut", while "Wash Step" stays.
        if (name.getLength() == 0 || name.equalsNoCase(kSubProtocolName)) {
            SetName(kLocalShortcutName);
        }
        RefreshComponentInfo();
    });
}

// True only when a database shortcut was converted here. False does not mean that nothing changed:
// a plain subprotocol has by then gone through MakeInternalShortcut.
bool CProtocolNode::MakeShortcutInternalShortcut(CProtocolNode* source) {
    return kestrel::guarded(kClass, u"MakeShortcutInternalShortcut", [&] {
        if (IsInternalShortcut()) {
            return false;
        }
        if (!IsByRef()) {
            MakeInternalShortcut();
            return false;
        }
        if (!ResolveByRefNess()) {
            return false;
        }
        // Tested only now because ResolveByRefNess has just brought in the content. On a hit the
        // node is looked up again and made a database shortcut, without a message.
        if (IsRecursiveSubprotocolShortcut()) {
            MakeByRef(true, false, false);
            return false;
        }
        CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(protocolOrFail(GetProtocolInfo()),
                                                             source != nullptr ? source->GetProtocolInfo() : nullptr);
        RefreshComponentInfo();
        return true;
    });
}

// Example: the node's GUID is A and its content holds subprotocol B, which holds a database
// shortcut of A. B is pushed, then popped, and the shortcut inside it matches, so the answer is
// true.
bool CProtocolNode::IsRecursiveSubprotocolShortcut() {
    return kestrel::guarded(kClass, u"IsRecursiveSubprotocolShortcut", [&] {
        const kestrel::WideString own = GetGUID();
        // Depth first through the nested protocols; a database shortcut of the node's GUID anywhere
        // inside would make the group contain itself. Members of a local group share one component
        // list, which is looked into once.
        std::vector<const kestrel::iProtocolInfo*> pending{GetProtocolInfo()};
        // Keyed by the address of the component list, not by protocol; this also ends the walk
        // when a group's list leads back to itself.
        std::set<const void*> seen;
        while (!pending.empty()) {
            const kestrel::iProtocolInfo* protocol = pending.back();
            pending.pop_back();
            if (protocol == nullptr) {
                continue;
            }
            const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& components = protocol->getComponents();
            if (!seen.insert(&components).second) {
                continue;
            }
            for (std::uint32_t i = 0; i < components.getSize(); ++i) {
                const auto* inner = static_cast<const kestrel::iProtocolInfo*>(
                    components[i]->findAs(kestrel::iProtocolInfo::Tag()));
                if (inner == nullptr) {
                    continue;
                }
                if (kestrel::GetByReference(inner) && kestrel::GetComponentGuid(inner).equalsNoCase(own.c_str())) {
                    return true;
                }
                pending.push_back(inner);
            }
        }
        return false;
    });
}

void CProtocolNode::RestoreInternalShortcut(bool keepGuid) {
    kestrel::guarded(kClass, u"RestoreInternalShortcut", [&] {
        if (!IsInternalShortcut()) {
            return;
        }
        kestrel::iProtocolInfo* protocol = protocolOrFail(GetProtocolInfo());
        CNodeUtils::LocalShortcut::RestoreShortcut(protocol, keepGuid);
        RefreshComponentInfo();
        // Comes after the restore because SetModified records nothing unless the node then counts
        // as a link made into a copy.
        SetModified(true);
    });
}
