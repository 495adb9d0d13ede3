// CWyvNetView: a subprotocol node made a database shortcut again.
#include "ProtocolNode.h"
#include "WyvNetDoc.h"
#include "WyvNetView.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

const char16_t* const kClass = u"CWyvNetView";

}  // namespace

CLinkNode* CWyvNetView::ConvertProtocolToShortcut(CProtocolNode* node, bool upgrade) {
    CLinkNode* result = nullptr;
    kestrel::guardedCatch(kClass, u"ConvertProtocolToShortcut", [&] {
        if (node == nullptr) {
            return;
        }
        node->SetModified(false);
        node->SetMadeLinkIntoCopy(false);
        CWyvNetDoc::CloseSubprotocolWindow(node);
        result = node->MakeByRef(true, true, upgrade);
        if (result != nullptr) {
            result->UpdateIconAndPortsDisplay(false);
            result->update();
        }
    });
    return result;
}
