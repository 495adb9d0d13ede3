// The saved log-on as the designer's user meets it: a password the user asks to save goes to the
// desktop's secret store and never into a file, the next start logs on with it, a password that an
// earlier version kept in the settings moves to the store, and without a store the user is told
// that the password cannot be saved.
#include "kestrelCoreTestSupport/TempFolder.h"
#include "tests/ProgramFixture.h"
#include "zqbaseclient/SavedLogOn.h"
#include "zqcore/BlowFish.h"
#include "zqcore/Settings.h"

using programtest::QuillonProgram;
using programtest::contentOf;

namespace {

const char* const kUser = "keeper";
const char* const kPassword = "Kq7-st0red-s3cret";
const char* const kNotSaved =
    "The password cannot be saved: no secret store of the desktop answers (the Secret Service on the session "
    "bus). You will be asked for it at the next log-on.";

class SavedLogOnProgram : public QuillonProgram {
protected:
    SavedLogOnProgram() {
        EXPECT_TRUE(kestrel::test::OnPrivateSessionBus()) << "run through scripts/with-secret-store.sh, as ctest does";
        {
            std::lock_guard<std::mutex> guard(server->stateLock());
            standin::Scenario& s = server->scenario();
            standin::User keeper = s.users.front();
            keeper.name = kUser;
            keeper.password = kPassword;
            keeper.session = "S-2";
            for (auto& property : keeper.properties) {
                if (property.first == "username") {
                    property.second = kUser;
                } else if (property.first == "key") {
                    property.second = "S-2";
                }
            }
            s.users.push_back(keeper);
            s.sessionLists[kUser] = s.sessionLists["u"];
        }
        freshSettings();
    }

    // Settings of this version whose user prefers to save passwords: the log-on dialog comes with
    // "save password" ticked.
    void freshSettings() {
        std::filesystem::remove(settingsPath());
        std::filesystem::create_directories(settingsPath().parent_path());
        std::ofstream(settingsPath()) << "VeltraneSettings 1\n";
        setOption("SaveUserPassword", 1);
        std::ofstream(settingsPath(), std::ios::app)
            << "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\ntext\tUserVersion\t20.1.0\n";
    }
    // What the hook recorded of the last run goes, for the next start.
    void forgetTheLastRun() {
        std::filesystem::remove(folder / "hook" / "messages.txt");
        std::filesystem::remove(folder / "hook" / "ready");
    }

    std::filesystem::path settingsPath() const { return folder / "config" / "Veltrane" / "settings.txt"; }
    std::string serverKey() const { return "Software\\Veltrane\\Quillon_20_1_0\\UserInfo\\" + serverText(); }

    // The Login calls the stand-in was sent that carried the password.
    std::size_t logOnsWithThePassword() const {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server->requests()) {
            count += request.operation == "Login" && request.body.find(kPassword) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Every file under the settings and state folders that holds the password, in the clear or in
    // the old encrypted form.
    std::vector<std::string> filesWithThePassword() const {
        std::vector<std::string> found;
        for (const char* sub : {"config", "state"}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / sub)) {
                const std::string text = entry.is_regular_file() ? contentOf(entry.path()) : std::string();
                if (text.find(kPassword) != std::string::npos || text.find("\tPassword\t") != std::string::npos) {
                    found.push_back(entry.path().string());
                }
            }
        }
        return found;
    }

    // Starts the designer with a log-on saved before: the main window comes without a dialog.
    void startWithTheSavedLogOn() {
        forgetTheLastRun();
        extraEnvironment = {};
        start({"-server", serverText()});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        EXPECT_EQ(messages(), "") << "no log-on dialog";
        stop();
    }

    // The settings of an earlier version: the user and the password encrypted under the default
    // pass phrase, in the server's key.
    void saveTheOldForm() {
        const kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", (folder / "config").c_str());
        const std::string path = serverKey();
        const kestrel::WideString key(std::u16string(path.begin(), path.end()).c_str());
        kestrel::Array<unsigned char> secret;
        zqBlowFish::Encrypt(zqSavedLogOn::DefaultPassPhrase, kPassword, secret);
        zqSettings::SetValue(key.c_str(), u"UserName", zqSettingValue::ofText(u"keeper"));
        const std::vector<unsigned char> bytes(&secret[0], &secret[0] + secret.getSize());
        zqSettings::SetValue(key.c_str(), u"Password", zqSettingValue::ofBinary(bytes));
        ASSERT_EQ(filesWithThePassword().size(), 1u) << "the old form is in the settings";
    }
};

}  // namespace

// The password typed into the log-on dialog with "save password" ticked is in no file afterwards,
// and the next two starts log on with it without asking.
TEST_F(SavedLogOnProgram, APasswordSavedAtTheDialogLivesInTheSecretStoreAndServesTheNextStarts) {
    extraEnvironment = {std::string("QUILLON_TEST_HOOK_LOGON=") + kUser + ":" + kPassword};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(messages(), "CServerLoginDlg\n--\n");
    stop();
    EXPECT_EQ(filesWithThePassword(), std::vector<std::string>());
    EXPECT_NE(settingsText().find("int32\tPasswordSaved\t1\n"), std::string::npos) << settingsText();

    startWithTheSavedLogOn();
    startWithTheSavedLogOn();
    EXPECT_EQ(logOnsWithThePassword(), 3u) << operations();
    EXPECT_EQ(filesWithThePassword(), std::vector<std::string>());
}

// A password of the old form is used once to log on, leaves the settings, and serves the next start
// from the secret store.
TEST_F(SavedLogOnProgram, APasswordInTheOldFormMovesToTheSecretStore) {
    saveTheOldForm();
    startWithTheSavedLogOn();
    EXPECT_EQ(filesWithThePassword(), std::vector<std::string>());
    EXPECT_NE(settingsText().find("int32\tPasswordSaved\t1\n"), std::string::npos) << settingsText();

    startWithTheSavedLogOn();
    EXPECT_EQ(logOnsWithThePassword(), 2u) << operations();
}

// Without a secret store (no session bus) a password to be saved is kept nowhere and the user is told
// so once; the next start asks again. A password of the old form still logs on this once and
// leaves the file all the same.
TEST_F(SavedLogOnProgram, WithoutASecretStoreThePasswordIsKeptNowhereAndTheUserIsToldOnce) {
    const std::string noBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string();
    struct Case {
        const char* name;
        bool oldForm;
        std::string dialog;  // what the first start shows before the message
    };
    const Case cases[] = {
        {"typed at the dialog", false, "CServerLoginDlg\n--\n"},
        {"saved by an earlier version", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshSettings();
        forgetTheLastRun();
        if (c.oldForm) {
            saveTheOldForm();
        }
        extraEnvironment = {noBus, std::string("QUILLON_TEST_HOOK_LOGON=") + kUser + ":" + kPassword};
        start({"-server", serverText()});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        stop();
        EXPECT_EQ(messages(), c.dialog + kNotSaved + "\n--\n");
        EXPECT_EQ(filesWithThePassword(), std::vector<std::string>());
        EXPECT_EQ(settingsText().find("PasswordSaved"), std::string::npos) << settingsText();

        // The next start has no password: the dialog asks, and is cancelled here.
        forgetTheLastRun();
        extraEnvironment = {noBus};
        start({"-server", serverText()});
        EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 1) << output() << messages();
        EXPECT_EQ(messages().rfind("CServerLoginDlg\n--\n", 0), 0u) << messages();
    }
}
