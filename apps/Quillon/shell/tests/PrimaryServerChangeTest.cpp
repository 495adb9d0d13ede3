// Changing the primary server on two stand-ins and a dead endpoint: promoting a further server (the
// entries and their component caches swap), an endpoint that cannot log on (the old primary comes
// back), running protocols, the order of the resets, and logging on to the primary again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "connection/model/Collections.h"
#include "shell/model/ComponentInfoCaches.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/tests/ScriptedConnectionUi.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/Registry.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

// A server that asks for a log-on: user "u", password "p"; or "v", password "q".
standin::Scenario primaryScenario() {
    standin::Scenario s = connectionScenario();
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}, {"SessionID", "S-1"}}},
               {"v", "q", "S-2", {{"key", "S-2"}, {"username", "v"}, {"SessionID", "S-2"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}};
    s.sessionLists["v"] = {{"permission", {}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    return s;
}

// The main frame: every call in order, with the connection it names as "A" (the first stand-in),
// "B" (the second) or "new" (another object).
class PrimaryFrame : public iServerListFrame {
public:
    bool HasMainWindow() override { return true; }
    void AddNewServer(std::int32_t index) override { calls.push_back("AddNewServer " + std::to_string(index)); }
    void ShowPane(std::int32_t paneId) override { calls.push_back("ShowPane " + std::to_string(paneId)); }
    void RemoveExplorerServer(std::int32_t) override {}
    void ResetServerExplorerPane() override { calls.push_back("ResetServerExplorerPane"); }
    void ShowMessage(const kestrel::WideString& text, bool information) override {
        calls.push_back(std::string(information ? "information: " : "error: ") + narrow(text.c_str()));
    }
    bool ShowAddServerDialog(kestrel::WideString&, std::int32_t&) override { return false; }

    bool IsRunningJobs() override { return runningJobs; }
    bool ShowChangeServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) override {
        calls.push_back("dialog");
        endpoint = dialogEndpoint.c_str();
        verdict = VerdictCompatible;
        return true;
    }
    void LoadXmlDBStates(CQNServerConnection* connection) override { calls.push_back("LoadXmlDBStates " + name(connection)); }
    void ClearXmlDBStates() override { calls.push_back("ClearXmlDBStates"); }
    void CloseFileBrowser() override { calls.push_back("CloseFileBrowser"); }
    void ClearHelpConfigurationLoaded() override { calls.push_back("ClearHelpConfigurationLoaded"); }
    void ResetCalculablePropertyCache() override { calls.push_back("ResetCalculablePropertyCache"); }
    void ResetExpressionIntel() override { calls.push_back("ResetExpressionIntel"); }
    void SetPrimaryServer(CQNServerConnection* newPrimary, CQNServerConnection* oldPrimary, bool flag) override {
        calls.push_back("SetPrimaryServer " + name(newPrimary) + " " + name(oldPrimary) + (flag ? " true" : " false"));
    }
    void SetAutoParamsInitialized(bool initialized) override {
        calls.push_back(std::string("SetAutoParamsInitialized ") + (initialized ? "true" : "false"));
    }
    void UpdateAutoParamsComponents() override { calls.push_back("UpdateAutoParamsComponents"); }
    void SwapServers(std::int32_t first, std::int32_t second) override {
        calls.push_back("SwapServers " + std::to_string(first) + " " + std::to_string(second));
    }
    bool HasExplorerPanes() override { return true; }
    void ShowUserName(const kestrel::WideString& userName) override { calls.push_back("ShowUserName " + narrow(userName.c_str())); }
    void ResetJobPane() override { calls.push_back("ResetJobPane"); }
    void UpdateCEFCookies() override { calls.push_back("UpdateCEFCookies"); }
    void ExplorerUpdateViews() override { calls.push_back("ExplorerUpdateViews"); }
    void ResetExplorerSearch() override { calls.push_back("ResetExplorerSearch"); }
    void UpdateServerTree(std::int32_t index) override { calls.push_back("UpdateServerTree " + std::to_string(index)); }
    void DoListSearch(std::int32_t index) override { calls.push_back("DoListSearch " + std::to_string(index)); }
    void PreNotifyPanes(std::int32_t kind) override { calls.push_back("PreNotifyPanes " + std::to_string(kind)); }
    void UpdatePanes(std::int32_t kind) override { calls.push_back("UpdatePanes " + std::to_string(kind)); }
    void ResetOpenDocumentStates() override { calls.push_back("ResetOpenDocumentStates"); }
    void HandleExplorerEvent(std::int32_t kind, const kestrel::WideString& path) override {
        calls.push_back("HandleExplorerEvent " + std::to_string(kind) + " '" + narrow(path.c_str()) + "'");
    }
    void SanitizeOpenDocs(CQNServerConnection* connection) override { calls.push_back("SanitizeOpenDocs " + name(connection)); }

    std::string name(const CQNServerConnection* connection) const {
        return connection == nullptr ? "null" : connection == a ? "A" : connection == b ? "B" : "new";
    }

    const CQNServerConnection* a = nullptr;
    const CQNServerConnection* b = nullptr;
    bool runningJobs = false;
    std::u16string dialogEndpoint;
    std::vector<std::string> calls;
};

// A definition the caches keep, named after the server it stands for.
kestrel::Ptr<kestrel::CComponentInfo> cacheable(const char16_t* name) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(name);
    component->getParameterValues()->define(u"Registrant", u"Veltrane", 0);
    return component;
}

class PrimaryServerChanges : public StandInConnection {
protected:
    PrimaryServerChanges() : StandInConnection(primaryScenario()), second(primaryScenario()) {
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
        logOnAs(connection.get(), locatorUrl(), u"u", u"p");
        further = makeConnection();
        logOnAs(further.get(), secondUrl(), u"u", u"p");
        list.Append(connection.get());
        list.Append(further.get());
        list.SetShell(&frame, nullptr, &shellUi);
        list.SetComponentCaches(&caches);
        frame.a = connection.get();
        frame.b = further.get();
        caches.Store(0, u"A", cacheable(u"A").get());
        caches.Store(1, u"B", cacheable(u"B").get());
    }
    ~PrimaryServerChanges() override {
        for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
            list.GetServerConnection(static_cast<int>(i))->ToggleServerStatusPolling(false);
        }
        list.Clear();
        CQNCollections::GetInstance().Clear();
    }

    static void logOnAs(CQNServerConnection* target, const std::u16string& endpoint, const char16_t* user,
                        const char16_t* password) {
        target->Initialize(endpoint.c_str());
        LoginUserInfo request;
        request.userName = user;
        request.password = password;
        request.useSavedLogOns = false;
        kestrel::WideString error;
        ASSERT_EQ(target->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
            << narrow(error.c_str());
    }
    std::u16string secondUrl() const { return second.wideUrl("/veltrane/locator"); }
    std::string cached(std::uint32_t index) {
        std::string names;
        for (const char16_t* name : {u"A", u"B"}) {
            names += caches.Find(index, name) != nullptr ? narrow(name) : "";
        }
        return names;
    }
    std::string endpointOf(int index) { return narrow(list.GetServerConnection(index)->GetConfiguredEndpoint().c_str()); }

    standin::StandIn second;
    kestrel::Ptr<CQNServerConnection> further;
    ScriptedConnectionUi ui;
    shelltest::RecordingUI shellUi;
    PrimaryFrame frame;
    CComponentInfoCaches caches;
    CQNServerList list;
};

// The resets of one change of the primary, in their order, from the old primary "A".
std::vector<std::string> resetsTo(const std::string& primary, bool flag) {
    return {"CloseFileBrowser",
            "ClearHelpConfigurationLoaded",
            "ResetCalculablePropertyCache",
            "ResetExpressionIntel",
            "SetPrimaryServer " + primary + " A" + (flag ? " true" : " false"),
            "SetAutoParamsInitialized false",
            "UpdateAutoParamsComponents"};
}

TEST_F(PrimaryServerChanges, ToAFurtherServerSwapsTheEntriesAndTheirCaches) {
    frame.dialogEndpoint = secondUrl();
    // The endpoint in other case names the same entry.
    for (char16_t& c : frame.dialogEndpoint) {
        c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    ASSERT_TRUE(list.ChangeServer()) << (shellUi.reports.empty() ? "" : shellUi.reports[0][0]);
    EXPECT_EQ(list.GetServerConnection(0).get(), further.get());
    EXPECT_EQ(list.GetServerConnection(1).get(), connection.get());
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(cached(0), "B");
    EXPECT_EQ(cached(1), "A");
    EXPECT_EQ(storedMainKeyValue(VLT_SERVERENDPOINT), narrow(secondUrl().c_str()));
    EXPECT_EQ(storedMainKeyValue(VLT_AdditionalServerEndpoints), narrow(locatorUrl().c_str()));

    std::vector<std::string> expected = {"dialog", "LoadXmlDBStates B", "UpdateCEFCookies"};
    for (const std::string& call : resetsTo("B", false)) {
        expected.push_back(call);
    }
    expected.insert(expected.end(), {"SwapServers 0 1", "ClearXmlDBStates"});
    EXPECT_EQ(frame.calls, expected);
    EXPECT_EQ(shellUi.waitCursors, 0);
    EXPECT_TRUE(shellUi.reports.empty());
}

TEST_F(PrimaryServerChanges, PromotingByIndex) {
    EXPECT_FALSE(list.ChangeServerToPrimary(2));
    EXPECT_FALSE(list.ChangeServerToPrimary(-1));
    EXPECT_TRUE(list.ChangeServerToPrimary(0));
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(list.GetServerConnection(0).get(), connection.get());

    // The main frame cannot swap its branches: the pane is built anew instead.
    struct SwapRefused : PrimaryFrame {
        void SwapServers(std::int32_t, std::int32_t) override { throw kestrel::Exception(u"no branch"); }
    } refusing;
    refusing.a = connection.get();
    refusing.b = further.get();
    list.SetShell(&refusing, nullptr, &shellUi);
    EXPECT_TRUE(list.ChangeServerToPrimary(1));
    EXPECT_EQ(list.GetServerConnection(0).get(), further.get());
    ASSERT_GE(refusing.calls.size(), 2u);
    EXPECT_EQ(refusing.calls[refusing.calls.size() - 2], "ResetServerExplorerPane");
    EXPECT_EQ(refusing.calls.back(), "ClearXmlDBStates");
}

TEST_F(PrimaryServerChanges, AFailedPromotionPutsTheOldPrimaryBack) {
    struct RefusingB : PrimaryFrame {
        void SetPrimaryServer(CQNServerConnection* newPrimary, CQNServerConnection* oldPrimary, bool flag) override {
            PrimaryFrame::SetPrimaryServer(newPrimary, oldPrimary, flag);
            if (newPrimary == b) {
                throw kestrel::Exception(u"frame refused");
            }
        }
    } refusing;
    refusing.a = connection.get();
    refusing.b = further.get();
    list.SetShell(&refusing, nullptr, &shellUi);
    const std::string error = kestrel::test::raised([&] { list.ChangeServerToPrimary(1); });
    EXPECT_EQ(error.rfind("Change server " + narrow(secondUrl().c_str()) + " to primary server failed.", 0), 0u) << error;
    EXPECT_EQ(list.GetServerConnection(0).get(), connection.get());
    EXPECT_EQ(list.GetServerConnection(1).get(), further.get());
    EXPECT_EQ(storedMainKeyValue(VLT_SERVERENDPOINT), "(none)");
    // The states are dropped before the old primary is installed again.
    const auto& calls = refusing.calls;
    const auto clear = std::find(calls.begin(), calls.end(), "ClearXmlDBStates");
    const auto back = std::find(calls.begin(), calls.end(), "SetPrimaryServer A B false");
    EXPECT_TRUE(clear != calls.end() && back != calls.end() && clear < back);
    EXPECT_EQ(shellUi.waitCursors, 0);
}

TEST_F(PrimaryServerChanges, ToAnEndpointThatCannotLogOnBringsTheOldPrimaryBack) {
    frame.dialogEndpoint = deadLocatorEndpoint();
    // The dialog has written the endpoint it accepted; the failure writes the old one back.
    ASSERT_TRUE(CQNServerList::CacheLocatorEndPoint(frame.dialogEndpoint.c_str()));
    ui.answerDialog(ScriptedConnectionUi::typed(u"u", u"p", false));  // the old primary's log-on again

    EXPECT_FALSE(list.ChangeServer());
    EXPECT_EQ(storedMainKeyValue(VLT_SERVERENDPOINT), narrow(locatorUrl().c_str()));
    ASSERT_GE(frame.calls.size(), 2u);
    EXPECT_EQ(frame.calls[0], "dialog");
    EXPECT_EQ(frame.calls[1].rfind("error: Unable to log into server.\n", 0), 0u) << frame.calls[1];
    EXPECT_GT(frame.calls[1].size(), std::string("error: Unable to log into server.\n").size()) << "with the error";

    // Entry 0 is a new connection to the old endpoint, logged on; the further server stays.
    const kestrel::Ptr<CQNServerConnection> primary = list.GetServerConnection(0);
    EXPECT_NE(primary.get(), connection.get());
    EXPECT_EQ(endpointOf(0), narrow(locatorUrl().c_str()));
    EXPECT_EQ(primary->GetState(), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(list.GetServerConnection(1).get(), further.get());
    std::vector<std::string> expected(frame.calls.begin(), frame.calls.begin() + 2);
    expected.insert(expected.end(), {"LoadXmlDBStates new", "UpdateCEFCookies"});
    for (const std::string& call : resetsTo("new", true)) {
        expected.push_back(call);
    }
    expected.push_back("ClearXmlDBStates");
    EXPECT_EQ(frame.calls, expected);
    EXPECT_EQ(shellUi.waitCursors, 0);
}

// The old primary that cannot be logged on to again says why, as the new endpoint did.
TEST_F(PrimaryServerChanges, AnOldPrimaryThatCannotLogOnAgainSaysWhy) {
    frame.dialogEndpoint = deadLocatorEndpoint();
    ASSERT_TRUE(CQNServerList::CacheLocatorEndPoint(frame.dialogEndpoint.c_str()));
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().sessionLists.erase("u");
    }
    ui.answerDialog(ScriptedConnectionUi::typed(u"u", u"p", false));

    EXPECT_FALSE(list.ChangeServer());
    ASSERT_GE(frame.calls.size(), 3u);
    EXPECT_EQ(frame.calls[1].rfind("error: Unable to log into server.\n", 0), 0u) << frame.calls[1];
    EXPECT_EQ(frame.calls[2], "error: Unable to log into server.\nUser u has no permissions on this server: its "
                              "session record holds no \"permission\" list.");
    EXPECT_EQ(ui.events, std::vector<std::string>{"dialog"}) << "told once, by the list";
}

TEST_F(PrimaryServerChanges, ToANewEndpointConnectsItAndEmptiesThePrimarysCache) {
    // The second stand-in, not yet in the list.
    list.RemoveAt(1);
    frame.dialogEndpoint = secondUrl();
    ui.answerDialog(ScriptedConnectionUi::typed(u"v", u"q", false));
    ASSERT_TRUE(list.ChangeServer());
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(endpointOf(0), narrow(secondUrl().c_str()));
    EXPECT_EQ(cached(0), "");
    EXPECT_EQ(cached(1), "B");
    // Another user than before: the panes show the new name before the cookies go to the browser.
    ASSERT_GE(frame.calls.size(), 4u);
    EXPECT_EQ(frame.calls[1], "LoadXmlDBStates new");
    EXPECT_EQ(frame.calls[2], "ShowUserName v");
    EXPECT_EQ(frame.calls[3], "UpdateCEFCookies");
}

TEST_F(PrimaryServerChanges, RunningProtocolsRefuseTheChange) {
    frame.runningJobs = true;
    frame.dialogEndpoint = secondUrl();
    EXPECT_FALSE(list.ChangeServer());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"error: Open protocols are currently running. You cannot "
                                                     "switch servers unless you close the running protocols."}));
    EXPECT_EQ(list.GetServerConnection(0).get(), connection.get());
    EXPECT_EQ(cached(0), "A");
}

TEST_F(PrimaryServerChanges, AnEmptyListIsAnIndexErrorAndAnEmptyEndpointIsNoServer) {
    CQNServerList empty;
    EXPECT_THROW(empty.SetPrimaryServer(connection.get(), false), kestrel::InvalidIndexException);
    kestrel::WideString error;
    EXPECT_FALSE(list.SetPrimaryServerEndpoint(u"", error, false));
    EXPECT_FALSE(list.SetPrimaryServerEndpoint(nullptr, error, false));
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(PrimaryServerChanges, AFailingAuthenticateNeitherRefreshesCollectionsNorUpdatesTheUser) {
    CQNCollections& collections = CQNCollections::GetInstance();
    collections.Fill(kestrel::test::wideTexts({u"kept/one"}), kestrel::test::wideTexts({u"One"}), kestrel::test::wideTexts({u""}),
                     kestrel::test::wideTexts({u""}), kestrel::test::wideTexts({u"kept/one"}));
    LoginUserInfo wrong;
    wrong.userName = u"v";
    wrong.password = u"wrong";
    wrong.useSavedLogOns = false;
    wrong.interactionLevel = 0;
    wrong.quietFirstFailure = true;
    kestrel::WideString error;
    const std::int32_t result = list.Authenticate(wrong, error);
    EXPECT_NE(result, CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(collections.GetCount(), 1);
    EXPECT_TRUE(frame.calls.empty());

    // The right password: the collections are read again (the stand-in has none) and the new
    // user shown, the jobs pane kept.
    LoginUserInfo right = wrong;
    right.password = u"q";
    EXPECT_EQ(list.Authenticate(right, error), CQNServerConnection::StateLoggedOn) << narrow(error.c_str());
    EXPECT_EQ(collections.GetCount(), 0);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"ShowUserName v", "UpdateCEFCookies"}));

    // An empty list: nothing thrown, nothing logged on.
    CQNServerList empty;
    EXPECT_EQ(empty.Authenticate(right, error), CQNServerConnection::StateNeverConnected);
}

TEST_F(PrimaryServerChanges, UpdatingTheUser) {
    const struct {
        const char16_t* previous;
        bool resetJobs;
        std::vector<std::string> calls;
    } cases[] = {
        {u"", true, {"UpdateCEFCookies"}},   // start-up: only the cookies
        {u"U", true, {"UpdateCEFCookies"}},  // the same user in other case
        {u"w", false, {"ShowUserName u", "UpdateCEFCookies"}},
        {u"w", true, {"ShowUserName u", "ResetJobPane", "UpdateCEFCookies"}},
    };
    for (const auto& c : cases) {
        frame.calls.clear();
        list.UpdateUser(kestrel::WideString(c.previous), c.resetJobs);
        EXPECT_EQ(frame.calls, c.calls) << narrow(c.previous) << c.resetJobs;
    }
}

// A silent log-on request of user "v".
LoginUserInfo userV(const char16_t* password = u"q") {
    LoginUserInfo request;
    request.userName = u"v";
    request.password = password;
    request.useSavedLogOns = false;
    request.interactionLevel = 0;
    request.quietFirstFailure = true;
    return request;
}

TEST_F(PrimaryServerChanges, ChangingThePrimarysUser) {
    LoginUserInfo request = userV();
    ASSERT_EQ(list.ChangeServerLoginUser(connection.get(), request), 0);
    EXPECT_EQ(narrow(connection->GetUserName().c_str()), "v");
    EXPECT_EQ(connection->GetState(), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"ShowUserName v", "UpdateCEFCookies", "LoadXmlDBStates A",
                                                     "ExplorerUpdateViews", "ResetExplorerSearch", "UpdateServerTree 0",
                                                     "ClearXmlDBStates", "PreNotifyPanes 3", "ResetOpenDocumentStates",
                                                     "HandleExplorerEvent 3 ''", "UpdatePanes 3", "SanitizeOpenDocs A"}));
    EXPECT_EQ(shellUi.waitCursors, 0);

    // A wrong password fails and tells nobody; running protocols refuse the change.
    frame.calls.clear();
    LoginUserInfo wrong = userV(u"wrong");
    EXPECT_EQ(list.ChangeServerLoginUser(connection.get(), wrong), 1);
    EXPECT_TRUE(frame.calls.empty());
    frame.runningJobs = true;
    EXPECT_EQ(list.ChangeServerLoginUser(connection.get(), request), 2);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"error: Open protocols are currently running. You cannot change "
                                                     "the login user to the active server unless you close the "
                                                     "running protocols."}));
    // The further server is not refused for running protocols; a null connection fails.
    frame.calls.clear();
    EXPECT_EQ(list.ChangeServerLoginUser(nullptr, request), 1);
    CQNServerList empty;
    EXPECT_THROW(empty.ChangeServerLoginUser(connection.get(), request), kestrel::InvalidIndexException);
}

TEST_F(PrimaryServerChanges, ChangingAFurtherServersUser) {
    frame.runningJobs = true;
    LoginUserInfo request = userV();
    ASSERT_EQ(list.ChangeServerLoginUser(further.get(), request), 0);
    EXPECT_EQ(narrow(further->GetUserName().c_str()), "v");
    EXPECT_EQ(narrow(connection->GetUserName().c_str()), "u");
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"UpdateServerTree 1", "DoListSearch 1"}));

    // A placeholder of a dead endpoint is tested first: the failure is shown unless level 1.
    const std::u16string dead = deadLocatorEndpoint();
    list.AddProtocolDBNoConnection(dead.c_str());
    frame.calls.clear();
    EXPECT_EQ(list.ChangeServerLoginUser(list.GetServerConnection(2).get(), request), 1);
    ASSERT_EQ(frame.calls.size(), 1u);
    const std::string shown = "error: Failed to connect to server " + narrow(dead.c_str()) + ": ";
    EXPECT_EQ(frame.calls[0].rfind(shown, 0), 0u) << frame.calls[0];
    EXPECT_GT(frame.calls[0].size(), shown.size()) << "with the error";
    frame.calls.clear();
    request.interactionLevel = 1;
    EXPECT_EQ(list.ChangeServerLoginUser(list.GetServerConnection(2).get(), request), 1);
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(shellUi.waitCursors, 0);
}

TEST_F(PrimaryServerChanges, TheAdministratorMode) {
    list.ChangeAdminPrivileges(connection.get(), true, true);
    EXPECT_TRUE(connection->IsAdminMode());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"ExplorerUpdateViews", "UpdateServerTree 0"}));

    // The mode it has already, or a connection not listed as administrator: nothing happens.
    frame.calls.clear();
    list.ChangeAdminPrivileges(connection.get(), true, true);
    LoginUserInfo request = userV();
    kestrel::WideString error;
    ASSERT_EQ(further->Authenticate(request, error), CQNServerConnection::StateLoggedOn);
    list.ChangeAdminPrivileges(further.get(), true, true);
    EXPECT_FALSE(further->IsAdminMode());
    EXPECT_TRUE(frame.calls.empty());

    // A further server's branch and list search; without update the mode alone.
    logOnAs(further.get(), secondUrl(), u"u", u"p");
    list.ChangeAdminPrivileges(further.get(), true, true);
    EXPECT_TRUE(further->IsAdminMode());
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"UpdateServerTree 1", "DoListSearch 1"}));
    frame.calls.clear();
    list.ChangeAdminPrivileges(connection.get(), false, false);
    EXPECT_FALSE(connection->IsAdminMode());
    EXPECT_TRUE(frame.calls.empty());
}

}  // namespace
}  // namespace QuillonConnectionTest
