// CWyvNetDoc: the protocol document's data, its root and connection, the node map, the model and
// the diagram in step, the paper colour and the modified flag.
#include "document/ui/WyvNetDocPrivate.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "document/model/DocumentRules.h"
#include "nodes/ui/NodeWalkHints.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/SearchResultsData.h"
#include "nodes/model/WatchMonitor.h"
#include "connection/model/WyvNetUtils.h"
#include "connection/model/ServerConnection.h"
#include "core/ui/DiagramView.h"
#include "core/model/WyvNetDocServices.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"
#include "appframe/Document.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDoc";

QColor paperOf(unsigned int windowsColour) {
    return QColor(static_cast<int>(windowsColour & 0xFF), static_cast<int>((windowsColour >> 8) & 0xFF),
                  static_cast<int>((windowsColour >> 16) & 0xFF));
}

// The write-back reads each node, its component and the component's parameters (their change
// stamp): each is asked for once the one that points to it has arrived.
void askAheadForWriteBack(const std::vector<std::pair<QPoint, CLinkNode*>>& sorted, std::size_t i) {
    using NodeWalkHints::kAhead;
    if (i + kAhead < sorted.size()) {
        NodeWalkHints::askForNode(sorted[i + kAhead].second);
    }
    if (i + kAhead / 2 < sorted.size()) {
        NodeWalkHints::askForPart(sorted[i + kAhead / 2].second->GetComponentInfo());
    }
    if (i + kAhead / 4 < sorted.size()) {
        if (const kestrel::iComponentInfo* component = sorted[i + kAhead / 4].second->GetComponentInfo()) {
            NodeWalkHints::askForPart(component->getParameterValuesAsParameterCollection());
        }
    }
}

}  // namespace

CWyvNetDoc::CWyvNetDoc() : d(std::make_unique<Private>()) {
    static std::uint32_t documents = 0;
    d->m_stateNumber = ++documents;
    const int unit = GetUnitSize();
    SetMinimumSize(QSize(unit * 21 / 4, unit * 28 / 4));
    SetDocumentSize(QSize(unit * 42, unit * 56));
}

CWyvNetDoc::~CWyvNetDoc() {
    kestrel::guardedDestructor(kClass, [&] {
        forgetRecoverableState();
        // The search results name this document: a later document at the same address must not
        // inherit them.
        SearchResultsData::GetSearchResults().ClearSearchResults(this);
        deleteRoot();
    });
    // The diagram's objects go before the node map and the connection they point into.
    TearDown();
    d->m_nodeMapPuts.clear(d->m_nodeMap);
}

void CWyvNetDoc::DeleteContents() {
    // The register points at nodes of this diagram: it goes before they do.
    if (d->m_watchMonitor != nullptr) {
        d->m_watchMonitor->RemoveAll();
    }
    CGoDocument::DeleteContents();
    d->m_nodeMapPuts.clear(d->m_nodeMap);
}

CWyvNetDoc* CWyvNetDoc::GetGoverningDocument() {
    if (IsSubprotocolDocument() && d->m_root != nullptr) {
        if (CWyvNetDoc* top = d->m_root->GetTopLevelDocument()) {
            return top;
        }
    }
    return this;
}

iProtocolDocument* CWyvNetDoc::GetGoverning() { return GetGoverningDocument(); }

iDiagramNodes& CWyvNetDoc::GetDiagramNodes() {
    if (d->m_lookups == nullptr) {
        d->m_lookups = std::make_unique<CWyvNetDocNodes>(*this);
    }
    return *d->m_lookups;
}

ProtocolDocumentKind CWyvNetDoc::GetKind() const {
    if (IsDiffDocument()) {
        return ProtocolDocumentKind::Comparison;
    }
    return IsSubprotocolDocument() ? ProtocolDocumentKind::Subprotocol : ProtocolDocumentKind::Protocol;
}

void CWyvNetDoc::SetDocServerConnection(CQNServerConnection* connection, bool) {
    kestrel::guarded(kClass, u"SetDocServerConnection", [&] {
        if (connection == d->m_connection.get()) {
            return;
        }
        d->m_connection = kestrel::Ptr<CQNServerConnection>(connection);
        // Another server may define other automatic parameters.
        d->m_autoParams.Clear();
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            nodes[i]->SetServerConnection(connection);
        }
    });
}

// The document lets go of its root before the node is destroyed: what the node's destruction reaches
// (the main frame it leaves, whose watch panes ask the active document its working mode) finds no
// root rather than a half-destroyed one. A subprotocol document never deletes its parent's node:
// the parent's diagram owns it.
void CWyvNetDoc::deleteRoot() {
    CProtocolNode* root = std::exchange(d->m_root, nullptr);
    if (root != nullptr) {
        root->SetOwner(nullptr);
        if (!IsSubprotocolDocument() || d->m_ownsSubprotocolRoot) {
            delete root;
        }
    }
    d->m_ownsSubprotocolRoot = false;
}

void CWyvNetDoc::installRoot(CProtocolNode* node) {
    d->m_root = node;
    d->m_root->SetOwner(this);
}

bool CWyvNetDoc::SetProtocolNode(kestrel::iComponentInfo* info, CQNServerConnection* connection) {
    return kestrel::guarded(kClass, u"SetProtocolNode", [&] {
        ClearHistory();
        deleteRoot();
        d->m_subprotocol = 0;
        SetDocServerConnection(connection, true);
        installRoot(new CProtocolNode(connection, info, true, true));
        SetModifiedFlag(false);
        UpdatePaperColor();
        return true;
    });
}

bool CWyvNetDoc::SetProtocolNode(const char16_t* name, CQNServerConnection* connection) {
    try {
        kestrel::Ptr<kestrel::iComponentInfo> model;
        if (!iWyvNetDocServices::Get().CreateComponentByName(connection, name, 0, model, false) ||
            model.get() == nullptr) {
            return false;
        }
        auto* node = new CProtocolNode(connection, model.get(), true, true);
        if (!node->EnsurePackageUpToDate(connection, true)) {
            delete node;
            return false;
        }
        ClearHistory();
        deleteRoot();
        d->m_subprotocol = 0;
        SetDocServerConnection(connection, true);
        installRoot(node);
        SetModifiedFlag(false);
        SetTitle(name);
        UpdatePaperColor();
        return true;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"SetProtocolNode");
        return false;
    }
}

void CWyvNetDoc::SetProtocolNode(CProtocolNode* node) {
    kestrel::guarded(kClass, u"SetProtocolNode(node)", [&] {
        if (node != d->m_root) {
            deleteRoot();
        }
        d->m_subprotocol = 1;
        installRoot(node);
        SetTitle(node->GetName().c_str());
        UpdatePaperColor();
    });
}

bool CWyvNetDoc::MakeSubProtocol() {
    try {
        kestrel::Ptr<kestrel::iComponentInfo> model;
        if (!iWyvNetDocServices::Get().GetTopLevelComponentInfo(d->m_connection.get(), VLT_SubprotocolGUID, model) ||
            model.get() == nullptr) {
            return false;
        }
        auto* node = new CProtocolNode(d->m_connection.get(), model.get(), false, true);
        ClearHistory();
        deleteRoot();
        installRoot(node);
        d->m_subprotocol = 1;
        d->m_ownsSubprotocolRoot = true;
        UpdatePaperColor();
        return true;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"MakeSubProtocol");
        return false;
    }
}

void CWyvNetDoc::GetLinkNodes(kestrel::Array<CLinkNode*>& nodes) const {
    nodes.resize(0);
    for (GoPosition pos = GetFirstObjectPos(); pos;) {
        CGoObject* object = GetNextObjectAtTop(pos);
        // Every node is an area and no pipe is: the pipes, half the document's objects, are passed
        // over without a cast, which the layout would pay for several times per pipe.
        if (object == nullptr || !object->IsArea()) {
            continue;
        }
        if (CLinkNode* node = CWyvNetUtils::GetLinkNode(object)) {
            nodes.add(node);
        }
    }
}

bool CWyvNetDoc::HasLinkNodes() const {
    for (GoPosition pos = GetFirstObjectPos(); pos;) {
        CGoObject* object = GetNextObjectAtTop(pos);
        if (object != nullptr && object->IsArea() && CWyvNetUtils::GetLinkNode(object) != nullptr) {
            return true;
        }
    }
    return false;
}

void CWyvNetDoc::RefreshNodeMap(bool repair) {
    kestrel::guarded(kClass, u"RefreshNodeMap", [&] {
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        if (!refreshNodeMap(nodes, repair)) {
            // The update gives the components their ids and maps them.
            UpdateProtocol();
        }
    });
}

bool CWyvNetDoc::refreshNodeMap(const kestrel::Array<CLinkNode*>& nodes, bool stopAtImproper) {
    std::vector<NodeMapPuts::Entry> puts;
    puts.reserve(nodes.getSize());
    bool proper = true;
    for (std::uint32_t i = 0; i < nodes.getSize() && proper; ++i) {
        if (const CLinkNode* next = NodeWalkHints::askAhead(nodes, i)) {
            NodeWalkHints::askForPart(next->GetComponentInfo());
        }
        NodeMapPuts::Entry entry;
        proper = NodeMapPuts::entryOf(nodes[i], entry) || !stopAtImproper;
        if (proper) {
            puts.push_back(entry);
        }
    }
    // A map stopped at an improper node holds the nodes before it, as the walk left it: the caller
    // makes it again.
    d->m_nodeMapPuts.make(d->m_nodeMap, std::move(puts));
    return proper;
}

bool NodeMapPuts::entryOf(CLinkNode* node, Entry& entry) {
    entry.node = node;
    return CWyvNetDocRules::NodeMapKey(node->GetComponentInfo() != nullptr, node->GetLocalID(), entry.key);
}

void NodeMapPuts::make(CWyvNetDoc::NodeMap& map, std::vector<Entry> puts) {
    if (makeSame(map, puts)) {
        entries = std::move(puts);
        return;
    }
    clear(map);
    const std::uint32_t buckets = map.getBucketCount();
    for (const Entry& entry : puts) {
        map.put(entry.key, entry.node);
    }
    if (map.getBucketCount() != buckets) {
        return;
    }
    inBucket.assign(buckets, 0);
    for (const Entry& entry : puts) {
        ++inBucket[map.getBucketOf(entry.key)];
    }
    entries = std::move(puts);
    stands = true;
}

void NodeMapPuts::clear(CWyvNetDoc::NodeMap& map) {
    stands = false;
    entries.clear();
    inBucket.clear();
    map.clear();
}

bool NodeMapPuts::makeSame(const CWyvNetDoc::NodeMap& map, const std::vector<Entry>& puts) const {
    if (!stands || puts.size() != entries.size()) {
        return false;
    }
    // Past a few places that differ, the map is made again rather than compared further.
    constexpr std::size_t kFewPlaces = 64;
    std::vector<Entry> left;
    std::vector<Entry> come;
    for (std::size_t i = 0; i < puts.size(); ++i) {
        if (puts[i] == entries[i]) {
            continue;
        }
        if (left.size() == kFewPlaces) {
            return false;
        }
        left.push_back(entries[i]);
        come.push_back(puts[i]);
    }
    // An entry alone in its bucket stands alone there wherever it is put; every other bucket
    // receives its entries in the same order as before.
    for (const Entry& entry : come) {
        if (inBucket[map.getBucketOf(entry.key)] != 1) {
            return false;
        }
    }
    const auto byKeyAndNode = [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : std::less<const CLinkNode*>{}(a.node, b.node);
    };
    std::sort(left.begin(), left.end(), byKeyAndNode);
    std::sort(come.begin(), come.end(), byKeyAndNode);
    return left == come;
}

iDiagramView* CWyvNetDoc::GetDiagramView() const {
    return views().empty() ? nullptr : dynamic_cast<iDiagramView*>(views().front());
}

appframe::View* CWyvNetDoc::GetViewWidget() const { return GetDiagramView() != nullptr ? views().front() : nullptr; }

void CWyvNetDoc::NotifyViews(const ProtocolDocumentChange& change) {
    const std::vector<appframe::View*> shown = views();
    for (appframe::View* view : shown) {
        if (auto* observer = dynamic_cast<iProtocolDocumentObserver*>(view)) {
            observer->ProtocolDocumentChanged(change);
        }
    }
}

void CWyvNetDoc::UpdateProtocol() {
    kestrel::guarded(kClass, u"UpdateProtocol", [&] {
        if (d->m_root == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        std::vector<std::pair<QPoint, CLinkNode*>> placed;
        placed.reserve(nodes.getSize());
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            placed.emplace_back(nodes[i]->GetIconLocation(), nodes[i]);
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return CWyvNetDocRules::ReadsBefore(a.first.x(), a.first.y(), b.first.x(), b.first.y());
        });
        updateProtocol(placed, false);
    });
}

void CWyvNetDoc::UpdateProtocol(const std::vector<std::pair<QPoint, CLinkNode*>>& sorted) {
    updateProtocol(sorted, true);
}

void CWyvNetDoc::updateProtocol(const std::vector<std::pair<QPoint, CLinkNode*>>& sorted, bool inDocumentOrder) {
    kestrel::guarded(kClass, u"UpdateProtocol", [&] {
        if (d->m_root == nullptr) {
            return;
        }
        d->m_root->SaveComments();
        kestrel::Array<CLinkNode*> nodes;
        nodes.reserve(static_cast<std::uint32_t>(sorted.size()));
        // The subprotocol nodes are picked out, and the protocol's hold of the nodes checked, while
        // each node is at hand for its write-back: a large diagram's nodes are out of the cache
        // again by the end.
        std::vector<CProtocolNode*> subprotocols;
        // The node map's keys too, while each node's component is at hand: the map is then made
        // from them, or found to be what they make, without a walk of the nodes on cold memory.
        std::vector<NodeMapPuts::Entry> puts;
        puts.reserve(inDocumentOrder ? sorted.size() : 0);
        CProtocolNode::HeldCheck held = d->m_root->StartHeldCheck();
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            askAheadForWriteBack(sorted, i);
            const auto& [location, node] = sorted[i];
            node->SaveComments();
            node->SaveLocation(location);
            held.See(node);
            nodes.add(node);
            if (inDocumentOrder) {
                NodeMapPuts::entryOf(node, puts.emplace_back());
            }
            // A component node, as most are, is no subprotocol node: no cast is needed to tell.
            if (auto* sub = node->IsComponentNode() ? nullptr : dynamic_cast<CProtocolNode*>(node)) {
                subprotocols.push_back(sub);
            }
        }
        const bool idsKept = d->m_root->BuildProtocol(nodes, held);
        // Nodes in the document's order are those the map is made from: the document is not walked
        // again for them. A build that made the protocol again may have given members other ids.
        if (inDocumentOrder && idsKept) {
            d->m_nodeMapPuts.make(d->m_nodeMap, std::move(puts));
        } else if (inDocumentOrder) {
            refreshNodeMap(nodes, false);
        } else {
            RefreshNodeMap(false);
        }
        for (CProtocolNode* sub : subprotocols) {
            CWyvNetDoc* open = sub->GetOpenSubprotocolDocument();
            if (open != nullptr && open != this) {
                open->UpdateProtocol();
            }
        }
    });
}

void CWyvNetDoc::ClearAndRedrawProtocol(bool, const char16_t* text, bool a, bool b, bool) {
    kestrel::guarded(kClass, u"ClearAndRedrawProtocol", [&] {
        if (text != nullptr && text[0] != 0) {
            throw kestrel::Exception(u"A protocol's text form cannot be read into the diagram");
        }
        // The subprotocol windows open below show nodes that the redraw deletes; each follows the new
        // node of its component afterwards, so that it stays in the tree: its edits reach this
        // protocol and its steps this tree's history.
        const std::vector<OpenSubprotocolWindow> open = openSubprotocolWindows();
        DeleteContents();
        ProtocolDocumentChange redraw;
        redraw.fetchReferences = a;
        redraw.noRepaint = b;
        NotifyViews(redraw);
        followRedrawnNodes(open, a, b);
    });
}

std::vector<CWyvNetDoc::OpenSubprotocolWindow> CWyvNetDoc::openSubprotocolWindows() const {
    std::vector<OpenSubprotocolWindow> open;
    kestrel::Array<CLinkNode*> nodes;
    GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        auto* sub = dynamic_cast<CProtocolNode*>(nodes[i]);
        CWyvNetDoc* inside = sub != nullptr ? sub->GetOpenSubprotocolDocument() : nullptr;
        if (inside != nullptr && inside != this && sub->GetComponentInfo() != nullptr) {
            open.push_back({sub->GetLocalID(), inside});
        }
    }
    return open;
}

// A window whose component is no longer in the diagram keeps no root; the caller that rebuilt the
// diagram decides whether it closes.
void CWyvNetDoc::followRedrawnNodes(const std::vector<OpenSubprotocolWindow>& open, bool a, bool b) {
    if (open.empty()) {
        return;
    }
    kestrel::Array<CLinkNode*> nodes;
    GetLinkNodes(nodes);
    for (const OpenSubprotocolWindow& window : open) {
        if (window.document->GetRootNode() != nullptr) {
            continue;  // still showing a node the redraw kept
        }
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* sub = dynamic_cast<CProtocolNode*>(nodes[i]);
            if (sub != nullptr && sub->GetComponentInfo() != nullptr && sub->GetLocalID() == window.localId &&
                sub->GetOpenSubprotocolDocument() == nullptr) {
                window.document->showRedrawnNode(sub, a, b);
                break;
            }
        }
    }
}

// The window shows the new node of the component it showed: its diagram is drawn again from that
// node's model, and the windows open below it follow in turn.
void CWyvNetDoc::showRedrawnNode(CProtocolNode* node, bool a, bool b) {
    d->m_ownsSubprotocolRoot = false;
    installRoot(node);
    SetTitle(node->GetName().c_str());
    UpdatePaperColor();
    ClearAndRedrawProtocol(true, nullptr, a, b, false);
    if (GetDiagramView() == nullptr) {
        RefreshNodeMap(false);
    }
}

void CWyvNetDoc::UpdatePaperColor() {
    const bool white = !IsSubprotocolDocument() && d->m_root != nullptr && d->m_root->IsProtocolNodeClass();
    const QColor paper = paperOf(white ? ProtocolPaper : SubprotocolPaper);
    if (paper != GetPaperColor()) {
        SetPaperColor(paper);
        if (appframe::View* view = GetViewWidget()) {
            view->update();
        }
    }
}

bool CWyvNetDoc::PreCheckPoint(const char16_t* description, bool skipRunCheck) {
    if (IsDiffDocument()) {
        return false;
    }
    if (!skipRunCheck && RefuseEditWhileRunning()) {
        return false;
    }
    if (d->m_historyGroups > 0 && d->m_historyGroupRecorded) {
        return true;
    }
    recordHistoryStep(description);
    d->m_historyGroupRecorded = d->m_historyGroups > 0;
    return true;
}

void CWyvNetDoc::BeginHistoryGroup() {
    if (d->m_historyGroups++ == 0) {
        d->m_historyGroupRecorded = false;
    }
}

void CWyvNetDoc::EndHistoryGroup() {
    if (d->m_historyGroups > 0 && --d->m_historyGroups == 0) {
        d->m_historyGroupRecorded = false;
    }
}

// An edit of an internal shortcut shows in the windows of the shortcuts linked to it.
void CWyvNetDoc::PostCheckPoint(const char16_t*) {
    kestrel::guarded(kClass, u"PostCheckPoint", [&] {
        if (d->m_root != nullptr && d->m_root->IsInternalShortcut()) {
            kestrel::Array<CProtocolNode*> refreshed;
            GetGoverningDocument()->UpdateLinkedInternalShortcuts(d->m_root->GetGUID().c_str(), d->m_root, refreshed);
        }
        SetModifiedFlag(true);
    });
}

kestrel::WideString CWyvNetDoc::GetDocIconName() const {
    return d->m_root != nullptr ? d->m_root->GetIconName() : kestrel::WideString(u"");
}

void CWyvNetDoc::SetModifiedFlag(bool modified) { markModified(modified, true); }

void CWyvNetDoc::markModified(bool modified, bool changed) {
    kestrel::guarded(kClass, u"SetModifiedFlag", [&] {
        if (d->m_drawing) {
            return;
        }
        const bool before = isModified();
        setModified(modified);
        if (IsSubprotocolDocument()) {
            if (d->m_root != nullptr) {
                d->m_root->SetModified(modified);
                CWyvNetDoc* parent = d->m_root->GetWyvNetDoc();
                if (modified && parent != nullptr && parent != this) {
                    parent->markModified(true, changed);
                }
            }
            if (modified) {
                d->m_lastModifiedTime = kestrel::util::getMillisecondsUTC();
            }
            return;
        }
        // The history tells, after an undo or redo, whether the state shown is the saved one.
        if (changed && modified) {
            GetProtocolHistory()->NoteChanged();
        } else if (changed) {
            GetProtocolHistory()->NoteSaved();
        }
        if (d->m_root != nullptr && before != modified) {
            SetTitle(d->m_plainTitle.c_str());
        }
        if (modified) {
            d->m_lastModifiedTime = kestrel::util::getMillisecondsUTC();
            if (!IsDiffDocument()) {
                ProtocolDocumentChange edited;
                edited.kind = ProtocolDocumentChange::Kind::Edited;
                NotifyViews(edited);
            }
        }
    });
}

std::uint64_t CWyvNetDoc::GetLastModifiedTime() const {
    if (IsSubprotocolDocument() && d->m_root != nullptr) {
        if (CWyvNetDoc* top = d->m_root->GetTopLevelDocument(); top != nullptr && top != this) {
            return top->GetLastModifiedTime();
        }
    }
    return d->m_lastModifiedTime;
}

int CWyvNetDoc::GetSourceVersion() const {
    if (!IsSubprotocolDocument()) {
        return d->m_sourceVersion;
    }
    CWyvNetDoc* top = d->m_root != nullptr ? d->m_root->GetTopLevelDocument() : nullptr;
    return top != nullptr && top != this ? top->GetSourceVersion() : -1;
}

// ---- The accessors of the state.

CProtocolNode* CWyvNetDoc::GetRootNode() const { return d->m_root; }

bool CWyvNetDoc::IsSubprotocolDocument() const { return d->m_subprotocol != 0; }

CQNServerConnection* CWyvNetDoc::GetServerConnection() const { return d->m_connection.get(); }

void CWyvNetDoc::RootNodeGone() { d->m_root = nullptr; }

const CWyvNetDoc::NodeMap& CWyvNetDoc::GetNodeMap() const { return d->m_nodeMap; }

CWyvNetDoc::NodeMap& CWyvNetDoc::EditNodeMap() {
    d->m_nodeMapPuts.stands = false;
    return d->m_nodeMap;
}

void CWyvNetDoc::SetDrawingProtocol(bool drawing) { d->m_drawing = drawing; }

bool CWyvNetDoc::IsDrawingProtocol() const { return d->m_drawing; }

bool CWyvNetDoc::IsSavedSinceOpen() const { return d->m_saved; }

bool CWyvNetDoc::AreStickyNotesShown() const { return d->m_showStickyNotes; }

void CWyvNetDoc::SetStickyNotesShown(bool shown) { d->m_showStickyNotes = shown; }

void CWyvNetDoc::SetSourceVersion(int version) { d->m_sourceVersion = version; }

const CAutoParamMap& CWyvNetDoc::GetAutoParamMap() const { return d->m_autoParams; }

const kestrel::WideString& CWyvNetDoc::GetTitle() const { return d->m_plainTitle; }

void CWyvNetDoc::SetRunStatusData(CFlowStatusData* data) { d->m_runStatus = data; }

bool CWyvNetDoc::HasRootProtocolNode() const { return d->m_root != nullptr; }

bool CWyvNetDoc::IsEditing() const { return d->m_designEditing; }

void CWyvNetDoc::SetEditing(bool editing) { d->m_designEditing = editing; }

bool CWyvNetDoc::AreReferenceErrorsStored() const { return d->m_errors.referencesStored; }
