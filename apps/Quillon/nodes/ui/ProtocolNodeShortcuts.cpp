// CProtocolNode: a subprotocol made into an internal shortcut and restored to a plain subprotocol.
#include "NodeUtilsLocalShortcut.h"
#include "ProtocolNode.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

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
        if (IsInternalShortcut() || IsByRef()) {
            return;
        }
        kestrel::iProtocolInfo* protocol = protocolOrFail(GetProtocolInfo());
        kestrel::SetComponentGuid(protocol, kestrel::CreateNewComponentGuid().c_str());
        SetMadeLinkIntoCopy(false);
        kestrel::SetByLocalReference(protocol, true);
        const kestrel::WideString name = kestrel::GetName(protocol);
        if (name.getLength() == 0 || name.equalsNoCase(kSubProtocolName)) {
            SetName(kLocalShortcutName);
        }
        RefreshComponentInfo();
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
        SetModified(true);
    });
}
