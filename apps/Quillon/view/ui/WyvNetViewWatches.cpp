// CWyvNetView: the data-watch commands, which bind selected nodes to the numbered watch windows.
#include "DataWatchRules.h"
#include "LinkNode.h"
#include "MainFrame.h"
#include "NodeBitmap.h"
#include "AddOnKinds.h"
#include "WatchWindowGuard.h"
#include "WyvNetDoc.h"
#include "WyvNetPane.h"
#include "WyvNetView.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";

// A selected checkpoint or watch image stands for its node; other add-ons for none.
CLinkNode* watchTarget(CGoObject* object, bool& viaAddOn) {
    viaAddOn = false;
    if (auto* node = dynamic_cast<CLinkNode*>(object)) {
        return node;
    }
    auto* addOn = dynamic_cast<CAddOnObject*>(object);
    if (addOn == nullptr || (addOn->GetKind() != CAddOnKinds::Checkpoint && addOn->GetKind() != CAddOnKinds::Watch)) {
        return nullptr;
    }
    viaAddOn = true;
    return addOn->GetNode();
}

// The one selected node, or its watch image's node when allowWatchImage; else null.
CLinkNode* singleSelectedNode(CGoSelection& selection, bool allowWatchImage) {
    if (selection.GetCount() != 1) {
        return nullptr;
    }
    CGoObject* object = selection.GetPrimarySelection();
    if (auto* node = dynamic_cast<CLinkNode*>(object)) {
        return node;
    }
    auto* addOn = dynamic_cast<CAddOnObject*>(object);
    return allowWatchImage && addOn != nullptr && addOn->GetKind() == CAddOnKinds::Watch ? addOn->GetNode() : nullptr;
}

}  // namespace

void CWyvNetView::InstallWatchCommands(appframe::CommandTable& commands) {
    commands.onCommand(33875, [this] { OnAddDataWatch(); });
    commands.onCommand(33852, [this] { OnRemoveDataWatch(); });
    commands.onCommand(33876, [this] { OnToggleWatch(); });
}

CDataWatchMoveHelper& CWyvNetView::GetDataWatchMoveHelper() {
    if (m_watchMover == nullptr) {
        m_watchMover = std::make_unique<CDataWatchMoveHelper>(this);
    }
    return *m_watchMover;
}

void CWyvNetView::SetDataWatch(bool on, int id) {
    kestrel::guarded(kClass, u"SetDataWatch", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CGoSelection& selection = *GetSelection();
        if (selection.IsEmpty() || !CDataWatchRules::IsWatchID(id) || doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        CWatchWindowGuard guard(false);
        const std::vector<CGoObject*> objects = selection.GetObjects();
        kestrel::Array<CLinkNode*> reselect;
        CLinkNode* last = nullptr;
        bool switchedOn = false;
        for (CGoObject* object : objects) {
            bool viaAddOn = false;
            CLinkNode* node = watchTarget(object, viaAddOn);
            if (node == nullptr) {
                continue;
            }
            if (viaAddOn) {
                reselect.add(node);
            }
            if (on ? node->CanSetDataWatch() : node->GetWatchNumber() > 0) {
                node->SetDataWatch(on, id, true);
                last = node;
                switchedOn = switchedOn || on;
            }
        }
        if (reselect.getSize() != 0) {
            selection.ClearSelection();
            for (std::uint32_t i = 0; i < reselect.getSize(); ++i) {
                selection.ExtendSelection(reselect[i]);
            }
        }
        CMainFrame* frame = CMainFrame::Find();
        if (switchedOn && frame != nullptr) {
            if (iWyvNetPane* pane = frame->FindDataWatchPane(id)) {
                frame->ShowPane(id, false);
                pane->SetLinkNode(last);
            }
        }
    });
}

void CWyvNetView::OnAddDataWatch() {
    static_cast<void>(kestrel::guardedCatch(kClass, u"OnAddDataWatch", [&] {
        CLinkNode* node = singleSelectedNode(*GetSelection(), false);
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (node == nullptr || doc == nullptr) {
            return;
        }
        const int id = doc->GetNextAvailableWatchID();
        if (id < 1) {
            return;
        }
        if (!node->GetCheckpointState().IsSet()) {
            OnSetCheckpoint();
            if (!node->GetCheckpointState().IsSet()) {
                return;
            }
        }
        SetDataWatch(true, id);
    }));
}

void CWyvNetView::OnRemoveDataWatch() {
    static_cast<void>(kestrel::guardedCatch(kClass, u"OnRemoveDataWatch", [&] {
        CLinkNode* node = singleSelectedNode(*GetSelection(), false);
        if (node != nullptr && node->GetWatchNumber() > 0) {
            SetDataWatch(false, node->GetWatchNumber());
        }
    }));
}

void CWyvNetView::OnToggleWatch() {
    static_cast<void>(kestrel::guardedCatch(kClass, u"OnToggleWatch", [&] {
        CLinkNode* node = singleSelectedNode(*GetSelection(), true);
        if (node == nullptr) {
            return;
        }
        CWatchWindowGuard guard(false);
        if (node->GetWatchNumber() > 0) {
            SetDataWatch(false, node->GetWatchNumber());
        } else {
            OnAddDataWatch();
        }
    }));
}
