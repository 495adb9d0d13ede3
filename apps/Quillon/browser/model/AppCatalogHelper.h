// CAppCatalogHelper and iAppCatalogPages: whether the primary server offers the app catalog, its
// search address, and the "Search" page among the window tabs that shows it.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;

// What the helper asks of the window tabs and the application; the designer's widgets implement it
// on the UI thread, tests fake it.
class iAppCatalogPages {
public:
    virtual ~iAppCatalogPages() = default;
    virtual bool HasSearchPage() = 0;
    // A new "Search" page document, visible.
    virtual void CreateSearchPage() = 0;
    // Moves the "Search" page right after the "Welcome" page and activates it.
    virtual void PlaceSearchPageAfterWelcome() = 0;
    // Hands the search text to the page's view, which runs it later on the UI thread; false
    // without a page.
    virtual bool PostSearch(const kestrel::WideString& text) = 0;
    // The page loads its address again (nothing without a page).
    virtual void ReloadSearchPage() = 0;
    // The help page of the kind.
    virtual void OpenHelp(int kind, const char16_t* topic) = 0;
};

// One per process. The status request is made synchronously on the UI thread.
class CAppCatalogHelper {
public:
    static constexpr const char16_t* kStatusAddress = u"%ls/catalog/status";
    static constexpr const char16_t* kSearchAddress = u"%ls/catalog/search";
    static constexpr const char16_t* kAvailable = u"available";
    static constexpr const char16_t* kHelpTopic = u"user\\ui\\protocol_search.htm";
    static constexpr const char16_t* kHelpVersion = u"8.9";
    static constexpr int kHelpKind = 2;
    // The change of session after which the primary server is asked again.
    static constexpr int kSessionChanged = 3;

    // The helper; the primary server is asked on the first use that finds one listed (before
    // that the catalog is not available).
    static CAppCatalogHelper& GetInstance();

    CAppCatalogHelper() = default;
    CAppCatalogHelper(const CAppCatalogHelper&) = delete;
    CAppCatalogHelper& operator=(const CAppCatalogHelper&) = delete;
    virtual ~CAppCatalogHelper();

    // The pages the helper shows (null: the page operations do nothing); they outlive their use.
    static void SetPages(iAppCatalogPages* pages);

    // Asks the connection's server whether it offers the catalog, once per connection: network and
    // server failures leave the catalog unavailable (traced), never thrown.
    void CheckAppCatalogReadiness(CQNServerConnection* connection);
    // Change code 3: the primary server is asked (when it is another one) and a shown page reloads;
    // nothing with no server listed.
    void UpdatePane(int change);
    // The search address through the server's re-authentication page with the session of the
    // connection last asked; empty when the catalog is not available.
    void GetRecookiedCatalogEndpoint(kestrel::WideString& endpoint);
    bool ShowAppCatalog();
    void RunAppCatalogSearch(const kestrel::WideString& text);
    void DoProtocolSearchHelp();

    bool IsAvailable() const { return !m_searchEndpoint.isEmpty(); }
    const kestrel::WideString& GetSearchEndpoint() const { return m_searchEndpoint; }

private:
    bool IsLastAsked(CQNServerConnection* connection) const;
    CQNServerConnection* FindLastAsked() const;
    // The answer of the status address: "available" or not; failures pass on.
    static bool AskStatus(CQNServerConnection& connection, const kestrel::WideString& root);

    kestrel::WideString m_searchEndpoint;
    // The connection last asked, compared only, never followed: it may be gone. Its root address
    // tells it from a later connection made at the same place.
    CQNServerConnection* m_lastAsked = nullptr;
    kestrel::WideString m_lastAskedRoot;
};
