// CProtocolDesigner, CProtocolDesignImpl and CProtocolDesignerGuard: validation, the dispatch of
// change codes, their handlers and the network analysis for the next run.
#include "nodes/model/ProtocolDesigner.h"

#include <algorithm>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/ProtocolStateInfo.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Works out which nodes of a protocol must run again after an edit, and how far the next run goes.
// A guard marks the document as being edited and, when it ends, reports the edit's nodes and code
// to a short-lived designer. The designer validates, moves from a subprotocol to its top-level
// document, rebuilds the model unless the code skips that, and dispatches to one handler. Handlers
// mark nodes as affected, and several pass the changed components on to the network analysis,
// which sets the next run state. They read document and protocol info through the designer, so
// validation has to come first.
constexpr char16_t kDesignerClass[] = u"CProtocolDesigner";
constexpr char16_t kDesignImplClass[] = u"CProtocolDesignImpl";

using DesignComponentArray = kestrel::Array<kestrel::iComponentInfo*>;

void designCollect(iDesignNode* node, DesignComponentArray& into) {
    // A null node, or one without component info, is left out, so the collected list can be
    // shorter than the node list, or empty.
    if (node != nullptr && node->GetComponentInfo() != nullptr) {
        into.add(node->GetComponentInfo());
    }
}

// The members of a readable set, in its order.
std::vector<kestrel::iComponentInfo*> designMembersOf(const kestrel::iComponentReferenceSet* set) {
    // The vector holds bare pointers and takes no reference, so something other than this list has
    // to keep the components alive while a caller walks it. A null set gives an empty vector.
    std::vector<kestrel::iComponentInfo*> members;
    for (std::uint32_t i = 0; set != nullptr && i < set->getSize(); ++i) {
        members.push_back(set->getAt(i));
    }
    return members;
}

// The codes whose handler runs without rebuilding the protocol model first.
bool designSkipsUpdate(int code) {
    // The handlers of a collapse's first step and of the run state's reconfiguration work on the
    // nodes as they are; the first two codes have no handler to run at all.
    switch (code) {
    case kDesignOpenSubprotocol:
    case kDesignUnsetCheckpoint:
    case kDesignWholeProtocol:
    case kDesignReconfigureRunState:
    case kDesignCollapseFirstStep:
        return true;
    default:
        return false;
    }
}

}  // namespace

// ---- CProtocolDesigner

CProtocolDesigner::CProtocolDesigner(iDesignDocument* document) : m_document(document) {}

CProtocolDesigner::~CProtocolDesigner() {
    m_document = nullptr;
    m_protocolInfo = nullptr;
}

CProtocolDesignImpl& CProtocolDesigner::impl() {
    // Built on first use and kept with the designer. It holds no document of its own, so it sees
    // the one that validation has put in place even when it was built earlier.
    if (!m_impl) {
        m_impl = std::make_unique<CProtocolDesignImpl>(*this);
    }
    return *m_impl;
}

// More than a check: on success m_document is the top-level document and m_protocolInfo its root
// protocol, which the handlers depend on. Root node, editing mark and diff state are asked of the
// document as given, before the move to the top level; the working mode is asked after it.
bool CProtocolDesigner::ValidateWorkingEnvs(int, const DesignNodeList&, iDesignDocument*) {
    return kestrel::guarded(kDesignerClass, u"ValidateWorkingEnvs", [&] {
        if (m_document == nullptr || !m_document->HasRootProtocolNode() || m_document->IsEditing()) {
            return false;
        }
        if (m_document->IsDiffDocument()) {
            return false;
        }
        if (m_document->IsSubprotocolDocument()) {
            m_document = m_document->GetTopLevelDocument();
            if (m_document == nullptr) {
                return false;
            }
        }
        m_protocolInfo = m_document->GetRootProtocolInfo();
        if (m_protocolInfo == nullptr) {
            return false;
        }
        return m_document->GetWorkingMode() == kWorkingModeDesign;
    });
}

void CProtocolDesigner::OnNodeChange(int code, iDesignDocument* editDocument) {
    // With an empty node list, the handlers that need exactly one node return at once, while those
    // that work on the whole document still run.
    kestrel::guarded(kDesignerClass, u"OnNodeChange", [&] { OnProtocolChangeEvent(code, DesignNodeList(), editDocument); });
}

void CProtocolDesigner::OnProtocolChangeEvent(int code, const DesignNodeList& nodes, iDesignDocument* editDocument) {
    kestrel::guarded(kDesignerClass, u"OnProtocolChangeEvent", [&] {
        if (!ValidateWorkingEnvs(code, nodes, editDocument)) {
            return;
        }
        // This code marks the whole top-level protocol before the model is rebuilt. The normal
        // dispatch for the edited document still follows.
        if (code == kDesignModifiedProtocolOwn) {
            impl().DesignModifiedProtocol(m_document);
        }
        if (!designSkipsUpdate(code)) {
            // The rebuild comes before the dispatch because the handlers search the protocol model
            // for later components and networks, which has to include the edit.
            m_document->UpdateProtocol();
        }
        dispatch(code, nodes, editDocument);
    });
}

void CProtocolDesigner::dispatch(int code, const DesignNodeList& nodes, iDesignDocument* editDocument) {
    CProtocolDesignImpl& handlers = impl();
    switch (code) {
    case kDesignOpenSubprotocol:
    case kDesignUnsetCheckpoint:
        return;
    case kDesignAddComponent:
    case kDesignPaste:
        return handlers.DesignNewComponents(nodes, editDocument);
    case kDesignDelete:
    case kDesignModifiedComponent:
    case kDesignNewLinkOrMove:
        return handlers.DesignModifiedComponents(nodes, false, editDocument);
    case kDesignCollapseSecondStep:
        return handlers.DesignCollapsedComponents(nodes, editDocument);
    case kDesignUncollapse:
        return handlers.DesignUncollapsedComponents(nodes, editDocument);
    case kDesignRunFromCheckpoint:
        return handlers.DesignRunFromCheckpoint(nodes);
    case kDesignRunPipe:
        return handlers.DesignRunFromPipe(nodes, true);
    case kDesignRunFromComponent:
        return handlers.DesignRunFromPipe(nodes, false);
    case kDesignSetCheckpoint:
        return handlers.DesignCheckpointComponents(nodes, editDocument);
    case kDesignWholeProtocol:
        return handlers.DesignModifiedProtocol(editDocument);
    case kDesignReconfigureRunState:
        return handlers.ReconfigureRunState();
    case kDesignCollapseFirstStep:
        return handlers.DisableComponentDataCaches(nodes);
    default:
        // 2, 7, 10, 19 and every unknown code: the edited protocol as a whole.
        return handlers.DesignModifiedProtocol(editDocument);
    }
}

// ---- CProtocolDesignImpl

iDesignDocument& CProtocolDesignImpl::top() const {
    iDesignDocument* document = m_designer.GetDocument();
    // Handlers reached through OnProtocolChangeEvent have a validated document here; a handler
    // called without one ends in the null-dereference error.
    if (document == nullptr) {
        kestrel::throwNullDereference();
    }
    return *document;
}

iDesignNode* CProtocolDesignImpl::subNodeOf(iDesignDocument* editDocument) const {
    // Null means that no node stands for the document: there is none, or it is the top-level one
    // itself. Callers must test for it.
    if (editDocument == nullptr || editDocument == &top()) {
        return nullptr;
    }
    return top().GetSubNodeInTopLevelDoc(editDocument);
}

void CProtocolDesignImpl::markForDesign(iDesignNode* node) {
    node->OnChangeWorkingMode(true);
    node->SetNodeStateAffected();
}

void CProtocolDesignImpl::DesignModifiedProtocol(iDesignDocument* document) {
    kestrel::guarded(kDesignImplClass, u"DesignModifiedProtocol", [&] {
        if (document != nullptr && document != &top()) {
            iDesignNode* node = top().GetSubNodeInTopLevelDoc(document);
            if (node != nullptr && !node->IsNodeStateAffected()) {
                DesignModifiedComponents(DesignNodeList{node}, true, &top());
            }
            return;
        }
        for (iDesignNode* node : top().GetTopLevelNodes()) {
            node->SetNodeStateAffected();
        }
        top().SetNextRunState(kNextRunEntireProtocol, nullptr, false);
    });
}

void CProtocolDesignImpl::DesignNewComponents(const DesignNodeList& nodes, iDesignDocument* editDocument) {
    kestrel::guarded(kDesignImplClass, u"DesignNewComponents", [&] {
        if (nodes.empty()) {
            return;
        }
        DesignComponentArray changed;
        for (iDesignNode* node : nodes) {
            markForDesign(node);
            designCollect(node, changed);
        }
        // The analysis works on the top-level protocol, which knows a subprotocol by its node
        // there. The inner components are therefore dropped and replaced by that node's component.
        // If the node is already affected, the list stays empty and the analysis returns at once.
        if (editDocument != nullptr && editDocument != &top()) {
            changed.resize(0);
            iDesignNode* sub = subNodeOf(editDocument);
            if (sub != nullptr && !sub->IsNodeStateAffected()) {
                designCollect(sub, changed);
            }
        }
        AnalyzeProtocolNetworkForNextRun(changed, false);
    });
}

void CProtocolDesignImpl::DesignModifiedComponents(const DesignNodeList& nodes, bool analysisOff,
                                                   iDesignDocument* editDocument) {
    kestrel::guarded(kDesignImplClass, u"DesignModifiedComponents", [&] {
        // An empty node list still matters within a subprotocol, because the node standing for it
        // has to be marked although no inner node was named.
        const bool inSubprotocol = editDocument != nullptr && editDocument->IsSubprotocolDocument();
        if (nodes.empty() && !inSubprotocol) {
            return;
        }
        DesignComponentArray changed;
        for (iDesignNode* node : nodes) {
            markForDesign(node);
            designCollect(node, changed);
        }
        if (editDocument != nullptr && editDocument != &top()) {
            changed.resize(0);
            iDesignNode* sub = subNodeOf(editDocument);
            // The affected mark also prevents repeated work: of two edits in the same subprotocol,
            // the second finds its node marked, leaves the list empty and starts no analysis.
            if (sub != nullptr && !sub->IsNodeStateAffected()) {
                sub->SetNodeStateAffected();
                designCollect(sub, changed);
            }
        }
        // With analysisOff the nodes are only marked and the next run state stays as it was, for
        // callers that have settled the run's extent or find an input already affected.
        if (!analysisOff) {
            AnalyzeProtocolNetworkForNextRun(changed, false);
        }
    });
}

void CProtocolDesignImpl::DesignRunFromCheckpoint(const DesignNodeList& nodes) {
    kestrel::guarded(kDesignImplClass, u"DesignRunFromCheckpoint", [&] {
        if (nodes.size() != 1 || nodes[0]->GetComponentInfo() == nullptr) {
            return;
        }
        kestrel::Ptr<kestrel::iComponentReferenceSet> later;
        m_designer.GetProtocolInfo()->getSubsequentNodes(nodes[0]->GetComponentInfo(), false, later,
                                                         kestrel::CComponentInfo::kDownstreamAll,
                                                         kestrel::CProtocolInfo::kSubsequentAllBranches);
        // Marks the later components alone and sets no next run state. A component without a node
        // in the top-level document is passed over.
        for (kestrel::iComponentInfo* component : designMembersOf(later.get())) {
            if (iDesignNode* node = top().FindNodeInDoc(component)) {
                node->SetNodeStateAffected();
            }
        }
    });
}

void CProtocolDesignImpl::DesignRunFromPipe(const DesignNodeList& nodes, bool pipeOnly) {
    kestrel::guarded(kDesignImplClass, u"DesignRunFromPipe", [&] {
        if (nodes.size() != 1 || nodes[0]->GetComponentInfo() == nullptr) {
            return;
        }
        const kestrel::iComponentInfo* component = nodes[0]->GetComponentInfo();
        std::vector<kestrel::iComponentInfo*> members;
        // A pipe run takes the component's own network, leaving out what the skip flag excludes;
        // otherwise the set is what follows the component on all branches. Both end in the same
        // marking loop below.
        if (pipeOnly) {
            kestrel::Ptr<kestrel::iEditableComponentReferenceSet> network(kestrel::CComponentSetHash::newInstance());
            component->getNetwork(network, kestrel::CComponentInfo::kSkipComponentsHeld);
            members = designMembersOf(static_cast<const kestrel::iComponentReferenceSet*>(
                network->getAs(kestrel::iComponentReferenceSet::Tag())));
        } else {
            kestrel::Ptr<kestrel::iComponentReferenceSet> later;
            m_designer.GetProtocolInfo()->getSubsequentNodes(component, true, later,
                                                             kestrel::CComponentInfo::kDownstreamAll,
                                                             kestrel::CProtocolInfo::kSubsequentAllBranches);
            members = designMembersOf(later.get());
        }
        for (kestrel::iComponentInfo* member : members) {
            if (iDesignNode* node = top().FindNodeInDoc(member)) {
                node->SetNodeStateAffected();
            }
        }
    });
}

void CProtocolDesignImpl::collapsedAround(iDesignNode* node, iDesignDocument* editDocument) {
    // For an edit inside a subprotocol, the node passed in is replaced by the top-level one that
    // stands for the subprotocol, and the inputs examined below are that node's.
    if (editDocument != nullptr && editDocument->IsSubprotocolDocument()) {
        node = subNodeOf(editDocument);
        if (node == nullptr) {
            return;
        }
    }
    // One affected input is enough to turn the analysis off. With inputs A unaffected and B
    // affected, the node is marked but the next run state is left alone.
    bool analysisOff = false;
    for (iDesignNode* input : node->GetInputNodes()) {
        analysisOff = analysisOff || input->IsNodeStateAffected();
    }
    DesignModifiedComponents(DesignNodeList{node}, analysisOff, &top());
}

void CProtocolDesignImpl::DesignCollapsedComponents(const DesignNodeList& nodes, iDesignDocument* editDocument) {
    kestrel::guarded(kDesignImplClass, u"DesignCollapsedComponents", [&] {
        if (nodes.size() != 1) {
            return;
        }
        // Marked before collapsedAround, which may go on with the subprotocol's node instead; this
        // way the inner node is marked as well.
        markForDesign(nodes[0]);
        collapsedAround(nodes[0], editDocument);
    });
}

void CProtocolDesignImpl::DesignUncollapsedComponents(const DesignNodeList& nodes, iDesignDocument* editDocument) {
    kestrel::guarded(kDesignImplClass, u"DesignUncollapsedComponents", [&] {
        for (iDesignNode* node : nodes) {
            markForDesign(node);
        }
        if (editDocument != nullptr && editDocument->IsSubprotocolDocument()) {
            if (iDesignNode* sub = subNodeOf(editDocument)) {
                // The node is already the top-level one, so a null document is passed to stop
                // collapsedAround from replacing it again. If no such node is found, the marks set
                // above are all that happens.
                collapsedAround(sub, nullptr);
            }
            return;
        }
        DesignModifiedComponents(nodes, false, &top());
    });
}

void CProtocolDesignImpl::DesignCheckpointComponents(const DesignNodeList& nodes, iDesignDocument* editDocument) {
    kestrel::guarded(kDesignImplClass, u"DesignCheckpointComponents", [&] {
        if (editDocument == nullptr || editDocument == &top()) {
            return;
        }
        // An unaffected node whose checkpoint is filling or already holds data only gets the user
        // checkpoint set, so it is not marked for another run. In other cases the nodes count as
        // modified.
        if (nodes.size() == 1 && !nodes[0]->IsNodeStateAffected() &&
            (nodes[0]->GetCheckpointStateWord() & (kCheckpointFilling | kCheckpointHoldsData)) != 0) {
            nodes[0]->SetUserCheckpoint(true);
            return;
        }
        DesignModifiedComponents(nodes, false, editDocument);
    });
}

void CProtocolDesignImpl::ReconfigureRunState() {
    kestrel::guarded(kDesignImplClass, u"ReconfigureRunState", [&] {
        DesignComponentArray changed;
        for (iDesignNode* node : top().GetAllNodes()) {
            // Updated first, so that the state word read next is current.
            node->UpdateCheckpointState();
            const unsigned state = node->GetCheckpointStateWord();
            // Both bits must be set for the node to be skipped. A checkpoint that is present but
            // holds no data goes on to the tests below, and is marked if it is filling, has an
            // error or has sent records out.
            if ((state & (kCheckpointPresent | kCheckpointHoldsData)) == (kCheckpointPresent | kCheckpointHoldsData)) {
                continue;
            }
            const bool filling =
                (state & (kCheckpointPresent | kCheckpointFilling)) == (kCheckpointPresent | kCheckpointFilling);
            if (!filling && !top().NodeHasError(node) && !node->HasRecordsOut()) {
                continue;
            }
            node->SetNodeStateAffected();
            designCollect(node, changed);
        }
        if (changed.getSize() > 0) {
            AnalyzeProtocolNetworkForNextRun(changed, true);
        }
    });
}

void CProtocolDesignImpl::DisableComponentDataCaches(const DesignNodeList& nodes) {
    kestrel::guarded(kDesignImplClass, u"DisableComponentDataCaches", [&] {
        for (iDesignNode* node : nodes) {
            // The counterpart of markForDesign's call with true: the working mode is switched off,
            // and the nodes are not marked as affected.
            node->OnChangeWorkingMode(false);
        }
    });
}

void CProtocolDesignImpl::AnalyzeProtocolNetworkForNextRun(const DesignComponentArray& changed, bool forced) {
    kestrel::guarded(kDesignImplClass, u"AnalyzeProtocolNetworkForNextRun", [&] {
        // Once the whole protocol is due to run, an analysis could only narrow that, so it is left
        // in place. This also ends the calls whose changed list came out empty.
        if (changed.getSize() == 0 || top().GetRunnerState() == kNextRunEntireProtocol) {
            return;
        }
        kestrel::CProtocolStateInfo state;
        GetProtocolStateInfo(state);
        kestrel::iComponentInfo* last = top().FindLastRunnableComponent();
        bool limited = last != nullptr && top().GetRunnerState() != kNextRunUpToNode;
        kestrel::Ptr<kestrel::iComponentReferenceSet> toRun;
        // The last component goes in by address and is tested again afterwards, because the call
        // may replace or clear it. Without a usable answer the whole protocol is run, which costs
        // time but misses no change.
        const bool found = m_designer.GetProtocolInfo()->AnalyzeProtocolNetwork(changed, state, &last, limited, toRun);
        if (!found || last == nullptr || toRun.get() == nullptr) {
            SetRunEntireProtocol();
            return;
        }
        const std::vector<kestrel::iComponentInfo*> members = designMembersOf(toRun.get());
        for (kestrel::iComponentInfo* member : members) {
            if (iDesignNode* node = top().FindNodeInDoc(member)) {
                node->SetNodeStateAffected();
            }
        }
        iDesignNode* lastNode = top().FindNodeInDoc(last);
        // Without the limit, the last node's processing order decides: order 1 asks for the entire
        // protocol, order 5 for a run up to that node. Order 0, a missing node or a limited
        // analysis goes on to the analysed state below.
        if (lastNode != nullptr && lastNode->GetProcessingOrder() > 0 && !limited) {
            if (lastNode->GetProcessingOrder() == 1) {
                top().SetNextRunState(kNextRunEntireProtocol, nullptr, forced);
            } else {
                top().SetNextRunState(kNextRunUpToNode, lastNode, forced);
            }
            return;
        }
        top().SetNextRunState(kNextRunAnalysed, members.empty() ? nullptr : lastNode, forced);
    });
}

void CProtocolDesignImpl::SetRunEntireProtocol() {
    kestrel::guarded(kDesignImplClass, u"SetRunEntireProtocol", [&] {
        top().SetNextRunState(kNextRunEntireProtocol, nullptr, false);
        // Covers all nodes of the document, where DesignModifiedProtocol marks those of the top
        // level.
        for (iDesignNode* node : top().GetAllNodes()) {
            node->SetNodeStateAffected();
        }
    });
}

void CProtocolDesignImpl::GetProtocolStateInfo(kestrel::CProtocolStateInfo& state) {
    kestrel::guarded(kDesignImplClass, u"GetProtocolStateInfo", [&] {
        // Cleared before the test, so that without data-holding checkpoints the caller gets an
        // empty state and not leftovers.
        state.Reset();
        if (!top().HasDataHoldingCheckpoints()) {
            return;
        }
        top().FillProtocolStateInfo(state);
        state.Recount();
    });
}

// ---- CProtocolDesignerGuard

namespace {

// The guards that own the report of an edit in progress, innermost last; the designer's edits all
// run on the UI thread.
std::vector<CProtocolDesignerGuard*>& outerGuards() {
    static std::vector<CProtocolDesignerGuard*> guards;
    return guards;
}

}  // namespace

CProtocolDesignerGuard* CProtocolDesignerGuard::outerGuardOf(const iDesignDocument* document) {
    for (CProtocolDesignerGuard* guard : outerGuards()) {
        // Only guards that own a report are in the list. Null therefore means that the editing
        // mark was set by something other than a guard, and the inner guard then does nothing.
        if (guard->m_document == document) {
            return guard;
        }
    }
    return nullptr;
}

CProtocolDesignerGuard::CProtocolDesignerGuard(iDesignNode* node, int code) : m_node(node), m_code(code) {
    iDesignDocument* document = node != nullptr ? node->GetDesignDocument() : nullptr;
    if (document == nullptr) {
        return;
    }
    // The first guard on a document sets the mark and keeps m_document, which makes it the one
    // that reports. In other guards m_document stays null, and their destructor reports nothing.
    if (!document->IsEditing()) {
        m_document = document;
        m_document->SetEditing(true);
        outerGuards().push_back(this);
        return;
    }
    // A guard inside another one on the same document leaves the report to the outer guard: were
    // it to clear the mark at its end, the edit would be reported twice, once half done. Its node,
    // when another, is reported with the outer guard's.
    CProtocolDesignerGuard* outer = outerGuardOf(document);
    // The inner guard's code serves only as a filter here; its node is later reported under the
    // outer guard's code. With A on the outer guard and inner guards on B, B and A, the list holds
    // B once.
    if (outer != nullptr && code > 0 && node != outer->m_node &&
        std::find(outer->m_innerNodes.begin(), outer->m_innerNodes.end(), node) == outer->m_innerNodes.end()) {
        outer->m_innerNodes.push_back(node);
    }
}

CProtocolDesignerGuard::~CProtocolDesignerGuard() {
    kestrel::guardedDestructor(u"CProtocolDesigner::~CProtocolDesignerGuard", [&] {
        if (m_document != nullptr) {
            std::vector<CProtocolDesignerGuard*>& guards = outerGuards();
            // The order matters: the guard leaves the list before it dies, and the editing mark is
            // cleared before DoDesign, because validation rejects a document that is still being
            // edited and the report would be lost.
            guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
            m_document->SetEditing(false);
            DoDesign();
        }
    });
    m_document = nullptr;
    m_node = nullptr;
}

void CProtocolDesignerGuard::DoDesign() {
    // A code of zero or less makes the guard a plain editing mark: nothing is reported, including
    // the nodes collected from inner guards.
    if (m_code <= 0 || m_node == nullptr) {
        return;
    }
    DesignNodeList nodes{m_node};
    nodes.insert(nodes.end(), m_innerNodes.begin(), m_innerNodes.end());
    CProtocolDesigner designer(m_document);
    // The document is passed twice on purpose: the designer may move its own pointer up to the
    // top-level document, while this argument still tells the handlers where the edit was made.
    designer.OnProtocolChangeEvent(m_code, nodes, m_document);
}
