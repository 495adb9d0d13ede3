// SearchResultsData: the process's one record of the last protocol search: the document searched,
// the runtime ids of the matching components and of the subprotocols holding them, and whether the
// highlights show.
#pragma once

#include <set>
#include <string>

#include "kestrel/BaseString.h"

class CWyvNetDoc;

class SearchResultsData {
public:
    // The record, made on first use. UI thread only.
    static SearchResultsData& GetSearchResults();

    void AddComponentMatch(const char16_t* runtimeId);
    void AddSubprotocolMatch(const char16_t* runtimeId);
    // Ids compare with A-Z folded.
    bool CheckComponentMatch(const char16_t* runtimeId) const;
    bool CheckSubprotocolMatch(const char16_t* runtimeId) const;

    bool CheckDocumentSearched(const CWyvNetDoc* document) const;
    bool CheckMatchingComponents(const CWyvNetDoc* document) const;
    bool CheckShowingAnyHighlights() const { return m_showHighlights; }
    bool CheckShowingHighlights(const CWyvNetDoc* document) const;

    // Forgets everything and switches highlights off.
    void ClearAllSearchResults();
    // ClearAllSearchResults when the document is the searched one; answers whether it was.
    bool ClearSearchResults(const CWyvNetDoc* document);
    // A new document drops the results of the one searched before.
    void SetDocumentSearched(const CWyvNetDoc* document);
    void SetShowHighlights(bool show) { m_showHighlights = show; }

private:
    static std::u16string folded(const char16_t* id);

    const CWyvNetDoc* m_document = nullptr;
    std::set<std::u16string> m_components;
    std::set<std::u16string> m_subprotocols;
    bool m_showHighlights = false;
};
