// CProtocolSearchResults: a document's view of the search results and the nodes' search marks.
#include "document/ui/ProtocolSearchResults.h"

#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/SearchResultsData.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/DocumentTemplate.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kSearchResultsClass = u"CProtocolSearchResults";

SearchResultsData& searchData() { return SearchResultsData::GetSearchResults(); }

void switchSearchMarksOff(CLinkNode* node) {
    node->SetHighlight(false, false);
    if (auto* protocol = dynamic_cast<CProtocolNode*>(node)) {
        protocol->SetSubprotocolHighlight(false);
    }
}

}  // namespace

bool CProtocolSearchResults::CheckDocumentSearched(const CWyvNetDoc* document) {
    return searchData().CheckDocumentSearched(document);
}

bool CProtocolSearchResults::CheckShowingAnyHighlights() { return searchData().CheckShowingAnyHighlights(); }

bool CProtocolSearchResults::CheckShowingHighlights(const CWyvNetDoc* document) {
    return searchData().CheckShowingHighlights(document);
}

void CProtocolSearchResults::ClearAllSearchResults() { searchData().ClearAllSearchResults(); }

bool CProtocolSearchResults::CheckShowingHighlights() const { return searchData().CheckShowingHighlights(m_document); }

bool CProtocolSearchResults::ClearSearchResults() { return searchData().ClearSearchResults(m_document); }

bool CProtocolSearchResults::HasMatchingComponents() const { return searchData().CheckMatchingComponents(m_document); }

void CProtocolSearchResults::SetShowHighlights(bool show) { searchData().SetShowHighlights(show); }

kestrel::iComponentInfo* CProtocolSearchResults::GetComponent(kestrel::iProtocolInfo* protocol, std::int32_t index) {
    kestrel::iComponentList* list = protocol != nullptr ? protocol->getComponentList() : nullptr;
    if (list == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= list->getComponentCount()) {
        return nullptr;
    }
    return list->getComponentByIndex(static_cast<std::uint32_t>(index));
}

void CProtocolSearchResults::AddMatch(kestrel::iProtocolInfo* protocol, const std::vector<std::int32_t>& indices) {
    kestrel::guarded(kSearchResultsClass, u"AddMatch", [&] {
        searchData().SetDocumentSearched(m_document);
        kestrel::iProtocolInfo* current = protocol;
        for (std::size_t i = 0; i < indices.size() && current != nullptr; ++i) {
            current->confirmComponentIDs(true, nullptr);
            kestrel::iComponentInfo* component = GetComponent(current, indices[i]);
            if (component == nullptr) {
                return;
            }
            if (i + 1 == indices.size()) {
                searchData().AddComponentMatch(component->getRuntimeID());
                return;
            }
            searchData().AddSubprotocolMatch(component->getRuntimeID());
            current = static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()));
        }
    });
}

void CProtocolSearchResults::HighlightComponent(CLinkNode* node, bool switchOffWhenNotSearched) {
    kestrel::guarded(kSearchResultsClass, u"HighlightComponent", [&] {
        if (node == nullptr) {
            return;
        }
        if (!searchData().CheckDocumentSearched(m_document)) {
            if (switchOffWhenNotSearched) {
                switchSearchMarksOff(node);
            }
            return;
        }
        const kestrel::WideString id = node->GetRuntimeID();
        if (searchData().CheckComponentMatch(id.c_str())) {
            node->SetHighlight(true, true);
        } else {
            node->SetHighlight(false, false);
        }
        if (auto* protocol = dynamic_cast<CProtocolNode*>(node)) {
            protocol->SetSubprotocolHighlight(searchData().CheckSubprotocolMatch(id.c_str()));
        }
    });
}

void CProtocolSearchResults::UpdateSearchHighlights(const appframe::DocumentTemplate* protocols, bool apply) {
    kestrel::guarded(kSearchResultsClass, u"UpdateSearchHighlights", [&] {
        if (protocols == nullptr) {
            return;
        }
        for (appframe::Document* document : protocols->documents()) {
            auto* doc = dynamic_cast<CWyvNetDoc*>(document);
            if (doc == nullptr) {
                continue;
            }
            CWyvNetDoc* searched = CWyvNetUtils::GetSearchDocument(doc);
            if (apply && (searched == nullptr || !searchData().CheckShowingHighlights(searched))) {
                continue;
            }
            CProtocolSearchResults results(searched);
            kestrel::Array<CLinkNode*> nodes;
            doc->GetLinkNodes(nodes);
            for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                if (apply) {
                    results.HighlightComponent(nodes[i], true);
                } else {
                    switchSearchMarksOff(nodes[i]);
                }
            }
        }
    });
}
