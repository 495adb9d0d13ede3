// CWyvNetView: the commands of the diagram's menus that act on the view itself: the process-time
// display, the scale steps, the parent's window, the pipelines above or below the context point and
// the save of the node a menu was opened on.
#include "core/ui/WindowTabs.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

namespace vc = viewcommands;

constexpr const char16_t* kClass = u"CWyvNetView";

}  // namespace

void CWyvNetView::InstallMenuCommands(appframe::CommandTable& commands) {
    const std::pair<appframe::CommandId, int> modes[] = {
        {vc::ShowProcessTimeNone.id, 0}, {vc::ShowProcessTimePercentage.id, 1}, {vc::ShowProcessTimeDuration.id, 2}};
    for (const auto& [id, mode] : modes) {
        commands.onCommand(id, [this, mode = mode] { ChangeProcessTimeDisplay(mode); });
        // The mode shown is checked; a comparison shows no process times.
        commands.onUpdate(id, [this, mode = mode](appframe::CommandUpdate& update) {
            CWyvNetDoc* doc = GetWyvNetDoc();
            update.enable(doc != nullptr && !doc->IsDiffDocument());
            kestrel::guardedCatch(kClass, u"OnUpdateShowProcessTime",
                                  [&] { update.setCheck(doc != nullptr && doc->GetProcessTimeDisplay() == mode); });
        });
    }
    commands.onCommand(vc::ZoomIn.id, [this] { AdjustScaleStepwise(vc::ZoomIn.id); });
    commands.onCommand(vc::ZoomOut.id, [this] { AdjustScaleStepwise(vc::ZoomOut.id); });
    commands.onCommand(vc::CanvasBringParentToTop.id, [this] { OnSubProtocolFindParent(); });
    commands.onCommand(vc::CanvasPipelinesBelow.id, [this] { SelectNodes(false); });
    commands.onCommand(vc::CanvasPipelinesAbove.id, [this] { SelectNodes(true); });
    commands.onCommand(vc::NodeSave.id, [this] {
        kestrel::guardedCatch(kClass, u"OnIconProtocolSave", [&] { ActionSaveItem(false, nullptr); });
    });
    commands.onCommand(vc::NodeSaveAs.id, [this] {
        kestrel::guardedCatch(kClass, u"OnIconProtocolSaveAs", [&] {
            CWyvNetDoc* doc = GetWyvNetDoc();
            if (ActionSaveItem(true, u"Save As") && doc != nullptr) {
                doc->setModified(true);
            }
        });
    });
}

// In a subprotocol window: the window of the protocol that holds the subprotocol's node comes to the
// front, with its tab.
void CWyvNetView::OnSubProtocolFindParent() {
    kestrel::guardedCatch(kClass, u"OnSubProtocolfindParent", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || !doc->IsSubprotocolDocument() || doc->GetRootNode() == nullptr) {
            return;
        }
        if (CWyvNetDoc* parent = doc->GetRootNode()->GetWyvNetDoc(); parent != nullptr && parent != doc) {
            ActivateDocumentWindow(parent);
        }
    });
}

// Each start node above (or below) the point the menu was opened at, with every node to its right
// along its pipes, becomes the selection.
void CWyvNetView::SelectNodes(bool above) {
    kestrel::guardedCatch(kClass, u"SelectNodes", [&] {
        GetSelection()->ClearSelection();
        kestrel::Array<CLinkNode*> starts;
        GetStartNodes(GetContextPoint(), above, starts);
        for (std::uint32_t i = 0; i < starts.getSize(); ++i) {
            GetSelection()->ExtendSelection(starts[i]);
            kestrel::Array<CLinkNode*> right;
            GetNodesToTheRight(starts[i], right, true, true);
            for (std::uint32_t j = 0; j < right.getSize(); ++j) {
                GetSelection()->ExtendSelection(right[j]);
            }
        }
        widget()->update();
    });
}

bool CWyvNetView::ActionSaveItem(bool saveAs, const char16_t* name) {
    return kestrel::guarded(kClass, u"ActionSaveItem", [&] {
        CLinkNode* node = GetHookedNode();
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (node == nullptr || doc == nullptr) {
            return false;
        }
        const kestrel::WideString nodeName = node->GetName();
        const char16_t* saveName = name != nullptr && name[0] != 0 ? name : nodeName.c_str();
        doc->SaveComponent(saveName, node, saveAs ? 1 : 0);
        iWindowTabs::Get().UpdateTabs();
        SetHookedNode(nullptr);
        return true;
    });
}
