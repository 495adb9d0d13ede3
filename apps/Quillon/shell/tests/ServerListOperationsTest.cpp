// The server list's operations on stand-ins and a dead endpoint: adding (already connected, a
// placeholder replaced, the dialog's outcomes), connecting placeholders, removing and disconnecting
// further servers, what is remembered in the settings store, and the look-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/tests/ScriptedConnectionUi.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Constants.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Registry.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::raised;
using kestrel::test::widen;

// A server that asks for a log-on: user "u", password "p".
standin::Scenario listScenario() {
    standin::Scenario s = connectionScenario();
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}, {"pkgEditor", {}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    s.settings.push_back({"GRIDENGINENAMES", "fast;slow;"});
    return s;
}

// The main frame as the tests see it: every call in order, the dialog answered from the test.
class RecordingFrame : public iServerListFrame {
public:
    bool HasMainWindow() override { return mainWindow; }
    void AddNewServer(std::int32_t index) override { calls.push_back("AddNewServer " + std::to_string(index)); }
    void ShowPane(std::int32_t paneId) override { calls.push_back("ShowPane " + std::to_string(paneId)); }
    void RemoveExplorerServer(std::int32_t index) override {
        calls.push_back("RemoveExplorerServer " + std::to_string(index));
        if (treeFails) {
            throw kestrel::Exception(u"no such branch");
        }
    }
    void ResetServerExplorerPane() override { calls.push_back("ResetServerExplorerPane"); }
    void ShowMessage(const kestrel::WideString& text, bool information) override {
        calls.push_back(std::string(information ? "information: " : "error: ") + narrow(text.c_str()));
    }
    bool ShowAddServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) override {
        calls.push_back("dialog");
        if (dialogFails) {
            throw kestrel::Exception(u"dialog broke");
        }
        endpoint = dialogEndpoint.c_str();
        verdict = dialogVerdict;
        return dialogOk;
    }

    bool mainWindow = true;
    bool treeFails = false;
    bool dialogFails = false;
    bool dialogOk = true;
    std::u16string dialogEndpoint;
    std::int32_t dialogVerdict = iServerListFrame::VerdictCompatible;
    std::vector<std::string> calls;
};

class ServerListOperations : public StandInConnection {
protected:
    ServerListOperations() : StandInConnection(listScenario()), second(listScenario()) {
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
        logOnAsU(connection.get(), locatorUrl());
        list.Append(connection.get());
        list.SetShell(&frame, nullptr, &shellUi);
    }
    ~ServerListOperations() override { list.Clear(); }

    static void logOnAsU(CQNServerConnection* target, const std::u16string& endpoint) {
        target->Initialize(endpoint.c_str());
        LoginUserInfo request = userU();
        kestrel::WideString error;
        ASSERT_EQ(target->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
            << narrow(error.c_str());
    }
    static LoginUserInfo userU() {
        LoginUserInfo request;
        request.userName = u"u";
        request.password = u"p";
        request.useSavedLogOns = false;
        return request;
    }
    std::u16string secondUrl() const { return second.wideUrl("/veltrane/locator"); }

    std::string statusOf(int index) { return narrow(list.GetServerConnection(index)->GetLastError().c_str()); }
    std::int32_t stateOf(int index) { return list.GetServerConnection(index)->GetState(); }

    standin::StandIn second;
    ScriptedConnectionUi ui;
    shelltest::RecordingUI shellUi;
    RecordingFrame frame;
    CQNServerList list;
};

TEST_F(ServerListOperations, AnEndpointLoggedInAlreadyIsRefusedAndNothingIsAdded) {
    kestrel::Ptr<CQNServerConnection> made;
    kestrel::WideString message(u"old");
    EXPECT_EQ(list.AddNewServer(locatorUrl().c_str(), made, message), CQNServerList::StateAlreadyConnected);
    EXPECT_EQ(narrow(message.c_str()), "Client is already connected to " + narrow(locatorUrl().c_str()) + "!");
    EXPECT_EQ(made.get(), nullptr);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(ServerListOperations, AddingTheEndpointOfADisconnectedPlaceholderReplacesIt) {
    list.AddProtocolDBNoConnection(secondUrl().c_str());
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(stateOf(1), CQNServerConnection::StateConnecting);
    EXPECT_EQ(statusOf(1), "Connecting...");
    const CQNServerConnection* placeholder = list.GetServerConnection(1).get();

    ui.answerDialog(ScriptedConnectionUi::typed(u"u", u"p", false));
    kestrel::Ptr<CQNServerConnection> made;
    kestrel::WideString message;
    ASSERT_EQ(list.AddNewServer(secondUrl().c_str(), made, message), CQNServerConnection::StateLoggedOn)
        << narrow(message.c_str());
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetServerConnection(1).get(), made.get());
    EXPECT_NE(made.get(), placeholder);
    EXPECT_EQ(narrow(made->GetUserName().c_str()), "u");
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"AddNewServer 1"}));
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), narrow(secondUrl().c_str()));

    // Now logged in: a second attempt is refused.
    kestrel::Ptr<CQNServerConnection> again;
    EXPECT_EQ(list.AddNewServer(secondUrl().c_str(), again, message), CQNServerList::StateAlreadyConnected);
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(ServerListOperations, ANewServerIsAppendedOnlyOnceLoggedOn) {
    kestrel::Ptr<CQNServerConnection> made;
    kestrel::WideString message;
    // The dialog is cancelled: not logged on, nothing added, nothing told.
    EXPECT_NE(list.AddNewServer(secondUrl().c_str(), made, message), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "(none)");

    ui.answerDialog(ScriptedConnectionUi::typed(u"u", u"p", false));
    ASSERT_EQ(list.AddNewServer(secondUrl().c_str(), made, message), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetServerConnection(1).get(), made.get());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"AddNewServer 1"}));
}

TEST_F(ServerListOperations, AFailedAddKeepsThePlaceholderSlotWithTheFailure) {
    const std::u16string dead = deadLocatorEndpoint();
    list.AddProtocolDBNoConnection(dead.c_str());
    kestrel::Ptr<CQNServerConnection> made;
    kestrel::WideString message;
    const std::int32_t result = list.AddNewServer(dead.c_str(), made, message);
    EXPECT_NE(result, CQNServerConnection::StateLoggedOn);
    EXPECT_FALSE(message.isEmpty());
    // The placeholder is replaced by the failed connection, which carries the answer and the error.
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetServerConnection(1).get(), made.get());
    EXPECT_EQ(stateOf(1), result);
    EXPECT_EQ(statusOf(1), narrow(message.c_str()));
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ServerListOperations, TheAddDialogsOutcomes) {
    // Cancelled, or judged incompatible: nothing is tried.
    frame.dialogOk = false;
    EXPECT_FALSE(list.AddServer());
    frame.dialogOk = true;
    frame.dialogVerdict = iServerListFrame::VerdictIncompatible;
    frame.dialogEndpoint = secondUrl();
    EXPECT_FALSE(list.AddServer());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"dialog", "dialog"}));

    // Connected already: the message with the error icon (no "already exists!" in it).
    frame.calls.clear();
    frame.dialogVerdict = iServerListFrame::VerdictCompatible;
    frame.dialogEndpoint = locatorUrl();
    EXPECT_FALSE(list.AddServer());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{
                               "dialog", "error: Client is already connected to " + narrow(locatorUrl().c_str()) + "!"}));

    // Supported with restricted functionality: added, marked, the server explorer shown.
    frame.calls.clear();
    frame.dialogVerdict = iServerListFrame::VerdictRestricted;
    frame.dialogEndpoint = secondUrl();
    ui.answerDialog(ScriptedConnectionUi::typed(u"u", u"p", false));
    EXPECT_TRUE(list.AddServer());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"dialog", "AddNewServer 1", "ShowPane 35503"}));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.GetServerConnection(1)->IsBackwardSupport());
    EXPECT_TRUE(shellUi.reports.empty());
}

TEST_F(ServerListOperations, AServerThatCannotBeLoggedOnToIsShownAndAddsNothing) {
    frame.dialogEndpoint = deadLocatorEndpoint();
    EXPECT_FALSE(list.AddServer());
    ASSERT_EQ(frame.calls.size(), 2u);
    EXPECT_EQ(frame.calls[1].rfind("error: ", 0), 0u) << frame.calls[1];
    EXPECT_GT(frame.calls[1].size(), 7u);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(ServerListOperations, AFailingAddIsReportedNotThrown) {
    frame.dialogFails = true;
    EXPECT_FALSE(list.AddServer());
    ASSERT_EQ(shellUi.reports.size(), 1u);
    EXPECT_EQ(shellUi.reports[0], (std::vector<std::string>{
                                      "dialog broke", "CWyvNetApp::AddServer: Unable to add server: Quillon exception caught"}));
}

TEST_F(ServerListOperations, ACancelledLogOnStillCountsAsAdded) {
    // The log-on dialog is cancelled (no answer): not logged on, nothing appended, yet the add
    // counts as done and shows the server explorer.
    frame.dialogEndpoint = secondUrl();
    EXPECT_TRUE(list.AddServer());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"dialog", "ShowPane 35503"}));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(ui.events, (std::vector<std::string>{"dialog"}));
}

TEST_F(ServerListOperations, EndpointsDifferingInCaseAreRememberedOnce) {
    list.AddProtocolDBNoConnection(u"http://Alpha:1/veltrane/locator");
    list.AddProtocolDBNoConnection(u"http://beta:2/veltrane/locator");
    list.AddProtocolDBNoConnection(u"HTTP://ALPHA:1/veltrane/LOCATOR");
    list.CacheAdditionalServers();
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "http://Alpha:1/veltrane/locator;http://beta:2/veltrane/locator");
    // The look-up by endpoint folds case too, and finds the first.
    EXPECT_EQ(list.GetServerConnectionFromEndpoint(u"http://ALPHA:1/VELTRANE/locator"), list.GetServerConnection(1).get());
    EXPECT_EQ(list.GetServerConnectionFromEndpoint(u"http://gamma:3/veltrane/locator"), nullptr);

    // Only the primary left: the empty text.
    while (list.GetCount() > 1) {
        list.RemoveAt(1);
    }
    list.CacheAdditionalServers();
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "");
}

TEST_F(ServerListOperations, ThePrimaryOrAStrangerCannotBeRemoved) {
    list.AddProtocolDBNoConnection(secondUrl().c_str());
    const kestrel::Ptr<CQNServerConnection> stranger = makeConnection();
    for (CQNServerConnection* target : {connection.get(), stranger.get()}) {
        EXPECT_EQ(raised([&] { list.RemoveServer(target); }),
                  raised([] { throw kestrel::InvalidIndexException(-1, 1); }));
    }
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetServerConnection(0).get(), connection.get());
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "(none)");
    list.RemoveServer(nullptr);
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(ServerListOperations, RemovingAFurtherServerTakesItsBranchAndRewritesTheList) {
    list.AddProtocolDBNoConnection(u"http://one:1/veltrane/locator");
    list.AddProtocolDBNoConnection(u"http://two:2/veltrane/locator");
    list.RemoveServer(list.GetServerConnection(1).get());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"RemoveExplorerServer 1"}));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(narrow(list.GetServerConnection(1)->GetConfiguredEndpoint().c_str()), "http://two:2/veltrane/locator");
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "http://two:2/veltrane/locator");

    // The tree refuses: the pane is built anew and the entry stays.
    frame.calls.clear();
    frame.treeFails = true;
    const std::string error = raised([&] { list.RemoveServer(list.GetServerConnection(1).get()); });
    EXPECT_EQ(error.rfind("Failed to remove server http://two:2.", 0), 0u) << error;
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"RemoveExplorerServer 1", "ResetServerExplorerPane"}));
    EXPECT_EQ(list.GetCount(), 2u);

    // Without a main window no tree is asked.
    frame.calls.clear();
    frame.mainWindow = false;
    list.RemoveServer(list.GetServerConnection(1).get());
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "");
}

TEST_F(ServerListOperations, DisconnectingRemovesEveryFurtherEntryOfTheConnection) {
    const kestrel::Ptr<CQNServerConnection> twice = makeConnection();
    twice->SetConfiguredEndpoint(u"http://twice:1/l");
    const kestrel::Ptr<CQNServerConnection> other = makeConnection();
    other->SetConfiguredEndpoint(u"http://other:2/l");
    list.Append(twice.get());
    list.Append(other.get());
    list.Append(twice.get());
    EXPECT_TRUE(list.DisconnectFromServer(twice.get()));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetServerConnection(1).get(), other.get());
    EXPECT_EQ(twice->getRefCount(), 1u);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"ResetServerExplorerPane"}));
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), "http://other:2/l");

    // Nothing of it left, and the primary is never disconnected here.
    frame.calls.clear();
    EXPECT_FALSE(list.DisconnectFromServer(twice.get()));
    EXPECT_FALSE(list.DisconnectFromServer(connection.get()));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ServerListOperations, ConnectingPlaceholders) {
    const std::u16string dead = deadLocatorEndpoint();
    list.AddProtocolDBNoConnection(dead.c_str());
    list.AddProtocolDBNoConnection(secondUrl().c_str());
    LoginUserInfo request = userU();

    // Outside the list 0; an entry not waiting answers its state untouched.
    EXPECT_EQ(list.ConnectProtocolDB(3, request), 0);
    EXPECT_EQ(list.ConnectProtocolDB(-1, request), 0);
    EXPECT_EQ(list.ConnectProtocolDB(0, request), CQNServerConnection::StateLoggedOn);

    // The dead endpoint: state 3 with the connectivity test's error as status text.
    EXPECT_EQ(list.ConnectProtocolDB(1, request), CQNServerConnection::StateNotReachable);
    EXPECT_EQ(stateOf(1), CQNServerConnection::StateNotReachable);
    EXPECT_NE(statusOf(1), "Connecting...");
    EXPECT_FALSE(statusOf(1).empty());
    EXPECT_EQ(list.ConnectProtocolDB(1, request), CQNServerConnection::StateNotReachable);  // not tried again

    // The live one logs on silently; the list itself is unchanged.
    EXPECT_EQ(list.ConnectProtocolDB(2, request), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(stateOf(2), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(narrow(list.GetServerConnection(2)->GetUserName().c_str()), "u");
    EXPECT_FALSE(list.GetServerConnection(2)->IsBackwardSupport());
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ServerListOperations, AServerThatRefusesThisClientEndsInStateFour) {
    {
        std::lock_guard<std::mutex> guard(second.stateLock());
        second.scenario().designer.versionVerdict = standin::DesignerState::VersionVerdict{2, 0, "9.0", true};
    }
    list.AddProtocolDBNoConnection(secondUrl().c_str());
    LoginUserInfo request = userU();
    EXPECT_EQ(list.ConnectProtocolDB(1, request), CQNServerConnection::StateNotCompatible);
    EXPECT_EQ(stateOf(1), CQNServerConnection::StateNotCompatible);
    EXPECT_EQ(statusOf(1), "Server 9.0 is too new for Quillon 20.1.0.2208");

    // An older server supported with restricted functionality is marked so.
    {
        std::lock_guard<std::mutex> guard(second.stateLock());
        second.scenario().designer.versionVerdict = standin::DesignerState::VersionVerdict{3, 2, "9.5", true};
    }
    list.AddProtocolDBNoConnection(secondUrl().c_str());
    EXPECT_EQ(list.ConnectProtocolDB(2, request), CQNServerConnection::StateLoggedOn);
    EXPECT_TRUE(list.GetServerConnection(2)->IsBackwardSupport());
}

TEST_F(ServerListOperations, TheUsersMaximumOfJobs) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    const int kept = preferences.userMaxJobs;
    const struct {
        std::int32_t server;
        int preference;
        std::int32_t expected;
    } cases[] = {
        {0, 10, 10},    // below 1 the server allows 100
        {5, 10, 5},
        {200, 10, 10},
        {-3, 150, 100},
    };
    for (const auto& c : cases) {
        connection->SetMaxJobsAllowed(c.server);
        preferences.userMaxJobs = c.preference;
        EXPECT_EQ(CQNServerList::GetUserMaxJobs(connection.get()), c.expected) << c.server << " " << c.preference;
    }
    preferences.userMaxJobs = kept;
}

TEST_F(ServerListOperations, TheQueueNamesAreThePrimarysGridEngines) {
    CQNServerList::Texts names;
    list.GetQueueNamesForActiveServer(names);
    std::vector<std::string> got;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        got.push_back(narrow(names[i].c_str()));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"fast", "slow", ""}));

    CQNServerList empty;
    EXPECT_THROW(empty.GetQueueNamesForActiveServer(names), kestrel::InvalidIndexException);
}

TEST_F(ServerListOperations, TheRememberedEndpoints) {
    EXPECT_TRUE(CQNServerList::CacheLocatorEndPoint(u"https://next:9943/veltrane/locator"));
    EXPECT_EQ(storedMainKeyValue(VLT_SERVERENDPOINT), "https://next:9943/veltrane/locator");

    zqRegistry servers;
    ASSERT_TRUE(servers.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(servers.Create(CQNRegistryKeys::GetInstance().GetServersKey().c_str(), 0, zqRegistry::AccessAll));
    ASSERT_TRUE(servers.SetValue(u"HTTPServers", std::vector<kestrel::WideString>{
                                                     kestrel::WideString(u"https://srv:9943/veltrane/locator"),
                                                     kestrel::WideString(u"http://other:8080/veltrane/locator")}));
    CQNServerList::Texts found;
    CQNServerList::GetRegistryServerList(found);
    ASSERT_EQ(found.getSize(), 2u);
    EXPECT_EQ(narrow(found[0].c_str()), "srv");
    EXPECT_EQ(narrow(found[1].c_str()), "http://other:8080");
}

TEST_F(ServerListOperations, TheEndpointIsNotRememberedWithoutTheMainKey) {
    zqRegistry root;
    ASSERT_TRUE(root.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(root.Open(CQNRegistryKeys::GetInstance().GetRoot().c_str(), zqRegistry::AccessAll));
    ASSERT_TRUE(root.DeleteKey(CQNRegistryKeys::GetInstance().GetProfileName().c_str()));
    EXPECT_FALSE(CQNServerList::CacheLocatorEndPoint(u"https://next:9943/veltrane/locator"));
    EXPECT_EQ(storedMainKeyValue(VLT_SERVERENDPOINT), "(none)");
}

}  // namespace
}  // namespace QuillonConnectionTest
