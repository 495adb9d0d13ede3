// CLinkNode: what selecting a node, and a node going, tell the main frame.
#include <QtWidgets/QWidget>

#include "nodes/ui/LinkNode.h"
#include "core/ui/CurrentNode.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "kestrelCore/CatchProtocol.h"

// Keeps the program's current node in line with the diagram's selection. Gaining the selection
// makes a node current only if it is the sole one selected; with several, there is no current
// node. LeaveMainFrame withdraws the node again.
void CLinkNode::GainedSelection(CGoSelection* selection) {
    CGoArea::GainedSelection(selection);
    kestrel::guardedCatch(u"CLinkNode", u"GainedSelection", [&] {
        if (selection == nullptr) {
            return;
        }
        const bool alone = selection->GetCount() == 1 && selection->GetPrimarySelection() == this;
        iCurrentNode::Get().SetCurrent(alone ? this : nullptr);
        if (QWidget* view = selection->GetView().widget()) {
            view->setFocus();
        }
    });
}

void CLinkNode::LeaveMainFrame() noexcept {
    kestrel::guardedDestructor(u"CLinkNode", [&] {
        iCurrentNode& current = iCurrentNode::Get();
        // Another node may have become current since, and it must stay so.
        if (current.Current() == this) {
            current.SetCurrent(nullptr);
        }
    });
}
