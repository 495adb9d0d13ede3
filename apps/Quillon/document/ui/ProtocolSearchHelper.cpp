// CProtocolSearchHelper: "Find in Protocol" over one document.
#include "document/ui/ProtocolSearchHelper.h"

#include <QtCore/QFile>

#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/ProtocolSearchHistory.h"
#include "document/ui/ProtocolSearchResults.h"
#include "document/model/ProtocolSearchText.h"
#include "document/model/ProtocolSearchTransform.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "appframe/Document.h"

namespace {

constexpr const char16_t* kSearchHelperClass = u"CProtocolSearchHelper";
constexpr const char* kSearchSheet = ":/quillon/REGISTRY/625.xsl";

void showSearchMessage(const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information);
    box.exec();
}

std::string searchUtf8(const kestrel::WideString& text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(text, narrow);
    return std::string(narrow.c_str() != nullptr ? narrow.c_str() : "");
}

std::string loadSearchSheet() {
    QFile sheet(QString::fromLatin1(kSearchSheet));
    if (!sheet.open(QIODevice::ReadOnly)) {
        throw kestrel::Exception(u"Failed to parse predefined style sheet");
    }
    return sheet.readAll().toStdString();
}

// The view stops drawing for the run and draws once at its end, whatever happens.
class SuspendedDrawing {
public:
    explicit SuspendedDrawing(QWidget* view) : m_view(view) {
        if (m_view != nullptr) {
            m_view->setUpdatesEnabled(false);
        }
    }
    ~SuspendedDrawing() {
        if (m_view != nullptr) {
            m_view->setUpdatesEnabled(true);
            m_view->update();
        }
    }
    SuspendedDrawing(const SuspendedDrawing&) = delete;
    SuspendedDrawing& operator=(const SuspendedDrawing&) = delete;

private:
    QWidget* m_view;
};

}  // namespace

CProtocolSearchHelper::CProtocolSearchHelper(CWyvNetDoc* document, std::int32_t fields, bool splitTerms)
    : m_document(document), m_fields(fields), m_splitTerms(splitTerms) {}

CProtocolSearchHelper::~CProtocolSearchHelper() = default;

bool CProtocolSearchHelper::HighlightMatchingComponents(CWyvNetDoc* document, const char16_t* text, std::int32_t fields,
                                                        bool& found, bool showNotFound, bool splitTerms) {
    found = false;
    if (document == nullptr || text == nullptr || text[0] == 0) {
        return false;
    }
    const appframe::WaitCursor wait;
    CProtocolSearchHelper search(document, fields, splitTerms);
    if (search.Search(text, found)) {
        if (!found && showNotFound) {
            kestrel::WideString message;
            message.format(u"Unable to find %ls!", text);
            showSearchMessage(message);
        }
        return true;
    }
    kestrel::WideString message = search.GetErrorText();
    if (message.isEmpty()) {
        message.format(u"Search for \"%ls\" failed with unknown reason!", text);
    }
    showSearchMessage(message);
    return false;
}

void CProtocolSearchHelper::LoadSearchHistory(std::vector<kestrel::WideString>& words, std::int32_t& fields) {
    const CProtocolSearchHistory& history = CProtocolSearchHistory::GetInstance();
    words = history.GetWords();
    fields = history.GetSearchFields();
}

kestrel::iProtocolInfo* CProtocolSearchHelper::GetDocumentProtocol(CWyvNetDoc* document) {
    CProtocolNode* root = document != nullptr ? document->GetRootNode() : nullptr;
    return root != nullptr ? root->GetProtocolInfo() : nullptr;
}

bool CProtocolSearchHelper::Init(const char16_t* text) {
    return kestrel::guarded(kSearchHelperClass, u"Init", [&] {
        if (m_document == nullptr || m_fields == 0 || text == nullptr || text[0] == 0) {
            return false;
        }
        m_document->UpdateProtocol();
        m_error = u"";
        CProtocolNode* root = m_document->GetRootNode();
        if (root == nullptr) {
            return false;
        }
        kestrel::Array<unsigned char> bytes;
        CLinkNode::XMLOptions options;
        options.purpose = 6;
        options.format = 1;
        root->ConstructComponentXML(bytes, options, false);
        const std::string xml = bytes.getSize() > 0 ? std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize())
                                                    : std::string();
        m_result = docsearch::LowerAscii(docsearch::TransformForSearch(docsearch::ConstructSearchKeys(xml, m_fields),
                                                                       loadSearchSheet()));
        return true;
    });
}

bool CProtocolSearchHelper::Search(const char16_t* text, bool& found) {
    return kestrel::guarded(kSearchHelperClass, u"Search", [&] {
        found = false;
        bool ready = false;
        try {
            ready = Init(text);
        } catch (kestrel::Exception& e) {
            m_error = e.what() != nullptr ? e.what() : u"";
            return false;
        }
        if (!ready) {
            return false;
        }
        const SuspendedDrawing drawing(m_document->GetViewWidget());
        try {
            runTerms(text, found);
        } catch (kestrel::Exception& e) {
            m_error = e.what() != nullptr ? e.what() : u"";
        } catch (...) {
            m_error = u"Search process didn't complete successfully";
        }
        return m_error.isEmpty();
    });
}

void CProtocolSearchHelper::runTerms(const char16_t* text, bool& found) {
    const kestrel::WideString prepared = docsearch::PrepareSearchText(text);
    CProtocolSearchResults::ClearAllSearchResults();
    CProtocolSearchResults::UpdateSearchHighlights(m_document->documentTemplate(), false);
    m_results = std::make_unique<CProtocolSearchResults>(m_document);
    std::vector<kestrel::WideString> terms;
    if (m_splitTerms) {
        docsearch::BuildQueryTree(prepared.c_str(), terms);
    } else if (!prepared.isEmpty()) {
        terms.push_back(prepared);
    }
    CProtocolSearchHistory& history = CProtocolSearchHistory::GetInstance();
    history.SetSearchFields(m_fields);
    for (const kestrel::WideString& term : terms) {
        SearchKeyword(term, found);
        history.AddSearchWord(term.c_str());
    }
    if (m_results->HasMatchingComponents()) {
        m_results->SetShowHighlights(true);
        CProtocolSearchResults::UpdateSearchHighlights(m_document->documentTemplate(), true);
    }
}

void CProtocolSearchHelper::SearchKeyword(const kestrel::WideString& term, bool& found) {
    kestrel::guarded(kSearchHelperClass, u"SearchKeyword", [&] {
        for (const std::string& level : docsearch::FindHitLevels(m_result, searchUtf8(term))) {
            found = true;
            HighlightComponent(level);
        }
    });
}

void CProtocolSearchHelper::HighlightComponent(const std::string& levelText) {
    kestrel::guarded(kSearchHelperClass, u"HighlightComponent", [&] {
        const std::vector<std::int32_t> indices = docsearch::AdjustLevelPath(levelText);
        if (m_results == nullptr) {
            m_results = std::make_unique<CProtocolSearchResults>(m_document);
        }
        m_results->AddMatch(GetDocumentProtocol(m_document), indices);
    });
}
