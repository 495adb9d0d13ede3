// iGridNode: the answers of a plain component node to what the parameter functions ask.
#include "GridNode.h"

#include "ServerConnection.h"

bool iGridNode::IsByRefSubprotocol() { return false; }

void iGridNode::MakeLocalSubprotocolCopy() {}

void iGridNode::SetRunToCompletionMarker(int) {}

iGridNode* iGridNode::GetTopLevelProtocolNode() { return nullptr; }

iGridNode* iGridNode::GetEnclosingLevel() { return nullptr; }

kestrel::WideString iGridNode::GetSharedPublicDir() {
    const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
    return connection.get() != nullptr ? connection->GetSharedPublicDir() : kestrel::WideString(u"");
}

kestrel::WideString iGridNode::GetUserName() {
    const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
    return connection.get() != nullptr ? connection->GetUserName() : kestrel::WideString(u"");
}

void iGridNode::SetLoopBadge(int) {}

void iGridNode::SetParallelBadge(int) {}

void iGridNode::SetGeneralErrorBadge(int) {}

void iGridNode::SetDataTypeErrorBadge(int) {}

void iGridNode::RefreshIcon() {}

void iGridNode::UpdateLinkedInternalShortcuts() {}

bool iGridNode::WasSubprotocolShortcut() {
    if (!IsByRefSubprotocol()) {
        return false;
    }
    MakeLocalSubprotocolCopy();
    return true;
}

bool iGridNode::IsProtocolNode() { return false; }

bool iGridNode::IsSubprotocolWithoutDocument() { return false; }

void iGridNode::GetInformationFacts(bool&, kestrel::WideString&, kestrel::WideString&, int&, kestrel::WideString&) {}

kestrel::WideString iGridNode::GetDisplayName() { return kestrel::WideString(u""); }
