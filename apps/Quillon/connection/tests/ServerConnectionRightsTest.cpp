// The logged-on connection on the stand-in: session upkeep, rights on items, the users an
// administrator sees, admin mode on each of its roads, and the rewrite of scheduled tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/LoginUserInfo.h"
#include "connection/tests/ScriptedConnectionUi.h"
#include "connection/tests/StandInConnection.h"
#include "kestrelCore/Exception.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::raised;

// "ann" on a 9.0 server that requires authentication, with a few other users.
standin::Scenario rightsScenario() {
    // The list is emptied first so that "ann" becomes entry 0. Tests below read and change her
    // record as users[0], so a user added before her would redirect them.
    standin::Scenario s = connectionScenario();
    s.users.clear();
    // The locator confirms a session by naming it under "SessionID".
    s.users.push_back({"ann", "pw", "S-A", {{"key", "S-A"}, {"username", "ann"}, {"SessionID", "S-A"}}});
    // The names are neither sorted nor in one letter case, and one is a service account. The test
    // of viewable users needs all of that to show sorting, case folding and the account left out.
    for (const char* other : {"bob", "_QN_ServiceAccount", "Carl", "alice"}) {
        s.users.push_back({other, "x", std::string("S-") + other, {}});
    }
    // Her one permission is to log on. The administrator test replaces this list before it logs
    // on.
    s.sessionLists["ann"] = {{"permission", {"Platform/Quillon/Logon"}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    return s;
}

// Fixture for tests that log on as "ann" and then ask about rights. The server is set up through
// setSetting or designer, the connection is driven directly, and what it tells the user interface
// is read back from ui. Settings that decide how the connection works must be in place before
// logOnAnn.
class LoggedOnConnection : public StandInConnection {
protected:
    explicit LoggedOnConnection(standin::Scenario scenario = rightsScenario()) : StandInConnection(std::move(scenario)) {}

    // Logs on as "ann" with her password, no saved log-on; the connection is then in state 2.
    void logOnAnn() {
        connection->Initialize(locatorUrl().c_str());
        LoginUserInfo request;
        request.userName = u"ann";
        request.password = u"pw";
        request.useSavedLogOns = false;
        kestrel::WideString error;
        // ASSERT_EQ leaves this helper on failure, not the calling test, which goes on with a
        // connection that is not logged on. The error text is streamed in because the state alone
        // does not tell why the log-on failed.
        ASSERT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
            << narrow(error.c_str());
        // Waits out any update of scheduled tasks, so that tests that look at requests().back()
        // find their own request last and not one sent late from a background thread.
        connection->WaitForScheduledTasksUpdate();
    }

    // Counts the requests whose path ends in the given text, whatever comes before it. The length
    // is compared first because the subtraction is unsigned: a path of 2 characters minus an end
    // of 33 would wrap to a huge position, and compare would throw std::out_of_range.
    std::size_t pathCount(const std::string& end) const {
        const auto requests = server.requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const standin::HttpRequest& r) {
            return r.path.size() >= end.size() && r.path.compare(r.path.size() - end.size(), end.size(), end) == 0;
        }));
    }
    std::string session() {
        kestrel::WideString id;
        return narrow(connection->GetSessionID(id));
    }
    void designer(const std::function<void(standin::DesignerState&)>& change) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        change(server.scenario().designer);
    }

    // Counts the cookie refreshes and lost-session notices the connection sends to its user
    // interface, and supplies the scripted answers to the log-on dialog.
    ScriptedConnectionUi ui;
};

const char* const kExtendPath = "/security/sessions/current/extend";

TEST_F(LoggedOnConnection, AnExtensionBeforeTheLogOnSendsNothing) {
    // Without a session the answer is false. The count of 0 below shows that this is decided
    // locally, not by a refusal from the server.
    EXPECT_FALSE(connection->ExtendSession());
    EXPECT_EQ(pathCount(kExtendPath), 0u);
}

TEST_F(LoggedOnConnection, ANewKeyReplacesTheSessionOnceAndTheSameKeyChangesNothing) {
    logOnAnn();
    // The debug target is set on the class and not on an object, so it is switched off again right
    // after the one call whose log lines are wanted.
    kestrel::Exception::setDebugTarget(u"ClientExtendSessionDebug", true);
    // One key is enough for both calls. The first gets S-B while holding S-A, which is a change;
    // the second gets S-B while holding S-B, which is none.
    designer([](standin::DesignerState& d) { d.extensionKeys = {"S-B"}; });
    EXPECT_TRUE(connection->ExtendSession());
    kestrel::Exception::setDebugTarget(u"ClientExtendSessionDebug", false);
    EXPECT_EQ(session(), "S-B");
    EXPECT_EQ(ui.cookieRefreshes, 1);
    const std::vector<std::string> lines = kestrel::test::errorLogLines();
    const auto logged = [&](const std::string& text) {
        // Looks for the text anywhere in a line, so whatever the log writes around the message
        // does not matter.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("CQNServerConnection::ExtendSession: session extended"));
    EXPECT_TRUE(logged("CQNServerConnection::ExtendSession: old session = S-A"));
    EXPECT_TRUE(logged("CQNServerConnection::ExtendSession: new session = S-B"));

    // The last key repeats: the same key changes nothing and refreshes no cookies.
    EXPECT_TRUE(connection->ExtendSession());
    EXPECT_EQ(session(), "S-B");
    EXPECT_EQ(ui.cookieRefreshes, 1);
    const auto requests = server.requests();
    // The last request is the second extension. Its header shows that the new key is not just
    // stored but used for the next call.
    EXPECT_EQ(requests.back().header("X-Kestrel-Session"), "S-B");
    EXPECT_EQ(requests.back().query, "$select=key");
    EXPECT_EQ(requests.back().header("Accept"), "application/xml");
}

TEST_F(LoggedOnConnection, AnInvalidBearerTokenTellsTheMainWindowOnceAndAnswersFalse) {
    logOnAnn();
    designer([](standin::DesignerState& d) { d.invalidBearerToken = true; });
    // The user interface is told of the loss, yet the connection keeps its old key: the session is
    // still S-A below.
    EXPECT_FALSE(connection->ExtendSession());
    EXPECT_EQ(ui.sessionsLost, 1);
    EXPECT_EQ(session(), "S-A");
}

// Builds an item with the lock limit fixed at 5. In the cases below, values 1 to 4 act as a lock,
// while 0 and 5 do not.
ComponentDefStruct item(const char16_t* name, const char16_t* owner, bool ownerOnly, int lockValue,
                        const char16_t* lockedBy) {
    ComponentDefStruct made;
    made.name = name;
    made.owner = owner;
    made.ownerAccessOnly = ownerOnly;
    made.lockValue = lockValue;
    made.lockLimit = 5;
    made.lockedBy = lockedBy;
    return made;
}

TEST_F(LoggedOnConnection, WhoMayOpenModifyAndDeleteAnItem) {
    logOnAnn();
    // CanOpen weighs the lock value against the level, while CanModify takes no level. With level
    // 2, a lock of 3 held by bob lets her open the item but not change it, and a lock of 1 refuses
    // both. Admin mode lifts the lock of another user but not the privacy of another user's item.
    const struct {
        ComponentDefStruct item;
        bool admin;
        int level;
        bool open;
        bool modify;
        const char* proves;
    } cases[] = {
        {item(u"A", u"bob", true, 0, u""), true, -1, false, false, "another user's private item, even in admin mode"},
        {item(u"A", u"ANN", true, 0, u""), false, -1, true, true, "her own private item (letters folded)"},
        {item(u"A", u"bob", false, 0, u""), false, -1, true, true, "not locked"},
        {item(u"A", u"bob", false, 1, u"bob"), true, 2, true, true, "locked by another: admin mode opens and changes"},
        {item(u"A", u"bob", false, 1, u"bob"), false, -1, true, false, "locked by another, no level: opens only"},
        {item(u"A", u"bob", false, 1, u"bob"), false, 2, false, false, "locked below the level"},
        {item(u"A", u"bob", false, 3, u"bob"), false, 2, true, false, "locked at or above the level"},
        {item(u"A", u"bob", false, 2, u"Ann"), false, 4, true, true, "locked by her"},
        {item(u"A", u"bob", false, 5, u"bob"), false, 9, true, true, "a value at the limit is no lock"},
        {item(u"Pkg/A", u"Pkg", false, 0, u""), false, -1, true, false, "an item of a package is not changed"},
    };
    for (const auto& c : cases) {
        // The connection keeps its mode from row to row, so it is switched just where the wanted
        // mode differs. The ten rows need four switches, and each switch is a call to the server.
        if (connection->IsAdminMode() != c.admin) {
            connection->SetAdminMode(c.admin);
        }
        EXPECT_EQ(connection->CanOpen(&c.item, c.level), c.open) << c.proves;
        EXPECT_EQ(connection->CanModify(&c.item), c.modify) << c.proves;
        EXPECT_EQ(connection->CanDelete(&c.item, true), c.modify) << c.proves << " (no package rights here)";
    }
    // A missing item is answered with false by all three questions, so callers need no null check
    // of their own.
    EXPECT_FALSE(connection->CanOpen(nullptr, 0));
    EXPECT_FALSE(connection->CanModify(nullptr));
    EXPECT_FALSE(connection->CanDelete(nullptr, true));
}

TEST_F(LoggedOnConnection, AReadOnlyDatabaseRefusesEveryChange) {
    // Set before the log-on, because the connection reads the server's settings once, when its
    // locator client is made.
    setSetting("ReadOnlyXMLDB", "true");
    logOnAnn();
    // The item is her own and not locked, so nothing but the read-only database can be the reason
    // for the refusal below.
    const ComponentDefStruct free = item(u"A", u"ann", false, 0, u"");
    EXPECT_TRUE(connection->CanOpen(&free, -1));
    EXPECT_FALSE(connection->CanModify(&free));
}

TEST_F(LoggedOnConnection, AnAdministratorSeesTheUserFirstThenTheOthersSortedWithoutTheServiceAccount) {
    logOnAnn();
    kestrel::Array<kestrel::WideString> users;
    // The leftover entry shows that the list is emptied even when there is nobody to put in it.
    users.add(kestrel::WideString(u"stale"));
    connection->GetAllViewableUsers(users);
    EXPECT_EQ(users.getSize(), 0u) << "outside admin mode nobody";
    connection->SetAdminMode(true);
    connection->GetAllViewableUsers(users);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < users.getSize(); ++i) {
        names.push_back(narrow(users[i].c_str()));
    }
    // "ann" leads because she is the user, although "alice" sorts before her. The others are
    // sorted without regard to case: by character code "Carl" would come before "alice".
    EXPECT_EQ(names, (std::vector<std::string>{"ann", "alice", "bob", "Carl"}));
}

TEST_F(LoggedOnConnection, AdminModeThroughTheLocatorIsConfirmedByItsAnswer) {
    logOnAnn();
    connection->SetAdminMode(true);
    EXPECT_TRUE(connection->IsAdminMode());
    connection->SetAdminMode(false);
    EXPECT_FALSE(connection->IsAdminMode());
    designer([](standin::DesignerState& d) { d.adminModeAnswer = "false"; });
    // rfind with position 0 matches at the start of the text alone, so this checks how the message
    // begins and leaves the rest open. An answer of "false" is a refusal; an empty answer, tested
    // next, confirms nothing and has its own message.
    EXPECT_EQ(raised([&] { connection->SetAdminMode(true); }).rfind("Failed to set Admin Mode", 0), 0u);
    designer([](standin::DesignerState& d) { d.adminModeAnswer = ""; });
    EXPECT_EQ(raised([&] { connection->SetAdminMode(true); }).rfind("Unable to confirm set Admin Mode", 0), 0u);
    // Neither failure may leave the connection believing it is in admin mode, since IsAdminMode
    // widens what CanOpen and CanModify allow.
    EXPECT_FALSE(connection->IsAdminMode());
}

TEST_F(LoggedOnConnection, AdminModeThroughTheSessionServiceIsAPost) {
    // This setting moves the switch from the locator to the session service. It has to be there
    // before the log-on to take effect.
    setSetting("SendSessionAsKey", "true");
    logOnAnn();
    connection->SetAdminMode(true);
    EXPECT_TRUE(connection->IsAdminMode());
    {
        // The block ends the lock before the calls that follow. designer takes the same mutex
        // further down and would hang if it were still held here.
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_TRUE(server.scenario().users[0].activeAdmin);
    }
    // The request is copied, so it still describes the switch to admin mode after later calls have
    // added requests of their own.
    const standin::HttpRequest post = server.requests().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/platform/sessions/current");
    EXPECT_EQ(post.header("X-Kestrel-Session"), "S-A");
    connection->SetAdminMode(false);
    EXPECT_FALSE(connection->IsAdminMode());
    designer([](standin::DesignerState& d) { d.adminModeStatus = 403; });
    // A refusal by HTTP status begins with the same message as a "false" from the locator, so
    // callers can treat both roads alike.
    EXPECT_EQ(raised([&] { connection->SetAdminMode(true); }).rfind("Failed to set Admin Mode", 0), 0u);
    EXPECT_FALSE(connection->IsAdminMode()) << "a refused switch keeps the mode";
}

TEST_F(LoggedOnConnection, ALoggedOffConnectionIsNoAdministrator) {
    // Asked before any log-on, when there is no user whose permissions could count.
    EXPECT_FALSE(connection->IsClientAdmin(false));
    setSetting("IMPERSONATE", "true");
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // Both changes to her record come before the log-on, so the connection meets an
        // administrator who was signed on by the integrated way.
        server.scenario().sessionLists["ann"] = {{"permission", {"Platform/Quillon/Administer"}}};
        server.scenario().users[0].properties.push_back({"SPNEGO", "true"});
    }
    logOnAnn();
    EXPECT_TRUE(connection->IsClientAdmin(false));
    // The same connection gives two answers. The argument alone decides whether an integrated
    // log-on counts as administrator.
    EXPECT_FALSE(connection->IsClientAdmin(true)) << "an integrated log-on is excluded when asked";
}

TEST_F(LoggedOnConnection, TypedCredentialsRewriteTheRecurringTasks) {
    // The stored task is marked UNAUTHORIZED. The test follows that mark through the rewrite until
    // it arrives at the server as NONE.
    designer([](standin::DesignerState& d) {
        d.schedulerTasks["ann"] = {
            "<qn:TaskName>Nightly</qn:TaskName><qn:TaskSpec>/P/N</qn:TaskSpec><qn:TriggerType>cron</qn:TriggerType>"
            "<qn:TriggerSpec>0 30 2 * * ? *</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType>"
            "<qn:Disabled>UNAUTHORIZED</qn:Disabled>"};
    });
    // The answer is queued before SetUpServerVars, which opens the dialog. The request below names
    // no user, so the credentials come from here.
    ui.answerDialog(ScriptedConnectionUi::typed(u"ann", u"pw", false));
    LoginUserInfo request;
    request.interactionLevel = 3;
    request.useSavedLogOns = false;
    kestrel::WideString error;
    ASSERT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn);
    // The rewrite runs on its own thread. Looking at addedTasks before it has ended could find the
    // list still empty.
    connection->WaitForScheduledTasksUpdate();
    EXPECT_TRUE(connection->HasScheduledTasks());
    std::lock_guard<std::mutex> guard(server.stateLock());
    const auto& added = server.scenario().designer.addedTasks;
    // A fatal check, because the lines below index the first task. The same holds for the field
    // found next, which is dereferenced.
    ASSERT_EQ(added.size(), 1u);
    const auto disabled = std::find_if(added[0].begin(), added[0].end(), [](const auto& f) { return f.first == "$disabled"; });
    ASSERT_NE(disabled, added[0].end());
    EXPECT_EQ(disabled->second, "NONE");
}

TEST_F(LoggedOnConnection, TheRewriteThreadKeepsTheConnectionAliveUntilItEnds) {
    // There is no task to rewrite. What matters here is the lifetime of the connection while the
    // thread runs.
    designer([](standin::DesignerState& d) { d.schedulerTasks["ann"] = {}; });
    ui.answerDialog(ScriptedConnectionUi::typed(u"ann", u"pw", false));
    LoginUserInfo request;
    request.interactionLevel = 3;
    request.useSavedLogOns = false;
    kestrel::WideString error;
    // No wait for the update follows, unlike in the test above, so the thread may still be at work
    // when the test gives up its reference.
    ASSERT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn);
    // The test lets its reference go at once: the thread's keeps the connection, which goes with it.
    connection = kestrel::Ptr<CQNServerConnection>();
}

}  // namespace
}  // namespace QuillonConnectionTest
