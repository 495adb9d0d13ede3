// SearchResultsData: the record of the last protocol search.
#include "document/model/SearchResultsData.h"

#include "kestrel/CText.h"

// Keeps one process-wide search record: a document pointer, two sets of folded ids and a highlight
// flag. SetDocumentSearched has to come before the matches are added, since a change of document
// empties both sets. The id checks do not look at the document, so they answer for whichever one
// was set last.
SearchResultsData& SearchResultsData::GetSearchResults() {
    static SearchResultsData results;
    return results;
}

// A null id folds to the empty string, so null and empty ids match each other. Adding and checking
// both pass through here, which keeps the set lookups exact.
std::u16string SearchResultsData::folded(const char16_t* id) {
    std::u16string text(id != nullptr ? id : u"");
    for (char16_t& unit : text) {
        unit = kestrel::foldAscii(unit);
    }
    return text;
}

void SearchResultsData::AddComponentMatch(const char16_t* runtimeId) {
    m_components.insert(folded(runtimeId));
}

void SearchResultsData::AddSubprotocolMatch(const char16_t* runtimeId) {
    m_subprotocols.insert(folded(runtimeId));
}

bool SearchResultsData::CheckComponentMatch(const char16_t* runtimeId) const {
    return m_components.count(folded(runtimeId)) != 0;
}

bool SearchResultsData::CheckSubprotocolMatch(const char16_t* runtimeId) const {
    return m_subprotocols.count(folded(runtimeId)) != 0;
}

bool SearchResultsData::CheckDocumentSearched(const CWyvNetDoc* document) const {
    return document != nullptr && document == m_document;
}

bool SearchResultsData::CheckMatchingComponents(const CWyvNetDoc* document) const {
    return CheckDocumentSearched(document) && !m_components.empty();
}

bool SearchResultsData::CheckShowingHighlights(const CWyvNetDoc* document) const {
    return CheckDocumentSearched(document) && m_showHighlights;
}

void SearchResultsData::ClearAllSearchResults() {
    m_components.clear();
    m_subprotocols.clear();
    m_document = nullptr;
    m_showHighlights = false;
}

bool SearchResultsData::ClearSearchResults(const CWyvNetDoc* document) {
    if (!CheckDocumentSearched(document)) {
        return false;
    }
    ClearAllSearchResults();
    return true;
}

void SearchResultsData::SetDocumentSearched(const CWyvNetDoc* document) {
    if (document != m_document) {
        // Clearing also nulls m_document, so the new pointer is stored afterwards.
        ClearAllSearchResults();
        m_document = document;
    }
}
