// CWyvNetView: the layout of the diagram after an edit, by the algorithm the user chose, with the
// user's own moves kept as offsets, and the grid that follows the automatic-layout flag.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QGraphicsView>

#include "dialogs/ui/ClientErrorReport.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/model/LayoutRules.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/MoveMarkers.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetUiUtils.h"
#include "nodes/ui/NodeWalkHints.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoPort.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

constexpr const char16_t* kLayoutClass = u"CWyvNetView";
constexpr const char16_t* kLayoutDebugTarget = u"LayoutClientDebug";
// The kit's layered layout: the least row spacing, the layer spacing and the margin.
constexpr int kLeastRowSpacing = 150;
constexpr int kLegacyLayerSpacing = 240;
constexpr int kLegacyMargin = 20;
constexpr const char16_t* kLayoutPipelineStep = u"Layout Pipeline";
constexpr const char16_t* kLayoutStep = u"Layout";

bool layoutAskClearOffsets(QWidget* parent) {
    return appframe::MessageBox(QString(), QStringLiteral("Clear offsets? "), QMessageBox::Yes | QMessageBox::No,
                                appframe::MessageIcon::Question)
               .exec(parent)
               .button == QMessageBox::Yes;
}

bool layoutUsesOldLayout(const kestrel::iComponentInfo* protocol) {
    const kestrel::iPropertyCollection* values = protocol != nullptr ? protocol->getParameterValues() : nullptr;
    const kestrel::iProperty* flag = values != nullptr ? values->find(u"UseOldLayout") : nullptr;
    return flag != nullptr && flag->getRawValue().getBoolean();
}

bool layoutTraceOn() {
    static const bool on = kestrel::Exception::isDebugTargetActive(kLayoutDebugTarget);
    return on;
}

int layoutTallestNode(const kestrel::Array<CLinkNode*>& nodes) {
    int tallest = kLeastRowSpacing;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        tallest = std::max(tallest, nodes[i]->GetHeight());
    }
    return tallest;
}

// Every user move of a node becomes its component's point again before the layout, so that the
// engine sees where it came from; the last move's distances are what the engine moves them by.
// moved gets the local ids of those components, whose points no longer say where their icons are.
// The engine's last load read every member right after this pass had taken every marker away: a
// member whose parameters have not changed since that read carries none, and is not looked into.
void layoutApplyMoveMarkers(kestrel::iProtocolInfo* protocol, CProtocolLayoutUtils& engine,
                            CProtocolUtils::MemberReads& lastReads, bool clearOnly, kestrel::Array<int>& moved) {
    const auto& members = protocol->getComponents();
    moved.resize(0);
    // Before the view's first layout there are no reads to go by.
    const bool readBefore = lastReads.HoldsReads();
    int right = 0;
    int down = 0;
    using NodeWalkHints::kAhead;
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        // Each member, then its parameters, asked for ahead (NodeWalkHints).
        if (i + kAhead < members.getSize()) {
            NodeWalkHints::askForPart(members[i + kAhead].get());
        }
        if (i + kAhead / 2 < members.getSize() && members[i + kAhead / 2].get() != nullptr) {
            NodeWalkHints::askForPart(
                static_cast<const kestrel::iComponentInfo*>(members[i + kAhead / 2].get())->getParameterValues());
        }
        kestrel::iComponentInfo* member = members[i].get();
        if (readBefore && lastReads.StillAsRead(i, member)) {
            continue;
        }
        // The three markers are written and taken away together: a component without the first
        // carries none, and is looked into once rather than once for each.
        MoveMarkerValues markers;
        if (!CMoveMarkers::Read(member, markers)) {
            continue;
        }
        if (!clearOnly) {
            member->getParameterValues()->define(VLT_ComponentPoint, markers.movedFrom.c_str(), 0);
            member->reCalcLocationMetric();
            moved.add(member->getLocalID(false));
            right = markers.right;
            down = markers.down;
        }
        CMoveMarkers::Remove(member);
    }
    if (moved.getSize() > 0) {
        kestrel::BitsetValue changed;
        engine.MoveProtocolComponents(protocol, moved, right, down, changed);
    }
}

// A node the layout moves, and where the engine put its component (the engine's y runs down).
struct LayoutMove {
    CLinkNode* node;
    int x;
    int y;
};

// The nodes to move, from the engine's snapshot and the document's node map alone: a component
// the layout left where it was, and that no user move put back to where it came from, has its icon
// where the layout wants it, and its node is not touched. Decided on the snapshot's numbers, so a
// component left alone is not itself looked at.
std::vector<LayoutMove> layoutGatherMoves(CWyvNetDoc& doc, CProtocolLayoutUtils& engine,
                                          const kestrel::BitsetValue& changed,
                                          const std::unordered_set<std::uint32_t>& userMoved, bool all) {
    std::vector<LayoutMove> moves;
    const std::uint32_t count = engine.GetNumComponents();
    moves.reserve(count);
    const CWyvNetDoc::NodeMap& map = doc.GetNodeMap();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!all && !changed.isOn(i) && userMoved.count(i) == 0) {
            continue;
        }
        const int localID = engine.GetComponent(i)->getLocalID(false);
        const auto found = map.find(localID);
        CLinkNode* node = found != map.end() ? found->getValue() : nullptr;
        if (node != nullptr) {
            moves.push_back(LayoutMove{node, engine.GetPoint(i).x, engine.GetPoint(i).y});
        }
    }
    return moves;
}

// Before the move of moves[k]: every node a move reaches is cold in a large diagram, and a move
// reads the node, then its scene item and its list of movers, then the movers (its icon, ports),
// then their lists of links. Each is asked for a few nodes ahead, once what points to it has come.
void layoutAskAheadOfMove(const std::vector<LayoutMove>& moves, std::size_t k) {
    using NodeWalkHints::kAhead;
    if (k + kAhead < moves.size()) {
        NodeWalkHints::askForNode(moves[k + kAhead].node);
    }
    if (k + kAhead / 2 < moves.size()) {
        const CLinkNode* next = moves[k + kAhead / 2].node;
        next->AskForPlace();
        next->AskForMoverList();
    }
    if (k + kAhead / 4 < moves.size()) {
        moves[k + kAhead / 4].node->AskForMovers();
    }
    if (k + 1 < moves.size()) {
        moves[k + 1].node->AskAheadOfMove();
    }
}

}  // namespace

void CWyvNetView::SetGridForLayout(bool automaticLayout) {
    int width = 0;
    int height = 0;
    CLayoutRules::GridForLayout(automaticLayout, width, height);
    SetGridSize(QSize(width, height));
}

int CWyvNetView::AutoLayoutObjects() {
    return kestrel::guarded(kLayoutClass, u"AutoLayoutObjects", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (root == nullptr) {
            return 0;
        }
        const std::vector<CGoObject*> saved = GetSelection()->GetObjects();
        const bool automatic = root->GetAutoLayout();
        // The root's flag may have changed since the last layout.
        SetGridForLayout(automatic);
        const int scrollX = canvas().horizontalScrollBar()->value();
        const int scrollY = canvas().verticalScrollBar()->value();
        kestrel::Array<CLinkNode*> nodes;
        // The nodes in reading order, as the document now lists them, with their icon places.
        std::vector<std::pair<QPoint, CLinkNode*>> sorted = doc->ReorderNodeObjectsBeforeMoves();
        // The same after the engine's layout, when it is known without reading every node again.
        std::optional<std::vector<std::pair<QPoint, CLinkNode*>>> placedAfter;
        const CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
        const LayoutChoice choice = CLayoutRules::ChooseAlgorithm(
            preferences.layoutAlgorithm.isEmpty() ? kestrel::WideString(CLayoutRules::kDefaultAlgorithm)
                                                  : preferences.layoutAlgorithm,
            layoutUsesOldLayout(root->GetComponentInfo()));
        if (!automatic) {
            CLayoutRules::MarkClearOffsetsPending();
            doc->GetLinkNodes(nodes);
        } else if (choice.legacy) {
            // Only the kit's layered layout spaces its rows by the tallest node.
            doc->GetLinkNodes(nodes);
            const int rowSpacing = layoutTallestNode(nodes);
            doc->LayoutDiagram(0, rowSpacing, kLegacyLayerSpacing, kLegacyMargin, 1, 0, 0,
                               -CGoText::DefaultLineHeight());
            nodes.resize(0);
            doc->GetLinkNodes(nodes);
        } else {
            // The engine's layout adds no node and takes none away, nor changes their order in the
            // document: the nodes are those the reorder answered, and each stands where it stood
            // then unless the layout moved it.
            const std::unordered_map<const CLinkNode*, QPoint> moved = protocolLayout(*doc, choice, sorted);
            nodes.reserve(static_cast<std::uint32_t>(sorted.size()));
            // The list before the layout is not needed again.
            placedAfter.emplace(std::move(sorted));
            for (auto& [at, node] : *placedAfter) {
                nodes.add(node);
                if (const auto found = moved.find(node); found != moved.end()) {
                    at = found->second;
                }
            }
        }
        // On the grid of automatic layout, one unit each way, every place is a grid point already.
        const bool snaps = GetGridSize() != QSize(1, 1);
        if (snaps) {
            for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                SnapObject(nodes[i]);
            }
        }
        RenumberPipeIndexes(nodes);
        if (placedAfter && !snaps) {
            doc->ReorderNodeObjects(std::move(*placedAfter));
        } else {
            doc->ReorderNodeObjects();
        }
        for (CGoObject* object : saved) {
            if (object->GetDocument() == doc) {
                GetSelection()->ExtendSelection(object);
            }
        }
        if (automatic) {
            canvas().horizontalScrollBar()->setValue(scrollX);
            canvas().verticalScrollBar()->setValue(scrollY);
        }
        int lowest = 0;
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            // A node's place is read from its scene item.
            if (const CLinkNode* ahead = NodeWalkHints::askAhead(nodes, i)) {
                ahead->AskForPlace();
            }
            lowest = std::min(lowest, nodes[i]->GetSpotLocation(GoSpotBottomLeft).y());
        }
        return lowest;
    });
}

// The protocol layout engine on the document's model; each node's icon then stands at the point
// the engine gave its component.
std::unordered_map<const CLinkNode*, QPoint> CWyvNetView::protocolLayout(
    CWyvNetDoc& doc, const LayoutChoice& choice, const std::vector<std::pair<QPoint, CLinkNode*>>& sorted) {
    std::unordered_map<const CLinkNode*, QPoint> moved;
    doc.UpdateProtocol(sorted);
    kestrel::iProtocolInfo* protocol = doc.GetRootNode()->GetProtocolInfo();
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
    const CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    CProtocolLayoutUtils& engine = d->m_layoutEngine;
    kestrel::OnFailure release([&] { engine.ReleaseProtocol(); });
    engine.KeepMemberReadsIn(&d->m_layoutReads);
    engine.SetLinesOfDisplayText(
        CLayoutRules::LinesOfLinkText(preferences.displayAllLinkText ? 1 : 0, preferences.numLinesOfLinkText));
    if (choice.setsRule) {
        d->m_layoutRule = choice.layeringRule;
        d->m_layoutAlternate = choice.alternate;
    }
    engine.SetXPositionAlgorithm(static_cast<CProtocolUtils::XPositionRule>(d->m_layoutRule), d->m_layoutAlternate);
    engine.SetConsiderStickyNotes(preferences.layoutConsiderStickyNotes);
    kestrel::Array<int> movedByUser;
    if (CLayoutRules::TakeClearOffsetsPending()) {
        if (engine.HasComponentOffset(protocol) && layoutAskClearOffsets(this)) {
            engine.ClearComponentOffsets(protocol, false);
        }
        layoutApplyMoveMarkers(protocol, engine, d->m_layoutReads, true, movedByUser);
    } else {
        layoutApplyMoveMarkers(protocol, engine, d->m_layoutReads, false, movedByUser);
    }
    kestrel::BitsetValue changed;
    bool notesChanged = false;
    engine.LayoutProtocol(protocol, nullptr, changed, notesChanged);
    // The snapshot's numbers of the components a user move put back to where they came from.
    std::unordered_set<std::uint32_t> userMoved;
    for (std::uint32_t i = 0; i < movedByUser.getSize(); ++i) {
        const int number = engine.GetComponentIndexByLocalID(movedByUser[i]);
        if (number >= 0) {
            userMoved.insert(static_cast<std::uint32_t>(number));
        }
    }
    // The protocol's own notes the layout moved stand where it put them.
    if (notesChanged && doc.GetRootNode() != nullptr) {
        doc.GetRootNode()->ResetCommentLocations();
    }
    // A link is stroked once, when both its nodes have moved, rather than once per end.
    CGoLinkStrokeBatch strokes;
    // The engine's snapshot holds every component's point as the layout wrote it (or found it, when
    // it stayed), so the points are not read back from the components' parameters. The update above
    // wrote each icon's place into its component's point: a component the layout left there, and
    // that no user move put back to where it came from, has its icon where the layout wants it, and
    // its node (with its links and pipe starter) is not touched.
    const bool trace = layoutTraceOn();
    const std::vector<LayoutMove> moves = layoutGatherMoves(doc, engine, changed, userMoved, trace);
    moved.reserve(moves.size());
    for (std::size_t k = 0; k < moves.size(); ++k) {
        layoutAskAheadOfMove(moves, k);
        CLinkNode* node = moves[k].node;
        const int x = moves[k].x;
        const int y = moves[k].y;
        // The engine places icons; the node's own left edge lies a little left of its icon.
        const QPoint icon = node->GetIconLocation();
        const QPoint topLeft = node->GetTopLeft();
        node->SetLocation(QPoint(x - (icon.x() - topLeft.x()), -y + (topLeft.y() - icon.y())));
        // Read where the move put it: the icon's lines came with the move.
        moved[node] = node->GetIconLocation();
        // Each node moves once: a pipe both of whose nodes have moved is stroked now, while its
        // ports are at hand, rather than when every node has moved.
        CGoLinkStrokeBatch::StrokeBothEndsMoved();
        if (trace) {
            const kestrel::WideString name = node->GetDisplayName();
            kestrel::Exception::debug(kLayoutDebugTarget, u"--> after layout %ls (%p) %d %d [%d %d]\n", name.c_str(),
                                      static_cast<const void*>(node), x, y, node->GetSpotLocation(GoSpotTopLeft).x(),
                                      node->GetSpotLocation(GoSpotTopLeft).y());
        }
    }
    engine.ReleaseProtocol();
    return moved;
}

void CWyvNetView::OnAutoLayout() {
    catchForWindow(kLayoutClass, u"OnAutoLayout", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (root == nullptr || IsEditingTextControl() || !doc->PreCheckPoint(kLayoutStep, false)) {
            return;
        }
        root->SetAutoLayout(!root->GetAutoLayout());
        AutoLayoutObjects();
        doc->PostCheckPoint(kLayoutStep);
        widget()->update();
    });
}

void CWyvNetView::OnUpdateAutoLayout(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kLayoutClass, u"OnUpdateAutolayout", [&] {
        const CWyvNetDoc* doc = GetWyvNetDoc();
        const CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        const bool enabled = root != nullptr && !IsEditingTextControl();
        const bool on = root != nullptr && root->GetAutoLayout();
        update.enable(enabled);
        update.setCheck(on);
        CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, enabled, on);
    });
}

int CWyvNetView::AutoLayoutSelectedObjects(CLinkNode* node) {
    return kestrel::guarded(kLayoutClass, u"AutoLayoutSelectedObjects", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (node == nullptr || root == nullptr || root->GetAutoLayout() || !doc->PreCheckPoint(kLayoutPipelineStep, false)) {
            return 0;
        }
        kestrel::Array<CLinkNode*> pipeline;
        pipeline.add(node);
        GetNodesToTheRight(node, pipeline, true, false);
        CGoSelection& selection = *GetSelection();
        selection.ClearSelection();
        for (std::uint32_t i = 0; i < pipeline.getSize(); ++i) {
            selection.ExtendSelection(pipeline[i]);
        }
        // Only the pipeline is laid out; the node stays where it is and the rest moves with it.
        kestrel::Array<CLinkNode*> all;
        doc->GetLinkNodes(all);
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            all[i]->SetNoLayout(true);
        }
        for (std::uint32_t i = 0; i < pipeline.getSize(); ++i) {
            pipeline[i]->SetNoLayout(false);
        }
        const int rowSpacing = layoutTallestNode(pipeline);
        const QPoint kept = node->GetSpotLocation(GoSpotTopLeft);
        doc->ReorderNodeObjects();
        doc->LayoutDiagram(0, rowSpacing, kLegacyLayerSpacing, kLegacyMargin, 1, 0, 0, -CGoText::DefaultLineHeight());
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            all[i]->SetNoLayout(false);
        }
        const QPoint back = kept - node->GetSpotLocation(GoSpotTopLeft);
        for (std::uint32_t i = 0; i < pipeline.getSize(); ++i) {
            pipeline[i]->SetLocation(pipeline[i]->GetLocation() + back);
        }
        RenumberPipeIndexes();
        doc->ReorderNodeObjects();
        selection.ClearSelection();
        doc->SetModifiedFlag(true);
        doc->UpdateProtocol();
        doc->PostCheckPoint(kLayoutPipelineStep);
        return static_cast<int>(pipeline.getSize());
    });
}
