// CChildFrame: what bringing a protocol window to the front tells its document and the main window.
#include "frame/ui/ChildFrame.h"

#include <utility>

#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "jobs/ui/JobPane.h"
#include "view/ui/WyvNetView.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

CChildFrame::LinkNodeTarget& linkNodeTarget() {
    static CChildFrame::LinkNodeTarget target;
    return target;
}

}  // namespace

void CChildFrame::SetLinkNodeTarget(LinkNodeTarget target) { linkNodeTarget() = std::move(target); }

// Qt moves the keyboard focus into a sub-window after it announced its activation, so the window
// being activated stands for the window that holds the focus.
void CChildFrame::OnMDIActivate(bool activate, QWidget* activated, QWidget*) {
    kestrel::guardedCatch(u"CChildFrame", u"OnMDIActivate", [&] {
        auto* view = qobject_cast<CWyvNetView*>(this->view());
        CWyvNetDoc* doc = view == nullptr ? nullptr : view->GetWyvNetDoc();
        if (!activate || activated != this || doc == nullptr) {
            return;
        }
        doc->UpdateAutoParams();
        // The Jobs pane's current row is the job of the window in front.
        if (CJobPane* jobs = CJobPane::Find()) {
            jobs->SelectJob(view);
        }
        const LinkNodeTarget& target = linkNodeTarget();
        if (!target) {
            return;
        }
        // Nothing selected: the protocol itself; one node: that node; one object of another kind:
        // the node shown stays; more than one: no node.
        const std::vector<CGoObject*>& selected = view->GetSelection()->GetObjects();
        if (selected.empty()) {
            target(doc->GetRootNode());
        } else if (selected.size() > 1) {
            target(nullptr);
        } else if (auto* node = dynamic_cast<CLinkNode*>(selected.front())) {
            target(node);
        }
    });
}
