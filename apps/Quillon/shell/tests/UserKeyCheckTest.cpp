// Tests of the start-up check of the per-user settings key: layout reset, migration of an older
// version's settings, the installer's hand-off file, the version order and the developer role.
#include "shell/model/UserKeyCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/model/RegistryKeys.h"
#include "shell/tests/SettingsFixture.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Registry.h"

namespace {

using kestrel::WideString;

// The suite adds nothing of its own to SettingsFixture; the derived class gives these tests their
// suite name. The tests describe a state as settings text, run the check on it and compare the
// resulting text as a whole, so a stray write to an unrelated key fails them too.
class UserKeyCheck : public SettingsFixture {};

// The first line of the settings text. It has to stand in both the input and the expected text,
// because the comparisons cover the text from its first byte.
const std::string kHeader = "VeltraneSettings 1\n";

// Three older and newer versions beside the runner's key; the old version has layouts, its own
// version stamp and options.
const std::string kOtherVersions =
    "key\tSoftware\\Veltrane\\Cadence\n"
    "text\tAnonymousUser\tanon\n"
    "key\tSoftware\\Veltrane\\Quillon_18_1_0\n"
    "text\tSERVERENDPOINT\thttps://old:9943/veltrane/locator\n"
    "key\tSoftware\\Veltrane\\Quillon_18_1_0\\CommandBars\\Bar1\n"
    "binary\tState\t01\n"
    "key\tSoftware\\Veltrane\\Quillon_18_1_0\\DockingPaneLayouts\n"
    "binary\tState\t02\n"
    "key\tSoftware\\Veltrane\\Quillon_18_1_0\\EditorSettings\n"
    "int32\tTabs\t4\n"
    "key\tSoftware\\Veltrane\\Quillon_18_1_0\\Options\n"
    "int32\tUserMaxJobs\t4\n"
    "key\tSoftware\\Veltrane\\Quillon_18_1_0\\Version\n"
    "text\tUserVersion\t18.1.0\n";
// With 20.1.0 running, 21.0.0 must be passed over as newer and 9.5.0 must lose to 18.1.0. A plain
// text comparison would rank "9" above "18", so this block also shows that versions are compared
// as numbers.
const std::string kNewerAndOlder =
    "key\tSoftware\\Veltrane\\Quillon_21_0_0\n"
    "text\tSERVERENDPOINT\thttps://newer:1/l\n"
    "key\tSoftware\\Veltrane\\Quillon_9_5_0\n"
    "text\tSERVERENDPOINT\thttps://older:1/l\n";

TEST_F(UserKeyCheck, TheNewestOlderVersionIsCopiedWithoutItsLayouts) {
    setSettingsText(kHeader + kOtherVersions + kNewerAndOlder);
    // The flag starts as the opposite of the expected result, here and in the tests below that
    // check it, so a call that left it untouched would fail.
    bool migrated = false;
    CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), migrated);
    EXPECT_TRUE(migrated);
    // The keys come out in text order, in which "20" stands between "18" and "21" and "9" comes
    // last. This is why the new block is expected between the two constants. The source keys are
    // still there: migration copies and does not move.
    EXPECT_EQ(settingsText(), kHeader + kOtherVersions +
                                  "key\tSoftware\\Veltrane\\Quillon_20_1_0\n"
                                  "text\tSERVERENDPOINT\thttps://old:9943/veltrane/locator\n"
                                  "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\n"
                                  "int32\tUserMaxJobs\t4\n"
                                  "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\n"
                                  "text\tUserVersion\t20.1.0\n" +
                                  kNewerAndOlder);

    // The flag is still true from the first call, so the second call has to write false itself.
    const std::string once = settingsText();
    CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), migrated);
    EXPECT_FALSE(migrated);
    EXPECT_EQ(settingsText(), once) << "the second start finds its version: nothing is written";
}

TEST_F(UserKeyCheck, OnlyOlderVersionsAreCopiedAndAFirstInstallGetsItsStamp) {
    // The search starts at index 1 to step over the "key" at index 0. It therefore finds the start
    // of the second block, and the substring holds the 21.0.0 key alone.
    setSettingsText(kHeader + kNewerAndOlder.substr(0, kNewerAndOlder.find("key", 1)));
    bool migrated = true;
    CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), migrated);
    EXPECT_FALSE(migrated) << "only a newer version is there";
    // With nothing to copy, the result is the Version key with its stamp and no other value. The
    // newer version's block stays as it was and follows in text order.
    EXPECT_EQ(settingsText(), kHeader +
                                  "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\n"
                                  "text\tUserVersion\t20.1.0\n" +
                                  kNewerAndOlder.substr(0, kNewerAndOlder.find("key", 1)));
}

// The main key holds layouts of every kind; "Options" and the search strings are no layouts.
const std::string kMainKeyWithLayouts =
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\n"
    "text\tSERVERENDPOINT\thttps://srv:9943/veltrane/locator\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Main Explorer Position\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\EditorSettings\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\FindInProtocolStrings\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\MainFrame-CommandBars\\Bar0\n"
    "int32\tVisible\t1\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Options\n"
    "int32\tUserMaxJobs\t4\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Rebar Postion\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Report_ReportControl\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\WorkSpaceTabs\n"
    "text\tTabState0\tx\n";

// The version 20.1.0b.7 gives the main key Quillon_20_1_0b, so the fourth part, 7, plays no role
// in the path or the stamp. Layouts survive when the stored stamp equals 20.1.0b regardless of
// letter case; a different stamp, one of another type or a missing one removes them.
TEST_F(UserKeyCheck, AnotherVersionStampResetsTheLayoutsAndTheSameInAnyCaseDoesNot) {
    // A short version with a letter, so that the letter case of the stamp matters.
    const CQNRegistryKeys keys(u"20.1.0b.7");
    struct Case {
        std::string stamp;  // the Version key's lines, if any
        // True when the layout keys must be gone and the stamp rewritten; false when the settings
        // must stay byte for byte as they were.
        bool reset;
        const char* proves;
    };
    const Case cases[] = {
        {"key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Version\ntext\tUserVersion\t20.1.0B\n", false,
         "the stamp in another letter case is current"},
        {"key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Version\ntext\tUserVersion\t20.1.0\n", true, "an older stamp"},
        {"key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Version\nint32\tUserVersion\t20\n", true, "a stamp not a text"},
        {"", true, "a main key without a Version key"},
    };
    for (const Case& c : cases) {
        // Each round replaces the whole settings text, so no case sees the result of the one
        // before. The older version is put in as well: without a source to copy from, the check
        // that nothing migrated would prove little.
        setSettingsText(kHeader + kOtherVersions + kMainKeyWithLayouts + c.stamp);
        bool migrated = true;
        CheckVeltraneUserKey(keys, migrated);
        EXPECT_FALSE(migrated) << c.proves << ": nothing is copied when the main key is there";
        if (!c.reset) {
            EXPECT_EQ(settingsText(), kHeader + kOtherVersions + kMainKeyWithLayouts + c.stamp) << c.proves;
            continue;
        }
        // Gone are the explorer position, the editor settings, the command bars, the rebar, the
        // report control and the workspace tabs. The server address, the search strings and
        // Options remain, and the stamp now reads 20.1.0b. The 18.1.0 key keeps its own layouts,
        // so the reset stays within the main key.
        EXPECT_EQ(settingsText(), kHeader + kOtherVersions +
                                      "key\tSoftware\\Veltrane\\Quillon_20_1_0b\n"
                                      "text\tSERVERENDPOINT\thttps://srv:9943/veltrane/locator\n"
                                      "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\FindInProtocolStrings\n"
                                      "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Options\n"
                                      "int32\tUserMaxJobs\t4\n"
                                      "key\tSoftware\\Veltrane\\Quillon_20_1_0b\\Version\n"
                                      "text\tUserVersion\t20.1.0b\n")
            << c.proves;
    }
}

TEST_F(UserKeyCheck, TheInstallersServerNameIsCachedOnceFromTheUsersOwnFolder) {
    // A main key with the current stamp is already there, so neither migration nor layout reset
    // writes anything, and a difference in the text can come only from the hand-off file.
    const std::string current =
        "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\ntext\tUserVersion\t20.1.0\n";
    struct Case {
        std::string handOff;
        const char* cached;  // null: nothing
        const char* proves;
    };
    // The last case is 1 + 1100 = 1101 bytes and must be cut to 1024 characters. Its first byte,
    // 0xE9, is not valid UTF-8 when an "x" follows, so it also shows that the bytes are widened
    // one by one and not decoded.
    const Case cases[] = {
        {" \t https://handoff:9943/veltrane/locator \r\n", "https://handoff:9943/veltrane/locator", "trimmed"},
        {"", nullptr, "an empty file caches nothing"},
        {" \r\n", nullptr, "white space alone caches nothing"},
        {"\xe9" + std::string(1100, 'x'), nullptr, "at most 1024 bytes, one byte to one character"},
    };
    for (const Case& c : cases) {
        setSettingsText(kHeader + current);
        // Both files have to be written again in each round, because the check deletes them.
        writeFile(inFolder(kServerNameHandOffFile), c.handOff);
        writeFile(inFolder(kClientSetupHandOffFile), "MZ");
        bool migrated = true;
        CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), migrated);
        EXPECT_FALSE(migrated) << c.proves;
        // The files go even when nothing was cached, as with the empty file, so a later start does
        // not find them again.
        EXPECT_FALSE(std::filesystem::exists(inFolder(kServerNameHandOffFile))) << c.proves;
        EXPECT_FALSE(std::filesystem::exists(inFolder(kClientSetupHandOffFile))) << c.proves;
        zqSettingValue value;
        const bool stored = zqSettings::GetValue(u"Software\\Veltrane\\Quillon_20_1_0", u"SERVERENDPOINT", value);
        // A null expectation stands for two outcomes, told apart by the size of the input. The
        // empty and the blank file are under 1024 bytes and must store nothing; the file of 1101
        // bytes is also null here but falls through to the last branch, which checks the length
        // and the first character.
        if (c.cached == nullptr && c.handOff.size() < 1024) {
            EXPECT_FALSE(stored) << c.proves;
            EXPECT_EQ(settingsText(), kHeader + current) << c.proves;
        } else if (c.cached != nullptr) {
            ASSERT_TRUE(stored) << c.proves;
            EXPECT_EQ(kestrel::test::narrow(value.text.c_str()), c.cached) << c.proves;
        } else {
            ASSERT_TRUE(stored) << c.proves;
            EXPECT_EQ(value.text.size(), 1024u) << c.proves;
            EXPECT_EQ(value.text[0], u'\u00e9') << c.proves;
        }
    }
}

// The address in the link's target must not turn up in the settings, and the target must still
// exist with its text unchanged, although ordinary hand-off files are deleted after use.
TEST_F(UserKeyCheck, AHandOffThatIsALinkIsNeitherReadNorFollowed) {
    const std::string outside = m_temp.pathOf("shared-servername.txt");
    writeFile(outside, "https://elsewhere:1/l");
    // The first argument is the existing target and the second the link to create; swapped, the
    // check would find no hand-off file and the test would prove nothing.
    std::filesystem::create_symlink(outside, inFolder(kServerNameHandOffFile));
    bool migrated = false;
    CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), migrated);
    zqSettingValue value;
    EXPECT_FALSE(zqSettings::GetValue(u"Software\\Veltrane\\Quillon_20_1_0", u"SERVERENDPOINT", value));
    EXPECT_EQ(readFile(outside), "https://elsewhere:1/l");
}

TEST_F(UserKeyCheck, AMirrorErrorLogKeySwitchesMirroringOn) {
    // The mirror flag is static and shared by the whole test process. It is cleared first, so that
    // the true value below can come only from the check, and cleared again at the end for the
    // tests that follow.
    kestrel::Exception::SetMirrorErrorLog(false);
    // The key is created without a value: its mere presence turns mirroring on.
    zqSettings::CreateKey(u"Software\\Veltrane\\Quillon_20_1_0\\MirrorErrorLog");
    bool migrated = false;
    CheckVeltraneUserKey(CQNRegistryKeys::GetInstance(), migrated);
    EXPECT_TRUE(kestrel::Exception::GetMirrorErrorLog());
    kestrel::Exception::SetMirrorErrorLog(false);
}

// The result is a strict "lower than", so equal versions give false, as with Quillon_20_1_0
// against _20_1_0. A fifth number is not looked at: 20_1_0_1_1 and 20_1_0_1_2 count as equal. A
// name without an underscore ranks below one with a number, and 30_1_0 is below 10_2_0 because 1
// is compared with 2.
TEST(CompareVersionStrings, ComparesUpToFourNumbersAfterTheFirstUnderscore) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool lower;
    };
    const Case cases[] = {
        {u"Software\\Veltrane\\Quillon_9_5_0", u"Software\\Veltrane\\Quillon_18_1_0", true},
        {u"Software\\Veltrane\\Quillon_18_1_0", u"Software\\Veltrane\\Quillon_9_5_0", false},
        {u"Software\\Veltrane\\Quillon_18_1_0", u"_20_1_0", true},
        {u"Software\\Veltrane\\Quillon_21_0_0", u"_20_1_0", false},
        {u"Quillon_20_1_0", u"_20_1_0", false},
        {u"Quillon_20_1_0_1", u"Quillon_20_1_0_2", true},
        {u"Quillon_20_1_0_1_1", u"Quillon_20_1_0_1_2", false},
        {u"Quillon_20_1", u"Quillon_20_1_0_1", true},
        {u"QuillonOld", u"Quillon_1", true},
        {u"30_1_0", u"10_2_0", true},  // what stands before the first "_" counts for nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersionStrings(WideString(c.a), WideString(c.b)), c.lower)
            << kestrel::test::narrow(c.a) << " < " << kestrel::test::narrow(c.b);
    }
}

TEST_F(UserKeyCheck, TheDeveloperRoleIsTheTextDevInAnyCase) {
    struct Case {
        // The role is a whole setting value and not just a text, so that a number under the same
        // name can be tried too.
        zqSettingValue role;
        bool developer;
    };
    const Case cases[] = {
        {zqSettingValue::ofText(u"dev"), true},      {zqSettingValue::ofText(u"DeV"), true},
        {zqSettingValue::ofText(u"developer"), false}, {zqSettingValue::ofText(u""), false},
        {zqSettingValue::ofInt32(1), false},
    };
    // This has to come before the loop, whose first SetValue creates the main key.
    EXPECT_FALSE(IsDeveloperRole(CQNRegistryKeys::GetInstance())) << "no main key";
    for (const Case& c : cases) {
        // The same value name is overwritten in each round, so the answer must follow the current
        // setting and not an earlier one.
        zqSettings::SetValue(u"Software\\Veltrane\\Quillon_20_1_0", u"UserRole", c.role);
        EXPECT_EQ(IsDeveloperRole(CQNRegistryKeys::GetInstance()), c.developer);
    }
}

TEST(RegistryKeys, PathsFollowTheProductVersion) {
    // The expected paths below spell out 20.1.0, as do the settings texts above. A new product
    // version means changing them together.
    const CQNRegistryKeys& keys = CQNRegistryKeys::GetInstance();
    EXPECT_EQ(kestrel::test::narrow(keys.GetMainKey().c_str()), "Software\\Veltrane\\Quillon_20_1_0");
    EXPECT_EQ(kestrel::test::narrow(keys.GetUserInfoKey().c_str()), "Software\\Veltrane\\Quillon_20_1_0\\UserInfo");
    EXPECT_EQ(kestrel::test::narrow(keys.GetSearchStringsKey().c_str()),
              "Software\\Veltrane\\Quillon_20_1_0\\FindInProtocolStrings");
    EXPECT_EQ(kestrel::test::narrow(keys.GetSectionKey(u"Recent File List").c_str()),
              "Software\\Veltrane\\Quillon_20_1_0\\Recent File List");
    // The uninstall entry differs in form from the settings keys: a space, not an underscore,
    // stands between the product name and the version.
    EXPECT_EQ(kestrel::test::narrow(keys.GetUninstallKey().c_str()),
              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeltraneQuillon 20_1_0");
    // The short version keeps its dots; the paths carry the same numbers with underscores.
    EXPECT_EQ(kestrel::test::narrow(keys.GetShortVersion().c_str()), "20.1.0");
}

}  // namespace
