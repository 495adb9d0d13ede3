// Tests of CAuthUtils: password text (round trips, keys, a committed fixture, refusals, nothing in
// the log), method names, user-name splitting, legacy role names and the job-sharing properties.
#include "zqbaseclient/AuthUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::joined;
using zqtest::logMentions;
using zqtest::str;
using kestrel::Array;
using kestrel::test::wideTexts;
using kestrel::WideString;
using kestrel::test::raised;

// Returns the password text as a standard string, so that tests can compare and cut it. A null
// c_str is mapped to the empty string, because a string must not be built from a null pointer.
std::u16string encrypted(const char16_t* clear, const char* key) {
    WideString text;
    CAuthUtils::EncryptPassword(clear, text, key);
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

std::u16string decrypted(const char16_t* text, const char* key) {
    // The target starts with other text, so a DecryptPassword that returned without writing its
    // result would show up in the comparison.
    WideString clear(u"left over");
    CAuthUtils::DecryptPassword(text, clear, key);
    return clear.c_str() != nullptr ? std::u16string(clear.c_str()) : std::u16string();
}

// A settings store of the test's own, so that no setting of the user running the tests counts.
class PrivateSettings : public ::testing::Test {
protected:
    // Must stay declared before m_config. Members are built in order of declaration, so the folder
    // has its path when the variable is set from it, and they go in reverse, so the folder is
    // still there while m_config is undone.
    kestrel::test::TempFolder m_temp;
    // XDG_CONFIG_HOME names the folder that holds a user's configuration, so pointing it at the
    // temporary folder gives each test an empty settings store.
    kestrel::test::ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.path().c_str()};
};
using AuthUtilsPassword = PrivateSettings;
using AuthUtilsSettings = PrivateSettings;

// ---- Password text

TEST_F(AuthUtilsPassword, RoundTripsUnderEachKey) {
    // Long enough to go well past the short samples. The middle sample has characters outside
    // ASCII, one of them (U+1D11E) taking two UTF-16 units, so a conversion that lost half of a
    // pair would fail the comparison.
    const std::u16string long200(200, u'p');
    const char16_t* const clears[] = {u"a", u"s3cr\u00e9t \u20ac \U0001D11E \u65e5\u672c", long200.c_str()};
    for (const char16_t* clear : clears) {
        // The cast is needed because the list must have a single element type: a bare nullptr has
        // a type of its own and would not compile beside the strings.
        for (const char* key : {static_cast<const char*>(nullptr), "", Authentication::kDefaultKeyText, "my own key"}) {
            const std::u16string text = encrypted(clear, key);
            // The text may use just the standard Base64 characters and the padding sign. No line
            // break is in the set, so a long password also yields one unbroken line.
            EXPECT_EQ(text.find_first_not_of(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                      std::u16string::npos);
            EXPECT_EQ(decrypted(text.c_str(), key), clear);
        }
    }
}

TEST_F(AuthUtilsPassword, EmptyAndNullAreTheEmptyText) {
    // An empty password gives an empty text and not the encrypted form of nothing, so "no
    // password" can be seen without the key. Null counts as empty in both directions.
    EXPECT_EQ(encrypted(u"", nullptr), u"");
    EXPECT_EQ(encrypted(nullptr, "key"), u"");
    EXPECT_EQ(decrypted(u"", "any key"), u"");
    EXPECT_EQ(decrypted(nullptr, nullptr), u"");
}

TEST_F(AuthUtilsPassword, NullEmptyAndDefaultKeyAreOneKey) {
    // Encrypted with the null key and read with the other two spellings, then once the other way
    // round, so neither side may treat null or "" as a key of its own.
    const std::u16string text = encrypted(u"shared", nullptr);
    EXPECT_EQ(decrypted(text.c_str(), ""), u"shared");
    EXPECT_EQ(decrypted(text.c_str(), Authentication::kDefaultKeyText), u"shared");
    EXPECT_EQ(decrypted(encrypted(u"shared", "").c_str(), nullptr), u"shared");
}

// Written once under the default key and committed: stored password texts must keep reading.
TEST_F(AuthUtilsPassword, CommittedFixtureDecrypts) {
    // The round trips above would still pass if encryption and decryption changed together. This
    // fixed text would not, which is why it must not be regenerated to make the test pass.
    EXPECT_EQ(decrypted(u"hcxJVBN+ECNc8tMG82cfJulaMf7WVX1D8Q2kvKQp0Yw=", nullptr), u"Fixture p\u00e4ssw\u00f6rd");
}

TEST_F(AuthUtilsPassword, TextWithALineBreakStillDecrypts) {
    std::u16string text = encrypted(u"broken line", nullptr);
    // The break lands after the eighth character, inside the text. The decoder has to skip it,
    // although it refuses other characters outside its alphabet, as the next test shows.
    text.insert(8, u"\r\n");
    EXPECT_EQ(decrypted(text.c_str(), nullptr), u"broken line");
}

TEST_F(AuthUtilsPassword, RefusalsLeaveTheClearTextEmpty) {
    const std::u16string text = encrypted(u"hunter2-secret", "right key");
    // The first two rows replace the fifth character and keep the length: "-" and "_" belong to
    // the URL form of Base64 and are refused. The third row drops two characters, so the length is
    // no longer a multiple of four. The last decodes well and so fails one step later, with the
    // other message.
    const struct {
        std::u16string text;
        const char* key;
        const char* message;
    } cases[] = {
        {text.substr(0, 4) + u"-" + text.substr(5), "right key", "Error in Decode"},
        {text.substr(0, 4) + u"_" + text.substr(5), "right key", "Error in Decode"},
        {text.substr(0, text.size() - 2), "right key", "Error in Decode"},
        {u"QUJD", "right key", "Error in Decrypt"},  // three bytes: no cipher text
    };
    for (const auto& c : cases) {
        // Filled beforehand, so the check after the throw shows that the output is emptied on
        // failure. A caller that overlooked the error would otherwise go on with an older
        // password.
        WideString clear(u"left over");
        EXPECT_EQ(raised([&] { CAuthUtils::DecryptPassword(c.text.c_str(), clear, c.key); }), c.message);
        EXPECT_TRUE(clear.isEmpty());
    }
    // Another key: refused, or (should the padding happen to check out) some other text.
    WideString clear;
    const std::string message = raised([&] { CAuthUtils::DecryptPassword(text.c_str(), clear, "wrong key"); });
    // An empty message means that nothing was thrown. Both outcomes are accepted, because padding
    // can look right by chance after decryption with another key; what may not come out is the
    // real password.
    if (message.empty()) {
        EXPECT_NE(std::u16string(clear.c_str()), u"hunter2-secret");
    } else {
        EXPECT_EQ(message, "Error in Decrypt");
    }
    // Runs after both the refused and the successful calls, so it covers what any of them wrote to
    // the log.
    EXPECT_FALSE(logMentions("hunter2"));
    // Copying unit by unit is enough, since the text holds Base64 characters alone and each of
    // them fits a char.
    const std::string narrowText(text.begin(), text.end());
    // The first twelve characters are looked for and not the whole text, so a shortened log entry
    // would be found too.
    EXPECT_FALSE(logMentions(narrowText.substr(0, 12)));
}

// ---- Methods, names and legacy roles

TEST(AuthUtils, MethodTextsDecodeAndConvert) {
    // A leading "~" sets the complement flag and is taken off before the name is compared; "~"
    // alone therefore gives no method but still sets the flag. Letter case is ignored, blanks are
    // not trimmed ("local " is no method), two names may share one method, and null, empty and
    // unknown texts give METHOD_NONE.
    const struct {
        const char16_t* text;
        Authentication::METHOD method;
        bool complement;
    } cases[] = {
        {u"local", Authentication::METHOD_LOCAL, false}, {u"~DOMAIN", Authentication::METHOD_DOMAIN, true},
        {u"File", Authentication::METHOD_FILE, false},   {u"qn group", Authentication::METHOD_FILE, false},
        {u"user", Authentication::METHOD_USER, false},   {u"custom", Authentication::METHOD_CUSTOM, false},
        {u"SAML", Authentication::METHOD_SAML, false},   {u"trivault", Authentication::METHOD_TRIVAULT, false},
        {u"other", Authentication::METHOD_NONE, false},  {u"none", Authentication::METHOD_NONE, false},
        {u"~", Authentication::METHOD_NONE, true},       {u"", Authentication::METHOD_NONE, false},
        {nullptr, Authentication::METHOD_NONE, false},   {u"local ", Authentication::METHOD_NONE, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so a call that forgot to write the flag
        // fails in either direction.
        bool complement = !c.complement;
        EXPECT_EQ(CAuthUtils::decodeMethodString(c.text, &complement), c.method);
        EXPECT_EQ(complement, c.complement);
    }
    EXPECT_EQ(std::u16string(CAuthUtils::convertMethodToString(Authentication::METHOD_TRIVAULT)), u"Trivault");
    // The two directions are not inverse for this value: METHOD_OTHER is written as "other", but
    // the table above reads "other" as METHOD_NONE.
    EXPECT_EQ(std::u16string(CAuthUtils::convertMethodToString(Authentication::METHOD_OTHER)), u"other");
    // A number outside the enumeration gives the text "none" and no error.
    EXPECT_EQ(std::u16string(CAuthUtils::convertMethodToString(static_cast<Authentication::METHOD>(9))), u"none");

    // Requirements follow the same pattern as methods, with a null text and a number out of range
    // both answered by Unknown.
    EXPECT_EQ(CAuthUtils::decodeCustomAuthRequirementsString(u"headers"), Authentication::CustomAuthRequirements_Headers);
    EXPECT_EQ(CAuthUtils::decodeCustomAuthRequirementsString(nullptr), Authentication::CustomAuthRequirements_Unknown);
    EXPECT_EQ(std::u16string(CAuthUtils::convertCustomAuthRequirementsToString(
                  static_cast<Authentication::CustomAuthRequirements>(7))),
              u"Unknown");
}

TEST(AuthUtils, UserNamesSplit) {
    // The domain form splits at the backslash and leaves a slash alone: "dom/sub\name" gives
    // "dom/sub" and "name". The e-mail form splits at the first "@", so "a@b@c" gives "a" and
    // "b@c". A leading separator is treated differently: "\name" writes an empty domain, while
    // "@example.com" is left as it is.
    const struct {
        bool email;
        const char16_t* user;
        const char16_t* expectedUser;
        const char16_t* expectedDomain;
    } cases[] = {
        {false, u"dom/sub\\name", u"name", u"dom/sub"},
        {false, u"\\name", u"name", u""},
        {false, u"plain", u"plain", u"untouched"},
        {false, u"", u"", u"untouched"},
        {true, u"me@example.com", u"me", u"example.com"},
        {true, u"@example.com", u"@example.com", u"untouched"},
        {true, u"a@b@c", u"a", u"b@c"},
    };
    for (const auto& c : cases) {
        WideString user(c.user);
        // Filled beforehand to tell a domain that was written as empty from one that was not
        // written at all.
        WideString domain(u"untouched");
        if (c.email) {
            CAuthUtils::UsernameIsEmail(user, domain);
        } else {
            CAuthUtils::ExtractDomainFromUsername(user, domain);
        }
        EXPECT_EQ(str(user.c_str()), c.expectedUser);
        EXPECT_EQ(str(domain.c_str()), c.expectedDomain);
    }
}

TEST(AuthUtils, LegacyRoleNamesMapToPermissions) {
    // Old names are matched without regard to case and replaced by today's permission. A name that
    // is already a permission comes back as it is, with substituted false.
    const struct {
        const char16_t* name;
        const char16_t* permission;
        bool substituted;
        bool userRole;
    } cases[] = {
        {u"qnclient/administrator", u"Platform/Quillon/Administer", true, false},
        {u"QNClient", u"Platform/Quillon/Logon", true, true},
        {u"Admin Portal", u"Platform/Administration/Logon", true, false},
        {u"cadence", u"Platform/Cadence", true, true},
        {u"Tessary", u"Platform/Tessary/Logon", true, true},
        {u"Platform/Cadence", u"Platform/Cadence", false, true},  // user-role flag untouched
    };
    for (const auto& c : cases) {
        // Preset to the opposite of the expected value, since the function must write this flag on
        // each call.
        bool substituted = !c.substituted;
        // Preset to true in each row. The rows that expect false show that the function cleared
        // it, and the last row shows that it leaves the flag alone when it substitutes nothing.
        bool userRole = true;
        EXPECT_EQ(std::u16string(CAuthUtils::mapPermissionName(c.name, substituted, userRole)), c.permission);
        EXPECT_EQ(substituted, c.substituted);
        EXPECT_EQ(userRole, c.userRole);
    }
    bool substituted = true;
    bool userRole = false;
    // A null name comes back as null, and the flag is still written: it went in as true and is
    // false afterwards.
    EXPECT_EQ(CAuthUtils::mapPermissionName(nullptr, substituted, userRole), nullptr);
    EXPECT_FALSE(substituted);
}

// ---- Settings

TEST_F(AuthUtilsSettings, MultitenancyFollowsTheServerConfiguration) {
    // Nothing has been stored yet in the test's own settings, so a missing value means off.
    EXPECT_FALSE(CAuthUtils::IsMultitenantConfigured());
    const struct {
        zqSettingValue value;
        bool on;
    } cases[] = {
        {zqSettingValue::ofText(u"1"), true}, {zqSettingValue::ofInt32(0), false},
        {zqSettingValue::ofInt32(-3), true},  {zqSettingValue::ofText(u"yes"), false},
    };
    for (const auto& c : cases) {
        // The text "1" and any integer but 0 turn it on, -3 included; the text "yes" does not. The
        // rows overwrite one another without a restart, so a call must read the present setting
        // and not an answer kept from before.
        zqSettings::SetValue(zqServerConfig::KeyPath, VLT_Multitenant, c.value);
        EXPECT_EQ(CAuthUtils::IsMultitenantConfigured(), c.on);
    }
}

// The default key is a setting; without it (or with an empty one) the built-in key counts.
TEST_F(AuthUtilsSettings, TheDefaultKeyIsASetting) {
    // Made before a site key exists and kept for the end of the test, where it shows which key is
    // in force.
    const std::u16string builtIn = encrypted(u"stored before", nullptr);
    kestrel::NarrowString key;
    CAuthUtils::DefaultKeyText(key);
    EXPECT_STREQ(key.c_str(), "KPLXVB");

    zqSettings::SetValue(u"Software\\Veltrane\\Authentication", u"DefaultKeyText", zqSettingValue::ofText(u"Site key \u00e9"));
    CAuthUtils::DefaultKeyText(key);
    // The setting is stored as UTF-16 text but the key is handed out in UTF-8, so the last letter
    // becomes the two bytes c3 a9. Another encoding would make another key and texts that no
    // longer read.
    EXPECT_STREQ(key.c_str(), "Site key \xc3\xa9");
    const std::u16string site = encrypted(u"stored after", nullptr);
    // Encrypted with the null key, yet readable with the site key spelled out, so null now stands
    // for the setting.
    EXPECT_EQ(decrypted(site.c_str(), "Site key \xc3\xa9"), u"stored after");
    EXPECT_EQ(decrypted(site.c_str(), ""), u"stored after");
    // The built-in key has to be named here. Null or "" would now mean the site key, so texts
    // written before the change need the old key explicitly.
    EXPECT_EQ(decrypted(builtIn.c_str(), Authentication::kDefaultKeyText), u"stored before");

    zqSettings::SetValue(u"Software\\Veltrane\\Authentication", u"DefaultKeyText", zqSettingValue::ofText(u""));
    // With the setting emptied, null means the built-in key again and the first text reads as
    // before.
    EXPECT_EQ(decrypted(builtIn.c_str(), nullptr), u"stored before");
}

// ---- Job sharing

TEST(AuthUtils, JobSharingPropertiesRoundTrip) {
    kestrel::Ptr<CPropertyCollection> properties(CPropertyCollection::newInstance());
    // With no users and no groups nothing is defined, not even empty arrays, so unshared jobs
    // carry no sharing properties.
    CAuthUtils::SetJobSharingProps(wideTexts({}), wideTexts({}), *properties);
    EXPECT_EQ(properties->getSize(), 0u);

    // Sharing is kept in three arrays that belong together by index: names, types and includes.
    // These lists give ann, bob and team with the types user, user and file, users first, and true
    // for each.
    CAuthUtils::SetJobSharingProps(wideTexts({u"ann", u"bob"}), wideTexts({u"team"}), *properties);
    Array<WideString> types;
    properties->get(VLT_JobInfoAccessTypes)->getRawValue().getArray(types);
    EXPECT_EQ(joined(types), u"user,user,file");
    Array<bool> includes;
    properties->get(VLT_JobInfoAccessIncludes)->getRawValue().getArray(includes);
    // Stops the test before the three elements are read, should the array be shorter.
    ASSERT_EQ(includes.getSize(), 3u);
    EXPECT_TRUE(includes[0] && includes[1] && includes[2]);

    // An excluded entry and an unknown type are skipped.
    auto& names = static_cast<kestrel::StringArrayValue&>(properties->get(VLT_JobInfoAccessNames)->getEditableRawValue());
    // The arrays are edited in place, so they must be kept at equal length by hand. After the
    // edits the entries are ann/user/true, bob/user/false, team/file/true, carl/USER/true and
    // dave/robot/true.
    names.getArray().add(WideString(u"carl"));
    names.getArray().add(WideString(u"dave"));
    auto& typeValue = static_cast<kestrel::StringArrayValue&>(properties->get(VLT_JobInfoAccessTypes)->getEditableRawValue());
    typeValue.getArray().add(WideString(u"USER"));
    typeValue.getArray().add(WideString(u"robot"));
    auto& includeValue = static_cast<kestrel::BooleanArrayValue&>(properties->get(VLT_JobInfoAccessIncludes)->getEditableRawValue());
    // Takes bob out by his flag alone; his name and type stay, so the indexes of the later entries
    // do not move.
    includeValue.getArray()[1] = false;
    includeValue.getArray().add(true);
    includeValue.getArray().add(true);

    // "old" must be gone afterwards: the function replaces the lists and does not add to them.
    Array<WideString> users = wideTexts({u"old"});
    Array<WideString> groups;
    CAuthUtils::GetJobSharingProps(users, groups, properties.get());
    // bob is excluded and dave has an unknown type, which leaves ann and carl. carl's type is
    // written "USER", so types are compared without regard to case.
    EXPECT_EQ(joined(users), u"ann,carl");
    EXPECT_EQ(joined(groups), u"team");

    // An includes array shorter than the names: the index past its end.
    includeValue.getArray().resize(2);
    // Two flags are left for five names. The third name asks for index 2 where 1 is the last, so
    // uneven arrays end in an exception and not in a guess.
    EXPECT_THROW(CAuthUtils::GetJobSharingProps(users, groups, properties.get()), kestrel::InvalidIndexException);

    Array<WideString> untouched = wideTexts({u"keep"});
    // A null collection and, below, one without the types leave the caller's lists as they were,
    // unlike a complete set of properties, which replaces them.
    CAuthUtils::GetJobSharingProps(untouched, groups, nullptr);
    properties->remove(VLT_JobInfoAccessTypes);
    CAuthUtils::GetJobSharingProps(untouched, groups, properties.get());
    EXPECT_EQ(joined(untouched), u"keep");
}

}  // namespace
