// The start-up's road to its first server on the stand-in, with a scripted user: the server dialogs
// until a server answers, the compatibility decision, the newer build and its ignored version, the
// log-on and what follows it.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/model/ClientUpdateRules.h"
#include "shell/model/CommandLine.h"
#include "core/model/RegistryKeys.h"
#include "connection/tests/ScriptedConnectionUi.h"
#include "connection/model/ServerList.h"
#include "core/model/ServerLoginMonitor.h"
#include "connection/tests/StandInConnection.h"
#include "shell/model/StartupConnection.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

// Records what the start-up asks, answering from the script (true: OK, Download, Yes).
class ScriptedStartupUi : public iStartupUi {
public:
    std::vector<std::string> asked;
    std::deque<bool> answers;
    std::string serverChosen;   // what the non-start-up server dialog gives
    std::string storedOnOk;     // the endpoint both dialogs store as the last used one on OK
    bool ignoreUpdate = false;  // "Ignore" in the update dialog

    void CloseSplash() override {}
    void ShowError(const kestrel::WideString& text) override { asked.push_back("error: " + narrow(text.c_str())); }
    bool AskOkCancel(const kestrel::WideString& text) override {
        asked.push_back("okcancel: " + narrow(text.c_str()));
        return next();
    }
    bool RunWelcomeDialog() override {
        asked.push_back("welcome");
        return store(next());
    }
    bool RunServerDialog(bool startupMode, const kestrel::WideString& current, kestrel::WideString& chosen) override {
        asked.push_back(std::string(startupMode ? "server dialog: " : "other server: ") + narrow(current.c_str()));
        const bool ok = next();
        chosen = widen(serverChosen).c_str();
        return startupMode ? store(ok) : ok;
    }
    bool AskIfInstallNew(int code, const kestrel::WideString&, const kestrel::WideString&) override {
        asked.push_back("install new " + std::to_string(code));
        return next();
    }
    void InformIncompatible(int code, const kestrel::WideString&, const kestrel::WideString&) override {
        asked.push_back("incompatible " + std::to_string(code));
    }
    bool AskIfUpdateClient(const kestrel::WideString& current, const kestrel::WideString& available) override {
        if (ClientUpdateRules::IsVersionIgnored(CQNRegistryKeys::GetInstance(), available.c_str())) {
            return false;
        }
        asked.push_back("update " + narrow(current.c_str()) + " to " + narrow(available.c_str()));
        if (ignoreUpdate) {
            ClientUpdateRules::IgnoreVersion(CQNRegistryKeys::GetInstance(), available.c_str());
            return false;
        }
        return next();
    }
    void ShowInstallNotAvailable() override { asked.push_back("not available"); }

private:
    bool next() {
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected question";
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool store(bool ok) {
        if (ok && !storedOnOk.empty()) {
            CQNServerList::CacheLocatorEndPoint(widen(storedOnOk).c_str());
        }
        return ok;
    }
};

standin::Scenario startupScenario() {
    standin::Scenario s = connectionScenario();
    s.users.clear();
    s.users.push_back({"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}});
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    return s;
}

class StartupConnection : public StandInConnection {
protected:
    StartupConnection() : StandInConnection(startupScenario()) {
        CQNServerList::GetInstance().Clear();
        kestrel::WideString key;
        connection->GetServerHostAndPort(key);
        CQNServerLoginMonitor::CreateUserInfoRegistry(key.c_str());
        CQNServerLoginMonitor::SaveUserInfoRegistry(key.c_str(), u"u", u"p", u"");
    }
    ~StartupConnection() override {
        if (CQNServerList::GetInstance().GetCount() > 0) {
            CQNServerList::GetInstance().GetServerConnection(0)->ToggleServerStatusPolling(false);
        }
        CQNServerList::GetInstance().Clear();
    }

    std::string locator() const { return narrow(locatorUrl().c_str()); }
    QuillonCommandLine withServer(const std::string& endpoint) const {
        QuillonCommandLine line;
        line.server = widen(endpoint).c_str();
        line.serverEndpoint = line.server;
        return line;
    }
    bool connect(const QuillonCommandLine& line, bool migrated = false) {
        CStartupConnection startup(CQNServerList::GetInstance(), ui, kestrel::WideString(CQNRegistryKeys::ProductVersion));
        return startup.Connect(line, migrated);
    }
    std::string failure(const QuillonCommandLine& line, bool migrated = false) {
        return kestrel::test::raised([&] { connect(line, migrated); });
    }
    void setVerdict(int comparison, int compatibility, bool downloads, const std::string& version = "9.0") {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().designer.versionVerdict =
            standin::DesignerState::VersionVerdict{comparison, compatibility, version, downloads};
    }
    // A version file beside the installer location the server names.
    void offerInstaller(const std::string& version) {
        const std::string installer = (std::filesystem::path(m_temp.path()) / "qninstaller").string();
        std::ofstream(installer + ".version") << version << "\n";
        setSetting("CLIENTINSTALLERLOCATION", installer);
    }
    std::string storedServer() const { return storedMainKeyValue(VLT_SERVERENDPOINT); }

    ScriptedStartupUi ui;
};

TEST_F(StartupConnection, TheServerOfTheCommandLineIsLoggedOnAndCachedAsTheLastUsedOne) {
    EXPECT_TRUE(connect(withServer(locator())));
    EXPECT_TRUE(ui.asked.empty());
    ASSERT_EQ(CQNServerList::GetInstance().GetCount(), 1u);
    EXPECT_EQ(CQNServerList::GetInstance().GetServerConnection(0)->GetState(), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(storedServer(), locator());
}

TEST_F(StartupConnection, ADeadServerShowsItsErrorThenTheServerDialogUntilCancelled) {
    const std::string dead = narrow(deadLocatorEndpoint().c_str());
    ui.answers = {false};
    EXPECT_EQ(failure(withServer(dead)),
              "Quillon cannot start without a valid server connection. \nContact your System Administrator for the "
              "name of a valid server.");
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].rfind("error: Quillon failed to connect to the server.\nPlease check that the location is "
                                "valid and that the server is running.\nAttempted server location: [" + dead +
                                    "]\n\nFor reference, the soap protocol error is:\n",
                                0),
              0u)
        << ui.asked[0];
    EXPECT_EQ(ui.asked[1], "server dialog: " + dead);
    EXPECT_EQ(storedServer(), "(none)") << "a server that did not answer is not cached";
}

TEST_F(StartupConnection, WithNoServerKnownTheWelcomeDialogComesFirstAndItsServerIsTested) {
    ui.storedOnOk = locator();
    ui.answers = {true};
    EXPECT_TRUE(connect(QuillonCommandLine{}));
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"welcome"}));
    EXPECT_EQ(CQNServerList::GetInstance().GetServerConnection(0)->GetState(), CQNServerConnection::StateLoggedOn);

    CQNServerList::GetInstance().GetServerConnection(0)->ToggleServerStatusPolling(false);
    CQNServerList::GetInstance().Clear();
    // After a migration an incompatible last server sends the user to the welcome dialog again.
    setVerdict(2, 2, true);
    ui.asked.clear();
    ui.answers = {false};
    EXPECT_EQ(failure(QuillonCommandLine{}, true).rfind("Quillon cannot start", 0), 0u);
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"welcome"}));
}

TEST_F(StartupConnection, AnIncompatibleClientIsToldWhatTheServerAllows) {
    struct Case {
        bool downloads;
        std::deque<bool> answers;
        std::vector<std::string> asked;
        bool started;  // else the start-up stops or fails
    };
    const std::string other = "other server: " + locator();
    const Case cases[] = {
        // no installation allowed: told, then asked for another server, which is refused
        {false, {false}, {"incompatible 2", other}, false},
        // installation allowed and chosen: no installer runs here, the client stops
        {true, {true}, {"install new 2", "not available"}, false},
        // installation allowed, but cancelled: another server is asked for
        {true, {false, false}, {"install new 2", other}, false},
    };
    for (const Case& c : cases) {
        CQNServerList::GetInstance().Clear();
        setVerdict(2, 2, c.downloads);
        ui.asked.clear();
        ui.answers = c.answers;
        bool started = false;
        const std::string error = kestrel::test::raised([&] { started = connect(withServer(locator())); });
        EXPECT_EQ(ui.asked, c.asked);
        EXPECT_EQ(started, c.started);
        if (c.asked.back() == other) {
            EXPECT_EQ(error.rfind("This version of the Quillon (20.1.0.2208) is not\ncompatible with the server " +
                                      locator() + " (ver. 9.0).",
                                  0),
                      0u)
                << error;
        }
    }
}

TEST_F(StartupConnection, ANewerBuildIsOfferedUntilIgnoredAndAnOldServerSkipsTheCheck) {
    setVerdict(1, 1, true, "9.0");
    offerInstaller("20.1.0.2300");
    ui.ignoreUpdate = true;
    EXPECT_TRUE(connect(withServer(locator())));
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"update 20.1.0.2208 to 20.1.0.2300"}));
    EXPECT_EQ(storedMainKeyValue(u"IgnoreVersion"), "(none)") << "kept under the version key";

    // the next start asks nothing
    CQNServerList::GetInstance().GetServerConnection(0)->ToggleServerStatusPolling(false);
    CQNServerList::GetInstance().Clear();
    ui.asked.clear();
    EXPECT_TRUE(connect(withServer(locator())));
    EXPECT_TRUE(ui.asked.empty());

    // another third part is no build of this version; a server before 8.4 is not asked
    struct Case {
        const char* offered;
        const char* serverVersion;
    };
    for (const Case& c : {Case{"20.1.1.1", "9.0"}, Case{"20.1.0.2400", "8.3"}}) {
        CQNServerList::GetInstance().GetServerConnection(0)->ToggleServerStatusPolling(false);
        CQNServerList::GetInstance().Clear();
        offerInstaller(c.offered);
        setVerdict(1, 1, true, c.serverVersion);
        ui.asked.clear();
        EXPECT_TRUE(connect(withServer(locator())));
        EXPECT_TRUE(ui.asked.empty()) << c.offered << " " << c.serverVersion;
    }
}

TEST_F(StartupConnection, AFailedLogOnOffersAnotherServerAndCancelEndsTheStart) {
    kestrel::WideString key;
    connection->GetServerHostAndPort(key);
    CQNServerLoginMonitor::SaveUserInfoRegistry(key.c_str(), u"u", u"wrong", u"");
    ui.answers = {false};
    // The log-on dialog of a server that requires authentication is the connection's; none is set.
    const std::string error = failure(withServer(locator()));
    EXPECT_EQ(error, "Quillon cannot start without a valid server connection. Contact your System Administrator.");
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_EQ(ui.asked.back().rfind("okcancel: Failed to log into the configured Quillon Server: " + locator() + "\n", 0), 0u)
        << ui.asked.back();
}

// A log-on that the server lets in without any rights: the one box that offers another server says
// why, and nothing else was shown before it.
TEST_F(StartupConnection, ALogOnWithoutPermissionsSaysWhyInTheOneBoxThatOffersAnotherServer) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().sessionLists.erase("u");
    }
    ScriptedConnectionUi connectionUi;
    ui.answers = {false};
    EXPECT_EQ(failure(withServer(locator())),
              "Quillon cannot start without a valid server connection. Contact your System Administrator.");
    EXPECT_EQ(ui.asked, (std::vector<std::string>{
                            "okcancel: Failed to log into the configured Quillon Server: " + locator() +
                            "\nUser u has no permissions on this server: its session record holds no \"permission\" "
                            "list.\nPlease select a different server."}));
    EXPECT_TRUE(connectionUi.events.empty()) << (connectionUi.messages.empty() ? "" : connectionUi.messages[0]);
}

}  // namespace
}  // namespace QuillonConnectionTest
