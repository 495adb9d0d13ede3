// The protocol search window offscreen against the stand-in: the server's catalog page told its
// search service and given the searches asked for while it loaded, the program's own page when the
// server has no catalog, and the page's link actions.
#include "browser/ui/AppCatalogPageWnd.h"

#include <filesystem>

#include <QtCore/QDir>

#include "browser/model/AppCatalogHelper.h"
#include "browser/tests/BrowserFixture.h"
#include "connection/model/ServerList.h"
#include "shell/model/QuillonClasses.h"
#include "Farwire2/LocatorSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "kestrel/Class.h"
#include "zqcore/Settings.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"

namespace {

using browsertest::narrow;
using kestrel::WideString;

// The server's catalog page: it keeps what the window calls in a log the test reads.
constexpr const char kCatalogPage[] = R"(<!DOCTYPE html><html><head><title>Catalog</title><script>
var calls = [];
function win_setSearchServer(json) { var s = JSON.parse(json); calls.push('server ' + s.SEARCH_SERVER + ' ' + s.CATALOG_ENDPOINT); }
function win_textSearch(text) { calls.push('search ' + text); document.getElementById('q').value = text; }
</script></head><body><h1>Protocol Search</h1><input id="q" size="40"><p>Results appear here.</p></body></html>)";

// A connection made by its tag as the application makes it, logged on to the stand-in as "u".
kestrel::Ptr<CQNServerConnection> loggedOnConnection(const standin::StandIn& server) {
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> connection(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
    {
        const RemoteLocatorHolder locator(connection.get());
        WideString session;
        WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error)) << narrow(error);
    }
    connection->LoadServerSettings();
    return connection;
}

// A server with one user ("u", "p", session "S-1"), its root the stand-in itself.
standin::Scenario catalogScenario(bool catalog) {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"ROOT", "{self}"}, {"SSLROOT", "{self}"}, {"SERVERVERSION", "9.0"}};
    if (catalog) {
        s.webPages["/catalog/status"] = {200, "text/plain", "Available", {}};
        s.webPages["/appcatalog_dexclient/AppCatalogPage.htm"] = {200, "text/html; charset=utf-8", kCatalogPage, {}};
    }
    return s;
}

// Keeps the pages' loads and the answers of the scripts the test runs.
class TestWnd : public CAppCatalogPageWnd {
public:
    void OnDocumentComplete(const WideString& url) override {
        CAppCatalogPageWnd::OnDocumentComplete(url);
        loaded.push_back(narrow(url));
    }
    bool ProcessLinkAction(const WideString& value) override {
        actions.push_back(narrow(value));
        return CAppCatalogPageWnd::ProcessLinkAction(value);
    }
    bool ProcessJSRetval(const WideString& /*requestId*/, const kestrel::Value* value) override {
        WideString text;
        if (value != nullptr) {
            value->getString(text);
        }
        values.push_back(narrow(text));
        return true;
    }
    bool ProcessJSError(const WideString& /*requestId*/, const WideString& error) override {
        values.push_back("error " + narrow(error));
        return true;
    }
    std::vector<std::string> loaded, values, actions;
};

class AppCatalogWindow : public browsertest::BrowserFixture {
protected:
    // The test run's own settings folder is the test main's.
    explicit AppCatalogWindow(bool catalog = true) : server(catalogScenario(catalog)) {
        std::filesystem::create_directories(zqSettings::GetFolder());
        connection = loggedOnConnection(server);
        CQNServerList::GetInstance().Append(connection.get());
        CAppCatalogHelper::GetInstance().CheckAppCatalogReadiness(connection.get());
        window.resize(640, 400);
    }
    ~AppCatalogWindow() override { CQNServerList::GetInstance().Clear(); }

    bool waitForLoads(std::size_t count) {
        return QTest::qWaitFor([&] { return window.loaded.size() >= count && !window.IsLoading(); }, browsertest::kTimeoutMs);
    }
    // A script's answer as text.
    std::string valueOf(const char16_t* script) {
        const std::size_t before = window.values.size();
        WideString id;
        if (!window.RunJSScript(WideString(script), id)) {
            return "refused";
        }
        if (!QTest::qWaitFor([&] { return window.values.size() > before; }, browsertest::kTimeoutMs)) {
            return "timed out";
        }
        return window.values[before];
    }
    void picture(const char* name) {
        if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
            QTest::qWait(300);
            window.grab().save(QDir(folder).filePath(name));
        }
    }
    std::string root() const { return narrow(connection->GetRootAddress()); }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    TestWnd window;
};

class AppCatalogWindowWithoutCatalog : public AppCatalogWindow {
protected:
    AppCatalogWindowWithoutCatalog() : AppCatalogWindow(false) {}
};

TEST_F(AppCatalogWindow, SearchesAskedForWhileLoadingRunOnceThePageHasLoaded) {
    window.Create(profile, dispatcher);
    window.show();
    window.DoTextSearch(WideString(u"join"));
    window.DoTextSearch(WideString(u"split \"a\""));
    EXPECT_EQ(narrow(window.GetPendingSearch()), "split \"a\"") << "the second search replaces the first";
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(window.loaded.front(), root() + "/appcatalog_dexclient/AppCatalogPage.htm");
    const std::string authority = root().substr(std::string("http://").size());
    const std::string encoded = authority.substr(0, authority.find(':')) + "%3A" + authority.substr(authority.find(':') + 1);
    const std::string told = "server " + root() + " http://" + authority +
                             "/veltrane/recookie?$session=S-1&redir=http%3A%2F%2F" + encoded + "%2Fcatalog%2Fsearch";
    EXPECT_EQ(valueOf(u"calls.join('|')"), told + "|search split \"a\"");
    EXPECT_EQ(narrow(window.GetPendingSearch()), "");

    // Once loaded a search goes to the page at once; a reload tells the page its service again and
    // repeats the last search.
    window.DoTextSearch(WideString(u"merge"));
    EXPECT_EQ(valueOf(u"calls[calls.length - 1]"), "search merge");
    window.LoadPage();
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(valueOf(u"calls.join('|')"), told + "|search merge");
    picture("app-catalog-page.png");
}

TEST_F(AppCatalogWindowWithoutCatalog, TheProgramsPageSaysSearchIsNotAvailable) {
    EXPECT_FALSE(CAppCatalogHelper::GetInstance().IsAvailable());
    WideString url(u"none");
    EXPECT_FALSE(window.GetInitialUrl(url));
    window.Create(profile, dispatcher);
    window.show();
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(valueOf(u"getComputedStyle(document.getElementById('Checking')).display + ' ' + "
                      u"getComputedStyle(document.getElementById('NotAvailable')).display"),
              "none block");
    EXPECT_EQ(valueOf(u"document.getElementById('NotAvailable').firstChild.textContent.trim()"),
              "Protocol Search is not available on this server.");
    // A search keeps its word in the page's box, which searches nothing.
    window.DoTextSearch(WideString(u"join"));
    EXPECT_EQ(narrow(window.GetLastSearch()), "join");
    EXPECT_EQ(valueOf(u"document.getElementById('SearchText').value + ' ' + document.getElementById('SearchText').disabled"),
              "join true");
    // Its help button and link ask for the protocol search help.
    valueOf(u"document.getElementById('HelpButton').click(); document.getElementById('HelpLink').click(); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.actions.size() >= 2; }, browsertest::kTimeoutMs));
    EXPECT_EQ(window.actions, std::vector<std::string>(2, "{\"ACTION\":\"ProtocolSearchHelp\"}"));
    picture("app-catalog-not-available.png");
}

TEST_F(AppCatalogWindow, LinkActionsOpenLocateOrFail) {
    const struct {
        const char16_t* value;
        const char* failure;  // a part of the failure's text; null: handled
    } cases[] = {
        {u"", nullptr},                                             // nothing to do
        {u"{\"ACTION\":\"protocolsearchhelp\"}", nullptr},          // member and action names in any case
        {u"{\"Action\":\"LocateByGuid\",\"Action_Target\":\"{1}\"}", "Interface not supported: LocateItemByGuid"},
        {u"{\"Action\":\"Rename\"}", "Interface not supported: Link action {\"Action\":\"Rename\"} in this page"},
        {u"{\"Action\":\"OpenByPath\",\"Action_Target\":\"Protocols\\\\u\\\\gone\"}",
         "Can not find the item \"Protocols\\u\\gone\" in protocol database"},
        {u"{\"Action\":\"LocateByPath\",\"Action_Target\":\"Protocols\\\\u\\\\gone\"}", "Can not find the item"},
        {u"{\"Action\":\"OpenByGuid\"}", "Unknown target for action OpenByGuid"},
    };
    for (const auto& c : cases) {
        std::string failure;
        try {
            EXPECT_TRUE(window.ProcessLinkAction(WideString(c.value)));
        } catch (const kestrel::Exception& e) {
            failure = narrow(WideString(e.what()));
        }
        if (c.failure == nullptr) {
            EXPECT_EQ(failure, "") << narrow(WideString(c.value));
        } else {
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        }
    }
}

}  // namespace
