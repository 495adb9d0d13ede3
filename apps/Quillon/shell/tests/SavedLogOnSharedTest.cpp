// The designer's saved log-on as the runner reads it: both keep the same record of a server.
#include <gtest/gtest.h>

#include "Login.h"
#include "core/model/ServerLoginMonitor.h"
#include "shell/tests/SettingsFixture.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"

namespace {

using kestrel::WideString;

class SavedLogOnShared : public SettingsFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kestrel::test::OnPrivateSessionBus()) << "run through scripts/with-secret-store.sh, as ctest does";
    }
    static WideString serverKey() {
        WideString hostAndPort;
        LocatorEndpointIdentity::EndPointToHostAndPort(kEndpoint, hostAndPort);
        return hostAndPort;
    }
    static constexpr const char16_t* kEndpoint = u"https://127.0.0.1:9943/veltrane/locator";
};

TEST_F(SavedLogOnShared, TheRunnerReadsWhatTheDesignerSavedAndNeverAPasswordItRefused) {
    WideString key;
    CQNServerLoginMonitor::GetLoginInfoKey(serverKey().c_str(), key);
    EXPECT_TRUE(key == cadence::GetUserInfoKey(kEndpoint)) << "the same key";

    CQNServerLoginMonitor::SaveUserInfoRegistry(serverKey().c_str(), u"user", u"p\u00e4sswort", u"");
    WideString user, password;
    cadence::ReadSavedLogOn(kEndpoint, user, password);
    EXPECT_TRUE(user == u"user");
    EXPECT_TRUE(password == u"p\u00e4sswort");

    CQNServerLoginMonitor::CacheBadLoginInfo(serverKey().c_str(), u"user", u"p\u00e4sswort");
    WideString laterUser, laterPassword;
    cadence::ReadSavedLogOn(kEndpoint, laterUser, laterPassword);
    EXPECT_TRUE(laterUser == u"user");
    EXPECT_TRUE(laterPassword.isEmpty()) << "the refused password is not sent";
}

}  // namespace
