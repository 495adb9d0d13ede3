// CProtocolSearchResults: one document's view of the process's search results, through which the
// documents, views and nodes reach them and the nodes' search marks are set.
#pragma once

#include <cstdint>
#include <vector>

class CLinkNode;
class CWyvNetDoc;
namespace appframe {
class DocumentTemplate;
}
namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
}  // namespace kestrel

class CProtocolSearchResults {
public:
    explicit CProtocolSearchResults(CWyvNetDoc* document) : m_document(document) {}
    virtual ~CProtocolSearchResults() = default;

    static bool CheckDocumentSearched(const CWyvNetDoc* document);
    static bool CheckShowingAnyHighlights();
    static bool CheckShowingHighlights(const CWyvNetDoc* document);
    static void ClearAllSearchResults();

    bool CheckShowingHighlights() const;
    bool ClearSearchResults();
    bool HasMatchingComponents() const;
    void SetShowHighlights(bool show);

    // One hit: the component at the 0-based indices, each but the last a subprotocol holding the
    // next, becomes a component match and every enclosing subprotocol a subprotocol match. No
    // indices (a hit in the root's own element) marks nothing.
    void AddMatch(kestrel::iProtocolInfo* protocol, const std::vector<std::int32_t>& indices);
    // Sets the node's search marks from the results when this document is the searched one;
    // otherwise switches them off when asked (a new node is left alone).
    void HighlightComponent(CLinkNode* node, bool switchOffWhenNotSearched);

    // The component at a 0-based index of the protocol's list; null past the end or without one.
    static kestrel::iComponentInfo* GetComponent(kestrel::iProtocolInfo* protocol, std::int32_t index);

    // The search marks of the top-level nodes of every protocol document of the template: with
    // apply, set from the results in every document whose search document shows them; without,
    // switched off everywhere.
    static void UpdateSearchHighlights(const appframe::DocumentTemplate* protocols, bool apply);

private:
    CWyvNetDoc* m_document;
};
