// The connection's log-on on the stand-in with a scripted dialog: interaction levels, saved log-ons
// and refused passwords, what is saved, a damaged data object, what the server tells after the
// log-on, and the compatibility test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "connection/model/LoginUserInfo.h"
#include "connection/tests/ScriptedConnectionUi.h"
#include "core/model/ServerLoginMonitor.h"
#include "connection/tests/StandInConnection.h"
#include "core/model/UserPermissions.h"
#include "kestrel/iProperty.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::raised;

// A server that requires authentication, with the session record of "ann" (a 9.0 server).
standin::Scenario logOnScenario() {
    standin::Scenario s = connectionScenario();
    s.users.clear();
    s.users.push_back({"ann", "pw", "S-A", {{"key", "S-A"}, {"username", "ann"}, {"SPNEGO", "false"}}});
    s.users.push_back({"ann@corp", "pw2", "S-C", {{"key", "S-C"}, {"username", "ann"}}});
    s.users.push_back({"Ann", "pw3", "S-U", {{"key", "S-U"}, {"username", "ann"}}});
    for (const char* user : {"ann", "ann@corp", "Ann"}) {
        s.sessionLists[user] = {{"permission", {"Platform/Quillon/Administer", "Platform/Publisher/PublishProtocol"}},
                                {"pkgEditor", {"Pkg/One"}}};
    }
    s.settings.push_back({"IMPERSONATE", "true"});
    return s;
}

class ConnectionLogOn : public StandInConnection {
protected:
    ConnectionLogOn() : StandInConnection(logOnScenario()) {}

    std::size_t requestCount() const { return server.requests().size(); }
    std::size_t operationCount(const std::string& operation) const {
        const auto requests = server.requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                      [&](const standin::HttpRequest& r) { return r.operation == operation; }));
    }
    std::string serverName() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
    std::u16string name() const { return kestrel::test::widen(serverName()); }
    // The user saved for the server, as the next log-on reads it.
    std::string savedUser() const {
        kestrel::WideString user;
        kestrel::WideString password;
        kestrel::WideString domain;
        bool found = false;
        CQNServerLoginMonitor::GetRegisteredUserInfo(kestrel::test::widen(serverName()).c_str(), user, password,
                                                     domain, found);
        return narrow(user.c_str());
    }

    ScriptedConnectionUi ui;
};

TEST_F(ConnectionLogOn, AnInteractionLevelOutsideZeroToThreeFailsBeforeAnyRequest) {
    const std::size_t before = requestCount();
    LoginUserInfo request;
    request.interactionLevel = 4;
    kestrel::WideString error;
    EXPECT_EQ(raised([&] { connection->Authenticate(request, error); }).rfind("Invalid interaction level", 0), 0u);
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(connection->GetState(), CQNServerConnection::StateLogOnFailed);
    EXPECT_EQ(narrow(error.c_str()), "Invalid interaction level");
}

TEST_F(ConnectionLogOn, AServerWithoutAuthenticationShowsNoDialogAndRunsAtLevelZero) {
    setSetting("IMPERSONATE", "false");
    connection->Initialize(locatorUrl().c_str());
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
        << narrow(error.c_str());
    EXPECT_EQ(request.interactionLevel, 0);
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(ConnectionLogOn, ASavedRefusedPasswordSendsNoLoginAndShowsTheFailureThenTheDialog) {
    const std::u16string name = kestrel::test::widen(serverName());
    CQNServerLoginMonitor::CreateUserInfoRegistry(name.c_str());
    CQNServerLoginMonitor::SaveUserInfoRegistry(name.c_str(), u"ann", u"\r\r\r\r", u"");
    LoginUserInfo request;
    kestrel::WideString error;
    EXPECT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateConnecting)
        << "the dialog that follows is cancelled";
    EXPECT_EQ(operationCount("Login"), 0u);
    ASSERT_EQ(ui.events, (std::vector<std::string>{"message", "dialog"}));
    EXPECT_EQ(ui.messages[0], "Unable to login to server " + serverName() + " as user: ann\n");
}

TEST_F(ConnectionLogOn, TheDialogRepeatsAfterARefusalUntilTheServerTakesTheUser) {
    ui.answerDialog(ScriptedConnectionUi::typed(u"ann", u"wrong", false));
    ui.answerDialog(ScriptedConnectionUi::typed(u"ann", u"pw", false));
    LoginUserInfo request;
    request.interactionLevel = 3;
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(connection->Authenticate(request, error), CQNServerConnection::StateLoggedOn);
    ASSERT_EQ(ui.events, (std::vector<std::string>{"dialog", "message", "dialog"}));
    EXPECT_EQ(ui.messages[0].rfind("Unable to login to server " + serverName() + " as user: ann\n", 0), 0u);
    EXPECT_NE(ui.messages[0].find("Invalid user name or password"), std::string::npos) << ui.messages[0];
}

TEST_F(ConnectionLogOn, ATypedNameIsSavedAsTypedOnlyWhenItHasAnAtSign) {
    const struct {
        const char16_t* typed;
        const char16_t* password;
        const char* saved;
    } cases[] = {
        {u"ann@corp", u"pw2", "ann@corp"},  // differs from the server's "ann" and names a domain: as typed
        {u"Ann", u"pw3", "ann"},            // differs only in case of letters: the server's name
    };
    for (const auto& c : cases) {
        // No saved user: the dialog asks.
        CQNServerLoginMonitor::DeleteUserInfoRegistry(kestrel::test::widen(serverName()).c_str());
        ui.answerDialog(ScriptedConnectionUi::typed(c.typed, c.password, true));
        LoginUserInfo request;
        request.interactionLevel = 3;
        kestrel::WideString error;
        ASSERT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
            << narrow(error.c_str());
        EXPECT_EQ(savedUser(), c.saved);
        EXPECT_EQ(narrow(connection->GetUserName().c_str()), "ann");
        connection->WaitForScheduledTasksUpdate();
    }
}

TEST_F(ConnectionLogOn, ADamagedDataObjectSaysTheDatabaseIsCorrupted) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.dataObjects["CustomParameters"] = "<?xml version=\"1.0\"?>\n";
    }
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLogOnFailed);
    EXPECT_EQ(narrow(connection->GetLastError().c_str()),
              "Protocol database on " + serverName() + " is corrupted and cannot be loaded");
    EXPECT_EQ(narrow(error.c_str()), narrow(connection->GetLastError().c_str()));
    EXPECT_TRUE(ui.events.empty()) << "quiet: no error report";

    // Not quiet either: the log-on failed, and the caller shows the error text with what it does
    // next; a report here would tell the user twice.
    kestrel::WideString again;
    EXPECT_EQ(connection->SetUpServerVars(again, request, false), CQNServerConnection::StateLogOnFailed);
    EXPECT_EQ(narrow(again.c_str()), "Protocol database on " + serverName() + " is corrupted and cannot be loaded");
    EXPECT_TRUE(ui.events.empty());
}

// A session record without its "permission" list: the log-on fails and hands its cause to the
// caller, once, in words; nothing is shown on the way.
TEST_F(ConnectionLogOn, ASessionWithoutPermissionsFailsWithItsCauseForTheCaller) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().sessionLists["ann"] = {{"pkgEditor", {"Pkg/One"}}};
    }
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(connection->SetUpServerVars(error, request, false), CQNServerConnection::StateLogOnFailed);
    const std::string cause =
        "User ann has no permissions on this server: its session record holds no \"permission\" list.";
    EXPECT_EQ(narrow(error.c_str()), cause);
    EXPECT_EQ(narrow(connection->GetLastError().c_str()), cause);
    EXPECT_TRUE(ui.events.empty()) << (ui.messages.empty() ? "" : ui.messages[0]);
}

// A failure after the log-on went through is the log-on's to show: the report opens with the failure
// itself, and the line of where it was caught comes last.
TEST_F(ConnectionLogOn, AFailureAfterTheLogOnIsReportedWithTheFailureFirst) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.dataObjects["AppGlobals.2"] = "<?xml version=\"1.0\"?>\n";
    }
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(connection->SetUpServerVars(error, request, false), CQNServerConnection::StateLoggedOn);
    connection->WaitForScheduledTasksUpdate();
    ASSERT_EQ(ui.events, std::vector<std::string>{"error"});
    const std::string& stack = ui.messages[0];
    EXPECT_NE(stack.substr(0, stack.find('\n')).find("no element found"), std::string::npos)
        << "the failure itself comes before the lines of the methods it passed:\n" << stack;
    EXPECT_EQ(stack.substr(stack.rfind('\n') + 1), "CQNServerConnection::SetUpServerVars: kestrel::Exception Caught")
        << stack;
}

// A refused password is told once, with the server's reason: in the message before the dialog
// comes again; a user who then cancels is not told it a second time. A first failure kept quiet is
// told by the caller instead.
TEST_F(ConnectionLogOn, ARefusedPasswordIsToldOnceWithTheServersReason) {
    const std::u16string name = kestrel::test::widen(serverName());
    const struct {
        const char* what;
        bool quietFirstFailure;
        std::vector<std::string> events;
        const char* errorText;
    } cases[] = {
        {"the refusal shown", false, {"message", "dialog"}, ""},
        {"the first refusal kept quiet", true, {"dialog"}, "Invalid user name or password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.events.clear();
        ui.messages.clear();
        // A saved password that the server refuses; the dialog that follows is cancelled.
        CQNServerLoginMonitor::CreateUserInfoRegistry(name.c_str());
        CQNServerLoginMonitor::SaveUserInfoRegistry(name.c_str(), u"ann", c.quietFirstFailure ? u"old" : u"older", u"");
        LoginUserInfo request;
        request.quietFirstFailure = c.quietFirstFailure;
        kestrel::WideString error;
        EXPECT_EQ(connection->SetUpServerVars(error, request, false), CQNServerConnection::StateConnecting);
        EXPECT_EQ(ui.events, c.events);
        if (!c.quietFirstFailure && !ui.messages.empty()) {
            EXPECT_EQ(ui.messages[0], "Unable to login to server " + serverName() +
                                          " as user: ann\nInvalid user name or password");
        }
        EXPECT_EQ(narrow(error.c_str()), c.errorText);
    }
}

// The user of the last log-on is kept for the server even when the password is not: the next
// log-on asks for the password with that user filled in, and sends no password it does not have.
TEST_F(ConnectionLogOn, TheLastUserIsKeptWithoutItsPasswordAndFillsTheNextDialog) {
    ui.answerDialog(ScriptedConnectionUi::typed(u"ann", u"pw", false));
    LoginUserInfo first;
    first.interactionLevel = 3;
    kestrel::WideString error;
    ASSERT_EQ(connection->SetUpServerVars(error, first, true), CQNServerConnection::StateLoggedOn)
        << narrow(error.c_str());
    connection->WaitForScheduledTasksUpdate();
    EXPECT_EQ(savedUser(), "ann");
    kestrel::WideString user;
    kestrel::WideString password;
    kestrel::WideString domain;
    bool found = false;
    CQNServerLoginMonitor::GetRegisteredUserInfo(name().c_str(), user, password, domain, found);
    EXPECT_TRUE(password.isEmpty()) << "no password saved without \"Save password\"";

    // Another connection to the server, as the next start makes it.
    const std::size_t logins = operationCount("Login");
    const kestrel::Ptr<CQNServerConnection> next = makeConnection();
    next->Initialize(locatorUrl().c_str());
    ui.answerDialog(ScriptedConnectionUi::typed(u"ann", u"pw", false));
    LoginUserInfo again;
    ASSERT_EQ(next->SetUpServerVars(error, again, true), CQNServerConnection::StateLoggedOn) << narrow(error.c_str());
    next->WaitForScheduledTasksUpdate();
    EXPECT_EQ(ui.events, (std::vector<std::string>{"dialog", "dialog"}));
    ASSERT_EQ(ui.dialogUsers.size(), 2u);
    EXPECT_EQ(ui.dialogUsers[1], "ann");
    EXPECT_EQ(operationCount("Login"), logins + 1) << "no log-on without the password";
}

TEST_F(ConnectionLogOn, ALogOnLearnsWhatTheServerAndTheSessionTell) {
    kestrel::test::ScopedEnv zone("TZ", "UTC");
    setSetting("TimeZoneOffset", "2.5");
    setSetting("MAXJOBSALLOWED", "0");
    setSetting("GRIDENGINENAMES", "sge;lsf");
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        auto& objects = server.scenario().database.dataObjects;
        objects["CustomParameters"] =
            "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"Site\">north</vlt:propval>"
            "</vlt:proplist></vlt:data>";
        objects["AppGlobals.2"] =
            "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
            "<vlt:propval name=\"/veltrane/report/DefaultStylesheet\">styles/report/default.xsl</vlt:propval>"
            "<vlt:propval name=\"/vltdev/tests/ExchangeRoot\">https://exchange.example</vlt:propval>"
            "</vlt:proplist></vlt:data>";
    }
    connection->Initialize(locatorUrl().c_str());
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    ASSERT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
        << narrow(error.c_str());
    connection->WaitForScheduledTasksUpdate();

    auto& permissions = connection->GetPermissionSet();
    EXPECT_EQ(permissions.getCount(), 2u);
    EXPECT_NE(permissions.find(kestrel::WideString(u"Platform/Quillon/Administer")), permissions.end());
    ASSERT_EQ(connection->GetPackageEditorList().getSize(), 1u);
    EXPECT_EQ(narrow(connection->GetPackageEditorList()[0].c_str()), "Pkg/One");
    EXPECT_NE(connection->GetUserPermissions().GetLoadTime(), -1);
    EXPECT_EQ(connection->GetUserPermissions().GetRoles().size(), 2u);
    ASSERT_NE(connection->GetCustomParameters(), nullptr);
    EXPECT_NE(connection->GetCustomParameters()->find(u"Site"), nullptr);
    EXPECT_EQ(connection->GetMaxJobsAllowed(), CQNServerConnection::DefaultMaxJobsAllowed);
    EXPECT_EQ(narrow(connection->GetGridEngineNames().c_str()), "sge;lsf");
    EXPECT_EQ(narrow(connection->GetApplicationGlobalValues()[0].c_str()), "styles\\report\\default.xsl");
    EXPECT_EQ(narrow(connection->GetNBPublicationServer().c_str()), "https://exchange.example")
        << "global 2 serves when global 1 is empty";
    EXPECT_TRUE(connection->HasPublicationServer());
    EXPECT_EQ(connection->GetServerTimeZoneDifference(), 150);
    EXPECT_TRUE(connection->IsClientAdmin(false));
    EXPECT_FALSE(connection->IsAdminMode());
}

TEST_F(ConnectionLogOn, AnOlderServerFillsItsRolesFromTheRolesMap) {
    setSetting("SERVERVERSION", "8.5");
    setMethods("1;ListMethods;GetEndpoint;GetRolesMap");
    // An older server's session is a credentials string that names the user.
    CCredentials credentials;
    credentials.SetUsername(u"ann");
    kestrel::WideString token;
    credentials.GenerateCredentialsString(token);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().replies["GetRolesMap"] = "<vlt:GetRolesMapResponse></vlt:GetRolesMapResponse>";
        server.scenario().users[0].session = narrow(token.c_str());
    }
    connection->Initialize(locatorUrl().c_str());
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    EXPECT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
        << narrow(error.c_str());
    connection->WaitForScheduledTasksUpdate();
    EXPECT_EQ(operationCount("GetRolesMap"), 1u);
    EXPECT_EQ(narrow(connection->GetUserName().c_str()), "ann") << "the user the credentials name";

    // Admin mode of an older server lives in its credentials: a new credentials string becomes the session.
    kestrel::WideString before;
    connection->GetSessionID(before);
    connection->SetAdminMode(true);
    EXPECT_TRUE(connection->IsAdminMode());
    kestrel::WideString after;
    connection->GetSessionID(after);
    EXPECT_FALSE(after == before);
    EXPECT_FALSE(after.isEmpty());
    EXPECT_FALSE(connection->IsIntegratedLogOn());
}

TEST_F(ConnectionLogOn, TheCompatibilityTestTakesTheServersVerdict) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().designer.versionVerdict = standin::DesignerState::VersionVerdict{2, 0, "9.0", true};
    }
    kestrel::WideString error;
    EXPECT_EQ(CQNServerConnection::TestCompatibility(locatorUrl().c_str(), u"20.1.0.2208", error, true), 0);
    EXPECT_EQ(narrow(error.c_str()), "Server 9.0 is too new for Quillon 20.1.0.2208");
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().designer.versionVerdict = standin::DesignerState::VersionVerdict{3, 2, "9.5", true};
    }
    EXPECT_EQ(CQNServerConnection::TestCompatibility(locatorUrl().c_str(), u"10.2", error, true), 2);
    EXPECT_EQ(narrow(error.c_str()), "");
}

TEST(ConnectionCompatibility, AServerThatCannotBeReachedFailsTheTest) {
    // A port of the loopback that nothing listens on: the stand-in's, once it has gone.
    std::u16string endpoint;
    {
        standin::StandIn gone;
        endpoint = gone.wideUrl("/veltrane/locator");
    }
    kestrel::WideString error;
    EXPECT_EQ(CQNServerConnection::TestCompatibility(endpoint.c_str(), u"20.1", error, true), 0);
    EXPECT_EQ(narrow(error.c_str()), "Failed to test compatibility");
}

TEST_F(ConnectionLogOn, ConnectivityIsTheLocatorsAnswer) {
    kestrel::WideString error(u"old");
    EXPECT_TRUE(CQNServerConnection::CheckConnectivity(locatorUrl().c_str(), error)) << narrow(error.c_str());
    EXPECT_EQ(narrow(error.c_str()), "");
}

}  // namespace
}  // namespace QuillonConnectionTest
