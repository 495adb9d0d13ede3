// CLinkGridNode: a diagram node as the parameter grids see it.
#pragma once

#include <memory>

#include "grids/model/GridNode.h"

class CLinkNode;
class CProtocolNode;

// Answers the grids' questions from the node, its component and its diagram's document. It does
// not own the node; its owner (a parameter pane) drops it when the node changes.
class CLinkGridNode : public iGridNode {
public:
    explicit CLinkGridNode(CLinkNode& node) : m_node(node) {}

    CLinkNode& Node() const { return m_node; }

    kestrel::Ptr<kestrel::iPropertyCollection> GetParameterCollection() override;
    // Whether the node lies in a comparison diagram (a protocol's own node: whether the protocol
    // it shows is one), whose nodes are only looked at.
    bool IsInDiffView() override;
    // The node renames itself when the parameter names it, the icon follows the parameters'
    // validity, and design mode hears that the node changed.
    void NotifyParamChanged(kestrel::iProperty* property) override;
    // The node's icon follows the parameters' validity; what an implementation parameter changes
    // beyond that belongs to the subprotocol node itself.
    void NotifyParamValueChanged(kestrel::iProperty* property, bool implementation) override;
    bool AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) override;
    kestrel::Ptr<CQNServerConnection> GetServerConnection() override;
    kestrel::WideString GetDisplayName() override;
    bool MatchesPathText(const char16_t* name) override;
    void AutoRename() override;
    void SetDisplayName(const char16_t* name, bool update) override;
    kestrel::WideString GetName() override;
    void SetName(const char16_t* name) override;
    void SetAuthor(const char16_t* author) override;
    // The subprotocol node that the node's document shows, in the diagram that holds it; none for a
    // node of a top-level document.
    iGridNode* GetEnclosingLevel() override;
    kestrel::iComponentInfo* GetComponentInfo() override;
    bool VisitDocumentComponents(const std::function<bool(iGridNode&)>& visit) override;
    void EnsureReportingParameters() override;
    void MarkDocumentModified() override;
    void ReplaceComponentInfo(kestrel::iComponentInfo* upgraded) override;
    bool HasInputPort() override;
    iGridDocument* GetDocument() override;
    // A protocol node's own document, whose root it is (the top-level protocol's, or an open
    // subprotocol window's); null for any other node.
    iGridDocument* GetProtocolDocument() override;
    // The node itself: the guard around a parameter write reports the edit to design mode once.
    iDesignNode* GetDesignNode() override;
    void RefreshIcon() override;
    // The edited node (when it is a subprotocol node) and its parent node, against the top-level
    // protocol of the node's document.
    void UpdateLinkedInternalShortcuts() override;
    bool IsProtocolNode() override;
    // A subprotocol node kept as a database shortcut.
    bool IsByRefSubprotocol() override;
    // An internal shortcut gets its own content, a database shortcut fetches its database version
    // (the user is told when it is not found); either is then marked modified.
    void MakeLocalSubprotocolCopy() override;
    void MarkUnchangedCopyModified() override;
    bool IsPromotedParameterParent(const char16_t* name) override;
    // The SQL designer's state kept on the node.
    void GetSqlDesignerState(std::map<std::u16string, std::u16string>& state) override;
    void SetSqlDesignerState(const std::map<std::u16string, std::u16string>& state) override;
    // The job of the last run of the document that holds the node (a protocol node: its own).
    kestrel::WideString GetLastJobId() override;
    kestrel::WideString GetRuntimeID() override;
    void GetInformationFacts(bool& runsOnClient, kestrel::WideString& latestVersionDate,
                             kestrel::WideString& programIdentifier, int& localId,
                             kestrel::WideString& runtimeId) override;

private:
    CLinkNode& m_node;
    // The enclosing level's view of its node, made again when the document shows another one.
    std::unique_ptr<CLinkGridNode> m_enclosing;
};
