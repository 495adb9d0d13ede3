// CWyvNetView: the data-watch commands, which bind selected nodes to the numbered watch windows,
// and the watch panes' requests about their nodes.
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMdiArea>

#include "core/ui/PaneHost.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/model/DataWatchRules.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/model/AddOnKinds.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "core/ui/WyvNetPane.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/CacheDisplayAttr.h"

namespace {

namespace vc = viewcommands;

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
    commands.onCommand(vc::NodeAddWatch.id, [this] { OnAddDataWatch(); });
    commands.onCommand(vc::NodeRemoveWatch.id, [this] { OnRemoveDataWatch(); });
    commands.onCommand(vc::ToggleWatch.id, [this] { OnToggleWatch(); });
}

CDataWatchMoveHelper& CWyvNetView::GetDataWatchMoveHelper() {
    if (d->m_watchMover == nullptr) {
        d->m_watchMover = std::make_unique<CDataWatchMoveHelper>(this);
    }
    return *d->m_watchMover;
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
        iPaneHost& panes = iPaneHost::Get();
        if (iWyvNetPane* pane = switchedOn ? panes.FindDataWatchPane(id) : nullptr) {
            panes.ShowPane(id, false);
            pane->SetLinkNode(last);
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

// ---- Dragging a watch from node to node. The press is the view's own gesture (the kit would
// select the node under the image): the node is held by its serial number, since the watch image
// goes as soon as the move starts and an edit may delete the node meanwhile.

CAddOnObject* CWyvNetView::MovableWatchAt(QPoint document) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr || doc->IsDiffDocument()) {
        return nullptr;
    }
    auto* glass = dynamic_cast<CAddOnObject*>(DoPickInDocument(document, false));
    // Only a numbered watch window's glass moves; the automatic watch follows the selection.
    const bool movable = glass != nullptr && glass->GetKind() == CAddOnKinds::Watch && glass->GetNode() != nullptr &&
                         CDataWatchRules::IsWatchID(glass->GetParameter());
    return movable ? glass : nullptr;
}

bool CWyvNetView::DoLButtonDown(int flags, QPoint client, QPoint document) {
    // Every drag reads its own scene.
    forgetDropScene();
    if (GetGestureState() == GoGestureNone) {
        // A drag that ended without its handling ended its step too.
        closeMoveStep();
    }
    CAddOnObject* glass = IsBirdsEyeViewActive() ? nullptr : MovableWatchAt(document);
    if (glass == nullptr) {
        return CGoGridView::DoLButtonDown(flags, client, document);
    }
    GetDataWatchMoveHelper().CachePrevSelection();
    d->m_watchPress.node = glass->GetNode();
    d->m_watchPress.serial = glass->GetNode()->GetLiveSerial();
    d->m_watchPress.id = glass->GetParameter();
    d->m_watchPress.client = client;
    return true;
}

bool CWyvNetView::followWatchPress(int flags, QPoint client, QPoint document) {
    if (d->m_watchPress.node == nullptr) {
        return false;
    }
    if (!IsInMovingWatch() && (client - d->m_watchPress.client).manhattanLength() < QApplication::startDragDistance()) {
        return true;
    }
    catchForWindow(kClass, u"DoMoveSelection", [&] { DoMoveDataWatch(client, document, GoEventMouseMove, flags); });
    return true;
}

bool CWyvNetView::finishWatchPress(int flags, QPoint client, QPoint document) {
    if (d->m_watchPress.node == nullptr) {
        return false;
    }
    const WatchPress press = d->m_watchPress;
    d->m_watchPress = WatchPress();
    catchForWindow(kClass, u"DoLButtonUp", [&] {
        if (IsInMovingWatch()) {
            DoMoveDataWatch(client, document, GoEventLButtonUp, flags);
            GetDataWatchMoveHelper().FinishMoving();
            return;
        }
        // A click: the node is selected and its watch window comes forward.
        if (!CLinkNode::IsLive(press.node, press.serial)) {
            return;
        }
        GetSelection()->SelectObject(press.node);
        iPaneHost::Get().ShowPane(press.id, false);
    });
    canvas().viewport()->update();
    return true;
}

void CWyvNetView::DoMoveDataWatch(QPoint client, QPoint document, int event, int flags) {
    kestrel::guarded(kClass, u"DoMoveDataWatch", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CDataWatchMoveHelper& mover = GetDataWatchMoveHelper();
        if (doc == nullptr) {
            return;
        }
        if (!mover.IsMoving() && event != GoEventLButtonUp) {
            if (!CLinkNode::IsLive(d->m_watchPress.node, d->m_watchPress.serial)) {
                return;
            }
            mover.Reactivate(d->m_watchPress.id);
            mover.StartMoving(d->m_watchPress.node);
        }
        auto* target = dynamic_cast<CLinkNode*>(doc->GetPickedObjectInDocument(document, false));
        const bool takes =
            target != nullptr && (target->GetCheckpointStateWord() & 1U) != 0 && target->GetWatchNumber() <= 0;
        SetObjectCursor(takes ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        if (event == GoEventLButtonUp) {
            if (mover.IsMoving()) {
                mover.DoneMoving(target);
            }
            return;
        }
        if ((flags & GoMouseLeft) != 0) {
            AutoScroll(client);
        }
    });
}

int CWyvNetView::OnFindAndShowLinkNode(const DataWatchNodeRequest* request) {
    int answer = 1;
    catchForWindow(kClass, u"OnFindAndShowLinkNode", [&] {
        if (request == nullptr || request->node == nullptr) {
            return;
        }
        answer = 0;
        if ((request->action & DataWatchNodeRequest::Locate) != 0) {
            ShowLinkNode(request->node);
            return;
        }
        if ((request->action & DataWatchNodeRequest::Save) == 0) {
            return;
        }
        kestrel::WideString attr;
        kestrel::WideString state;
        if (CDataWatchRules::SplitSavedDisplay(request->text, attr, state)) {
            // The state first: setting the attributes keeps it.
            CCacheDisplayAttr& display = request->node->GetDisplayAttr();
            display.SetSavedState(state);
            display.SetDisplayAttr(attr.c_str());
        }
    });
    return answer;
}

void CWyvNetView::ShowLinkNode(CGoObject* object) {
    kestrel::guarded(kClass, u"ShowLinkNode", [&] {
        auto* node = dynamic_cast<CLinkNode*>(object);
        CWyvNetDoc* doc = node != nullptr ? node->GetWyvNetDoc() : nullptr;
        CWyvNetView* view = doc != nullptr ? doc->GetView() : nullptr;
        if (view == nullptr) {
            return;
        }
        if (auto* frame = qobject_cast<appframe::ChildFrame*>(view->parentWidget())) {
            frame->show();
            if (frame->mdiArea() != nullptr) {
                frame->mdiArea()->setActiveSubWindow(frame);
            }
        }
        view->GetSelection()->SelectObject(node);
        view->ScrollToObject(node);
    });
}
