// CLinkGridNode: a diagram node as the parameter grids see it.
#include "LinkGridNode.h"

#include "InternalShortcutPropertyHelper.h"
#include "LinkNode.h"
#include "ProtocolNode.h"
#include "ServerConnection.h"
#include "WyvNetDoc.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"

kestrel::Ptr<kestrel::iPropertyCollection> CLinkGridNode::GetParameterCollection() {
    return kestrel::Ptr<kestrel::iPropertyCollection>(m_node.GetParameters());
}

void CLinkGridNode::NotifyParamChanged(kestrel::iProperty*) { RefreshIcon(); }

void CLinkGridNode::NotifyParamValueChanged(kestrel::iProperty*) { RefreshIcon(); }

bool CLinkGridNode::AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) {
    return m_node.AllowDynamicParameterScript(parameter, kind);
}

kestrel::Ptr<CQNServerConnection> CLinkGridNode::GetServerConnection() {
    return kestrel::Ptr<CQNServerConnection>(m_node.GetServerConnection());
}

iGridDocument* CLinkGridNode::GetDocument() { return dynamic_cast<CWyvNetDoc*>(m_node.GetDocument()); }

void CLinkGridNode::RefreshIcon() {
    m_node.ValidateParameters();
    m_node.RefreshIcon();
}

void CLinkGridNode::UpdateLinkedInternalShortcuts() {
    CWyvNetDoc* top = m_node.GetTopLevelDocument();
    CProtocolNode* root = top != nullptr ? top->GetRootNode() : nullptr;
    auto* edited = dynamic_cast<CProtocolNode*>(&m_node);
    // A component node is no member of a group itself: only its parent's group can have changed.
    CInternalShortcutPropertyHelper helper;
    helper.SetSource(edited);
    helper.SetParent(dynamic_cast<CProtocolNode*>(m_node.GetParentNode()));
    helper.UpdateLocalShortcuts(root);
}

bool CLinkGridNode::IsProtocolNode() { return dynamic_cast<CProtocolNode*>(&m_node) != nullptr; }

void CLinkGridNode::GetInformationFacts(bool&, kestrel::WideString&, kestrel::WideString&, int& localId,
                                        kestrel::WideString& runtimeId) {
    const kestrel::iComponentInfo* component = m_node.GetComponentInfo();
    localId = component != nullptr ? component->getLocalID(false) : -1;
    runtimeId = m_node.GetRuntimeID();
}

kestrel::WideString CLinkGridNode::GetDisplayName() { return m_node.GetDisplayName(); }
