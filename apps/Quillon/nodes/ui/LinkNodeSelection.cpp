// CLinkNode: what selecting a node, and a node going, tell the main frame.
#include <QtWidgets/QWidget>

#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/MainFrameGridLinks.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "kestrelCore/CatchProtocol.h"

void CLinkNode::GainedSelection(CGoSelection* selection) {
    CGoArea::GainedSelection(selection);
    kestrel::guardedCatch(u"CLinkNode", u"GainedSelection", [&] {
        if (selection == nullptr) {
            return;
        }
        if (CMainFrame* frame = CMainFrameGridLinks::InstalledFrame()) {
            const bool alone = selection->GetCount() == 1 && selection->GetPrimarySelection() == this;
            frame->SetLinkNode(alone ? this : nullptr);
        }
        if (QWidget* view = selection->GetView().widget()) {
            view->setFocus();
        }
    });
}

void CLinkNode::LeaveMainFrame() noexcept {
    kestrel::guardedDestructor(u"CLinkNode", [&] {
        CMainFrame* frame = CMainFrameGridLinks::InstalledFrame();
        if (frame != nullptr && frame->GetLinkNode() == this) {
            frame->SetLinkNode(nullptr);
        }
    });
}
