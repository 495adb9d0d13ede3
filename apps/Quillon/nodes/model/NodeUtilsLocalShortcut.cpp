// CNodeUtils::LocalShortcut: local shortcut groups on the protocol model.
#include "nodes/model/NodeUtilsLocalShortcut.h"

#include <set>

#include "nodes/model/InternalShortcutSearches.h"

#include "Xylem/ComponentIdentity.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Moves protocols into and out of local shortcut groups and keeps a group's members consistent. A
// group has no object of its own: a flag on the protocol marks membership, and the members belong
// together through an equal component GUID and shared component and connection lists. Code that
// changes one of these must therefore keep the others in step. Joining and restoring treat a null
// protocol as an error, while reconnecting and renaming GUIDs simply do nothing without one.
constexpr const char16_t* kLocalShortcutClass = u"CNodeUtils";
constexpr const char16_t* kLocalShortcutNameText = u"Local Shortcut";
constexpr const char16_t* kSubProtocolNameText = u"SubProtocol";

// Only null is rejected. The local reference flag is not tested, so RestoreShortcut also runs on a
// protocol that is in no group.
kestrel::iProtocolInfo* requiredLocalShortcut(kestrel::iProtocolInfo* protocol) {
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
    return protocol;
}

}  // namespace

bool CNodeUtils::LocalShortcut::IsLocalShortcut(const kestrel::iProtocolInfo* protocol) {
    return kestrel::guarded(kLocalShortcutClass, u"LocalShortcut::IsLocalShortcut", [&] {
        const kestrel::iPropertyCollection* parameters = kestrel::GetPropertyCollection(protocol);
        return parameters != nullptr && kestrel::GetByLocalReferenceProperty(parameters);
    });
}

void CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(kestrel::iProtocolInfo* protocol,
                                                          kestrel::iProtocolInfo* source) {
    kestrel::guarded(kLocalShortcutClass, u"LocalShortcut::MakeShortcutLocalShortcut", [&] {
        requiredLocalShortcut(protocol);
        // Leaving early for an existing member also protects its saved original GUID, which a
        // second pass would overwrite with the group's GUID.
        if (IsLocalShortcut(protocol) || (source != nullptr && !IsLocalShortcut(source))) {
            return;
        }
        // This must come before the GUID is replaced below, otherwise the group's GUID would be
        // recorded as the original one.
        kestrel::SetOriginalComponentGuid(protocol, kestrel::GetComponentGuid(protocol).c_str(), false);
        if (source != nullptr) {
            protocol->shareComponentInfo(source->getComponentList(), source->getConnectionList());
            kestrel::SetComponentGuid(protocol, kestrel::GetComponentGuid(source).c_str());
        } else {
            kestrel::SetComponentGuid(protocol, kestrel::CreateNewComponentGuid().c_str());
        }
        kestrel::SetByLocalReference(protocol, true);
        const kestrel::WideString name = kestrel::GetName(protocol);
        // Only an empty or default name is changed, in whatever letter case; a protocol named
        // "Wash" keeps its name.
        if (name.getLength() == 0 || name.equalsNoCase(kSubProtocolNameText)) {
            kestrel::SetName(protocol, kLocalShortcutNameText);
        }
    });
}

void CNodeUtils::LocalShortcut::RestoreShortcut(kestrel::iProtocolInfo* protocol, bool keepGuid) {
    kestrel::guarded(kLocalShortcutClass, u"LocalShortcut::RestoreShortcut", [&] {
        requiredLocalShortcut(protocol)->unshareComponentInfo();
        if (!keepGuid) {
            // The GUID written is the fixed one of a plain subprotocol, not the one saved when the
            // protocol joined. With keepGuid the group's GUID stays although the lists are no
            // longer shared.
            kestrel::SetComponentGuid(protocol, VLT_SubprotocolGUID);
        }
        kestrel::SetByLocalReference(protocol, false);
        if (kestrel::GetName(protocol).equalsNoCase(kLocalShortcutNameText)) {
            kestrel::SetName(protocol, kSubProtocolNameText);
        }
    });
}

void CNodeUtils::LocalShortcut::ReconnectShortcuts(kestrel::iProtocolInfo* source,
                                                   const kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>& members) {
    kestrel::guarded(kLocalShortcutClass, u"LocalShortcut::ReconnectShortcuts", [&] {
        if (source == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            kestrel::iProtocolInfo* member = members[i].get();
            // Neither the members' flags nor their GUIDs are compared or changed here, so the
            // caller must pass only protocols that belong to the source's group.
            if (member != nullptr && member != source) {
                member->shareComponentInfo(source->getComponentList(), source->getConnectionList());
            }
        }
    });
}

void CNodeUtils::LocalShortcut::ChangeLocalShortcutGuids(kestrel::iProtocolInfo* protocol) {
    kestrel::guarded(kLocalShortcutClass, u"LocalShortcut::ChangeLocalShortcutGuids", [&] {
        if (protocol == nullptr) {
            return;
        }
        ProtocolList found;
        FindDescendentInternalShortcuts search(found);
        SearchInternalShortcuts(protocol, search);
        // Maps each old GUID to its one new GUID, ignoring case. Members carrying A, A and B end
        // up with X, X and Y, so groups stay together and apart as before.
        kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString> renamed(31);
        std::set<const kestrel::iProtocolInfo*> changed;
        for (std::uint32_t i = 0; i < found.getSize(); ++i) {
            kestrel::iProtocolInfo* member = found[i].get();
            // Without this test a member found twice would be looked up by its new GUID, which is
            // not in the map, and would get yet another one, cutting it off from its group.
            if (!changed.insert(member).second) {
                continue;
            }
            const kestrel::WideString old = kestrel::GetComponentGuid(member);
            auto known = renamed.find(old);
            if (known == renamed.end()) {
                known = renamed.put(old, kestrel::CreateNewComponentGuid());
            }
            kestrel::SetComponentGuid(member, known->getValue().c_str());
        }
    });
}
