// CProtocolSearchHelper: one "Find in Protocol" search over one protocol document: the protocol's
// XML turned into the flat search text, each term found in it, and each hit's component marked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"

class CProtocolSearchResults;
class CWyvNetDoc;
namespace kestrel {
struct iProtocolInfo;
}

class CProtocolSearchHelper {
public:
    // Searches the document and marks the matching nodes in every open window. False at once for no
    // document or an empty text; a failure is shown and gives false; with showNotFound a search
    // that found nothing says so. With splitTerms the text is split into terms (quotes group
    // words); otherwise it is one term.
    static bool HighlightMatchingComponents(CWyvNetDoc* document, const char16_t* text, std::int32_t fields, bool& found,
                                            bool showNotFound, bool splitTerms);
    // The history's words, newest first, and the field set last used.
    static void LoadSearchHistory(std::vector<kestrel::WideString>& words, std::int32_t& fields);
    // The root protocol of the document, or null.
    static kestrel::iProtocolInfo* GetDocumentProtocol(CWyvNetDoc* document);

    CProtocolSearchHelper(CWyvNetDoc* document, std::int32_t fields, bool splitTerms);
    CProtocolSearchHelper(const CProtocolSearchHelper&) = delete;
    CProtocolSearchHelper& operator=(const CProtocolSearchHelper&) = delete;
    ~CProtocolSearchHelper();

    // The whole run; false when it failed (GetErrorText says why, when it knows).
    bool Search(const char16_t* text, bool& found);
    // The transformation of the document into the search text; false when there is nothing to
    // search (no document, no fields, no text, no root protocol).
    bool Init(const char16_t* text);
    void SearchKeyword(const kestrel::WideString& term, bool& found);
    // Marks the component of one hit's level path ("1,2,1").
    void HighlightComponent(const std::string& levelText);

    const kestrel::WideString& GetErrorText() const { return m_error; }
    // The transformed text, lower-cased UTF-8.
    const std::string& GetResultText() const { return m_result; }

private:
    void runTerms(const char16_t* text, bool& found);

    CWyvNetDoc* m_document;
    std::int32_t m_fields;
    bool m_splitTerms;
    std::string m_result;
    std::unique_ptr<CProtocolSearchResults> m_results;
    kestrel::WideString m_error{u""};
};
