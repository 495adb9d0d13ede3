// The app catalog helper against the stand-in: whether the primary server offers the catalog, the
// one status request per connection with the session on it, the search address through the
// re-authentication page, and the "Search" page it shows and searches on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/model/AppCatalogHelper.h"
#include "browser/model/AppCatalogPageRules.h"
#include "browser/model/HtmlUtil.h"
#include "connection/tests/PrimaryServer.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Http.h"
#include "zqcore/Settings.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "core/model/RegistryKeys.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

// Records what the helper asks of the window tabs.
class RecordingPages : public iAppCatalogPages {
public:
    // Answers from a plain flag, so a test can pretend the page is already shown by setting page
    // itself, without a "create" in the record.
    bool HasSearchPage() override { return page; }
    // Sets the flag as well as recording, so HasSearchPage answers true from then on and a second
    // search finds the page in place.
    void CreateSearchPage() override {
        calls.push_back("create");
        page = true;
    }
    void PlaceSearchPageAfterWelcome() override { calls.push_back("place"); }
    // Succeeds only while a page exists; the text is recorded either way, so a search posted too
    // early would still show up in calls.
    bool PostSearch(const kestrel::WideString& text) override {
        calls.push_back("search " + narrow(text.c_str()));
        return page;
    }
    void ReloadSearchPage() override { calls.push_back("reload"); }
    void OpenHelp(int kind, const char16_t* topic) override {
        calls.push_back("help " + std::to_string(kind) + " " + narrow(topic));
    }
    bool page = false;
    std::vector<std::string> calls;
};

// Joins the server fixture with the recorder. The helper keeps its pages pointer statically, so it
// is set for each test and taken back afterwards; otherwise it would point into a destroyed
// fixture.
class AppCatalog : public PrimaryServer {
protected:
    AppCatalog() { CAppCatalogHelper::SetPages(&pages); }
    // A destructor body runs before the members are destroyed, so the helper lets go of pages
    // while it is still alive.
    ~AppCatalog() override { CAppCatalogHelper::SetPages(nullptr); }

    // Sets the answer for the next status requests; a later call replaces the earlier one. The
    // server is already up when tests call this, hence the change under its state lock.
    void setStatus(int status, const std::string& body) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().webPages["/catalog/status"] = {status, "text/plain", body, {}};
    }
    // Gives one entry per status request, in the order of the server's log. The size therefore
    // tells how often the helper asked, and the entries tell with which session.
    std::vector<std::string> statusSessions() const {
        std::vector<std::string> sessions;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.path != "/catalog/status") {
                continue;
            }
            // A request without the header still gets an entry, so it is counted and stands out in
            // a comparison.
            std::string session = "(none)";
            for (const auto& [name, value] : request.headers) {
                if (name == "X-Kestrel-Session") {
                    session = value;
                }
            }
            sessions.push_back(session);
        }
        return sessions;
    }
    std::string root() const { return narrow(connection->GetRootAddress().c_str()); }

    RecordingPages pages;
};

TEST_F(AppCatalog, OnlyTheAnswerAvailableMakesTheCatalogAvailable) {
    const struct {
        int status;
        const char* body;
        bool available;
    } cases[] = {
        {200, "Available", true},       // letter case folded
        {200, "available", true},
        {200, "available\n", false},    // the whole answer must be the word
        {200, "", false},               // an empty answer
        {200, "unavailable", false},
        {500, "available", false},      // an error page
        {404, "available", false},
    };
    for (const auto& c : cases) {
        setStatus(c.status, c.body);
        // A fresh helper for each case: one that has already asked about this connection would
        // keep its first answer and never see the new status.
        CAppCatalogHelper helper;
        helper.CheckAppCatalogReadiness(connection.get());
        EXPECT_EQ(helper.IsAvailable(), c.available) << c.status << " " << c.body;
        // The search address follows availability: the root plus the catalog path when available,
        // otherwise empty rather than an address that leads nowhere.
        EXPECT_EQ(narrow(helper.GetSearchEndpoint().c_str()), c.available ? root() + "/catalog/search" : "");
    }
}

TEST_F(AppCatalog, TheSameConnectionIsAskedOnceWithItsSession) {
    setStatus(200, "available");
    CAppCatalogHelper helper;
    helper.CheckAppCatalogReadiness(connection.get());
    helper.CheckAppCatalogReadiness(connection.get());
    helper.UpdatePane(CAppCatalogHelper::kSessionChanged);  // the primary is the same connection
    // Comparing the whole list checks two things at once: three calls made a single request, and
    // that request carried the session.
    EXPECT_EQ(statusSessions(), std::vector<std::string>{"S-1"});
    EXPECT_TRUE(helper.IsAvailable());
    helper.UpdatePane(4);
    EXPECT_EQ(pages.calls, std::vector<std::string>{}) << "no page to reload, and change 4 does nothing";
    // Only this flag differs from the earlier session change, so the reload depends on a page
    // being shown and not on a new answer from the server.
    pages.page = true;
    helper.UpdatePane(CAppCatalogHelper::kSessionChanged);
    EXPECT_EQ(pages.calls, std::vector<std::string>{"reload"});
}

TEST_F(AppCatalog, AnUnreachableServerLeavesTheCatalogUnavailable) {
    server.inject(standin::Fault::of(standin::Fault::Kind::drop).on("/catalog/status"));
    CAppCatalogHelper helper;
    EXPECT_NO_THROW(helper.CheckAppCatalogReadiness(connection.get()));
    EXPECT_FALSE(helper.IsAvailable());
    // Starts with text so that the empty result proves the helper cleared it, not merely left it
    // alone.
    kestrel::WideString endpoint(u"old");
    helper.GetRecookiedCatalogEndpoint(endpoint);
    EXPECT_EQ(narrow(endpoint.c_str()), "");
    // Not asked again for the same connection, even though the server is back.
    setStatus(200, "available");
    // A failed request counts as the one check of this connection, just as an answered one does.
    helper.CheckAppCatalogReadiness(connection.get());
    EXPECT_FALSE(helper.IsAvailable());
}

TEST_F(AppCatalog, TheSearchAddressGoesThroughTheReauthenticationPage) {
    setStatus(200, "available");
    // Empties the log first, so the lines examined below come from this test's calls alone.
    kestrel::test::clearErrorLog();
    CAppCatalogHelper helper;
    helper.CheckAppCatalogReadiness(connection.get());
    kestrel::WideString endpoint;
    helper.GetRecookiedCatalogEndpoint(endpoint);
    helper.RunAppCatalogSearch(kestrel::WideString(u"join"));
    // The address carries the session: it is handed to the page, never written to the log.
    for (const std::string& line : kestrel::test::errorLogLines()) {
        EXPECT_EQ(line.find("recookie"), std::string::npos) << line;
        EXPECT_EQ(line.find("S-1"), std::string::npos) << line;
    }
    const std::string host = root().substr(std::string("http://").size());
    const std::string encodedHost = host.substr(0, host.find(':')) + "%3A" + host.substr(host.find(':') + 1);
    EXPECT_EQ(narrow(endpoint.c_str()), "http://" + host + "/veltrane/recookie?$session=S-1&redir=http%3A%2F%2F" +
                                            encodedHost + "%2Fcatalog%2Fsearch");
    // Once the connection has left the server list, no session is handed out for it.
    CQNServerList::GetInstance().Clear();
    // endpoint still holds the full address from the first call, so the check below also shows
    // that an old session address is wiped.
    helper.GetRecookiedCatalogEndpoint(endpoint);
    EXPECT_EQ(narrow(endpoint.c_str()), "");
}

// No readiness check is made here, so a search is posted whether or not the catalog is known to be
// available. The page is created once, but placed again before each search.
TEST_F(AppCatalog, ASearchMakesTheSearchPageAfterTheWelcomePageAndPostsTheText) {
    CAppCatalogHelper helper;
    helper.RunAppCatalogSearch(kestrel::WideString(u"join"));
    helper.RunAppCatalogSearch(kestrel::WideString(u"split"));
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"create", "place", "search join", "place", "search split"}));
}

TEST_F(AppCatalog, TheHelpNeedsTheServersHelpVersion) {
    CAppCatalogHelper helper;
    setVersions({{"veltrane/docs", "8.8"}}, {});
    helper.DoProtocolSearchHelp();
    EXPECT_EQ(pages.calls, std::vector<std::string>{});
    EXPECT_EQ(messages.shown.size(), 1u) << "the user is told the help is too old";
    // The same helper is used again, so the version must be looked up at each call: a remembered
    // refusal would fail here.
    setVersions({{"veltrane/docs", "8.9.1"}}, {});
    helper.DoProtocolSearchHelp();
    EXPECT_EQ(pages.calls, std::vector<std::string>{"help 2 user\\ui\\protocol_search.htm"});
}

TEST_F(AppCatalog, TheSessionHeaderIsReplacedNotAdded) {
    setStatus(200, "available");
    CHttp request;
    // The stale header is spelled in lower case on purpose: header names ignore case, so replacing
    // it has to match "x-kestrel-session" with "X-Kestrel-Session".
    request.AddExtraHeader("x-kestrel-session", "stale");
    request.AddExtraHeader("Accept", "text/plain");
    // Without a connection there is no session to set, and the null result says so; otherwise the
    // connection used is returned.
    EXPECT_EQ(CHtmlUtil::SetSessionIDInHeader(request, nullptr), nullptr);
    EXPECT_EQ(CHtmlUtil::SetSessionIDInHeader(request, connection.get()), connection.get());
    const std::u16string address = server.wideUrl("/catalog/status");
    ASSERT_TRUE(request.Open(address.c_str()));
    request.Close();
    const std::vector<standin::HttpRequest> log = server.requests();
    std::vector<std::string> headers;
    // The last request in the log is the one just opened; earlier entries may belong to the
    // fixture's own logon.
    for (const auto& [name, value] : log.back().headers) {
        // Collects both spellings, so a stale header left beside the new one would appear as a
        // third entry and fail the comparison.
        if (name == "Accept" || name == "X-Kestrel-Session" || name == "x-kestrel-session") {
            headers.push_back(name + ": " + value);
        }
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Accept: text/plain", "X-Kestrel-Session: S-1"}));
}

// The UI thread as the helper sees it: posted tasks wait here until the test, standing for the UI
// thread's event loop, runs them.
class PostedTasks {
public:
    // The poster captures this and may be called from the helper's worker thread, so the queue is
    // locked. A PostedTasks must be declared before the helper that posts to it, so that it is
    // destroyed after it.
    PostedTasks() {
        CAppCatalogHelper::SetUiPoster([this](std::function<void()> task) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_tasks.push_back(std::move(task));
        });
    }
    ~PostedTasks() { CAppCatalogHelper::SetUiPoster(nullptr); }
    // Waits (generously) for one posted task and runs it here; false when none came.
    bool runOne() {
        // At most 1000 rounds of 20 ms, about 20 seconds, and it returns as soon as a task has
        // run.
        for (int i = 0; i < 1000; ++i) {
            std::function<void()> task;
            {
                // The lock covers only taking the task out. Running it under the lock would
                // deadlock if the task posted another, since std::mutex is not recursive.
                std::lock_guard<std::mutex> guard(m_lock);
                if (!m_tasks.empty()) {
                    task = std::move(m_tasks.front());
                    m_tasks.erase(m_tasks.begin());
                }
            }
            // An empty function means the queue held nothing in this round.
            if (task) {
                task();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool empty() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_tasks.empty();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_tasks;
};

TEST_F(AppCatalog, WithAUiPosterTheAnswerArrivesLaterAndTheShownPageReloads) {
    const struct {
        const char* what;
        bool held;
        bool available;
    } cases[] = {
        {"answered within the limit", false, true},
        {"held past the limit", true, false},
    };
    for (const auto& c : cases) {
        setStatus(200, "available");
        if (c.held) {
            server.inject(standin::Fault::of(standin::Fault::Kind::silent).on("/catalog/status"));
        }
        PostedTasks ui;
        // The server's log grows from case to case, so requests are counted from here: 0 to 1 in
        // the first case, 1 to 2 in the second.
        const std::size_t asked = statusSessions().size();
        pages.calls.clear();
        pages.page = true;
        CAppCatalogHelper helper;
        // In milliseconds: long enough for the prompt answer, and far below the time runOne waits,
        // so the held request ends by its limit first.
        helper.SetTimeLimit(300);
        helper.CheckAppCatalogReadiness(connection.get());
        // The caller is back before any answer has been applied: until then nothing is available.
        EXPECT_FALSE(helper.IsAvailable()) << c.what;
        // No race with the worker: its answer takes effect only inside a posted task, and runOne
        // below is what runs those.
        EXPECT_TRUE(pages.calls.empty()) << c.what;
        ASSERT_TRUE(ui.runOne()) << c.what << ": the worker posts its answer, also when the limit ends it";
        EXPECT_EQ(helper.IsAvailable(), c.available) << c.what;
        // The page is reloaded for a negative result too, so it does not stay as it was before the
        // check ended.
        EXPECT_EQ(pages.calls, std::vector<std::string>{"reload"}) << c.what;
        EXPECT_EQ(statusSessions().size(), asked + 1) << c.what;
    }
}

TEST_F(AppCatalog, AHelperThatGoesStopsItsRequestAndTakesNoLateAnswer) {
    server.inject(standin::Fault::of(standin::Fault::Kind::silent).on("/catalog/status"));
    PostedTasks ui;
    {
        CAppCatalogHelper helper;  // the limit is far off: only the helper's end stops the request
        helper.SetTimeLimit(60000);
        helper.CheckAppCatalogReadiness(connection.get());
    }
    // The helper is gone by now but ui still accepts tasks, so an answer posted during the
    // helper's destruction would be found in the queue.
    EXPECT_TRUE(ui.empty()) << "a stopped worker posts nothing";
}

// The user's "Options" setting of the check's limit, set to the value given (none: removed).
void setCheckSeconds(const zqSettingValue* value) {
    const std::u16string options(CQNRegistryKeys::GetInstance().GetSectionKey(u"Options").c_str());
    // The lambda captures by reference and its result, from either the set or the removal, goes
    // back to Update.
    zqSettings::Update([&](zqSettingsData& data) {
        return value != nullptr ? data.set(options, CAppCatalogHelper::kTimeLimitSetting, *value)
                                : data.removeValue(options, CAppCatalogHelper::kTimeLimitSetting);
    });
}

TEST(AppCatalogTimeLimit, TheSettingGivesWholeSecondsAboveZeroElseFiveSeconds) {
    kestrel::test::TempFolder home;  // the user's own settings are not touched
    // Declared after the folder and so destroyed before it: the variable does not outlast the
    // folder it names.
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
    const zqSettingValue two = zqSettingValue::ofInt32(2);
    const zqSettingValue zero = zqSettingValue::ofInt32(0);
    const zqSettingValue negative = zqSettingValue::ofInt32(-3);
    // Text is not converted, even when it reads as a number: "7" gives the default 5000 ms, not
    // 7000.
    const zqSettingValue text = zqSettingValue::ofText(u"7");
    // Ten billion seconds would be 10^13 ms, far beyond a 32-bit int. The limit is capped at one
    // hour, 3,600,000 ms, instead of overflowing.
    const zqSettingValue huge = zqSettingValue::ofInt64(10'000'000'000LL);
    const struct {
        const char* what;
        const zqSettingValue* value;
        int limitMs;
    } cases[] = {
        {"unset", nullptr, 5000}, {"2", &two, 2000},        {"0", &zero, 5000},
        {"-3", &negative, 5000},  {"text", &text, 5000},     {"past an hour", &huge, 3600 * 1000},
    };
    for (const auto& c : cases) {
        setCheckSeconds(c.value);
        EXPECT_EQ(CAppCatalogHelper::TimeLimitSetting(), c.limitMs) << c.what;
    }
}

TEST(AppCatalogWithoutServer, NoServerListedAsksNobodyAndThrowsNothing) {
    CQNServerList::GetInstance().Clear();
    // The shared instance outlives single tests while the helper below is new; both must cope with
    // an empty server list.
    EXPECT_NO_THROW(CAppCatalogHelper::GetInstance().UpdatePane(CAppCatalogHelper::kSessionChanged));
    EXPECT_FALSE(CAppCatalogHelper::GetInstance().IsAvailable());
    CAppCatalogHelper helper;
    EXPECT_NO_THROW(helper.UpdatePane(CAppCatalogHelper::kSessionChanged));
    EXPECT_FALSE(helper.IsAvailable());
}

TEST(AppCatalogPageTexts, TheSearchServerAndTheHighlightText) {
    EXPECT_EQ(narrow(appcatalog::PageAddress(kestrel::WideString(u"http://h:1")).c_str()),
              "http://h:1/appcatalog_dexclient/AppCatalogPage.htm");
    // The quote in x?a="b must arrive as \" in the JSON; unescaped it would end the string early
    // and the page could not parse the text.
    EXPECT_EQ(narrow(appcatalog::SearchServerJson(kestrel::WideString(u"http://h:1"), kestrel::WideString(u"http://h:1/x?a=\"b")).c_str()),
              "{\"SEARCH_SERVER\":\"http://h:1\", \"CATALOG_ENDPOINT\":\"http://h:1/x?a=\\\"b\"}")
        << "a quote in an address stays inside its text";
    // The first case runs in two steps: uses:&quot;Join&quot; x becomes uses:"Join" x, then "Join"
    // x. In the other order the prefix would stand before an ampersand, not a quote, and would
    // stay.
    const struct {
        const char16_t* link;
        const char* expected;
    } cases[] = {
        {u"uses:&quot;Join&quot; x", "\"Join\" x"},   // the entity first, then "uses:" before the quote
        {u"uses: &quot;Join&quot;", "uses: \"Join\""},  // not directly before a quote
        {u"USES:&quot;a&quot;", "USES:\"a\""},         // exact case
        {u"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(appcatalog::HighlightText(kestrel::WideString(c.link)).c_str()), c.expected) << narrow(c.link);
    }
}

}  // namespace
}  // namespace QuillonConnectionTest
