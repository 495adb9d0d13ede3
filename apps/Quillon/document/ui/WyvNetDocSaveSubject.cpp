// CDocumentSaveSubject: the save flow's questions and changes answered by the node, its component's
// parameters and the documents that show it.
#include "document/ui/WyvNetDocSaveSubject.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "jobs/model/FlowStatusData.h"
#include "nodes/model/InternalShortcutSearches.h"
#include "jobs/model/JobRecord.h"
#include "jobs/ui/JobPane.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ValidationResults.h"
#include "document/ui/WyvNetDoc.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/DiagramView.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLWriterFunctions.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqcore/MemoryByteStream.h"
#include "diagram/GoGridView.h"
#include "appframe/Document.h"

CDocumentSaveSubject::CDocumentSaveSubject(CLinkNode* node, CWyvNetDoc* document, CQNServerConnection* primary)
    : m_node(node), m_document(document), m_primary(primary) {}

CProtocolNode* CDocumentSaveSubject::protocolNode() const { return dynamic_cast<CProtocolNode*>(m_node); }

CWyvNetDoc* CDocumentSaveSubject::protocolDocument() const {
    CProtocolNode* node = protocolNode();
    return node != nullptr ? node->GetOwner() : nullptr;
}

CWyvNetDoc* CDocumentSaveSubject::rootDocument() const { return m_document->GetGoverningDocument(); }

// A missing parameter is declared as a text.
void CDocumentSaveSubject::setParameterText(const char16_t* name, const char16_t* text) {
    kestrel::iPropertyCollection* parameters = m_node->GetParameters();
    if (parameters == nullptr) {
        kestrel::throwNullDereference();
    }
    if (kestrel::iProperty* property = parameters->find(name)) {
        property->setValue(text != nullptr ? text : u"");
    } else {
        NodeText::DeclareText(m_node->GetComponentInfo(), name, text != nullptr ? text : u"");
    }
}

// ---- The node

bool CDocumentSaveSubject::IsProtocolNode() { return protocolNode() != nullptr; }

bool CDocumentSaveSubject::IsTopLevel() { return m_node == m_document->GetRootNode(); }

// A plain top-level protocol has nothing to prepare; a subprotocol node of a diagram is prepared
// whether or not a window shows its inside, so that a member of a local shortcut group saved from
// its diagram is stored as a protocol of its own and its group follows it.
bool CDocumentSaveSubject::HasProtocolDocument() {
    return protocolNode() != nullptr && m_node->GetWyvNetDoc() != nullptr && !m_node->IsProtocolNodeClass();
}

kestrel::WideString CDocumentSaveSubject::GetName() { return m_node->GetName(); }

void CDocumentSaveSubject::SetName(const char16_t* name) { m_node->SetName(name); }

kestrel::WideString CDocumentSaveSubject::GetDisplayName() { return m_node->GetDisplayName(); }

void CDocumentSaveSubject::SetDisplayName(const char16_t* name) { m_node->SetDisplayName(name, true); }

kestrel::WideString CDocumentSaveSubject::GetGUID() { return m_node->GetGUID(); }

void CDocumentSaveSubject::SetGUID(const char16_t* guid) {
    setParameterText(VLT_ComponentGUID, guid);
    m_node->RefreshFromComponent();
}

kestrel::WideString CDocumentSaveSubject::GetRegistrant() {
    return NodeText::TextOf(m_node->GetParameters(), VLT_Registrant);
}

void CDocumentSaveSubject::SetAuthor(const char16_t* author) { setParameterText(VLT_Registrant, author); }

void CDocumentSaveSubject::ClearOriginalPackage() {
    kestrel::iPropertyCollection* parameters = m_node->GetParameters();
    if (kestrel::iProperty* package = parameters != nullptr ? parameters->find(VLT_OriginalPackage) : nullptr) {
        package->setValue(u"");
    }
}

bool CDocumentSaveSubject::GetOwnerAccessOnly() {
    CProtocolNode* node = protocolNode();
    return node != nullptr && node->IsOwnerAccessOnly();
}

void CDocumentSaveSubject::SetOwnerAccessOnly(bool on) {
    if (CProtocolNode* node = protocolNode()) {
        SetProtocolOptions(node, on);
    }
}

// The UI form has the summary and the description at 1 and 2: a component whose help is missing or
// short (a protocol read from a file, a definition without help) gets empty texts there, so that it
// can be saved.
void CDocumentSaveSubject::GetHelp(kestrel::Array<kestrel::WideString>& help) {
    NodeText::ListOf(m_node->GetParameters(), VLT_ComponentHelp, help);
    while (help.getSize() < 3) {
        help.add(kestrel::WideString(u""));
    }
}

void CDocumentSaveSubject::SetHelp(const kestrel::Array<kestrel::WideString>& help) {
    if (m_node->GetParameters() == nullptr) {
        kestrel::throwNullDereference();
    }
    if (m_node->GetParameters()->find(VLT_ComponentHelp) == nullptr) {
        NodeText::DeclareText(m_node->GetComponentInfo(), VLT_ComponentHelp, nullptr);
    }
    NodeText::SetList(m_node->GetParameters(), VLT_ComponentHelp, help);
}

kestrel::WideString CDocumentSaveSubject::GetComponentPath() { return m_node->GetComponentPath(); }

void CDocumentSaveSubject::SetComponentPath(const char16_t* path) { setParameterText(VLT_ComponentPath, path); }

void CDocumentSaveSubject::SetRegistrationDate(const char16_t* date) { setParameterText(VLT_RegistrationDate, date); }

// The stored form of the component, whatever the mode: the database takes the document format.
void CDocumentSaveSubject::WriteXml(int, kestrel::Array<unsigned char>& xml) {
    if (m_node->GetComponentInfo() == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::CXMLWriterFunctions().WriteToBuffer(xml, m_node->GetComponentInfo(), false, nullptr);
}

int CDocumentSaveSubject::ValidateForSave(const char16_t* folder) {
    if (!CQNServerConnection::IsValidationRuleEnabled(m_primary, u"Save", folder)) {
        return CProtocolValidator::ResultPassed;
    }
    kestrel::Array<unsigned char> bytes;
    WriteXml(3, bytes);
    m_node->PrepareForValidation();
    // The rule is the primary server's; the validation job runs where the node came from.
    CQNServerConnection* connection = m_node->GetServerConnection() != nullptr ? m_node->GetServerConnection() : m_primary;
    return m_primary->GetValidator().ValidateNode(m_node, m_node->GetValidationResults(), connection,
                                                  m_node->GetName().c_str(), CValidationResults::ActionSave, bytes,
                                                  true, m_node->GetComponentInfo());
}

void CDocumentSaveSubject::TakePrimaryConnection() {
    m_node->SetServerConnection(m_primary);
    if (CWyvNetDoc* shown = protocolDocument()) {
        shown->SetDocServerConnection(m_primary, true);
        shown->SetModifiedFlag(false);
    }
    iCurrentNode& current = iCurrentNode::Get();
    current.SetCurrent(nullptr);
    CLinkNode* shownNode = m_node;
    iDiagramView* view = m_document->GetDiagramView();
    if (CGoSelection* selection = view != nullptr ? view->GetGoView()->GetSelection() : nullptr; selection != nullptr && selection->GetCount() == 1) {
        if (auto* selected = dynamic_cast<CLinkNode*>(selection->GetPrimarySelection())) {
            shownNode = selected;
        }
    }
    current.SetCurrent(shownNode);
}

// ---- Protocol nodes

bool CDocumentSaveSubject::IsByRef() {
    CProtocolNode* node = protocolNode();
    return node != nullptr && node->IsByRef();
}

void CDocumentSaveSubject::ResolveByRefNess() {
    if (CProtocolNode* node = protocolNode()) {
        node->ResolveByRefNess();
    }
}

void CDocumentSaveSubject::MakeByRef() {
    if (CProtocolNode* node = protocolNode()) {
        node->SetModified(false);
        node->SetMadeLinkIntoCopy(false);
        node->MakeByRef(false, false, false);
    }
}

bool CDocumentSaveSubject::IsModified() {
    CProtocolNode* node = protocolNode();
    return node != nullptr && node->IsModified();
}

void CDocumentSaveSubject::SetModified(bool on) {
    if (CProtocolNode* node = protocolNode()) {
        node->SetModified(on);
    }
}

bool CDocumentSaveSubject::IsInternalShortcut() {
    CProtocolNode* node = protocolNode();
    return node != nullptr && node->IsInternalShortcut();
}

void CDocumentSaveSubject::RestoreInternalShortcut() {
    if (CProtocolNode* node = protocolNode()) {
        node->RestoreInternalShortcut(false);
    }
}

bool CDocumentSaveSubject::PrepareInternalShortcuts() {
    CProtocolNode* node = protocolNode();
    if (node == nullptr) {
        return false;
    }
    if (CWyvNetDoc* shown = protocolDocument()) {
        m_document->MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(shown);
        return shown->HasInternalShortcuts();
    }
    return HasInternalShortcuts(node->GetProtocolInfo());
}

void CDocumentSaveSubject::UpdateProtocol() {
    if (CWyvNetDoc* shown = protocolDocument()) {
        shown->UpdateProtocol();
    }
}

void CDocumentSaveSubject::SetVersion(int version) {
    if (CProtocolNode* node = protocolNode()) {
        node->SetProtocolVersion(version);
    }
}

// The subprotocol's own window goes; the node becomes a link to what was stored.
void CDocumentSaveSubject::LinkToSaved() {
    CProtocolNode* node = protocolNode();
    if (node == nullptr) {
        return;
    }
    node->SetMadeLinkIntoCopy(false);
    node->SetModified(false);
    CWyvNetDoc* shown = node->GetOpenSubprotocolDocument();
    if (shown != nullptr && shown->IsSubprotocolDocument()) {
        CWyvNetDoc::CloseSubprotocolWindow(node);
    }
    node->MakeByRef(false, false, false);
    if (appframe::View* view = m_document->GetViewWidget()) {
        view->update();
    }
}

// ---- Internal shortcuts of the root document around a save

void CDocumentSaveSubject::SerializeRootProtocol(kestrel::Array<unsigned char>& bytes) {
    CProtocolNode* root = rootDocument()->GetRootNode();
    if (root == nullptr) {
        kestrel::throwNullDereference();
    }
    root->SerializeToArray(bytes, false);
}

void CDocumentSaveSubject::DisconnectInternalShortcuts() {
    CProtocolNode* node = protocolNode();
    if (node == nullptr) {
        return;
    }
    ShortcutGuidSet found;
    CollectLocalShortcutGuids(node->GetProtocolInfo(), found, false, true);
    kestrel::Array<kestrel::WideString> guids;
    for (auto it = found.begin(); it != found.end(); ++it) {
        guids.add(it->getKey());
    }
    CWyvNetDoc* target = protocolDocument() != nullptr ? protocolDocument() : m_document;
    target->DisconnectInternalShortcuts(guids, false);
    target->UpdateProtocol();
}

void CDocumentSaveSubject::RestoreRootProtocol(const kestrel::Array<unsigned char>& bytes) {
    CWyvNetDoc* root = rootDocument();
    if (root->GetRootNode() == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::Ptr<kestrel::CProtocolInfo> model(kestrel::CProtocolInfo::newInstance());
    zqMemoryByteInputStream in(bytes);
    model->deserialize(in);
    root->GetRootNode()->Reset(static_cast<kestrel::iComponentInfo*>(model.get()));
    root->ClearAndRedrawProtocol(true, nullptr, true, false, false);
}

void CDocumentSaveSubject::RedrawProtocols() {
    m_document->ClearAndRedrawProtocol(true, nullptr, true, false, false);
    if (rootDocument() != m_document) {
        rootDocument()->ClearAndRedrawProtocol(true, nullptr, true, false, false);
    }
}

// The internal shortcuts that followed the saved subprotocol become shortcuts to what was stored.
void CDocumentSaveSubject::UpdateLinkedLocalShortcuts(const char16_t* oldGuid, const char16_t* newGuid) {
    CProtocolNode* root = rootDocument()->GetRootNode();
    if (root == nullptr) {
        return;
    }
    kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>> linked;
    root->FindAllLinkedInternalShortcuts(oldGuid, linked);
    for (std::uint32_t i = 0; i < linked.getSize(); ++i) {
        kestrel::iProtocolInfo* protocol = linked[i].get();
        if (protocol == nullptr) {
            continue;
        }
        CNodeUtils::LocalShortcut::RestoreShortcut(protocol, true);
        kestrel::SetComponentGuid(protocol, newGuid);
        kestrel::SetByReference(protocol, true, false);
    }
}

// ---- The document

kestrel::WideString CDocumentSaveSubject::GetTitle() { return m_document->GetTitle(); }

void CDocumentSaveSubject::SetTitle(const char16_t* title) { m_document->SetTitle(title); }

int CDocumentSaveSubject::GetSourceVersion() { return m_document->GetSourceVersion(); }

void CDocumentSaveSubject::SetSourceVersion(int version) { m_document->SetSourceVersion(version); }

bool CDocumentSaveSubject::IsSavedToDatabase() { return m_document->IsSavedSinceOpen(); }

int CDocumentSaveSubject::GetRootVersion() {
    CProtocolNode* root = m_document->GetRootNode();
    return root != nullptr ? root->GetProtocolVersion() : -1;
}

bool CDocumentSaveSubject::IsRunning() { return m_document->IsRunning(); }

// A protocol that ran under its old name starts its next run as a job of the new name: the old
// job stays listed in the Jobs pane as a job no window shows, and the window gets a new row under
// the new name. A protocol that was still a new, unnamed one keeps its job.
void CDocumentSaveSubject::UpdateViewAndJobForNameChange(const char16_t* newName, bool oldNameWasDefault) {
    appframe::View* view = m_document->GetViewWidget();
    CJobPane* jobs = view != nullptr ? CJobPane::Find() : nullptr;
    // Without the pane the window's own row is all there is.
    const CJobRecord* row = jobs != nullptr ? jobs->FindRecord(view) : m_document->GetJobRecord();
    if (!m_document->IsSubprotocolDocument() && !m_document->GetTitle().equalsNoCase(newName) &&
        CJobPane::HasJobRun(row) && !oldNameWasDefault) {
        CQNServerConnection* connection = m_document->GetServerConnection();
        m_document->GetStatusData().ResetRun(connection != nullptr ? connection->GetUserName().c_str() : u"");
        m_document->SetNodesState(34, nullptr);
        m_document->SetNextRunState(32, nullptr, true);
        if (jobs != nullptr) {
            jobs->DetachJob(view);
        }
        if (CJobRecord* own = m_document->GetJobRecord()) {
            own->Reset();
        }
        if (jobs != nullptr) {
            jobs->CreateJob(view, kestrel::WideString(newName != nullptr ? newName : u""));
        }
    }
    if (view != nullptr) {
        view->update();
    }
}

// Saved under another path, the comparison with the old one no longer applies; else the left side
// is read again from the saved protocol and compared, quietly.
void CDocumentSaveSubject::RefreshProtocolDiff(bool pathChanged) {
    ProtocolDocumentChange saved;
    saved.kind = ProtocolDocumentChange::Kind::Saved;
    saved.pathChanged = pathChanged;
    m_document->NotifyViews(saved);
}
