// Tests of the saved log-ons and the refused pairs of CQNServerLoginMonitor.
#include "core/model/ServerLoginMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tests/SettingsFixture.h"
#include "zqbaseclient/SavedLogOn.h"
#include "zqbaseclient/SecretStore.h"
#include "zqcore/Registry.h"

namespace {

using kestrel::WideString;
using Monitor = CQNServerLoginMonitor;

// Saved passwords go to the keyring of the test's own session bus.
class ServerLoginMonitor : public SettingsFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kestrel::test::OnPrivateSessionBus()) << "run through scripts/with-secret-store.sh, as ctest does";
        ASSERT_EQ(zqSecretStore::Desktop().Clear("srv:9943"), zqSecretStore::Answer::done);
    }
};

const char16_t* const kServer = u"srv:9943";
const char16_t* const kPassword = u"p\u00e4sswort";

TEST_F(ServerLoginMonitor, ASavedLogOnComesBackAndItsPasswordIsNeverStoredInTheSettings) {
    Monitor::SaveUserInfoRegistry(kServer, u"user", kPassword, u"CORP");
    WideString user, password, domain;
    bool found = false;
    ASSERT_TRUE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(user == u"user");
    EXPECT_TRUE(password == kPassword) << "UTF-8 both ways";
    EXPECT_TRUE(domain == u"CORP");
    const std::string file = settingsText();
    EXPECT_EQ(file.find("p\xc3\xa4sswort"), std::string::npos);
    EXPECT_EQ(file.find("\tPassword\t"), std::string::npos);
    EXPECT_NE(file.find("int32\tPasswordSaved\t1\n"), std::string::npos) << file;

    // An empty password deletes the saved one and keeps the rest; the fixture shows what is left.
    Monitor::SaveUserInfoRegistry(kServer, u"user", u"", u"CORP");
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943\n"
              "text\tDomain\tCORP\n"
              "text\tUserName\tuser\n");
    ASSERT_TRUE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(password.isEmpty());

    Monitor::DeleteUserInfoRegistry(kServer);
    EXPECT_EQ(settingsText(), "VeltraneSettings 1\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943\n")
        << "the key stays";
    ASSERT_TRUE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found));
    EXPECT_FALSE(found);
}

TEST_F(ServerLoginMonitor, AMissingOrUnreadableRecordIsNoFailure) {
    WideString user, password, domain;
    bool found = true;
    EXPECT_FALSE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found)) << "no key";
    EXPECT_FALSE(found);
    EXPECT_FALSE(Monitor::GetRegisteredUserInfo(u"", user, password, domain, found)) << "no server";
    Monitor::SaveUserInfoRegistry(u"", u"user", kPassword, u"");
    EXPECT_EQ(settingsText(), "") << "an empty server saves nothing";

    Monitor::CreateUserInfoRegistry(kServer);
    zqSettings::SetValue(u"Software\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943", u"UserName",
                         zqSettingValue::ofText(u"ann"));
    zqSettings::SetValue(u"Software\\Veltrane\\Quillon_20_1_0\\UserInfo\\srv:9943", u"Password",
                         zqSettingValue::ofBinary({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(user == u"ann");
    EXPECT_TRUE(password.isEmpty()) << "bytes that do not decrypt";
    EXPECT_TRUE(domain.isEmpty());
}

TEST_F(ServerLoginMonitor, ARefusedPairIsMarkedInTheStoreAndRememberedForTheProcess) {
    Monitor::SaveUserInfoRegistry(kServer, u"Refused", u"Secret", u"");
    Monitor::CacheBadLoginInfo(kServer, u"Refused", u"Secret");

    WideString user, password, domain;
    bool found = false;
    ASSERT_TRUE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found));
    EXPECT_TRUE(password == zqSavedLogOn::BadPasswordMarker);
    EXPECT_TRUE(Monitor::IsInvalidPassword(password.c_str()));
    std::string stored;
    ASSERT_EQ(zqSecretStore::Desktop().Lookup("srv:9943", "Refused", stored), zqSecretStore::Answer::done);
    EXPECT_EQ(stored, "\r\r\r\r") << "the next process does not send it either";

    struct Case {
        const char16_t* user;
        const char16_t* password;
        bool refused;
    };
    const Case cases[] = {
        {u"Refused", u"Secret", true}, {u"REFUSED", u"Secret", true}, {u"Refused", u"secret", false},
        {u"Other", u"Secret", false},  {u"", u"Secret", false},       {u"Refused", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Monitor::IsBadLoginInfo(c.user, c.password), c.refused);
    }

    // A password saved again after the refusal is refused again as soon as it is read.
    Monitor::SaveUserInfoRegistry(kServer, u"refused", u"Secret", u"");
    ASSERT_TRUE(Monitor::GetRegisteredUserInfo(kServer, user, password, domain, found));
    EXPECT_TRUE(password == zqSavedLogOn::BadPasswordMarker);
}

TEST(ServerLoginMonitorMarker, OnlyFourCarriageReturnsAreTheMarker) {
    EXPECT_TRUE(Monitor::IsInvalidPassword(u"\r\r\r\r"));
    for (const char16_t* other : {u"\r\r\r", u"\r\r\r\r\r", u"", u"\n\n\n\n"}) {
        EXPECT_FALSE(Monitor::IsInvalidPassword(other));
    }
    EXPECT_FALSE(Monitor::IsInvalidPassword(nullptr));
}

}  // namespace
