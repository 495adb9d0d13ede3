// CWyvNetView: the nine protocol XML dumps to the system clipboard.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "view/model/PasteRules.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/model/ViewCommandRules.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/ui/PaneHost.h"
#include "kestrelCore/CatchProtocol.h"

void CWyvNetView::OnDumpProtocolToClipboard(int command) {
    const CPasteRules::DumpCommand* dump = CPasteRules::FindDumpCommand(command);
    kestrel::WideString method;
    method.format(u"OnDumpProtocolToClipboard%d", dump != nullptr ? dump->id - CViewCommandRules::FirstDumpCommand + 1 : 0);
    // The dumps only log a failure and leave the clipboard as it was.
    kestrel::guardedCatch(u"CWyvNetView", method.c_str(), [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (dump == nullptr || root == nullptr) {
            return;
        }
        doc->UpdateProtocol();
        kestrel::Array<unsigned char> bytes;
        root->ConstructComponentXML(bytes, CLinkNode::XMLOptions{dump->purpose, dump->format}, false);
        const char* utf8 = bytes.getSize() > 0 ? reinterpret_cast<const char*>(&bytes[0]) : nullptr;
        const QString text = QString::fromUtf8(utf8, static_cast<qsizetype>(bytes.getSize()));
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(text);
        }
        iPaneHost::Get().SetStatusText(0, CPasteRules::DumpStatusText(dump->title).c_str());
    });
}
