// CWyvNetShortcutDocuments: the open protocol documents as the internal-shortcut rules see them.
#pragma once

#include <functional>
#include <vector>

#include "document/model/ShortcutNode.h"

class CWyvNetDoc;

// Answers the rules from the documents of the protocol template and the active protocol window,
// which its owner (the main frame) supplies; tests supply their own. UI thread only.
class CWyvNetShortcutDocuments : public iShortcutDocuments {
public:
    using DocumentsSource = std::function<std::vector<CWyvNetDoc*>()>;
    using ActiveSource = std::function<CWyvNetDoc*()>;

    CWyvNetShortcutDocuments(DocumentsSource documents, ActiveSource active);

    // Only a node that still exists is looked into; any other object answers null.
    iShortcutNode* AsShortcutNode(CGoObject* object) override;
    void DeleteObject(CGoObject* object) override;
    // Compares addresses only: the node asked about may be gone.
    bool FindProtocolNode(const iShortcutNode* node) override;
    kestrel::iProtocolInfo* GetActiveRootProtocol() override;
    void FindAllLocalShortcutNodes(const ShortcutGuidSet& guids, ShortcutNodeList& nodes) override;
    void UpdateLocalShortcutNodeDisplays(const ShortcutNodeList& nodes) override;
    // The nodes' documents each report the change to design mode once.
    void UpdateDesigner(const ShortcutNodeList& nodes, int changeCode, bool checkDesignMode) override;

    // The top-level document above the active window; null when none is active.
    CWyvNetDoc* GetActiveRootDocument() const;

private:
    DocumentsSource m_documents;
    ActiveSource m_active;
};
