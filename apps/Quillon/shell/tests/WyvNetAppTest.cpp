// The application object over the server list: the further servers connected on its worker and told
// to the server explorer pane through the UI dispatcher, the worker joined at its end, the recent
// protocols' menu commands, and a connection's new session reaching the browser's cookies.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "connection/model/ConnectionUi.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "frame/ui/MainFrame.h"
#include "shell/model/QuillonClasses.h"
#include "shell/ui/RecentProtocolList.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/ServerLoginMonitor.h"
#include "StandIn/StandIn.h"
#include "shell/ui/WyvNetApp.h"
#include "editors/ui/ScriptWords.h"
#include "grids/model/CalculablePropertyCache.h"
#include "shell/model/IntellisenseLists.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "webview/BrowserProfile.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

constexpr int kAppWaitMs = 10000;

// Both servers of the fixture are built from this scenario, so user u with password p can log on
// to either. rememberFurtherServers relies on that when it saves the same credentials for the
// second server.
standin::Scenario appServer() {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}, {"pkgEditor", {}}};
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}, {"IMPERSONATE", "true"}};
    s.methods = "1;ListMethods;GetEndpoint";
    s.designer.reauthCookies = {"VLTSESSION={session}; Path=/"};
    return s;
}

// Bind comes before newInstance because the class is asked for by its registered name. The
// connection gets its endpoint here, but this helper neither logs it on nor puts it into the
// server list.
kestrel::Ptr<CQNServerConnection> newConnection(const std::u16string& endpoint) {
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> connection(
        static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    connection->Initialize(endpoint.c_str());
    return connection;
}

// The application on the designer's main key made anew, with a logged-on primary server in the list.
class ApplicationServers : public testing::Test {
protected:
    // The profile key is deleted before the log-on, so endpoints and users remembered by an
    // earlier test cannot add servers to this one. On a first run the root key may not open; there
    // is then nothing to delete and the set-up goes on.
    ApplicationServers() : primaryServer(appServer()), second(appServer()) {
        std::filesystem::create_directories(zqSettings::GetFolder());
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        if (registry.Open(CQNRegistryKeys::GetInstance().GetRoot().c_str(), zqRegistry::AccessAll)) {
            registry.DeleteKey(CQNRegistryKeys::GetInstance().GetProfileName().c_str());
        }
        primary = shelltest::logOnPrimary(primaryServer);
    }
    ~ApplicationServers() override { CQNServerList::GetInstance().Clear(); }

    // Writes what a user's earlier session would have left: the endpoints, separated by
    // semicolons, and a saved log-on for the second server. It must run before
    // LoadAdditionalServers. The fatal assertions need a void function, and a failing one leaves
    // only this helper, not the calling test.
    void rememberFurtherServers(const std::u16string& endpoints) {
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        ASSERT_TRUE(registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll));
        ASSERT_TRUE(registry.SetValue(VLT_AdditionalServerEndpoints, endpoints.c_str()));
        // This connection serves only to work out the host-and-port key, so that the credentials
        // are saved under the same key a real connection to that endpoint yields.
        const kestrel::Ptr<CQNServerConnection> probe = newConnection(second.wideUrl("/veltrane/locator"));
        kestrel::WideString key;
        probe->GetServerHostAndPort(key);
        CQNServerLoginMonitor::CreateUserInfoRegistry(key.c_str());
        CQNServerLoginMonitor::SaveUserInfoRegistry(key.c_str(), u"u", u"p", u"");
    }
    // Has the same path as a real endpoint but lies on a port that refuses connections, so its
    // list entry is expected to end as StateNotReachable.
    std::u16string deadEndpoint() const { return refusing.wideUrl("/veltrane/locator"); }
    const standin::RefusingPort refusing;
    std::size_t requestsTo(const standin::StandIn& server, const std::string& path) const {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            // The comparison adds 1 for an exact match and 0 otherwise; a longer path with the
            // same beginning is not counted.
            count += request.path == path;
        }
        return count;
    }

    standin::StandIn primaryServer;
    standin::StandIn second;
    kestrel::Ptr<CQNServerConnection> primary;
};

TEST_F(ApplicationServers, TheFurtherServersAreToldToTheServerExplorerPaneThroughTheDispatcher) {
    rememberFurtherServers(second.wideUrl("/veltrane/locator") + u";" + deadEndpoint());
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    QObject pane;
    std::vector<std::vector<std::int32_t>> told;  // the further entries' states at each post
    const appframe::UiDispatcher::Target target =
        application.dispatcher().onPost<CWyvNetApp::ServerListChanged>(&pane, [&](CWyvNetApp::ServerListChanged&) {
            std::vector<std::int32_t> states;
            // Starts at 1 because entry 0 is the primary server, which was logged on before the
            // worker began.
            for (std::uint32_t i = 1; i < CQNServerList::GetInstance().GetCount(); ++i) {
                states.push_back(CQNServerList::GetInstance().GetServerConnection(static_cast<int>(i))->GetState());
            }
            told.push_back(states);
        });
    application.SetServerExplorerPane(target);
    application.LoadAdditionalServers();
    application.WaitForAdditionalServers();
    // The size must be exactly 3 when the condition is read, since a fourth post would make it
    // false again and let the wait run out. Only the last snapshot is compared, as the earlier
    // ones depend on how far the worker had come when the pane was called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 3; }, kAppWaitMs));

    // Each post arrives after the worker's step it follows: the pane reads the list as it is then.
    EXPECT_EQ(told[2], (std::vector<std::int32_t>{CQNServerConnection::StateLoggedOn,
                                                  CQNServerConnection::StateNotReachable}))
        << appframe::toQString(CQNServerList::GetInstance().GetServerConnection(1)->GetLastError()).toStdString();
}

TEST_F(ApplicationServers, WithoutTheServerExplorerPaneNoFurtherServerIsAdded) {
    rememberFurtherServers(second.wideUrl("/veltrane/locator"));
    // No pane target is set here, although an endpoint is remembered and its server would accept
    // the log-on. The count of 1 is therefore the primary alone.
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.LoadAdditionalServers();
    application.WaitForAdditionalServers();
    EXPECT_EQ(CQNServerList::GetInstance().GetCount(), 1u);
}

TEST_F(ApplicationServers, TheApplicationJoinsTheWorkerBeforeItGoes) {
    rememberFurtherServers(second.wideUrl("/veltrane/locator") + u";" + deadEndpoint());
    QObject pane;
    // The counter and the pane live outside the inner block, so they outlast the application and a
    // late post would still be counted.
    int posts = 0;
    {
        CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
        application.SetServerExplorerPane(application.dispatcher().onPost<CWyvNetApp::ServerListChanged>(
            &pane, [&](CWyvNetApp::ServerListChanged&) { ++posts; }));
        // There is no explicit wait after this. The application is destroyed at the end of the
        // block while the worker may still be connecting, which leaves the join to its destructor.
        application.LoadAdditionalServers();
    }
    // Gone with the application: the list is whole and nothing posts any more.
    EXPECT_GE(CQNServerList::GetInstance().GetCount(), 1u);
    // Even with a time of 0 this processes pending events once, so a post that had survived the
    // application would reach the handler before the check.
    QTest::qWait(0);
    EXPECT_EQ(posts, 0) << "posts queued for a dispatcher that has gone are dropped";
}

TEST_F(ApplicationServers, TheRecentProtocolCommandsOpenTheirEntries) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    application.AddMRU(u"C:\\Data\\A.xml");
    ASSERT_EQ(application.GetRecentFileList().GetSize(), CRecentProtocolList::Size);

    // No explorer finds it yet: the entry is named and stays.
    appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok}};
    // The first command stands for entry 0, the path just added. The prepared OK has to exist
    // before the command runs, because the message box is modal and would otherwise wait for a
    // user.
    EXPECT_TRUE(application.GetMainFrame()->GetCommands().execute(appframe::RecentFileList::FirstRecentFileCommand));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to find \"C:\\Data\\A.xml\" in the Database");
    EXPECT_EQ(appframe::toQString(application.GetRecentFileList()[0]).toStdString(), "C:\\Data\\A.xml");
    application.shutDown();
}

TEST_F(ApplicationServers, TheMainWindowIsToldWhenTheAutomaticParametersAreReady) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    int ready = 0;
    // The handler is registered before the first look-up, since that look-up starts the loader and
    // its post could otherwise be missed.
    application.dispatcher().onPost<CWyvNetApp::AutoParamsReady>(application.GetMainFrame(),
                                                                 [&](CWyvNetApp::AutoParamsReady&) { ++ready; });
    kestrel::Ptr<kestrel::iParameter> parameter;
    // The return value tells whether the parameters are loaded, not whether the name exists. False
    // here means not yet; true with a null parameter further down means loaded, but no such name.
    EXPECT_FALSE(application.GetAutoParam(u"Site", parameter)) << "the first look-up starts the loader";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, kAppWaitMs));
    // The server declares none: loaded, with nothing in it.
    EXPECT_TRUE(application.GetAutoParam(u"Site", parameter));
    EXPECT_EQ(parameter.get(), nullptr);
    application.shutDown();
}

TEST_F(ApplicationServers, ANewSessionOfAConnectionReachesTheBrowsersCookies) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    webview::BrowserProfile profile;
    application.SetBrowserProfile(&profile);
    // A connection's session key changed: the main window is told, and the cookies are asked for.
    iConnectionUi::Get()->UpdateBrowserCookies();
    // The refresh request carries a query after this path, so the exact match relies on
    // request.path holding the path alone. Expecting 1 also catches a refresh that is sent twice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo(primaryServer, "/veltrane/recookie") == 1; }, kAppWaitMs));
    // The profile is declared after the application and is therefore destroyed first. Taking it
    // back here keeps the application from holding a pointer to a profile that has gone.
    application.SetBrowserProfile(nullptr);
    application.shutDown();
}

}  // namespace

// The script editors' words follow the primary server: after a change of primary the calculable
// properties and the KestrelScript lists are read from the new one, and they go with the list.
TEST_F(ApplicationServers, TheScriptEditorsWordsFollowThePrimaryServer) {
    // Each server gets a different property name, so the name found in the cache shows which
    // server was read. The change is made under the server's lock because the servers are already
    // running, and before start so that the first read sees it.
    for (auto [server, name] : {std::pair{&primaryServer, "Width"}, std::pair{&second, "Depth"}}) {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().database.calculableCategories = {{"Size", {name}}};
    }
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    CCalculablePropertyCache& cache = CCalculablePropertyCache::GetApplicationCache();
    ASSERT_NE(scriptwords::Lists(), nullptr);
    EXPECT_STREQ(cache.GetPropertyNames().c_str(), "Width");
    // Builds the lists once from the first server, so that the later call has to notice the change
    // of primary rather than merely load for the first time.
    scriptwords::Lists()->BuildExpressionIntel();

    const kestrel::Ptr<CQNServerConnection> other = shelltest::logOnPrimary(second);
    CQNServerList::GetInstance().SetPrimaryServer(other.get(), false);
    EXPECT_STREQ(cache.GetPropertyNames().c_str(), "Depth") << "the new primary's names";
    // Counted after GetPropertyNames, which may itself read from this path, so that the increase
    // can come only from BuildExpressionIntel.
    const std::size_t before = requestsTo(second, "/vlt/xmldb");
    scriptwords::Lists()->BuildExpressionIntel();
    EXPECT_GT(requestsTo(second, "/vlt/xmldb"), before) << "the KestrelScript lists are read from the new primary";

    application.shutDown();
    EXPECT_EQ(scriptwords::Lists(), nullptr);
    EXPECT_FALSE(cache.IsLoaded()) << "no server's names are kept once the list has gone";
}
