// CWyvNetView: the view of a protocol document.
#include "view/ui/WyvNetViewPrivate.h"

#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolDocument.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/PaneHost.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/DesignModeBanner.h"
#include "view/ui/DragDropScene.h"
#include "view/model/MoveMarkers.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "diagram/GoPort.h"
#include "diagram/GoText.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrel/OnFailure.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";
constexpr int kMargin = 50;

// Marks the document as drawing while it lives, so that what the drawing changes does not count
// as an edit.
class DrawingMark {
public:
    explicit DrawingMark(CWyvNetDoc* doc) : m_doc(doc) {
        if (m_doc != nullptr) {
            m_doc->SetDrawingProtocol(true);
        }
    }
    ~DrawingMark() {
        if (m_doc != nullptr) {
            m_doc->SetDrawingProtocol(false);
        }
    }
    DrawingMark(const DrawingMark&) = delete;
    DrawingMark& operator=(const DrawingMark&) = delete;

private:
    CWyvNetDoc* m_doc;
};

// A pipe as the model lists it: source and target local ids and the source port's type.
using PipeKey = std::tuple<int, int, unsigned int>;

// The pipe a link of the diagram draws; false for a link that does not join two ports of nodes.
bool pipeOfLink(const CGoLink& link, PipeKey& key) {
    const auto* from = dynamic_cast<const CPort*>(link.GetFromPort());
    const auto* to = dynamic_cast<const CPort*>(link.GetToPort());
    CLinkNode* source = from != nullptr ? from->GetNode() : nullptr;
    CLinkNode* target = to != nullptr ? to->GetNode() : nullptr;
    if (source == nullptr || target == nullptr || target->GetPort(CPort::InputPort) != to) {
        return false;
    }
    for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
        if (source->GetPort(type) == from) {
            key = PipeKey(source->GetLocalID(), target->GetLocalID(), static_cast<unsigned int>(type));
            return true;
        }
    }
    return false;
}

}  // namespace

CWyvNetView::CWyvNetView() : CGoGridView(nullptr), d(std::make_unique<Private>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget());
    SetGridOrigin(QPoint(kMargin, -(CGoText::DefaultLineHeight() + kMargin)));
    SetGridForLayout(true);
    SetToolTipTime(ToolTipTimeMs);
    SetToolTipMaxWidth(ToolTipMaxWidth);
    UpdateAutoSaveTimer();
    // The focus coming into the diagram (on the view or its canvas) from anywhere else.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](const QWidget* w) { return w != nullptr && (w == this || isAncestorOf(w)); };
        if (inside(now) && !inside(old)) {
            OnSetFocus();
        }
    });
}

// The diagram has the focus: its selection is active again, after an explorer pane greyed it.
void CWyvNetView::OnSetFocus() { SetSelectionHandles(true); }

// The kit's part goes first and deletes its canvas, which leaves this widget's children.
CWyvNetView::~CWyvNetView() {
    kestrel::guardedDestructor(kClass, [&] {
        DetachFloatingObjects();
        CloseProtocolDiff();
    });
}

CWyvNetDoc* CWyvNetView::GetWyvNetDoc() const { return dynamic_cast<CWyvNetDoc*>(document()); }

iProtocolDocument* CWyvNetView::GetProtocolDoc() const { return GetWyvNetDoc(); }

CWyvNetView* CWyvNetDoc::GetView() const { return views().empty() ? nullptr : dynamic_cast<CWyvNetView*>(views().front()); }

CWyvNetView* CWyvNetView::Of(const iProtocolDocument* doc) {
    return doc != nullptr ? dynamic_cast<CWyvNetView*>(doc->GetDiagramView()) : nullptr;
}

void CWyvNetView::ProtocolDocumentChanged(const ProtocolDocumentChange& change) {
    using Kind = ProtocolDocumentChange::Kind;
    switch (change.kind) {
    case Kind::Redraw:
        DrawProtocol(change.fetchReferences, change.noRepaint);
        break;
    case Kind::RedrawChanged:
        DrawChangedProtocol(change.moved != nullptr ? *change.moved : std::vector<const kestrel::iComponentInfo*>{});
        break;
    case Kind::KeepDrawn:
        KeepDrawnProtocol();
        break;
    case Kind::Layout:
        AutoLayoutObjects();
        break;
    case Kind::RecordCounts:
        UpdateRecordCounts();
        break;
    case Kind::Saved:
        if (change.pathChanged) {
            CloseProtocolDiff();
        } else {
            RefreshProtocolDiff(2, true, false);
        }
        break;
    case Kind::Closing:
        CloseProtocolDiff();
        break;
    case Kind::RunStarted:
        break;
    case Kind::Edited:
        UpdateAutoSaveTimer();
        break;
    }
}

bool CWyvNetView::Allows(DiagramAction action) const {
    return action == DiagramAction::EditLabel ? IsLabelEditingAllowed() : IsOKToCollapse();
}

void CWyvNetView::Redraw(DiagramRedraw what) {
    switch (what) {
    case DiagramRedraw::Layout:
        AutoLayoutObjects();
        break;
    case DiagramRedraw::LayoutGrid: {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr) {
            SetGridForLayout(root->GetAutoLayout());
        }
        break;
    }
    case DiagramRedraw::RecordCounts:
        UpdateRecordCounts();
        break;
    }
}

void CWyvNetView::onInitialUpdate() {
    if (CWyvNetDoc* doc = GetWyvNetDoc()) {
        if (GetDocument() != doc) {
            SetDocument(doc);
        }
    }
}

bool CWyvNetView::IsShowingEmptyViewPrompt() const {
    const CWyvNetDoc* doc = GetWyvNetDoc();
    return ShowsEmptyViewPrompt() && doc != nullptr && doc->IsEmptyDocument();
}

void CWyvNetView::DrawProtocol(bool, bool noRepaint) {
    kestrel::guarded(kClass, u"DrawProtocol", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        if (GetDocument() != doc) {
            SetDocument(doc);
        }
        {
            const DrawingMark drawing(doc);
            SetDrawProtocolScale();
            SetGridForLayout(doc->GetRootNode()->GetAutoLayout());
            if (kestrel::iProtocolInfo* protocol = doc->GetRootNode()->GetProtocolInfo()) {
                protocol->confirmComponentIDs(false, nullptr);
            }
            NodeMap map(31);
            // Whether the protocol holds what a build would make of the nodes drawn, found as they
            // are made: the first layout's write-back then does not walk every node's pipes again.
            CProtocolNode::DrawnCheck drawn = CProtocolNode::StartDrawnCheck();
            d->m_drawnCheck = &drawn;
            {
                const kestrel::OnFailure forget([&] { d->m_drawnCheck = nullptr; });
                CreateNodes(map);
                CreateLinks(map);
            }
            d->m_drawnCheck = nullptr;
            // A reference drawn again puts another node in its node's place.
            const std::uint64_t beforeReferences = CGoObject::GetStructureChangeCount();
            checkReferences(map);
            const bool referencesKept = CGoObject::GetStructureChangeCount() == beforeReferences;
            GetSelection()->ClearSelection();
            // The automatic layout of a drawn protocol comes with the editing of the diagram; until
            // then nodes stand at their stored points. The starts of its pipes are numbered now.
            RenumberPipeIndexes();
            // The protocol's own notes stand above the diagram with its nodes' notes.
            AddFloatingObjects();
            // Stored points may lie beyond the document's size: it grows to them, so that the view
            // scrolls to every node, as a layout's reordering would make it.
            kestrel::Array<CLinkNode*> nodes;
            doc->GetLinkNodes(nodes);
            doc->GrowToCoverNodes(nodes);
            doc->FitSceneIndex();
            // What follows the links (the pipe markers, the notes, the document's size) adds parts
            // and floating objects but leaves every port's links and every node's component: the
            // protocol still holds the nodes as the check found it.
            if (referencesKept) {
                doc->GetRootNode()->KeepDrawnAsHeld(drawn);
            }
        }
        showReferenceErrors();
        doc->RefreshNodeMap(true);
        ReshowProtocolParameters();
        if (!noRepaint) {
            widget()->update();
            update();
        }
    });
}

void CWyvNetView::DrawChangedProtocol(const std::vector<const kestrel::iComponentInfo*>& moved) {
    kestrel::guarded(kClass, u"DrawChangedProtocol", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CProtocolNode* root = doc != nullptr ? doc->GetRootNode() : nullptr;
        if (root == nullptr) {
            return;
        }
        if (GetDocument() != doc) {
            SetDocument(doc);
        }
        {
            const DrawingMark drawing(doc);
            SetDrawProtocolScale();
            SetGridForLayout(root->GetAutoLayout());
            if (kestrel::iProtocolInfo* protocol = root->GetProtocolInfo()) {
                protocol->confirmComponentIDs(false, nullptr);
            }
            NodeMap map(31);
            std::vector<CGoObject*> order;
            keepUnchangedNodes(moved, map, order);
            keepOrMakeLinks(map, order);
            // The kept objects and the new ones in the order a whole drawing adds them; those already
            // in place are not moved.
            GoPosition next = doc->GetFirstObjectPos();
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (next.object() != order[i]) {
                    if (i == 0) {
                        doc->SendObjectToBack(order[i]);
                    } else {
                        doc->MoveObjectAfter(GoPosition(order[i - 1]), order[i]);
                    }
                }
                next = GoPosition(order[i]);
                doc->GetNextObjectAtTop(next);
            }
            checkReferences(map);
            GetSelection()->ClearSelection();
            RenumberPipeIndexes();
            doc->FitSceneIndex();
        }
        showReferenceErrors();
        doc->RefreshNodeMap(true);
        ReshowProtocolParameters();
        widget()->update();
        update();
    });
}

// A drawing from a model read back (an undo, a redo) gives the protocol new parameters of its own:
// panes that show them load them again.
void CWyvNetView::ReshowProtocolParameters() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    iCurrentNode& current = iCurrentNode::Get();
    if (doc == nullptr || doc->GetRootNode() == nullptr || current.Current() != doc->GetRootNode()) {
        return;
    }
    // The panes empty and fill again: the tabs that were on top stay on top.
    std::map<int, bool> shown;
    CacheInterfacePaneSelection(shown);
    current.SetCurrent(nullptr);
    current.SetCurrent(doc->GetRootNode());
    RestoreInterfacePaneSelection(shown);
}

void CWyvNetView::CacheInterfacePaneSelection(std::map<int, bool>& shown) {
    kestrel::guarded(kClass, u"CacheInterfacePaneSelection", [&] {
        for (int id : {WyvNetPanes::Parameters, WyvNetPanes::Implementation, WyvNetPanes::Help, WyvNetPanes::WebService}) {
            shown[id] = false;
        }
        iPaneHost& panes = iPaneHost::Get();
        for (auto& [id, front] : shown) {
            front = panes.IsPaneInFront(id);
        }
    });
}

void CWyvNetView::RestoreInterfacePaneSelection(const std::map<int, bool>& shown) {
    kestrel::guarded(kClass, u"RestoreInterfacePaneSelection", [&] {
        iPaneHost& panes = iPaneHost::Get();
        for (const auto& [id, front] : shown) {
            if (front && !panes.IsPaneClosed(id)) {
                panes.ShowPane(id, true);
            }
        }
    });
}

void CWyvNetView::KeepDrawnProtocol() {
    kestrel::guarded(kClass, u"KeepDrawnProtocol", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        iCurrentNode& current = iCurrentNode::Get();
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            CLinkNode* node = nodes[i];
            if (node->GetWatchNumber() > 0) {
                node->SetDataWatch(false, node->GetWatchNumber(), false);
            }
            if (current.Current() == node) {
                current.SetCurrent(nullptr);
            }
        }
        GetSelection()->ClearSelection();
        widget()->update();
        update();
    });
}

// The nodes whose components the model still holds stay, as they would be drawn again: at their
// components' points (the nodes of moved members go there, and their ports' pipes follow; the
// others stand there already), without a watch (the restore gives back the watches it recorded) and
// out of the main frame's panes. Every other top-level object but the links goes; the members
// without a node get new ones. Order receives the nodes in member order.
void CWyvNetView::keepUnchangedNodes(const std::vector<const kestrel::iComponentInfo*>& moved, NodeMap& map,
                                     std::vector<CGoObject*>& order) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    const auto* members = doc->GetRootNode()->GetComponents();
    std::unordered_map<const kestrel::iComponentInfo*, CLinkNode*> kept;
    std::vector<CGoObject*> going;
    iCurrentNode& current = iCurrentNode::Get();
    std::unordered_set<const kestrel::iComponentInfo*> held;
    for (std::uint32_t i = 0; members != nullptr && i < members->getSize(); ++i) {
        held.insert((*members)[i].get());
    }
    const std::unordered_set<const kestrel::iComponentInfo*> placed(moved.begin(), moved.end());
    // A pipe between two nodes that both go back to their points is stroked once, after both.
    std::optional<CGoLinkStrokeBatch> strokes(std::in_place);
    GoPosition pos = doc->GetFirstObjectPos();
    while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
        auto* node = dynamic_cast<CLinkNode*>(object);
        if (node != nullptr && node->GetComponentInfo() != nullptr && held.count(node->GetComponentInfo()) != 0 &&
            kept.count(node->GetComponentInfo()) == 0) {
            kept.emplace(node->GetComponentInfo(), node);
            if (placed.count(node->GetComponentInfo()) != 0) {
                node->MoveToStoredLocation();
            }
            if (node->GetWatchNumber() > 0) {
                node->SetDataWatch(false, node->GetWatchNumber(), false);
            }
            if (current.Current() == node) {
                current.SetCurrent(nullptr);
            }
        } else if (dynamic_cast<CGoLink*>(object) == nullptr) {
            going.push_back(object);
        }
    }
    strokes.reset();
    for (CGoObject* object : going) {
        doc->DeleteObject(object);
    }
    for (std::uint32_t i = 0; members != nullptr && i < members->getSize(); ++i) {
        kestrel::iComponentInfo* member = (*members)[i].get();
        const auto found = kept.find(member);
        CLinkNode* node = found != kept.end() ? found->second : nullptr;
        if (node == nullptr) {
            try {
                node = doc->NewItem(member, QPoint(0, 0), false, true);
            } catch (kestrel::Exception& e) {
                // One member that cannot be drawn leaves the others drawn.
                e.appendCaughtAndThrownClass(kClass, u"keepUnchangedNodes");
                e.catchClass(kClass, u"keepUnchangedNodes");
            }
        }
        if (node != nullptr) {
            map.put(member->getLocalID(false), node);
            order.push_back(node);
        }
    }
}

// The links that still draw a pipe of the model between the nodes of the map stay, each for one
// pipe; the others go and the pipes left get new links. Order receives the links in pipe order.
void CWyvNetView::keepOrMakeLinks(NodeMap& map, std::vector<CGoObject*>& order) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    std::map<PipeKey, std::vector<CGoLink*>> standing;
    std::vector<CGoObject*> going;
    GoPosition pos = doc->GetFirstObjectPos();
    while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
        auto* link = dynamic_cast<CGoLink*>(object);
        PipeKey key;
        if (link != nullptr && pipeOfLink(*link, key)) {
            standing[key].push_back(link);
        } else if (link != nullptr) {
            going.push_back(link);
        }
    }
    kestrel::Array<int> from;
    kestrel::Array<int> to;
    kestrel::Array<unsigned int> types;
    doc->GetRootNode()->GetConnections(from, to, types);
    std::vector<CGoLink*> pipeLinks(from.getSize(), nullptr);
    for (std::uint32_t i = 0; i < from.getSize() && i < to.getSize() && i < types.getSize(); ++i) {
        std::vector<CGoLink*>& links = standing[PipeKey(from[i], to[i], types[i])];
        if (!links.empty() && map.find(from[i]) != map.end() && map.find(to[i]) != map.end()) {
            pipeLinks[i] = links.front();
            links.erase(links.begin());
        }
    }
    for (auto& entry : standing) {
        going.insert(going.end(), entry.second.begin(), entry.second.end());
    }
    for (CGoObject* object : going) {
        doc->DeleteObject(object);
    }
    for (std::uint32_t i = 0; i < from.getSize() && i < to.getSize() && i < types.getSize(); ++i) {
        CGoLink* link = pipeLinks[i];
        if (link == nullptr) {
            auto source = map.find(from[i]);
            auto target = map.find(to[i]);
            if (source == map.end() || target == map.end()) {
                continue;
            }
            link = MakeLink(source->getValue()->GetPort(static_cast<int>(types[i])),
                            target->getValue()->GetPort(CPort::InputPort));
        }
        if (link != nullptr) {
            order.push_back(link);
        }
    }
}

namespace {

// The layout's move-marker pass skips a member whose read still stands, taking it to carry no
// markers: a member that carries them is noted unread.
void noteLayoutRead(CProtocolUtils& engine, CProtocolUtils::MemberReads& reads, kestrel::iComponentInfo* member) {
    MoveMarkerValues markers;
    if (CMoveMarkers::Read(member, markers)) {
        reads.NoteUnread(member);
    } else {
        engine.NoteMemberRead(reads, member);
    }
}

}  // namespace

// Each member is read for the next layout right after its node is made, while it is in the cache:
// the first layout after an open would meet every member of a large protocol cold. A member
// changed later (by the open or the layout's write-back) moves its stamp and is read again.
void CWyvNetView::CreateNodes(NodeMap& map) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    CProtocolUtils::MemberReads& reads = d->m_layoutReads;
    reads.Clear();
    const auto* members = doc->GetRootNode()->GetComponents();
    if (members == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < members->getSize(); ++i) {
        kestrel::iComponentInfo* member = (*members)[i].get();
        CLinkNode* node = nullptr;
        int id = -1;
        try {
            node = doc->NewItem(member, QPoint(0, 0), false, true);
            if (node != nullptr) {
                id = member->getLocalID(false);
                map.put(id, node);
            }
        } catch (kestrel::Exception& e) {
            // One member that cannot be drawn leaves the others drawn.
            e.appendCaughtAndThrownClass(kClass, u"CreateNodes");
            e.catchClass(kClass, u"CreateNodes");
        }
        if (d->m_drawnCheck != nullptr) {
            d->m_drawnCheck->SeeMember(member, node, id);
        }
        if (member != nullptr) {
            noteLayoutRead(d->m_layoutEngine, reads, member);
        }
    }
}

void CWyvNetView::CreateLinks(NodeMap& map) {
    kestrel::Array<int> from;
    kestrel::Array<int> to;
    kestrel::Array<unsigned int> types;
    GetWyvNetDoc()->GetRootNode()->GetConnections(from, to, types);
    if (d->m_drawnCheck != nullptr) {
        d->m_drawnCheck->StartConnections();
    }
    for (std::uint32_t i = 0; i < from.getSize() && i < to.getSize() && i < types.getSize(); ++i) {
        auto source = map.find(from[i]);
        auto target = map.find(to[i]);
        if (source == map.end() || target == map.end()) {
            if (d->m_drawnCheck != nullptr) {
                d->m_drawnCheck->SeeConnection(nullptr, static_cast<int>(types[i]), false);
            }
            continue;
        }
        CPort* fromPort = source->getValue()->GetPort(static_cast<int>(types[i]));
        CPort* toPort = target->getValue()->GetPort(CPort::InputPort);
        const CLink* made = MakeLink(fromPort, toPort);
        if (d->m_drawnCheck != nullptr) {
            d->m_drawnCheck->SeeConnection(source->getValue(), static_cast<int>(types[i]), made != nullptr);
        }
    }
}

CLink* CWyvNetView::MakeLink(CPort* from, CPort* to) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (from == nullptr || to == nullptr || doc == nullptr) {
        return nullptr;
    }
    auto* link = new CLink(from, to);
    doc->AddObjectAtTail(link);
    link->AutoStroke();
    return link;
}

void CWyvNetView::GetNodesToTheRight(CLinkNode* start, kestrel::Array<CLinkNode*>& nodes, bool, bool) {
    CLinkNode::CollectLinkedNodes(start, true, nodes);
}

void CWyvNetView::GetNodesToTheLeft(CLinkNode* start, kestrel::Array<CLinkNode*>& nodes, bool, bool) {
    CLinkNode::CollectLinkedNodes(start, false, nodes);
}

void CWyvNetView::DoDrawViewObjects(QPainter& painter, const GoRect& area) {
    CGoGridView::DoDrawViewObjects(painter, area);
    drawDropFeedback(painter);
    DrawDoSomethingPrompt(painter);
    if (ShowsDesignModeBanner()) {
        DrawAutoKestrelBanner(painter);
    } else {
        RemoveAutoKestrelBanner();
    }
}

// ---- The accessors of the state.

bool CWyvNetView::IsBirdsEyeViewActive() const { return d->m_birdsEyeActive; }

QPoint CWyvNetView::GetContextPoint() const { return d->m_contextPoint; }

void CWyvNetView::SetContextPoint(QPoint point) { d->m_contextPoint = point; }

const kestrel::Array<kestrel::WideString>& CWyvNetView::GetReferenceErrorIds() const { return d->m_referenceErrorIds; }

const kestrel::Array<kestrel::WideString>& CWyvNetView::GetReferenceErrorMessages() const { return d->m_referenceErrorMessages; }

bool CWyvNetView::IsInMovingWatch() const { return d->m_watchMover != nullptr && d->m_watchMover->IsMoving(); }

int CWyvNetView::GetCollapseCount() const { return d->m_collapseCount; }

bool CWyvNetView::IsLabelEditingAllowed() const { return d->m_labelEditingAllowed; }

void CWyvNetView::SetLabelEditingAllowed(bool allowed) { d->m_labelEditingAllowed = allowed; }

bool CWyvNetView::IsPastingAtContextPoint() const { return d->m_pasteAtContextPoint; }

CWyvNetDiffDoc* CWyvNetView::GetDiffDocument() const { return d->m_diffDocument; }

void CWyvNetView::SetDiffDocument(CWyvNetDiffDoc* diff) { d->m_diffDocument = diff; }

const CWyvNetView::DropFeedbackShown& CWyvNetView::GetDropFeedback() const { return d->m_dropFeedback; }

void CWyvNetView::SetStatusTextSink(StatusTextSink sink) { d->m_statusTextSink = std::move(sink); }

const kestrel::Array<CGoObject*>& CWyvNetView::GetFloatingObjects() const { return d->m_floatingObjects; }

void CWyvNetView::SetHookedNote(CCommentNode* note) { d->m_hookedNote = note; }

CCommentNode* CWyvNetView::GetHookedNote() const { return d->m_hookedNote; }

bool CWyvNetView::IsPromptDone() const { return d->m_promptRule.IsDone(); }

CDesignModeBanner* CWyvNetView::GetDesignModeBanner() const { return d->m_banner.get(); }

void CWyvNetView::EndBirdsEyeViewHook() { d->m_birdsEyeActive = false; }
