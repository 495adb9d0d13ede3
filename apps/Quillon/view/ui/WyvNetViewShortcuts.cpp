// CWyvNetView: a subprotocol node made a database shortcut again.
#include <QtWidgets/QMdiSubWindow>

#include "ProtocolNode.h"
#include "WyvNetDoc.h"
#include "WyvNetView.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

const char16_t* const kClass = u"CWyvNetView";

// The window of a subprotocol document goes without asking: the copy it shows is being given up for
// the database version. Its root stays with the diagram that holds it.
void closeSubprotocolWindow(CProtocolNode* node, CWyvNetDoc* open) {
    open->SetModifiedFlag(false);
    open->OnCloseDocument();
    node->SetOwner(nullptr);
    open->RootNodeGone();
    for (QWidget* widget = open->GetView(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget)) {
            frame->close();
            return;
        }
    }
}

}  // namespace

CLinkNode* CWyvNetView::ConvertProtocolToShortcut(CProtocolNode* node, bool upgrade) {
    CLinkNode* result = nullptr;
    kestrel::guardedCatch(kClass, u"ConvertProtocolToShortcut", [&] {
        if (node == nullptr) {
            return;
        }
        node->SetModified(false);
        node->SetMadeLinkIntoCopy(false);
        if (CWyvNetDoc* open = node->GetOpenSubprotocolDocument()) {
            closeSubprotocolWindow(node, open);
        }
        result = node->MakeByRef(true, true, upgrade);
        if (result != nullptr) {
            result->UpdateIconAndPortsDisplay(false);
            result->update();
        }
    });
    return result;
}
