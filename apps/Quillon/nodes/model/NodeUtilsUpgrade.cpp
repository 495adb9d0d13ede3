// CNodeUtils: subprotocols that are shortcuts or carry retired GUIDs replaced by the database's
// current versions.
#include "nodes/model/NodeUtils.h"

#include "nodes/model/ProtocolNodeProperties.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentList.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Brings the subprotocols inside a protocol up to the database's current version, at any depth.
// The two methods call each other: UpgradeComponents walks the direct members of one protocol, and
// UpgradeComponent either fetches a replacement for a member or descends into it. A protocol's
// member list is exchanged only when one of its own direct members was replaced.
const char16_t* const kClass = u"CNodeUtils";

kestrel::iProtocolInfo* protocolOf(kestrel::iComponentInfo* component) {
    return component != nullptr
               ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
               : nullptr;
}

}  // namespace

bool CNodeUtils::UpgradeComponents(CQNServerConnection* connection, kestrel::iProtocolInfo* protocol) {
    return kestrel::guarded(kClass, u"UpgradeComponents", [&] {
        if (protocol == nullptr) {
            return false;
        }
        if (connection == nullptr) {
            // UpgradeComponent does nothing without a connection, so the fallback is settled here,
            // and nested calls receive the same connection.
            connection = iWyvNetDocServices::Get().GetPrimaryServerConnection();
        }
        protocol->confirmComponentIDs(false, nullptr);
        // Takes every member, replaced or not, in the old order, so that it can stand in for the
        // whole list. It is dropped unused when nothing was replaced.
        kestrel::Ptr<kestrel::CComponentList> upgraded(kestrel::CComponentList::newInstance());
        bool replaced = false;
        // A copy of the member list: the upgrade of an inner protocol must not move this one's.
        const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>> members = protocol->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            kestrel::iComponentInfo* item = members[i].get();
            kestrel::Ptr<kestrel::iComponentInfo> replacement;
            // Members that are no protocols are kept without being offered, even if their GUID is
            // retired.
            if (protocolOf(item) != nullptr && UpgradeComponent(connection, item, replacement) && replacement.get() != nullptr) {
                upgraded->addComponent(replacement.get(), false);
                replaced = true;
            } else {
                upgraded->addComponent(item, false);
            }
        }
        if (replaced) {
            protocol->replaceComponentInfo(upgraded.get(), protocol->getConnectionList());
        }
        return replaced;
    });
}

bool CNodeUtils::UpgradeComponent(CQNServerConnection* connection, kestrel::iComponentInfo* item,
                                  kestrel::Ptr<kestrel::iComponentInfo>& replacement) {
    return kestrel::guarded(kClass, u"UpgradeComponent", [&] {
        // Cleared first so that an answer of false never leaves an earlier replacement in the
        // caller's pointer.
        replacement = kestrel::Ptr<kestrel::iComponentInfo>();
        const kestrel::iPropertyCollection* parameters = item != nullptr ? item->getParameterValues() : nullptr;
        if (connection == nullptr || parameters == nullptr) {
            return false;
        }
        const bool byReference = CProtocolNodeProperties::GetBool(item, VLT_ByReference);
        const kestrel::WideString guid = kestrel::GetComponentGuidProperty(parameters);
        kestrel::WideString successor;
        kestrel::WideString text;
        // A shortcut is fetched anew whether or not its GUID is retired, so the mapper is not
        // asked for it.
        if (byReference || GuidIsDeprecated(connection, guid.c_str(), successor, text)) {
            kestrel::WideString path;
            CWyvNetUtils::GetComponentFullPath(parameters, connection, path);
            kestrel::WideString name;
            GetGUIDWithDBStateName(connection, path.c_str(), guid.c_str(), name);
            // The name may carry a state, as in "Lab/G". When the database has no such component,
            // the item stays in its protocol as it is, and its own members are not visited either.
            if (!iWyvNetDocServices::Get().GetTopLevelComponentInfo(connection, name.c_str(), replacement) ||
                replacement.get() == nullptr) {
                replacement = kestrel::Ptr<kestrel::iComponentInfo>();
                return false;
            }
            replacement->upgradeComponent(item, 1);
            // The local id is carried over because the replacement takes the item's place in a
            // protocol whose connection list is handed on unchanged.
            replacement->setLocalID(item->getLocalID(false));
            CProtocolNodeProperties::SetExistingBool(replacement.get(), VLT_ByReference, true);
            return true;
        }
        if (kestrel::iProtocolInfo* inner = protocolOf(item)) {
            // The answer is not passed up, since the inner protocol is changed in place and stays
            // the same member. If P holds A and A holds a retired B, then B is replaced within A,
            // and the call for P still answers false.
            UpgradeComponents(connection, inner);
        }
        return false;
    });
}
