// iGridNode: the answers of a plain component node to what the parameter functions ask.
#include "grids/model/GridNode.h"

#include "connection/model/ServerConnection.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/iProperty.h"

bool iGridNode::IsByRefSubprotocol() { return false; }

void iGridNode::MakeLocalSubprotocolCopy() {}

void iGridNode::SetRunToCompletionMarker(int) {}

iGridNode* iGridNode::GetTopLevelProtocolNode() { return nullptr; }

iGridNode* iGridNode::GetEnclosingLevel() { return nullptr; }

kestrel::iComponentInfo* iGridNode::GetComponentInfo() { return nullptr; }

bool iGridNode::VisitDocumentComponents(const std::function<bool(iGridNode&)>&) { return false; }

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
        MarkUnchangedCopyModified();
        return false;
    }
    MakeLocalSubprotocolCopy();
    return true;
}

void iGridNode::MarkUnchangedCopyModified() {}

bool iGridNode::IsPromotedParameterParent(const char16_t*) { return false; }

bool iGridNode::IsProtocolNode() { return false; }

bool iGridNode::IsSubprotocolWithoutDocument() { return false; }

kestrel::WideString iGridNode::GetLastJobId() { return kestrel::WideString(u""); }

kestrel::WideString iGridNode::GetRuntimeID() { return kestrel::WideString(u""); }

void iGridNode::GetInformationFacts(bool&, kestrel::WideString&, kestrel::WideString&, int&, kestrel::WideString&) {}

kestrel::WideString iGridNode::GetDisplayName() { return kestrel::WideString(u""); }

bool iGridNode::MatchesPathText(const char16_t*) { return false; }

void iGridNode::AutoRename() {}

void iGridNode::SetDisplayName(const char16_t*, bool) {}

kestrel::WideString iGridNode::GetName() { return kestrel::WideString(u""); }

void iGridNode::SetName(const char16_t*) {}

void iGridNode::SetAuthor(const char16_t*) {}

kestrel::WideString iGridNode::GetGUID() {
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters = GetParameterCollection();
    return kestrel::GetComponentGuidProperty(parameters.get());
}

void iGridNode::SetGUID(const char16_t* guid) {
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters = GetParameterCollection();
    if (parameters.get() != nullptr) {
        kestrel::SetComponentGuidProperty(parameters.get(), guid);
    }
}

kestrel::WideString iGridNode::GetStringPropertyForUI(const char16_t*) { return kestrel::WideString(u""); }

iDesignNode* iGridNode::GetDesignNode() { return nullptr; }

void iGridNode::EnsureReportingParameters() {}

void iGridNode::MarkDocumentModified() {}
void iGridNode::ReplaceComponentInfo(kestrel::iComponentInfo*) {}
bool iGridNode::HasInputPort() { return true; }

void iGridNode::GetSqlDesignerState(std::map<std::u16string, std::u16string>& state) { state.clear(); }

void iGridNode::SetSqlDesignerState(const std::map<std::u16string, std::u16string>&) {}
