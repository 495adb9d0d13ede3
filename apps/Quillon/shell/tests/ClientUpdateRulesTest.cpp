// Tests of the client update's texts and decisions: the offered build, the ignored version.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/model/ClientUpdateRules.h"
#include "core/model/RegistryKeys.h"
#include "shell/tests/SettingsFixture.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

TEST(ClientUpdateRules, TheInstallTextsAreTheirGoldenForms) {
    const std::string install = narrow(ClientUpdateRules::InstallNewText(2, u"20.1.0.2208", u"21.0", nullptr, true).c_str());
    EXPECT_EQ(install.rfind("Client/Server incompatibility detected!\n\n", 0), 0u);
    const std::string tail =
        "\n\nTo download and install a compatible client version for your server, click Download.\n\nNote: You can "
        "replace your client software with a new installation, or keep your existing software and install a "
        "compatible version in a different location.\n\nTo prevent the installation process and connect to another "
        "server, click Cancel.";
    ASSERT_GE(install.size(), tail.size());
    EXPECT_EQ(install.substr(install.size() - tail.size()), tail);
    // without the other server and with an extra text
    const std::string other = narrow(ClientUpdateRules::InstallNewText(2, u"20.1.0.2208", u"21.0", u"X", false).c_str());
    EXPECT_NE(other.find("installation process, click Cancel.\n\nX"), std::string::npos) << other;

    const std::string inform = narrow(ClientUpdateRules::IncompatibleText(2, u"20.1.0.2208", u"21.0").c_str());
    const std::string informTail =
        "\n\nThis server is configured to disallow automatic client installation.\nPlease contact your administrator "
        "to arrange a new client install.\n\nClick OK to connect to a different server.";
    ASSERT_GE(inform.size(), informTail.size());
    EXPECT_EQ(inform.substr(inform.size() - informTail.size()), informTail);
    EXPECT_NE(inform.find("20.1.0.2208"), std::string::npos);

    for (int code : {0, 1, 6, 7}) {
        EXPECT_FALSE(ClientUpdateRules::IsIncompatibilityCode(code)) << code;
    }
    for (int code : {2, 3, 4, 5}) {
        EXPECT_TRUE(ClientUpdateRules::IsIncompatibilityCode(code)) << code;
    }
}

TEST(ClientUpdateRules, TheUpdateTextHasCarriageReturnsForTheEditControl) {
    EXPECT_EQ(narrow(ClientUpdateRules::UpdateClientText(u"20.1.0.2208", u"20.1.0.2300", u"more").c_str()),
              "There is an update available for this client.\r\nYou are currently using version 20.1.0.2208.\r\n"
              "Version 20.1.0.2300 is available for download.\r\n\r\nPress \"Yes\" to download and install the latest "
              "client software from this server.\r\nPress \"No\" to continue connecting to the server without "
              "applying the update.\r\nPress \"Ignore\" if you do want to notified until the next version is "
              "available.\r\n\nmore");
}

TEST(ClientUpdateRules, OnlyANewerBuildOfTheSameVersionIsOffered) {
    kestrel::test::TempFolder folder;
    const std::filesystem::path installer = std::filesystem::path(folder.path()) / "installer";
    struct Case {
        const char* fileLine;  // null: no version file
        bool offered;
        const char* why;
    };
    const Case cases[] = {
        {"20.1.0.2300\nsecond line\n", true, "a higher fourth part"},
        {"  20.1.0.2300 \r\n", true, "white space around the line is trimmed"},
        {"20.1.0.2208\n", false, "the same build"},
        {"20.1.0.2000\n", false, "an older build"},
        {"20.1.1.1\n", false, "another third part"},
        {"21.0.0.1\n", false, "another version"},
        {"\n", false, "an empty line"},
        {nullptr, false, "no version file"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(installer.string() + ".version");
        if (c.fileLine != nullptr) {
            std::ofstream(installer.string() + ".version", std::ios::binary) << c.fileLine;
        }
        kestrel::WideString available;
        EXPECT_EQ(ClientUpdateRules::IsNewerVersionAvailable(kestrel::test::widen(installer.string()).c_str(),
                                                             u"20.1.0.2208", available),
                  c.offered)
            << c.why;
    }
}

class ClientUpdateIgnore : public SettingsFixture {};

TEST_F(ClientUpdateIgnore, AnIgnoredVersionSuppressesThatVersionAndOlderOnes) {
    const CQNRegistryKeys& keys = CQNRegistryKeys::GetInstance();
    EXPECT_FALSE(ClientUpdateRules::IsVersionIgnored(keys, u"20.1.0.2300"));  // no key at all
    ClientUpdateRules::IgnoreVersion(keys, u"20.1.0.2300");
    EXPECT_TRUE(ClientUpdateRules::IsVersionIgnored(keys, u"20.1.0.2300"));
    EXPECT_TRUE(ClientUpdateRules::IsVersionIgnored(keys, u"20.1.0.2299"));
    EXPECT_FALSE(ClientUpdateRules::IsVersionIgnored(keys, u"20.1.0.2301"));
}

}  // namespace
