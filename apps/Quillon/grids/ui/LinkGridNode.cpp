// CLinkGridNode: a diagram node as the parameter grids see it.
#include "grids/ui/LinkGridNode.h"

#include "grids/model/GridFrame.h"
#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ServerConnection.h"
#include "document/ui/WyvNetDoc.h"
#include "jobs/model/FlowStatusData.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"

// Each call is answered from the wrapped node m_node, which this class refers to but does not
// copy. Methods that concern subprotocols cast it to CProtocolNode, and a failed cast means a
// plain component, for which they do nothing or return false or null. Where the document is
// needed, a protocol's own node may have none through the usual call, so several methods fall back
// to the protocol's owner.
kestrel::Ptr<kestrel::iPropertyCollection> CLinkGridNode::GetParameterCollection() {
    return kestrel::Ptr<kestrel::iPropertyCollection>(m_node.GetParameters());
}

void CLinkGridNode::NotifyParamChanged(kestrel::iProperty* property) {
    // A null property is allowed: the name is then null too, and the icon and the document are
    // still updated.
    const char16_t* name = property != nullptr ? property->getName() : nullptr;
    // The automatic name is renewed only when the changed parameter is one its path text depends
    // on, and before the icon is refreshed.
    if (MatchesPathText(name)) {
        AutoRename();
    }
    RefreshIcon();
    // Inside the grid's guard this report is held back; the guard reports the node once at its end.
    if (CWyvNetDoc* document = m_node.GetWyvNetDoc()) {
        // Only this node is listed as changed. The return keeps the whole-protocol report below
        // for nodes without a diagram document.
        document->UpdateDesignFeatures(kDesignModifiedComponent, std::vector<CGoObject*>{&m_node});
        return;
    }
    // A protocol's own node lies in no diagram: what changed is the whole protocol it shows.
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    if (CWyvNetDoc* shown = protocol != nullptr ? protocol->GetOwner() : nullptr) {
        shown->UpdateDesignFeatures(kDesignWholeProtocol);
    }
}

// The flag is ignored: a changed value is handled exactly like a changed parameter.
void CLinkGridNode::NotifyParamValueChanged(kestrel::iProperty* property, bool) { NotifyParamChanged(property); }

bool CLinkGridNode::AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) {
    return m_node.AllowDynamicParameterScript(parameter, kind);
}

kestrel::Ptr<CQNServerConnection> CLinkGridNode::GetServerConnection() {
    return kestrel::Ptr<CQNServerConnection>(m_node.GetServerConnection());
}

bool CLinkGridNode::IsInDiffView() {
    CWyvNetDoc* document = m_node.GetWyvNetDoc();
    // A protocol's own node has no diagram document, so the document it shows is asked instead.
    // With neither, the answer is false.
    if (document == nullptr) {
        auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
        document = protocol != nullptr ? protocol->GetOwner() : nullptr;
    }
    return document != nullptr && document->IsDiffDocument();
}

// Null also when the node's document exists but is not a CWyvNetDoc.
iGridDocument* CLinkGridNode::GetDocument() { return dynamic_cast<CWyvNetDoc*>(m_node.GetDocument()); }

iDesignNode* CLinkGridNode::GetDesignNode() { return &m_node; }

iGridDocument* CLinkGridNode::GetProtocolDocument() {
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    return protocol != nullptr ? protocol->GetOwner() : nullptr;
}

void CLinkGridNode::RefreshIcon() {
    // Validation runs first so that the icon is refreshed with the outcome for the current values.
    m_node.ValidateParameters();
    m_node.RefreshIcon();
}

void CLinkGridNode::UpdateLinkedInternalShortcuts() {
    CWyvNetDoc* top = m_node.GetTopLevelDocument();
    CProtocolNode* root = top != nullptr ? top->GetRootNode() : nullptr;
    // Null for a component node. The helper then gets no source and works from the parent alone.
    auto* edited = dynamic_cast<CProtocolNode*>(&m_node);
    // A component node is no member of a group itself: only its parent's group can have changed.
    CInternalShortcutPropertyHelper helper;
    helper.SetSource(edited);
    helper.SetParent(dynamic_cast<CProtocolNode*>(m_node.GetParentNode()));
    helper.UpdateLocalShortcuts(root);
}

bool CLinkGridNode::IsProtocolNode() { return dynamic_cast<CProtocolNode*>(&m_node) != nullptr; }

bool CLinkGridNode::IsByRefSubprotocol() {
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    return protocol != nullptr && protocol->IsByRef();
}

// A component is left alone. An internal shortcut is restored to a copy of its own; any other
// subprotocol has to get through ResolveByRefNess. Only when one of these steps went through is
// the subprotocol marked modified.
void CLinkGridNode::MakeLocalSubprotocolCopy() {
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    if (protocol == nullptr) {
        return;
    }
    if (protocol->IsInternalShortcut()) {
        protocol->RestoreInternalShortcut(false);
    } else if (!protocol->ResolveByRefNess()) {
        return;  // the user was told; the edit goes to the shortcut as it is
    }
    protocol->SetModified(true);
}

void CLinkGridNode::MarkUnchangedCopyModified() {
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    if (protocol != nullptr && protocol->CanSaveAsCopy()) {
        protocol->SetModified(true);
    }
}

bool CLinkGridNode::IsPromotedParameterParent(const char16_t* name) {
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    return protocol != nullptr && protocol->IsPromotedParameterParent(name);
}

void CLinkGridNode::GetSqlDesignerState(std::map<std::u16string, std::u16string>& state) {
    state = m_node.GetSQLDesignerState();
}

void CLinkGridNode::SetSqlDesignerState(const std::map<std::u16string, std::u16string>& state) {
    m_node.SetSQLDesignerState(state);
}

kestrel::WideString CLinkGridNode::GetLastJobId() {
    auto* document = dynamic_cast<CWyvNetDoc*>(m_node.GetDocument());
    // The owner is consulted only when the node itself has no CWyvNetDoc, so a node lying in a
    // diagram reports the job of that diagram.
    if (auto* protocol = dynamic_cast<CProtocolNode*>(&m_node); document == nullptr && protocol != nullptr) {
        document = dynamic_cast<CWyvNetDoc*>(protocol->GetOwner());
    }
    // A document that never ran has no status yet, and none is made for the asking.
    const CFlowStatusData* status = document != nullptr ? document->GetRunStatusData() : nullptr;
    return status != nullptr ? status->GetJobId() : kestrel::WideString(u"");
}

kestrel::WideString CLinkGridNode::GetRuntimeID() { return m_node.GetRuntimeID(); }

// Fills the facts for the Information pane. All outputs are written except latestVersionDate,
// which keeps the caller's value when there is no grid frame to ask.
void CLinkGridNode::GetInformationFacts(bool& runsOnClient, kestrel::WideString& latestVersionDate,
                                        kestrel::WideString& programIdentifier, int& localId,
                                        kestrel::WideString& runtimeId) {
    kestrel::Array<kestrel::WideString> attributes;
    NodeText::ListOf(m_node.GetParameters(), VLT_ComponentAttributes, attributes);
    // The attribute is looked for without regard to case; any position other than npos means it is
    // present.
    runsOnClient = attributes.findNoCase(VLT_ComponentRunsLocal) != kestrel::Array<kestrel::WideString>::npos;
    if (iGridFrame* frame = GetGridFrame()) {
        const kestrel::WideString guid = m_node.GetGUID();
        // A null GUID is passed on as an empty text, so the frame never receives a null pointer
        // from here.
        latestVersionDate = frame->FindLatestVersionDate(guid.c_str() != nullptr ? guid.c_str() : u"");
    }
    const kestrel::iComponentInfo* component = m_node.GetComponentInfo();
    // -1 stands for a node without a component; the program identifier is then empty.
    localId = component != nullptr ? component->getLocalID(false) : -1;
    const char* className = component != nullptr ? component->getClassName() : nullptr;
    programIdentifier = className != nullptr ? className : "";
    runtimeId = m_node.GetRuntimeID();
}

kestrel::WideString CLinkGridNode::GetDisplayName() { return m_node.GetDisplayName(); }

bool CLinkGridNode::MatchesPathText(const char16_t* name) { return m_node.MatchesPathText(name); }

void CLinkGridNode::AutoRename() { m_node.AutoRename(); }

void CLinkGridNode::SetDisplayName(const char16_t* name, bool update) { m_node.SetDisplayName(name, update); }

kestrel::WideString CLinkGridNode::GetName() { return m_node.GetName(); }

void CLinkGridNode::SetName(const char16_t* name) { m_node.SetName(name); }

void CLinkGridNode::SetAuthor(const char16_t* author) { m_node.SetAuthor(author); }

// Returns a view of the subprotocol's root node when this node lies in a subprotocol document,
// otherwise null. The view belongs to m_enclosing: callers must not delete it, and it stays valid
// only until a later call finds another root or none.
iGridNode* CLinkGridNode::GetEnclosingLevel() {
    CWyvNetDoc* document = m_node.GetWyvNetDoc();
    CProtocolNode* shown = document != nullptr && document->IsSubprotocolDocument() ? document->GetRootNode() : nullptr;
    if (shown == nullptr) {
        m_enclosing.reset();
        return nullptr;
    }
    // The view is reused as long as it wraps the same root node, so repeated calls give the same
    // pointer.
    if (m_enclosing == nullptr || &m_enclosing->Node() != shown) {
        m_enclosing = std::make_unique<CLinkGridNode>(*shown);
    }
    return m_enclosing.get();
}

kestrel::iComponentInfo* CLinkGridNode::GetComponentInfo() { return m_node.GetComponentInfo(); }

// Visits the link nodes at the document's top level until the visitor returns true, and then
// returns true itself. False means that no node was accepted or that there is no document.
bool CLinkGridNode::VisitDocumentComponents(const std::function<bool(iGridNode&)>& visit) {
    CWyvNetDoc* document = m_node.GetWyvNetDoc();
    if (document == nullptr) {
        return false;
    }
    for (GoPosition pos = document->GetFirstObjectPos(); pos;) {
        // Fetching the object also moves pos on, so the loop advances past objects that are not
        // link nodes as well.
        if (auto* node = dynamic_cast<CLinkNode*>(document->GetNextObjectAtTop(pos))) {
            // The view lives only for this pass of the loop. A visitor that needs the node later
            // must not keep the reference.
            CLinkGridNode view(*node);
            if (visit(view)) {
                return true;
            }
        }
    }
    return false;
}

void CLinkGridNode::EnsureReportingParameters() {
    // The reporting parameters belong to the top-level document, not to the subprotocol the node
    // may lie in.
    if (CWyvNetDoc* document = m_node.GetTopLevelDocument()) {
        document->EnsureAutoParamAdded(VLT_ReportingGroup);
        document->EnsureAutoParamAdded(VLT_ReportingStylesheet);
    }
}

// A subprotocol held as a local copy is first cleared of its edit marks and its open window, then
// the new component is set. A component node, or a subprotocol that is already by reference, skips
// that first part.
void CLinkGridNode::ReplaceComponentInfo(kestrel::iComponentInfo* upgraded) {
    auto* subprotocol = dynamic_cast<CProtocolNode*>(&m_node);
    if (subprotocol != nullptr && !subprotocol->IsByRef()) {
        subprotocol->SetModified(false);
        subprotocol->SetMadeLinkIntoCopy(false);
        // The window of the old inner protocol would edit what is no longer there.
        if (CWyvNetDoc* open = subprotocol->GetOpenSubprotocolDocument()) {
            open->OnCloseDocument();
            // The node must not go on pointing at the document that was just closed.
            subprotocol->SetOwner(nullptr);
        }
        subprotocol->UpdateIconAndPortsDisplay(false);
        subprotocol->SetUpdateNeeded(true);
    }
    m_node.SetComponentInfo(upgraded);
    if (subprotocol != nullptr) {
        // Set after the new component is in place: a subprotocol ends up by reference even if it
        // was a local copy before, because its content now comes from the upgraded component.
        subprotocol->SetByRef(true);
    }
}

bool CLinkGridNode::HasInputPort() { return m_node.GetPort(CPort::InputPort) != nullptr; }

void CLinkGridNode::MarkDocumentModified() {
    // Does nothing when the node's document is missing or of another type.
    if (CWyvNetDoc* document = dynamic_cast<CWyvNetDoc*>(m_node.GetDocument())) {
        document->SetModifiedFlag(true);
    }
}
