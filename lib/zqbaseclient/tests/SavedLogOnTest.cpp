// Tests of saved log-on passwords: kept in the desktop's secret store (a keyring daemon on the test's
// own session bus), never in the settings file, and moved there from the old encrypted form.
#include "zqbaseclient/SavedLogOn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqbaseclient/SecretStore.h"
#include "zqcore/BlowFish.h"
#include "zqcore/Settings.h"

namespace {

using kestrel::WideString;
using zqSavedLogOn::Saving;
using Answer = zqSecretStore::Answer;

const char16_t* const kKey = u"Software\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943";
const WideString kServer(u"srv:9943");
const char* const kPasswordUtf8 = "p\xC3\xA4sswort-9";
const WideString kPassword(u"p\u00e4sswort-9");

// A store that never answers, as on a desktop without the Secret Service.
class NoStore : public zqSecretStore {
public:
    Answer Store(const std::string&, const std::string&, const std::string&) override { return Answer::unavailable; }
    Answer Lookup(const std::string&, const std::string&, std::string&) override { return Answer::unavailable; }
    Answer Clear(const std::string&) override { return Answer::unavailable; }
};

class SavedLogOn : public testing::Test {
protected:
    SavedLogOn() : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()) {
        std::filesystem::create_directories(zqSettings::GetFolder());
    }
    void SetUp() override {
        ASSERT_TRUE(kestrel::test::OnPrivateSessionBus()) << "run through scripts/with-secret-store.sh, as ctest does";
        ASSERT_EQ(store().Clear("srv:9943"), Answer::done);
        ASSERT_EQ(store().Clear("other:1"), Answer::done);
    }

    static zqSecretStore& store() { return zqSecretStore::Desktop(); }
    static std::string settingsText() {
        std::ifstream in(zqSettings::GetFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool read(zqSecretStore& from, const char16_t* user, WideString& password) {
        return zqSavedLogOn::ReadPassword(from, kKey, kServer, WideString(user), password);
    }
    // The value of the key, as the settings hold it.
    static bool has(const char16_t* name) {
        zqSettingValue value;
        return zqSettings::GetValue(kKey, name, value);
    }
    // A password of the old form in the key, encrypted under the default pass phrase.
    static void saveOldForm(const std::vector<unsigned char>& bytes) {
        zqSettings::SetValue(kKey, u"UserName", zqSettingValue::ofText(u"ann"));
        zqSettings::SetValue(kKey, u"Password", zqSettingValue::ofBinary(bytes));
    }
    static std::vector<unsigned char> oldForm(const char* password) {
        kestrel::Array<unsigned char> secret;
        zqBlowFish::Encrypt(zqSavedLogOn::DefaultPassPhrase, password, secret);
        return std::vector<unsigned char>(&secret[0], &secret[0] + secret.getSize());
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
};

TEST_F(SavedLogOn, APasswordLivesInTheStoreUnderItsServerAndUserAndTheKeyOnlySaysSo) {
    ASSERT_EQ(zqSavedLogOn::SavePassword(store(), kKey, kServer, WideString(u"ann"), kPassword), Saving::saved);
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943\n"
              "int32\tPasswordSaved\t1\n");
    std::string inStore;
    ASSERT_EQ(store().Lookup("srv:9943", "ann", inStore), Answer::done);
    EXPECT_EQ(inStore, kPasswordUtf8) << "UTF-8 in the store";

    WideString password;
    ASSERT_TRUE(read(store(), u"ann", password));
    EXPECT_TRUE(password == kPassword);
    WideString other;
    EXPECT_FALSE(read(store(), u"bob", other)) << "another user of the server has none";
    EXPECT_FALSE(zqSavedLogOn::ReadPassword(store(), u"Software\\Veltrane\\Quillon_20_1_0\\UserInfo\\other:1",
                                            WideString(u"other:1"), WideString(u"ann"), other))
        << "nor has another server";

    // One log-on per server: saving bob's forgets ann's.
    ASSERT_EQ(zqSavedLogOn::SavePassword(store(), kKey, kServer, WideString(u"bob"), WideString(u"b")), Saving::saved);
    EXPECT_EQ(store().Lookup("srv:9943", "ann", inStore), Answer::absent);
    ASSERT_TRUE(read(store(), u"bob", password));
    EXPECT_TRUE(password == u"b");

    // An empty password forgets the saved one, in the store and in the key.
    EXPECT_EQ(zqSavedLogOn::SavePassword(store(), kKey, kServer, WideString(u"bob"), WideString()), Saving::removed);
    EXPECT_EQ(store().Lookup("srv:9943", "bob", inStore), Answer::absent);
    EXPECT_FALSE(has(zqSavedLogOn::PasswordSavedSetting));
    EXPECT_FALSE(read(store(), u"bob", password));
}

TEST_F(SavedLogOn, AKeyThatSaysSavedWhenTheStoreLostThePasswordStopsSayingSo) {
    ASSERT_EQ(zqSavedLogOn::SavePassword(store(), kKey, kServer, WideString(u"ann"), kPassword), Saving::saved);
    ASSERT_EQ(store().Clear("srv:9943"), Answer::done);  // as a user would in the keyring's manager
    WideString password;
    EXPECT_FALSE(read(store(), u"ann", password));
    EXPECT_TRUE(password.isEmpty());
    EXPECT_FALSE(has(zqSavedLogOn::PasswordSavedSetting));
}

// The old form is read once, whatever comes of it: it never stays in the file.
TEST_F(SavedLogOn, AnOldFormPasswordIsReadOnceAndLeavesTheFile) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool storeAnswers;
        bool found;          // the read gives the password for this log-on
        bool savedInStore;   // and the store keeps it for the next
    };
    const Case cases[] = {
        {"moved to the store", oldForm(kPasswordUtf8), true, true, true},
        {"no store: used this once, kept nowhere", oldForm(kPasswordUtf8), false, true, false},
        {"bytes that do not decrypt", {1, 2, 3, 4, 5, 6, 7, 8}, true, false, false},
        {"an empty password", oldForm(""), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(store().Clear("srv:9943"), Answer::done);
        saveOldForm(c.bytes);
        NoStore none;
        zqSecretStore& used = c.storeAnswers ? store() : static_cast<zqSecretStore&>(none);
        WideString password;
        EXPECT_EQ(read(used, u"ann", password), c.found);
        EXPECT_TRUE(c.found ? password == kPassword : password.isEmpty());
        EXPECT_FALSE(has(u"Password")) << "the old form left the file";
        EXPECT_EQ(has(zqSavedLogOn::PasswordSavedSetting), c.savedInStore);
        EXPECT_EQ(settingsText().find(kPasswordUtf8), std::string::npos);
        std::string inStore;
        EXPECT_EQ(store().Lookup("srv:9943", "ann", inStore), c.savedInStore ? Answer::done : Answer::absent);

        WideString again;
        EXPECT_EQ(read(store(), u"ann", again), c.savedInStore) << "the next read comes from the store alone";
    }
}

TEST_F(SavedLogOn, WithoutAStoreNothingIsSavedAnywhere) {
    NoStore none;
    EXPECT_EQ(zqSavedLogOn::SavePassword(none, kKey, kServer, WideString(u"ann"), kPassword), Saving::notSaved);
    EXPECT_EQ(settingsText(), "VeltraneSettings 1\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943\n");
    WideString password;
    EXPECT_FALSE(read(none, u"ann", password));

    // A password saved while the store answered is not reported saved by a later save that failed.
    ASSERT_EQ(zqSavedLogOn::SavePassword(store(), kKey, kServer, WideString(u"ann"), kPassword), Saving::saved);
    EXPECT_EQ(zqSavedLogOn::SavePassword(none, kKey, kServer, WideString(u"ann"), WideString(u"new")),
              Saving::notSaved);
    EXPECT_FALSE(has(zqSavedLogOn::PasswordSavedSetting));
}

}  // namespace
