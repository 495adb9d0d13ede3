// CWyvNetView: editing by hand: pipes drawn by the user, nodes dragged (with the drop feedback and
// the auto-connect on release), the rubber band, the arrow keys and the double click.
#include <utility>

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include "nodes/ui/MenuUtils.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/PaneHost.h"
#include "core/ui/WyvNetPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/model/BranchOrderSnapshot.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "document/model/DocumentRunRules.h"
#include "view/model/DropDecision.h"
#include "view/model/EditingRules.h"
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/MoveMarkers.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/ui/ViewCommands.h"
#include "view/ui/DragDropScene.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoLink.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ProtocolUtils.h"

namespace {

constexpr const char16_t* kGestureClass = u"CWyvNetView";
constexpr const char16_t* kNewLinkStep = u"New Link";
constexpr const char16_t* kGestureAutoConnect = u"Auto Connect";
constexpr const char16_t* kMoveStep = u"Move";
// The move markers measure a node by a point this far right of its left edge.
constexpr int kMarkerPointOffset = 40;

LinkEnd gestureEnd(const CPort* port, int index) {
    LinkEnd end;
    end.node = index;
    end.inputPort = port != nullptr && port->GetPortType() == CPort::InputPort;
    end.outputPort = port != nullptr && port->GetPortType() != CPort::InputPort;
    return end;
}

bool gestureHasPipe(const CPort* from, const CLinkNode* toNode) {
    for (CGoLink* link : from->GetLinks()) {
        const auto* to = dynamic_cast<const CPort*>(link->GetToPort());
        if (link->GetFromPort() == from && to != nullptr && to->GetNode() == toNode) {
            return true;
        }
    }
    return false;
}

bool gestureHasOutput(const CLinkNode* node) {
    return node->GetPort(CPort::PassPort) != nullptr || node->GetPort(CPort::FailPort) != nullptr;
}

QPoint gestureIconCentre(const CLinkNode& node) {
    return node.GetIcon() != nullptr ? node.GetIcon()->GetSpotLocation(GoSpotCenter) : node.GetSpotLocation(GoSpotCenter);
}

const char* gestureFeedbackWord(int feedback) {
    switch (feedback) {
    case 3:
        return "after";
    case 2:
        return "before";
    case 1:
        return "insert";
    default:
        return nullptr;
    }
}

}  // namespace

bool CWyvNetView::ValidLink(CGoPort* from, CGoPort* to) {
    bool valid = false;
    kestrel::guardedCatch(kGestureClass, u"ValidLink", [&] {
        auto* fromPort = dynamic_cast<CPort*>(from);
        auto* toPort = dynamic_cast<CPort*>(to);
        if (fromPort == nullptr || toPort == nullptr || fromPort->GetNode() == nullptr || toPort->GetNode() == nullptr) {
            return;
        }
        const bool sameNode = fromPort->GetNode() == toPort->GetNode();
        valid = CEditingRules::ValidLink(gestureEnd(fromPort, 0), gestureEnd(toPort, sameNode ? 0 : 1),
                                         gestureHasPipe(fromPort, toPort->GetNode()));
    });
    return valid;
}

CGoLink* CWyvNetView::NewLink(CGoPort* from, CGoPort* to) {
    CGoLink* made = nullptr;
    kestrel::guardedCatch(kGestureClass, u"NewLink", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || !ValidLink(from, to) || !doc->PreCheckPoint(kNewLinkStep, false)) {
            return;
        }
        made = MakeLink(static_cast<CPort*>(from), static_cast<CPort*>(to));
        GetSelection()->ClearSelection();
        AutoLayoutObjects();
        doc->PostCheckPoint(kNewLinkStep);
        UpdateDesignFeatures(kDesignNewLinkOrMove, std::vector<CGoObject*>{static_cast<CPort*>(to)->GetNode()});
    });
    return made;
}

CLink* CWyvNetView::NewLinkNoCheckPt(CPort* from, CPort* to) {
    return kestrel::guarded(kGestureClass, u"NewLinkNoCheckPt", [&]() -> CLink* {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return nullptr;
        }
        CWyvNetDoc* governing = doc->GetGoverningDocument();
        if ((governing->IsRunning() && !governing->IsInDesignMode()) || doc->IsDiffDocument()) {
            appframe::MessageBox(QString(), appframe::toQString(docrun::kEditRunningProtocol), QMessageBox::Ok,
                                 appframe::MessageIcon::Warning)
                .exec(this);
            return nullptr;
        }
        return ValidLink(from, to) ? MakeLink(from, to) : nullptr;
    });
}

void CWyvNetView::DoSelectionInBox(const GoRect& box) {
    kestrel::guarded(kGestureClass, u"DoSelectionInBox", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        const EditRect band{box.left, box.top, box.right, box.bottom};
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            CGoObject* object = doc->GetNextObjectAtTop(pos);
            if (object == nullptr || !object->IsVisible() || !object->IsSelectable()) {
                continue;
            }
            const GoRect bounds = object->GetBoundingRect();
            const auto* node = dynamic_cast<const CLinkNode*>(object);
            const QPoint centre = node != nullptr ? gestureIconCentre(*node) : QPoint();
            if (CEditingRules::RubberBandTakes(band, node != nullptr, centre.x(), centre.y(),
                                               EditRect{bounds.left, bounds.top, bounds.right, bounds.bottom})) {
                GetSelection()->ExtendSelection(object);
            }
        }
        // The notes shown above the diagram: only those wholly inside.
        for (std::uint32_t i = 0; doc->AreStickyNotesShown() && i < GetFloatingObjects().getSize(); ++i) {
            CGoObject* note = GetFloatingObjects()[i];
            const GoRect bounds = note->GetBoundingRect();
            if (note->IsVisible() && CEditingRules::RubberBandTakes(band, false, 0, 0,
                                                                    EditRect{bounds.left, bounds.top, bounds.right, bounds.bottom})) {
                GetSelection()->ExtendSelection(note);
            }
        }
    });
}

void CWyvNetView::DoMoveSelection(QPoint client, QPoint document, int event, int flags) {
    kestrel::guarded(kGestureClass, u"DoMoveSelection", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        auto* node = dynamic_cast<CLinkNode*>(GetDragObject());
        d->m_lastDragPoint = document;
        if (doc != nullptr && node != nullptr && event == GoEventMouseMove) {
            if (GetSelection()->GetCount() > 1) {
                ClearDropFeedback();
            } else {
                int mode = GetGestureFlags() & GoMouseLeft;
                doc->BringObjectToFront(node);
                if (node->HasConnectedPorts()) {
                    mode = 0;
                }
                if (d->m_dragScene == nullptr || !d->m_dragScene->isOf(*doc)) {
                    BeginDropFeedback();
                }
                CGoObject* dropObject =
                    d->m_dragScene != nullptr
                        ? doc->PickObjectNearestMe(node, document, false, false, d->m_dragScene->objectsNear(document))
                        : doc->PickObjectNearestMe(node, document, false, false);
                int feedback = 0;
                bool changed = false;
                SetVisualFeedbackForDropOff(mode, dropObject, document, node->GetPort(CPort::InputPort) != nullptr,
                                            gestureHasOutput(node), node, feedback, changed);
                widget()->update();
            }
        }
        if (doc == nullptr || GetDragObject() == nullptr || doc->IsDiffDocument() || doc->IsRunning()) {
            // While the protocol runs, nodes and notes stay where they are.
            return;
        }
        openMoveStep(*doc);
        CGoGridView::DoMoveSelection(client, document, event, flags);
    });
}

void CWyvNetView::openMoveStep(CWyvNetDoc& doc) {
    const CProtocolNode* root = doc.GetRootNode();
    if (d->m_moveStepOpen || root == nullptr || !root->GetAutoLayout()) {
        return;
    }
    d->m_moveStepOpen = doc.PreCheckPoint(kMoveStep, false);
}

void CWyvNetView::closeMoveStep() {
    if (!std::exchange(d->m_moveStepOpen, false)) {
        return;
    }
    if (CWyvNetDoc* doc = GetWyvNetDoc()) {
        doc->PostCheckPoint(kMoveStep);
    }
}

void CWyvNetView::MoveSelection(QPoint offset, QPoint document, int event) {
    kestrel::guarded(kGestureClass, u"MoveSelection", [&] {
        std::vector<CCommentNode*> carried;
        for (CGoObject* object : GetSelection()->GetObjects()) {
            auto* note = dynamic_cast<CCommentNode*>(object);
            if (note != nullptr && note->IsDraggable() && note->GetLinkNode() != nullptr &&
                GetSelection()->IsInSelection(note->GetLinkNode())) {
                note->SetDraggable(false);
                carried.push_back(note);
            }
        }
        const auto draggableAgain = [&] {
            for (CCommentNode* note : carried) {
                note->SetDraggable(true);
            }
        };
        const kestrel::OnFailure restore(draggableAgain);
        CGoGridView::MoveSelection(offset, document, event);
        draggableAgain();
    });
}

bool CWyvNetView::DoLButtonUp(int flags, QPoint client, QPoint document) {
    if (finishWatchPress(flags, client, document)) {
        return true;
    }
    d->m_lastDragPoint = document;
    const bool handled = CGoGridView::DoLButtonUp(flags, client, document);
    if (d->m_dropFeedback.feedback != 0 || d->m_dropFeedback.cursor != 0) {
        ClearDropFeedback();
    }
    forgetDropScene();
    return handled;
}

bool CWyvNetView::DoRButtonDown(int flags, QPoint client, QPoint document) {
    SetHookedNode(nullptr);
    // Every drag reads its own scene.
    forgetDropScene();
    if (GetGestureState() == GoGestureNone) {
        // A drag that ended without its handling ended its step too.
        closeMoveStep();
    }
    return CGoGridView::DoRButtonDown(flags, client, document);
}

bool CWyvNetView::DoRButtonUp(int flags, QPoint client, QPoint document) {
    kestrel::guardedCatch(kGestureClass, u"DoRButtonUp", [&] {
        const int gesture = GetGestureState();
        if (gesture == GoGestureRightPressed || gesture == GoGestureObjectRight) {
            // A right click on an object: the object's own menu. Its command runs while the menu
            // is up, inside the object's handling of the release, so the point is kept first.
            SetContextPoint(document);
            CGoGridView::DoRButtonUp(flags, client, document);
            return;
        }
        if (gesture != GoGestureMoving) {
            EndGesture();
            SetContextPoint(document);
            GetSelection()->ClearSelection();
            ShowContextMenu(document);
            return;
        }
        // A right drag: a node released on another node replaces it.
        CGoObject* dragged = GetDragObject();
        DoMoveSelection(client, document, GoEventRButtonUp, GoMouseLeft);
        EndGesture();
        ClearDropFeedback();
        kestrel::Array<CLinkNode*> affected;
        bool replaced = false;
        if (auto* node = dynamic_cast<CLinkNode*>(dragged)) {
            replaced = ReplaceObject(node, document, affected);
            GetSelection()->ClearSelection();
            GetSelection()->SelectObject(node);
            iCurrentNode::Get().SetCurrent(nullptr);
            iCurrentNode::Get().SetCurrent(node);
            affected.add(node);
        }
        d->m_replacedByDrag = replaced;
        GeometryUpdatedSelection();
        d->m_replacedByDrag = false;
        GetSelection()->RestoreSelectionHandles();
        if (replaced && affected.getSize() > 0) {
            UpdateDesignFeatures(kDesignModifiedComponent, affected);
        }
        widget()->update();
    });
    return true;
}

void CWyvNetView::ShowContextMenu(QPoint document) {
    kestrel::guarded(kGestureClass, u"ShowContextMenu", [&] {
        appframe::CommandTable& commands = GetViewCommands();
        QMenu menu;
        DiagramMenus::Build(commands, menu, GetContextMenuId());
        if (menu.actions().isEmpty() || !PrepareContextMenu(&menu, commands, document)) {
            return;
        }
        CMenuUtils::RemoveExtraSeparators(&menu);
        menu.exec(canvas().viewport()->mapToGlobal(DocToClient(document)));
    });
}

void CWyvNetView::GeometryUpdatedSelection() {
    kestrel::guarded(kGestureClass, u"GeometryUpdatedSelection", [&] {
        // The drag's step ends with its handling, whatever it did: the selection has moved.
        const kestrel::OnFailure endStep([this] { closeMoveStep(); });
        const bool inMoveStep = d->m_moveStepOpen;
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (root == nullptr || doc->IsRunning() || doc->IsDiffDocument()) {
            closeMoveStep();
            return;
        }
        // In design mode the branch order around the moved nodes is noted, so that the nodes whose
        // place in it the move changed run again.
        const bool design = doc->IsInDesignMode();
        kestrel::Array<int> movedIds;
        kestrel::Array<CBranchRecord> before;
        if (design) {
            for (CGoObject* object : GetSelection()->GetObjects()) {
                if (auto* node = dynamic_cast<CLinkNode*>(object); node != nullptr && node->GetComponentInfo() != nullptr) {
                    movedIds.add(node->GetLocalID());
                }
            }
            CBranchOrderSnapshot::GetGeometryInfo(root->GetProtocolInfo(), movedIds, false, before);
        }
        CGoGridView::GeometryUpdatedSelection();
        const bool automatic = root->GetAutoLayout();
        const std::vector<CGoObject*> selected = GetSelection()->GetObjects();
        // A moved note keeps its new place beside its node (the layout moves it with the node).
        for (CGoObject* object : selected) {
            if (auto* note = dynamic_cast<CCommentNode*>(object); note != nullptr && IsViewObject(note)) {
                note->UpdateOffset();
                doc->SetModifiedFlag(true);
            }
        }
        CProtocolUtils points;
        for (CGoObject* object : selected) {
            auto* node = dynamic_cast<CLinkNode*>(object);
            if (node == nullptr || node->GetDocument() != doc) {
                continue;
            }
            kestrel::iComponentInfo* component = node->GetComponentInfo();
            MoveMarkerValues noted;
            int cx = 0;
            int cy = 0;
            if (component != nullptr) {
                if (const kestrel::iProperty* point = component->getParameterValues()->find(VLT_ComponentPoint)) {
                    point->getRawValue().getString(noted.movedFrom);
                }
                points.GetComponentPoint(component, cx, cy);
            }
            bool autoConnected = false;
            if (selected.size() == 1 && !d->m_replacedByDrag) {
                CGoObject* dropObject = doc->PickObjectNearestMe(node, d->m_lastDragPoint, false, false);
                int kind = kDropNothing;
                AutoConnectObject(node, dropObject, d->m_lastDragPoint, false, !inMoveStep, true, kind);
                autoConnected = kind != kDropNothing;
            }
            // The icon's place stands for the node's, as the layout places icons.
            const QPoint icon = node->GetIconLocation();
            const MoveMarkers markers = CEditingRules::MarkersForMove(automatic, component != nullptr, autoConnected,
                                                                      icon.x() - kMarkerPointOffset, icon.y(), cx, cy);
            if (markers.write) {
                noted.right = markers.right;
                noted.down = markers.down;
                CMoveMarkers::Write(component, noted);
            }
        }
        AutoLayoutObjects();
        if (design) {
            doc->UpdateProtocol();
            kestrel::Array<CBranchRecord> after;
            CBranchOrderSnapshot::GetGeometryInfo(root->GetProtocolInfo(), movedIds, true, after);
            kestrel::Array<int> changedIds;
            CBranchOrderSnapshot::ChangedComponentIds(before, after, changedIds);
            kestrel::Array<CLinkNode*> changed;
            for (std::uint32_t i = 0; i < changedIds.getSize(); ++i) {
                if (CLinkNode* node = CWyvNetUtils::FindNodeInDocByID(doc, changedIds[i])) {
                    changed.add(node);
                }
            }
            if (changed.getSize() > 0) {
                UpdateDesignFeatures(kDesignNewLinkOrMove, changed);
            }
        }
        closeMoveStep();
    });
}

bool CWyvNetView::OnKeyDown(int key, int repeat, int flags) {
    EditArrowKey arrow = kArrowRight;
    switch (key) {
    case Qt::Key_Right:
        arrow = kArrowRight;
        break;
    case Qt::Key_Left:
        arrow = kArrowLeft;
        break;
    case Qt::Key_Up:
        arrow = kArrowUp;
        break;
    case Qt::Key_Down:
        arrow = kArrowDown;
        break;
    default: {
        const bool used = CGoGridView::OnKeyDown(key, repeat, flags);
        if (GetGestureState() == GoGestureNone) {
            // Escape ends a drag where it is, without its handling: its step ends here.
            closeMoveStep();
        }
        return used;
    }
    }
    if (GetSelection()->IsEmpty()) {
        return CGoGridView::OnKeyDown(key, repeat, flags);
    }
    const KeyMove move = CEditingRules::ArrowKeyMove(arrow, repeat);
    DoKeyMove(QPoint(move.dx, move.dy), move.spot);
    return true;
}

void CWyvNetView::DoKeyMove(QPoint offset, int spot) {
    kestrel::guardedCatch(kGestureClass, u"DoKeyMove", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CGoObject* primary = GetSelection()->GetPrimarySelection();
        if (doc == nullptr || doc->GetRootNode() == nullptr || primary == nullptr) {
            return;
        }
        const QPoint p = primary->GetSpotLocation(GoSpotTopLeft);
        const QSize size = doc->GetDocumentSize();
        int startX = 0;
        int startY = 0;
        if (!CEditingRules::KeyMoveStart(doc->GetRootNode()->GetAutoLayout(), p.x(), p.y(), size.width(),
                                         size.height(), startX, startY)) {
            return;
        }
        // What the move connects to is decided at the mouse, as for a drag.
        d->m_lastDragPoint = ClientToDoc(canvas().viewport()->mapFromGlobal(QCursor::pos()));
        AutoScroll(DocToClient(primary->GetSpotLocation(spot)));
        GetSelection()->DeleteHandles();
        MoveSelection(QPoint(startX, startY) - p + offset, QPoint(startX, startY) + offset, 0);
        GeometryUpdatedSelection();
        GetSelection()->RestoreSelectionHandles();
        widget()->repaint();
    });
}

bool CWyvNetView::AreSelectionHandlesHidden() const { return d->m_selectionHandlesHidden; }

void CWyvNetView::SetSelectionHandles(bool show) {
    kestrel::guardedCatch(kGestureClass, u"SetSelectionHandles", [&] {
        d->m_selectionHandlesHidden = !show;
        SetSelectionHandleColor(show ? PrimarySelectionColor : InactiveHandleColor);
        iPaneHost& panes = iPaneHost::Get();
        iWyvNetPane* help = show ? panes.GetPane(WyvNetPanes::Help, 0) : nullptr;
        if (help == nullptr || panes.IsPaneClosed(WyvNetPanes::Help)) {
            return;
        }
        const CGoSelection& selection = *GetSelection();
        CLinkNode* node = nullptr;
        if (selection.IsEmpty()) {
            const CWyvNetDoc* doc = GetWyvNetDoc();
            node = doc != nullptr ? doc->GetRootNode() : nullptr;
        } else if (selection.GetCount() == 1) {
            node = dynamic_cast<CLinkNode*>(selection.GetPrimarySelection());
        }
        help->SetLinkNode(node);
    });
}

// A double click goes to the object under it first: a node's own Shift double click edits its
// component. Left to the view, Ctrl brings a subprotocol window's parent to the front and Shift edits
// the protocol itself, as the canvas menu's items do.
bool CWyvNetView::DoLButtonDblClk(int flags, QPoint client, QPoint document) {
    if (CGoGridView::DoLButtonDblClk(flags, client, document)) {
        return true;
    }
    const CWyvNetDoc* doc = GetWyvNetDoc();
    switch (CEditingRules::ForDoubleClick(doc != nullptr && doc->IsSubprotocolDocument(), static_cast<unsigned>(flags))) {
    case kDoubleClickFindParent:
        GetViewCommands().execute(viewcommands::CanvasBringParentToTop.id);
        return true;
    case kDoubleClickInterfaceBuilder:
        GetViewCommands().execute(viewcommands::CanvasEditProtocol.id);
        return true;
    default:
        return false;
    }
}

// Qt sets no cursor per position while something is dragged: the drop's meaning is drawn beside
// the pointer instead.
void CWyvNetView::drawDropFeedback(QPainter& painter) {
    const char* word = gestureFeedbackWord(d->m_dropFeedback.cursor != 0 ? d->m_dropFeedback.feedback : 0);
    if (word == nullptr) {
        return;
    }
    painter.save();
    painter.setPen(QColor(0, 0, 255));
    const QPointF at(d->m_dropFeedback.point.x() + 14, -d->m_dropFeedback.point.y() + 18);
    painter.drawText(at, QString::fromLatin1(word));
    painter.restore();
}

