// CAppCatalogPageWnd: the protocol search page and the link actions it sends.
#include "browser/ui/AppCatalogPageWnd.h"

#include "browser/model/AppCatalogHelper.h"
#include "browser/model/AppCatalogPageRules.h"
#include "connection/model/ComponentDefStruct.h"
#include "document/ui/ProtocolSearchHelper.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Shows the server's catalog page or the program's own substitute, carries searches over page
// loads and runs the actions behind the page's links. LoadPage sets m_searchServer again, and when
// the document is complete the page is told its search service before it gets the waiting search.
// m_pendingSearch is the text waiting for a load, m_lastSearch the text last sent; a reload of the
// server's page copies the second into the first. Link actions arrive through the base class's
// DoLink and report failure by throwing.
constexpr const char16_t* kClass = u"CAppCatalogPageWnd";
// What the page's "SearchString" marks in the opened protocol: every field.
constexpr std::int32_t kHighlightFields = 15;

}  // namespace

CAppCatalogPageWnd::CAppCatalogPageWnd(QWidget* parent) : CBaseHtmlWnd(parent) {}

// The base class asks for this page when GetInitialUrl has returned false, so it is the fallback
// for a server without the catalog.
bool CAppCatalogPageWnd::GetInitialResourceId(int& id) {
    id = appcatalog::kNotAvailablePage;
    return true;
}

bool CAppCatalogPageWnd::GetInitialUrl(kestrel::WideString& url) {
    return kestrel::guarded(kClass, u"GetInitialUrl", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        if (!CAppCatalogHelper::GetInstance().IsAvailable()) {
            return false;
        }
        url = appcatalog::PageAddress(primary->GetRootAddress());
        return true;
    });
}

void CAppCatalogPageWnd::LoadPage() {
    kestrel::guarded(kClass, u"LoadPage", [&] {
        // A newly loaded document knows nothing of what the previous one was told, so
        // SetSearchServer has to run again for it.
        m_searchServer = true;
        kestrel::WideString url;
        if (GetInitialUrl(url)) {
            LoadFromURL(url);
            // The new page gets the last search once it has loaded.
            m_pendingSearch = m_lastSearch;
        } else {
            // The last search is not queued for the program's own page; a search already waiting
            // stays in m_pendingSearch.
            LoadFromResource(appcatalog::kNotAvailablePage);
        }
    });
}

void CAppCatalogPageWnd::SendSearch(const kestrel::WideString& text) {
    // Stored before the script call, whose result is not looked at, so a reload repeats the text
    // even if the page did not take it.
    m_lastSearch = text;
    CallJSScript(kestrel::WideString(appcatalog::kTextSearchFunction), text);
}

void CAppCatalogPageWnd::DoTextSearch(const kestrel::WideString& text) {
    kestrel::guarded(kClass, u"DoTextSearch", [&] {
        // IsLoading is also true while there is no browser yet, so a search asked for that early
        // waits too. If "ab" and then "abc" arrive during one load, the page gets "abc" alone.
        if (IsLoading()) {
            m_pendingSearch = text;
            return;
        }
        SendSearch(text);
    });
}

void CAppCatalogPageWnd::SetSearchServer() {
    kestrel::guarded(kClass, u"SetSearchServer", [&] {
        if (!m_searchServer) {
            return;
        }
        // Cleared before the call, so a second completion notice for the same load sends nothing.
        m_searchServer = false;
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        kestrel::WideString endpoint;
        CAppCatalogHelper::GetInstance().GetRecookiedCatalogEndpoint(endpoint);
        CallJSScript(kestrel::WideString(appcatalog::kSetSearchServerFunction),
                     appcatalog::SearchServerJson(primary->GetRootAddress(), endpoint));
    });
}

void CAppCatalogPageWnd::OnDocumentComplete(const kestrel::WideString& /*url*/) {
    kestrel::guarded(kClass, u"OnDocumentComplete", [&] {
        // Asked once and used for both tests below, so one notice cannot treat the server as
        // missing at first and as available later.
        const bool available = CAppCatalogHelper::GetInstance().IsAvailable();
        if (!available) {
            CallJSScript(kestrel::WideString(appcatalog::kSetNotAvailableFunction), kestrel::WideString(u""));
        } else {
            SetSearchServer();
        }
        // A search asked for while the page loaded goes to it: where the server offers no search,
        // the page keeps the word the user searched for.
        if (!m_pendingSearch.isEmpty()) {
            // The page has loaded: the waiting search goes to it even before the window has
            // heard that the load finished.
            const kestrel::WideString pending = m_pendingSearch;
            // Emptied before sending, so the next completed load does not send the same text
            // again. The copy is needed because SendSearch takes a reference and would otherwise
            // see the emptied member.
            m_pendingSearch = u"";
            // DoTextSearch would not do here: while IsLoading is still true it would put the text
            // back among the waiting.
            SendSearch(pending);
        }
        if (available) {
            LoadPageHelp();
        }
    });
}

bool CAppCatalogPageWnd::OpenByPath(const kestrel::WideString& path, kestrel::Ptr<kestrel::iPropertyCollection>& values,
                                    kestrel::WideString& error) {
    // False comes back only when the item could not be opened; marking the text is an extra that
    // does not change the result.
    const ComponentDefStruct* item = OpenItemByPath(path, error);
    if (item == nullptr) {
        return false;
    }
    kestrel::iProperty* search = values.get() == nullptr ? nullptr : values->find(u"SearchString");
    if (item->isFolder || item->isProtocol || search == nullptr) {
        return true;
    }
    kestrel::WideString text;
    search->getValue().getString(text);
    text = appcatalog::HighlightText(text);
    // This is whichever document is active now, so the lookup has to stay after OpenItemByPath.
    CWyvNetDoc* document = CWyvNetUtils::GetActiveWyvNetDoc();
    // Nothing is marked when HighlightText leaves no text, although the item stays open.
    if (document != nullptr && !text.isEmpty()) {
        bool found = false;
        CProtocolSearchHelper::HighlightMatchingComponents(document, text.c_str(), kHighlightFields, found, false, true);
    }
    return true;
}

bool CAppCatalogPageWnd::ProcessLinkAction(const kestrel::WideString& value) {
    return kestrel::guarded(kClass, u"ProcessLinkAction", [&] {
        if (value.isEmpty()) {
            return true;
        }
        kestrel::WideString action;
        kestrel::WideString target;
        kestrel::Ptr<kestrel::iPropertyCollection> values;
        ParseLinkActionValue(value, action, target, values);
        kestrel::WideString error;
        bool done = false;
        // Action names are compared without regard to case, so "openbypath" works as well.
        if (action.equalsNoCase(u"OpenByPath")) {
            done = OpenByPath(target, values, error);
        } else if (action.equalsNoCase(u"OpenByGuid")) {
            done = OpenItemByGuid(target, error);
        } else if (action.equalsNoCase(u"LocateByPath")) {
            done = LocateItemByPath(target, error);
        } else if (action.equalsNoCase(u"LocateByGuid")) {
            throw kestrel::NotImplementedException(u"LocateItemByGuid");
        } else if (action.equalsNoCase(u"ProtocolSearchHelp")) {
            CAppCatalogHelper::GetInstance().DoProtocolSearchHelp();
            done = true;
        } else {
            kestrel::WideString name;
            name.format(u"Link action %ls in this page", value.c_str());
            throw kestrel::NotImplementedException(name.c_str());
        }
        // A failed action may have put its reason into error. Without one, a failed OpenByGuid
        // gives "Unknown target for action OpenByGuid".
        if (!done) {
            if (error.isEmpty()) {
                error.format(u"Unknown target for action %ls", action.c_str());
            }
            // The text is passed as an argument and not as the format, so a percent sign in a path
            // is not read as a placeholder.
            throw kestrel::Exception(u"%ls", error.c_str());
        }
        return true;
    });
}
