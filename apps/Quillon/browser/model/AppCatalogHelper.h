// CAppCatalogHelper and iAppCatalogPages: whether the primary server offers the app catalog, its
// search address, and the "Search" page among the window tabs that shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "kestrel/BaseString.h"

class CHttp;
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

// One per process. With a UI poster installed the status request runs on the helper's own worker
// thread, joined when the helper goes, and its answer comes back through the poster; until then the
// catalog counts as not available. Without one the request runs on the caller's thread. Either way
// connect, header and body together take at most the time limit.
class CAppCatalogHelper {
public:
    static constexpr int kDefaultTimeLimitMs = 5000;
    // Runs a task on the UI thread later.
    using UiPoster = std::function<void(std::function<void()>)>;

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
    // How answers reach the UI thread (empty: the status is asked on the caller's thread).
    static void SetUiPoster(UiPoster poster);
    // The setting that holds the longest a status request may take, in seconds, connect, header and
    // body together; unset, or not a whole number of seconds above 0, it is the default.
    static constexpr const char16_t* kTimeLimitSetting = u"AppCatalogCheckSeconds";
    // The limit the setting gives, in milliseconds.
    static int TimeLimitSetting();
    // A limit for this helper in place of the setting's (0: the setting's again).
    void SetTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }

    // Asks the connection's server whether it offers the catalog, once per connection: network and
    // server failures and a request over the time limit leave the catalog unavailable (traced),
    // never thrown. A shown "Search" page reloads when an answer comes from the worker.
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
    struct Answer {
        bool available = false;
        kestrel::WideString failure;  // empty when the server answered
        bool unknownFailure = false;
    };
    // The answer of the status address within the limit; a stop ends the request at once.
    static Answer AskStatus(const std::shared_ptr<CHttp>& request, const kestrel::WideString& root, int limitMs,
                            std::stop_token stop);
    void ApplyAnswer(const kestrel::WideString& root, const Answer& answer);

    kestrel::WideString m_searchEndpoint;
    // The connection last asked, compared only, never followed: it may be gone. Its root address
    // tells it from a later connection made at the same place.
    CQNServerConnection* m_lastAsked = nullptr;
    kestrel::WideString m_lastAskedRoot;
    int m_timeLimitMs = 0;  // 0: the setting's
    // Which ask an answer belongs to: a later ask makes the earlier answer stale.
    std::uint64_t m_askCount = 0;
    // Posted answers hold it weakly, so that none reaches a helper that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Last: stopped and joined before anything it uses goes.
    std::jthread m_worker;
};
