// OpenJobDocument: a job's protocol in a new protocol window.
#include "frame/ui/JobDocumentOpener.h"

#include "connection/model/WyvNetUtils.h"
#include "document/ui/WyvNetDoc.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/CatchProtocol.h"
#include "nodes/ui/ProtocolNode.h"
#include "view/ui/WyvNetView.h"

CWyvNetDoc* OpenJobDocument(CMainFrame& frame, kestrel::iComponentInfo* protocol, const kestrel::WideString& title) {
    return kestrel::guarded(u"CMainFrame", u"OpenJobDocument", [&]() -> CWyvNetDoc* {
        const std::vector<appframe::DocumentTemplate*> templates = frame.GetDocumentTemplates();
        if (templates.empty() || templates.front() == nullptr || protocol == nullptr) {
            return nullptr;
        }
        CWyvNetDoc* doc = CWyvNetUtils::CreateNewWyvNetDoc(templates.front(), nullptr, true);
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return nullptr;
        }
        doc->GetRootNode()->Reset(protocol);
        doc->SetTitle(title.c_str());
        if (CWyvNetView* view = doc->GetView()) {
            view->DrawProtocol(true, false);
        }
        frame.GetWndTabs().UpdateTabs();
        return doc;
    });
}
