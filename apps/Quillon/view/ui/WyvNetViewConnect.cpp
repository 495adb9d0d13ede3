// CWyvNetView: where a dropped or moved node belongs in the pipeline, the feedback while it is
// dragged, and the wiring that puts it there.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "nodes/ui/DiagramLinks.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/ui/DragDropScene.h"
#include "view/model/DropDecision.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "diagram/GoLink.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kConnectClass = u"CWyvNetView";
constexpr const char16_t* kAutoConnectStep = u"Auto Connect";
// The gap kept above a node placed beside a neighbour that already feeds others.
constexpr int kStackGap = 10;

DropRect connectIconRect(const CLinkNode& node) {
    const GoRect box = node.GetIcon() != nullptr ? node.GetIcon()->GetBoundingRect() : node.GetBoundingRect();
    return DropRect{box.left, box.top, box.right, box.bottom};
}

// The pipe from one port of the source to the target's input, or null.
CLink* connectLinkBetween(const CLinkNode* source, int sourceType, const CLinkNode* target) {
    return source != nullptr ? dynamic_cast<CLink*>(source->FindLinkTo(sourceType, target)) : nullptr;
}

CPort* connectOutputOf(const CLinkNode* node) {
    CPort* pass = node->GetPort(CPort::PassPort);
    return pass != nullptr ? pass : node->GetPort(CPort::FailPort);
}

}  // namespace

void CWyvNetView::FindBestLeftRightObjectsAndAction(CLinkNode* node, CGoObject* dropObject, QPoint point,
                                                    bool hasInput, bool hasOutput, kestrel::Array<CLinkNode*>& left,
                                                    kestrel::Array<CLinkNode*>& right, int& dropKind) {
    dropKind = kDropNothing;
    // A failure here only means no connection is offered.
    kestrel::guardedCatch(kConnectClass, u"FindBestLeftRightObjectsAndAction", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        CDragDropScene scene(*doc);
        scene.markPipesNear(point);
        const DropDecision decision = CDropDecision::Decide(scene.scene(), scene.indexOfNode(node),
                                                            scene.pickOf(dropObject), point.x(), point.y(), hasInput,
                                                            hasOutput);
        if (decision.scrolledToNode && node != nullptr) {
            ScrollToObject(node);
            SnapObject(node);
        }
        if (decision.statusText != nullptr && d->m_statusTextSink) {
            d->m_statusTextSink(decision.statusText);
        }
        for (const int index : decision.left) {
            left.add(scene.node(index));
        }
        for (const int index : decision.right) {
            right.add(scene.node(index));
        }
        dropKind = decision.kind;
    });
}

void CWyvNetView::SetVisualFeedbackForDropOff(int mode, CGoObject* dropObject, QPoint point, bool hasInput,
                                              bool hasOutput, CLinkNode* node, int& feedback, bool& changed) {
    kestrel::guarded(kConnectClass, u"SetVisualFeedbackForDropOff", [&] {
        feedback = 0;
        changed = false;
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        // Within a drag its scene is read once (again when the diagram changed under it); outside
        // one, afresh.
        if (d->m_dragScene != nullptr && !d->m_dragScene->isOf(*doc)) {
            BeginDropFeedback();
        }
        std::unique_ptr<CDragDropScene> fresh;
        if (d->m_dragScene == nullptr) {
            fresh = std::make_unique<CDragDropScene>(*doc);
        }
        CDragDropScene& scene = fresh != nullptr ? *fresh : *d->m_dragScene;
        scene.readIconAgain(scene.indexOfNode(node));
        scene.markPipesNear(point);
        const DropPick pick = scene.pickOf(dropObject);
        const DropDecision decision = CDropDecision::Decide(scene.scene(), scene.indexOfNode(node), pick, point.x(),
                                                            point.y(), hasInput, hasOutput);
        if (decision.statusText != nullptr && d->m_statusTextSink) {
            d->m_statusTextSink(decision.statusText);
        }
        feedback = CDropDecision::FeedbackOf(decision.kind);
        d->m_dropFeedback.feedback = feedback;
        d->m_dropFeedback.cursor = mode == 1 ? CDropDecision::CursorOf(feedback) : 0;
        d->m_dropFeedback.point = point;
        std::vector<CLink*> cut;
        for (const int index : CDropDecision::PipesToHighlight(scene.scene(), decision, pick)) {
            cut.push_back(scene.pipe(index));
        }
        if (fresh == nullptr) {
            highlightDragPipes(cut, changed);
        } else {
            HighlightDropAction(cut, changed);
        }
    });
}

void CWyvNetView::HighlightDropAction(const std::vector<CLink*>& links, bool& changed) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return;
    }
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos));
        if (link == nullptr) {
            continue;
        }
        const bool bright = std::find(links.begin(), links.end(), link) != links.end();
        if (link->IsBright() != bright) {
            link->SetBrightColor(bright, true);
            changed = true;
        }
    }
}

// Within a drag only its own feedback makes pipes bright: those it made bright last time go plain,
// and the walk over every object of the diagram is needed once, when the drag's scene was read.
void CWyvNetView::highlightDragPipes(const std::vector<CLink*>& links, bool& changed) {
    for (CLink* link : d->m_dragBright) {
        if (std::find(links.begin(), links.end(), link) == links.end() && link->IsBright()) {
            link->SetBrightColor(false, true);
            changed = true;
        }
    }
    for (CLink* link : links) {
        if (!link->IsBright()) {
            link->SetBrightColor(true, true);
            changed = true;
        }
    }
    d->m_dragBright = links;
}

void CWyvNetView::BeginDropFeedback() {
    kestrel::guarded(kConnectClass, u"BeginDropFeedback", [&] {
        forgetDropScene();
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        bool changed = false;
        HighlightDropAction({}, changed);
        d->m_dragScene = std::make_unique<CDragDropScene>(*doc);
    });
}

void CWyvNetView::forgetDropScene() {
    d->m_dragScene.reset();
    d->m_dragBright.clear();
}

void CWyvNetView::ClearDropFeedback() {
    forgetDropScene();
    bool changed = false;
    HighlightDropAction({}, changed);
    d->m_dropFeedback = DropFeedbackShown{};
    widget()->update();
}

bool CWyvNetView::ConnectNewNode(CLinkNode* node, CLinkNode* other, bool otherIsTarget) {
    return kestrel::guarded(kConnectClass, u"ConnectNewNode", [&] {
        if (node == nullptr || other == nullptr) {
            return false;
        }
        CLinkNode* source = otherIsTarget ? node : other;
        CLinkNode* target = otherIsTarget ? other : node;
        CPort* to = target->GetPort(CPort::InputPort);
        CPort* from = connectOutputOf(source);
        if (to == nullptr || from == nullptr) {
            return false;
        }
        const bool alreadyFeeding = source->HasConnectedPorts();
        if (NewLinkNoCheckPt(from, to) == nullptr) {
            return false;
        }
        if (alreadyFeeding) {
            // Beside the neighbour, a row above it, so that the new branch does not cover it.
            const QPoint topLeft = other->GetSpotLocation(GoSpotTopLeft);
            node->SetSpotLocationOffset(GoSpotTopLeft, topLeft.x(), topLeft.y(), other->GetWidth(),
                                        -other->GetHeight() - kStackGap);
        }
        return true;
    });
}

bool CWyvNetView::ReconnectObjects(CLinkNode* left, CLinkNode* node, CLinkNode* right, CGoLink* pickedLink) {
    return kestrel::guarded(kConnectClass, u"ReconnectObjects", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (left == nullptr || node == nullptr || right == nullptr || doc == nullptr) {
            return false;
        }
        if (node == left || node == right || left == right) {
            return false;
        }
        const bool hasInput = node->GetPort(CPort::InputPort) != nullptr;
        const bool hasOutput = connectOutputOf(node) != nullptr;
        CLink* passPipe = connectLinkBetween(left, CPort::PassPort, right);
        CLink* failPipe = connectLinkBetween(left, CPort::FailPort, right);
        if (passPipe != nullptr && failPipe != nullptr && pickedLink == failPipe) {
            passPipe = nullptr;
        }
        const bool fromPass = passPipe != nullptr || failPipe == nullptr;
        if (hasInput && hasOutput) {
            if (CLink* cut = passPipe != nullptr ? passPipe : failPipe) {
                // Leaving the document takes it out of the selection too.
                doc->DeleteObject(cut);
            }
        }
        bool made = false;
        if (hasInput && connectLinkBetween(left, CPort::PassPort, node) == nullptr &&
            connectLinkBetween(left, CPort::FailPort, node) == nullptr) {
            CPort* from = left->GetPort(fromPass ? CPort::PassPort : CPort::FailPort);
            made = NewLinkNoCheckPt(from, node->GetPort(CPort::InputPort)) != nullptr || made;
        }
        if (hasOutput && connectLinkBetween(node, CPort::PassPort, right) == nullptr &&
            connectLinkBetween(node, CPort::FailPort, right) == nullptr) {
            made = NewLinkNoCheckPt(connectOutputOf(node), right->GetPort(CPort::InputPort)) != nullptr || made;
        }
        CProtocolNode* root = doc->GetRootNode();
        if (made && root != nullptr && !root->GetAutoLayout()) {
            placeBetween(left, node, right);
        }
        return true;
    });
}

// With the layout by hand the node goes into the gap between its neighbours, or, when the gap is
// too small for it, takes the right node's place and pushes that and everything after it along.
void CWyvNetView::placeBetween(CLinkNode* left, CLinkNode* node, CLinkNode* right) {
    const DropRect leftIcon = connectIconRect(*left);
    const DropRect rightIcon = connectIconRect(*right);
    const int gap = std::abs(leftIcon.right - rightIcon.left);
    if (gap < node->GetWidth()) {
        node->SetSpotLocation(GoSpotTopLeft, right->GetSpotLocation(GoSpotTopLeft));
        kestrel::Array<CLinkNode*> moving;
        moving.add(right);
        GetNodesToTheRight(right, moving, true, false);
        const int shift = right->GetWidth();
        for (std::uint32_t i = 0; i < moving.getSize(); ++i) {
            const QPoint topLeft = moving[i]->GetSpotLocation(GoSpotTopLeft);
            moving[i]->SetSpotLocationOffset(GoSpotTopLeft, topLeft.x(), topLeft.y(), shift, 0);
        }
        return;
    }
    node->SetSpotLocation(GoSpotTopLeft, leftIcon.right + gap / 2 - node->GetWidth() / 2, leftIcon.top);
}

bool CWyvNetView::ConnectObjects(CLinkNode* node, kestrel::Array<CLinkNode*>& left, kestrel::Array<CLinkNode*>& right,
                                 bool undoStep, CGoLink* pickedLink) {
    return kestrel::guarded(kConnectClass, u"ConnectObjects", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (node == nullptr || doc == nullptr || (left.getSize() == 0 && right.getSize() == 0)) {
            return false;
        }
        if (undoStep && !doc->PreCheckPoint(kAutoConnectStep, false)) {
            return false;
        }
        const bool result = wireNode(node, left, right, kDropInsertBetween, pickedLink);
        if (undoStep) {
            doc->PostCheckPoint(kAutoConnectStep);
        }
        return result;
    });
}

// The wiring of a decided drop: after the left nodes, before the right ones, or between them.
bool CWyvNetView::wireNode(CLinkNode* node, kestrel::Array<CLinkNode*>& left, kestrel::Array<CLinkNode*>& right,
                           int kind, CGoLink* pickedLink) {
    bool result = false;
    const bool leftOnly = right.getSize() == 0 || (kind == kDropAfter && left.getSize() > 0);
    const bool rightOnly = left.getSize() == 0 || (kind == kDropBefore && right.getSize() > 0);
    if (leftOnly) {
        for (std::uint32_t i = 0; i < left.getSize(); ++i) {
            result = ConnectNewNode(node, left[i], false) || result;
        }
    } else if (rightOnly) {
        for (std::uint32_t i = 0; i < right.getSize(); ++i) {
            result = ConnectNewNode(node, right[i], true) || result;
        }
    } else if (left.getSize() == 1) {
        for (std::uint32_t i = 0; i < right.getSize(); ++i) {
            result = ReconnectObjects(left[0], node, right[i], pickedLink) || result;
        }
    } else if (right.getSize() == 1) {
        for (std::uint32_t i = 0; i < left.getSize(); ++i) {
            result = ReconnectObjects(left[i], node, right[0], pickedLink) || result;
        }
    }
    return result;
}

bool CWyvNetView::AutoConnectObject(CLinkNode* node, CGoObject* dropObject, QPoint point, bool replaceAllowed,
                                    bool undoStep, bool turnOnInputPort, int& dropKind) {
    return kestrel::guarded(kConnectClass, u"AutoConnectObject", [&] {
        dropKind = kDropNothing;
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (node == nullptr || doc == nullptr) {
            return false;
        }
        if (auto* dropNode = dynamic_cast<CLinkNode*>(dropObject); replaceAllowed && dropNode != nullptr) {
            return ReplaceObject(node, dropNode, undoStep);
        }
        kestrel::Array<CLinkNode*> left;
        kestrel::Array<CLinkNode*> right;
        const bool hasOutput = connectOutputOf(node) != nullptr;
        // A node without an input port may get one when it is wired after another.
        const bool hasInput = node->GetPort(CPort::InputPort) != nullptr || turnOnInputPort;
        FindBestLeftRightObjectsAndAction(node, dropObject, point, hasInput, hasOutput, left, right, dropKind);
        if (left.getSize() == 0 && right.getSize() == 0) {
            return true;
        }
        if (undoStep && !doc->PreCheckPoint(kAutoConnectStep, false)) {
            return false;
        }
        if (turnOnInputPort && left.getSize() > 0 && dropKind != kDropBefore &&
            node->GetPort(CPort::InputPort) == nullptr) {
            node->TurnOnPort(CPort::InputPort, true);
        }
        auto* pickedLink = dynamic_cast<CGoLink*>(dropObject);
        const bool connected = wireNode(node, left, right, dropKind, pickedLink);
        placeInObjectOrder(node, left, right);
        ScrollToObject(node);
        SnapObject(node);
        if (connected) {
            CProtocolNode* root = doc->GetRootNode();
            if (doc->IsSubprotocolDocument() && root != nullptr) {
                kestrel::Array<CProtocolNode*> refreshed;
                doc->UpdateLinkedInternalShortcuts(root->GetGUID().c_str(), root, refreshed);
            }
            UpdateDesignFeatures(kDesignAddComponent, std::vector<CGoObject*>{node});
        }
        if (undoStep) {
            doc->PostCheckPoint(kAutoConnectStep);
        }
        return true;
    });
}

// The node follows its one upstream neighbour in the object order (or comes before its one
// downstream neighbour), so that the order of the objects reads along the pipeline.
void CWyvNetView::placeInObjectOrder(CLinkNode* node, kestrel::Array<CLinkNode*>& left,
                                     kestrel::Array<CLinkNode*>& right) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (left.getSize() == 1 && left[0] != node) {
        doc->MoveObjectAfter(GoPosition(left[0]), node);
        doc->ReorderObjects(left[0]);
    } else if (right.getSize() == 1 && right[0] != node) {
        GoPosition before(right[0]);
        doc->GetPrevObjectAtTop(before);
        doc->MoveObjectAfter(before, node);
        doc->ReorderObjects(node);
    }
}
