// CMainFrame: the error marks on the nodes of the protocol windows.
#include "nodes/model/AddOnKinds.h"
#include "frame/ui/MainFramePrivate.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "core/ui/ProtocolDocument.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "kestrelCore/CatchProtocol.h"

void CMainFrame::ShowErrorsOnNodes(bool show, iProtocolDocument* governing) {
    kestrel::guarded(u"CMainFrame", u"ShowErrorsOnNodes", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        if (templates.empty()) {
            return;
        }
        for (appframe::Document* document : templates.front()->documents()) {
            auto* protocol = dynamic_cast<iProtocolDocument*>(document);
            if (protocol == nullptr || (governing != nullptr && protocol->GetGoverning() != governing)) {
                continue;
            }
            kestrel::Array<CLinkNode*> nodes;
            protocol->GetLinkNodes(nodes);
            for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                // A node takes its error mark from its document's errors as it refreshes its images.
                if (show) {
                    nodes[i]->UpdateAddOnImages();
                    nodes[i]->SetUpdateNeeded(true);
                } else if (CAddOnObject* mark = nodes[i]->GetAddOn(CAddOnKinds::Error)) {
                    mark->SetVisible(false);
                }
            }
        }
    });
}
