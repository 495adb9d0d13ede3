// Tests of CCredentials and ClientSession: credentials strings written and read back, damaged and
// hostile tokens refused without reading past the body, session keys, conversation identifiers,
// roles from tokens granting nothing, and no secret in the log.
#include "zqbaseclient/Credentials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/RegisteredLibrary.h"
#include "zqbaseclientTestSupport/CredentialsToken.h"
#include "zqcore/Settings.h"
#include "zqbaseclientTestSupport/TestTexts.h"
#include "zqbaseclientTestSupport/AuthRolesSample.h"

namespace {

using zqtest::logMentions;
using zqtest::sampleCache;
using zqtest::str;
using kestrel::Array;
using kestrel::test::wideTexts;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::raised;
using Body = std::vector<unsigned char>;

// The name mixes one-, two- and three-byte UTF-8 characters: its 9 UTF-16 units take 14 bytes. A
// length counted in characters instead of bytes would therefore break the round trip.
const char16_t* const kUser = u"J\u00fcrgen \u65e5\u672c";

// The value goes into s_addr as it stands, with no byte swap, so tests can compare it directly.
// 0x0100007F is 16777343 in decimal, the number that appears in the conversation keys below.
in_addr address(std::uint32_t value) {
    in_addr a{};
    a.s_addr = value;
    return a;
}

// Credentials with every field set and two roles.
void fill(CCredentials& c, CAuthRolesCache* cache) {
    // The string values all differ from one another, so a reader that swaps two fields is noticed
    // when they are compared one by one.
    c.SetUsername(kUser);
    c.SetLoginUsername(u"jurgen@example.com");
    c.SetPassword(u"pa55-w\u00f6rd");
    c.SetClientDescription(u"designer");
    c.SetClientMachineName(u"bench-7");
    c.SetClientVersion(u"9.1");
    c.SetDomain(u"LAB");
    c.SetTenant(u"tenant-a");
    c.SetXMLDBEndPoint(u"https://db.example/x");
    c.SetLogEndPoint(u"https://log.example/y");
    c.SetLocatorEndPoint(u"https://loc.example/z");
    c.SetAccessToken(u"access-token");
    c.SetRefreshToken(u"refresh-token");
    // The bit 0x4000, which SetIsActiveAdmin turns on and off, is left out here, so the flags
    // compared after a round trip do not depend on administrator rights.
    c.SetBodyFlags(0x2005);
    c.SetHeaderFlags(0x1234);
    c.SetServerIP(address(0x0100007F));
    c.SetClientIP(address(0x0200007F));
    CAuthRoles roles(cache);
    roles.SetRoles(wideTexts({u"Platform/Quillon/Logon", u"Platform/Quillon/Administer"}));
    c.SetRoles(roles);
}

// Fails by exception when the object was read from a session key, since such an object is read
// only until Clear is called.
std::u16string generated(CCredentials& c) {
    WideString text;
    c.GenerateCredentialsString(text);
    return str(text.c_str());
}

// The message that refuses the text: Deserialize's reason, or what DecryptBody throws; "" when read.
std::string refusal(CCredentials& c, const std::u16string& text) {
    // Reading takes two steps that report differently: Deserialize returns false and fills in the
    // error text, while DecryptBody throws. DecryptBody runs only after Deserialize has accepted
    // the text. Its result is not looked at here, so tests that need DecryptOK compare it
    // themselves.
    WideString error;
    std::string message = raised([&] {
        if (c.Deserialize(text.c_str(), error)) {
            c.DecryptBody(true);
        }
    });
    // A thrown message takes precedence; the error text counts only when nothing was thrown.
    if (message.empty() && !error.isEmpty()) {
        message = kestrel::test::narrow(error.c_str());
    }
    return message;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Byte 0 of the decoded token is the format version, so this makes a token that claims another
// version and is otherwise unchanged. The text must decode to at least one byte.
std::u16string withFirstTokenByte(const std::u16string& text, unsigned char value) {
    Array<unsigned char> token;
    kestrel::util::Base64::Decode(text.c_str(), token);
    token[0] = value;
    WideString out;
    kestrel::util::Base64::Encode(token, out);
    return str(out.c_str());
}

TEST(Credentials, GeneratedStringsReadBackEqual) {
    const Ptr<CAuthRolesCache> cache = sampleCache();
    CCredentials written;
    fill(written, cache.get());
    const std::u16string text = generated(written);
    // Session keys put the token between underscores, as in "_V_1_s_data_" + text + "_x", so a
    // token holding one itself could not be told from its surroundings.
    EXPECT_EQ(text.find(u'_'), std::u16string::npos);

    CCredentials read;
    WideString error;
    // Both steps are asserted rather than expected, because the getters below have nothing
    // meaningful to return if either fails.
    ASSERT_TRUE(read.Deserialize(text.c_str(), error)) << kestrel::test::narrow(error.c_str());
    ASSERT_EQ(read.DecryptBody(true), CCredentials::DecryptOK);
    EXPECT_EQ(read.GetFormatVersionNumber(), 7);
    EXPECT_EQ(read.GetRandomNumberRaw(), written.GetRandomNumberRaw());
    EXPECT_EQ(read.GetHeaderFlags(), 0x1234u);
    EXPECT_EQ(read.GetBodyFlags(), 0x2005u);
    EXPECT_EQ(read.GetServerIP().s_addr, 0x0100007Fu);
    EXPECT_EQ(read.GetClientIP().s_addr, 0x0200007Fu);
    // Pairs each getter with the value that fill stored. Note that SetTenant is read back through
    // GetTenantID.
    const struct {
        const char16_t* (CCredentials::*get)() const;
        const char16_t* expected;
    } fields[] = {
        {&CCredentials::GetUsername, kUser},
        {&CCredentials::GetLoginUsername, u"jurgen@example.com"},
        {&CCredentials::GetPassword, u"pa55-w\u00f6rd"},
        {&CCredentials::GetClientDescription, u"designer"},
        {&CCredentials::GetClientMachineName, u"bench-7"},
        {&CCredentials::GetClientVersion, u"9.1"},
        {&CCredentials::GetDomain, u"LAB"},
        {&CCredentials::GetTenantID, u"tenant-a"},
        {&CCredentials::GetXMLDBEndPoint, u"https://db.example/x"},
        {&CCredentials::GetLogEndPoint, u"https://log.example/y"},
        {&CCredentials::GetLocatorEndPoint, u"https://loc.example/z"},
        {&CCredentials::GetAccessToken, u"access-token"},
        {&CCredentials::GetRefreshToken, u"refresh-token"},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(str((read.*field.get)()), field.expected);
    }
    // Raw bits are compared because the object just read has no roles cache yet; it gets one only
    // before it is written again.
    EXPECT_TRUE(read.GetRoles()._GetRawRoleBits() == written.GetRoles()._GetRawRoleBits());
    EXPECT_FALSE(read.IsSessionKey());

    // Written again from what was read, the roles and fields survive a second trip.
    read.SetRolesCache(cache.get());
    // Writing from the object just read works only because it came from a plain credentials
    // string; one read from a session key would raise here.
    CCredentials again;
    ASSERT_TRUE(again.Deserialize(generated(read).c_str(), error));
    ASSERT_EQ(again.DecryptBody(true), CCredentials::DecryptOK);
    EXPECT_EQ(str(again.GetUsername()), kUser);
    EXPECT_TRUE(again.GetRoles()._GetRawRoleBits() == written.GetRoles()._GetRawRoleBits());
}

TEST(Credentials, RolesReadFromATokenGrantNothing) {
    const Ptr<CAuthRolesCache> cache = sampleCache();
    CCredentials written;
    fill(written, cache.get());
    // Shows that the roles written do carry the permission, so the refusals below come from the
    // reading and not from a missing role.
    EXPECT_TRUE(written.HasPermission(VLT_QNClientAdminRole));
    CCredentials read(generated(written).c_str());
    read.DecryptBody(true);
    // With the cache attached the role names can be looked up, so a missing cache cannot be the
    // reason for the refusals that follow.
    read.SetRolesCache(cache.get());
    EXPECT_TRUE(read.RolesFromToken());
    EXPECT_FALSE(read.HasPermission(u"Platform/Quillon/Logon"));
    EXPECT_FALSE(read.HasPermission(VLT_QNClientAdminRole));
    // The array starts with an entry to show that GetPermissions empties it instead of adding to
    // it or leaving it alone.
    Array<WideString> names = wideTexts({u"stale"});
    read.GetPermissions(names);
    EXPECT_EQ(names.getSize(), 0u);
    // The request is dropped without an exception; the flag simply stays off.
    read.SetIsActiveAdmin(true);
    EXPECT_FALSE(read.IsActiveAdmin());

    // Roles set by the program itself count again.
    CAuthRoles roles(cache.get());
    roles.SetRoles(wideTexts({u"Platform/Quillon/Administer"}));
    // SetRoles replaces the roles from the token and ends their special treatment, after which the
    // same two calls that failed above succeed.
    read.SetRoles(roles);
    EXPECT_TRUE(read.HasPermission(VLT_QNClientAdminRole));
    read.SetIsActiveAdmin(true);
    EXPECT_TRUE(read.IsActiveAdmin());
}

TEST(Credentials, ActiveAdministratorNeedsAnAdministratorPermission) {
    const Ptr<CAuthRolesCache> cache = sampleCache();
    CCredentials c;
    CAuthRoles roles(cache.get());
    roles.SetRoles(wideTexts({u"Platform/Quillon/Logon"}));
    c.SetRoles(roles);
    // Bit 0x1 has nothing to do with the administrator flag and must come through each change
    // below untouched.
    c.SetBodyFlags(0x1);
    c.SetIsActiveAdmin(true);
    EXPECT_EQ(c.GetBodyFlags(), 0x1u);
    roles.AddToRole(u"QNClient/Administrator");
    // The roles are handed over again after AddToRole, before the flag is requested a second time.
    c.SetRoles(roles);
    c.SetIsActiveAdmin(true);
    // 0x1 | 0x4000 = 0x4001: the administrator flag is added to the bits already there, and
    // switching it off clears that bit alone.
    EXPECT_EQ(c.GetBodyFlags(), 0x4001u);
    c.SetIsActiveAdmin(false);
    EXPECT_EQ(c.GetBodyFlags(), 0x1u);
}

TEST(Credentials, EveryChangedCharacterPastTheHeaderIsRefused) {
    CCredentials written;
    fill(written, sampleCache().get());
    const std::u16string text = generated(written);
    // The last group of four may carry padding bits that decode to nothing, so it is left out.
    for (std::size_t i = 16; i + 4 < text.size(); ++i) {
        std::u16string changed = text;
        // Always a real change within the Base64 alphabet: an 'A' becomes 'B' and anything else
        // becomes 'A'. The text therefore still decodes and the damage must be found by a later
        // check.
        changed[i] = changed[i] == u'A' ? u'B' : u'A';
        CCredentials read;
        // Which check notices the damage depends on the place of the character, so several
        // messages are accepted. An empty message, meaning the text was read, is not among them.
        const std::string message = refusal(read, changed);
        EXPECT_TRUE(startsWith(message, "Invalid checksum decoding: (") || startsWith(message, "Error decoding: (") ||
                    message == "Decrypt failed" || message == "Decode failed")
            << "character " << i << ": " << message;
    }
    CCredentials read;
    std::u16string badAlphabet = text;
    // The character '-' is not in the standard Base64 alphabet, so this text fails while decoding
    // and no checksum is reached.
    badAlphabet[20] = u'-';
    EXPECT_TRUE(startsWith(refusal(read, badAlphabet), "Error decoding: ("));
    // The message gives the number of characters instead of the text itself, so a damaged
    // credentials string does not leak through its own error. Eight characters are valid Base64
    // but decode to only 6 bytes.
    EXPECT_EQ(refusal(read, text.substr(0, 8)), "Invalid checksum decoding: (8 characters withheld) - not a valid session string");
    EXPECT_EQ(refusal(read, u""), "Empty Credentials");
}

TEST(Credentials, LaterFormatVersionsAreRefused) {
    CCredentials written;
    fill(written, sampleCache().get());
    CCredentials read;
    // Version 7 is what the generator writes and also the highest the reader takes, so 8 is the
    // first refused value.
    EXPECT_EQ(refusal(read, withFirstTokenByte(generated(written), 8)),
              "Incompatible session ID format version 8.  The maximum session format version that can be read is 7");
}

TEST(Credentials, SessionKeysAreReadOnly) {
    CCredentials written;
    fill(written, sampleCache().get());
    const std::u16string text = generated(written);

    CCredentials read;
    // The token is the part between "_data_" and the next underscore. The capital V here and the
    // small v in the ClientSession tests are both accepted.
    read.SetCredentialsString((u"_V_1_s_data_" + text + u"_x").c_str(), nullptr);
    EXPECT_TRUE(read.IsSessionKey());
    ASSERT_EQ(read.DecryptBody(true), CCredentials::DecryptOK);
    EXPECT_EQ(str(read.GetUsername()), kUser);
    WideString out;
    EXPECT_EQ(raised([&] { read.GenerateCredentialsString(out); }), "client Credentials object is read only");
    // Clear also lifts the read-only state, so the same object can be filled and written again.
    read.Clear();
    read.SetUsername(u"someone");
    EXPECT_EQ(raised([&] { read.GenerateCredentialsString(out); }), "");

    // A valid token follows, but behind "nothing" instead of "data", so it is not picked out and
    // the string is refused as undecodable. The constructor reports the same failure by throwing.
    const std::u16string noData = u"_v_1_s_nothing_" + text;
    EXPECT_TRUE(startsWith(refusal(read, noData), "Error decoding: ("));
    EXPECT_TRUE(startsWith(raised([&] { CCredentials thrown(noData.c_str()); }), "Error decoding: ("));
}

// Bodies made by hand, scrambled under the test key, so that the reader meets any bytes.
TEST(Credentials, HandMadeBodiesAreReadWithinTheirEnd) {
    zqtest::TestKeyCredentials c;
    ASSERT_EQ(refusal(c, zqtest::credentialsString(zqtest::plainBody("user"), 7)), "");
    EXPECT_EQ(str(c.GetUsername()), u"user");
    EXPECT_EQ(c.GetLoginTime(), 1700000000);

    Body versionOne = zqtest::plainBody("old");
    // The user name's length byte is at offset 20, so bytes 16 to 19 are the second half of the
    // 8-byte login time that precedes it.
    versionOne.erase(versionOne.begin() + 16, versionOne.begin() + 20);  // a 4-byte login time
    versionOne.erase(versionOne.end() - 3, versionOne.end());  // no roles, no tokens
    ASSERT_EQ(refusal(c, zqtest::credentialsString(versionOne, 1)), "");
    EXPECT_EQ(str(c.GetUsername()), u"old");

    Body versionFour = zqtest::plainBody("four");
    // 20 bytes come before the user name, and "four" takes 1 length byte and 4 letters, so offset
    // 25 is the length byte of the empty login user name.
    versionFour.erase(versionFour.begin() + 20 + 5);  // no login user name before version 7
    // The bytes 1, 'a' make a string of one letter, and each 0 after them is an empty string.
    versionFour.insert(versionFour.end(), {1, 'a', 0, 0});  // three strings that are dropped
    ASSERT_EQ(refusal(c, zqtest::credentialsString(versionFour, 4)), "");
    EXPECT_EQ(str(c.GetUsername()), u"four");

    const Body whole = zqtest::plainBody("user");
    // Tries each shorter length, from an empty body to one that lacks only its last byte, so the
    // end falls inside each field in turn.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const Body part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(refusal(c, zqtest::credentialsString(part, 7)), "Invalid credentials body") << cut;
        // The object is used again for each cut and held "four" before the first one, so an empty
        // name shows that a refused body leaves neither old nor half-read fields behind.
        EXPECT_EQ(str(c.GetUsername()), u"");
    }
    // Each body is valid except for one field. The last entry is no UTF-8 because 0xC3 opens a
    // two-byte sequence and 0x28 cannot continue it.
    const struct {
        const char* what;
        Body body;
    } hostile[] = {
        {"a string length past the end", [] {
             Body b = zqtest::plainBody("");
             // Offset 20 is the length byte of the user name, which now announces 200 bytes that
             // the body does not have.
             b[20] = 200;
             return b;
         }()},
        {"a role count past the end", [] {
             Body b = zqtest::plainBody("");
             // The last three bytes are the role count and the lengths of the two tokens. 0x7F, or
             // 127, is the largest count that fits in a single byte.
             b[b.size() - 3] = 0x7F;
             return b;
         }()},
        {"a six-byte role count", [] {
             Body b = zqtest::plainBody("");
             b.erase(b.end() - 3, b.end());
             // The count is coded like a UTF-8 sequence: 0xFD gives 1 bit and each 0xBF gives 6,
             // which makes 31 set bits or 2147483647 roles. The two zeros put the empty tokens
             // back.
             b.insert(b.end(), {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0, 0});
             return b;
         }()},
        {"a role count with a bad following byte", [] {
             Body b = zqtest::plainBody("");
             // 0xC2 announces a two-byte count, but the byte after it is not in the range 0x80 to
             // 0xBF that a following byte must have.
             b[b.size() - 3] = 0xC2;
             return b;
         }()},
        {"a string that is not UTF-8", [] { return zqtest::plainBody("\xC3\x28"); }()},
    };
    for (const auto& h : hostile) {
        EXPECT_EQ(refusal(c, zqtest::credentialsString(h.body, 7)), "Invalid credentials body") << h.what;
    }
}

TEST(Credentials, StringsLongerThanTheirLengthByteAreRefused) {
    CCredentials c;
    const std::u16string ascii255(255, u'u');
    c.SetUsername(ascii255.c_str());
    EXPECT_EQ(str(c.GetUsername()), ascii255);
    const std::u16string ascii256(256, u'u');
    // Only 128 characters, yet refused like the 256 ASCII letters: the limit of 255 applies to the
    // UTF-8 bytes and not to the characters.
    const std::u16string wide128(128, u'\u00e9');  // 256 bytes of UTF-8
    for (const std::u16string& tooLong : {ascii256, wide128}) {
        EXPECT_EQ(raised([&] { c.SetUsername(tooLong.c_str()); }), "String too long");
        EXPECT_EQ(raised([&] { c.SetRefreshToken(tooLong.c_str()); }), "String too long");
        // A refused value leaves the earlier one in place, while a null pointer, tried below, sets
        // the field to empty.
        EXPECT_EQ(str(c.GetUsername()), ascii255);
    }
    c.SetUsername(nullptr);
    EXPECT_EQ(str(c.GetUsername()), u"");
}

// A key joins user and domain, server address, client address, flag letters and a last part with
// '|'. Slashes at the joint are trimmed, so "user/" and "\dom" give "user\dom". Flags 0x4 give S
// and 0x40004 give SD, but 0x40000 alone in the last row gives no letter. The last part is the
// extra text, or the random number when that is null or empty.
TEST(Credentials, ConversationKeys) {
    const struct {
        const char16_t* user;
        const char16_t* domain;
        std::uint32_t flags;
        const char16_t* extra;
        const char16_t* key;
    } cases[] = {
        {u"user", u"", 0x0, nullptr, u"user|s16777343|33554559||7"},
        {u"user/", u"\\dom", 0x40004, nullptr, u"user\\dom|s16777343|33554559|SD|7"},
        {u"user", u"dom", 0x4, u"", u"user\\dom|s16777343|33554559|S|7"},
        {u"", u"/dom", 0x40000, u"extra", u"dom|s16777343|33554559||extra"},
    };
    for (const auto& k : cases) {
        CCredentials c;
        c.SetUsername(k.user);
        c.SetDomain(k.domain);
        c.SetBodyFlags(k.flags);
        c.SetServerIP(address(0x0100007F));
        c.SetClientIP(address(0x0200007F));
        c.SetRandomNumber(7);
        WideString key;
        c.GetConversationKey(key, k.extra);
        EXPECT_EQ(str(key.c_str()), k.key);
    }
    // No random number is set here, so the object supplies its own. It must stay the same between
    // calls, or one conversation would appear under two keys.
    CCredentials fresh;
    WideString first;
    WideString second;
    fresh.GetConversationKey(first);
    fresh.GetConversationKey(second);
    EXPECT_EQ(str(first.c_str()), str(second.c_str()));
    const std::u16string text = str(first.c_str());
    // The number is whatever follows the last '|'. It starts at 1 and fits in a byte.
    const int number = std::stoi(std::string(text.begin() + static_cast<std::ptrdiff_t>(text.rfind(u'|') + 1), text.end()));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 255);
    const CCredentials copy(fresh);
    EXPECT_EQ(copy.GetRandomNumberRaw(), fresh.GetRandomNumberRaw());
}

TEST(Credentials, ConversationHashIsMd5OfTheIdentity) {
    // Stays registered until the test ends, so the library can be found by both hash calls.
    const kestrel::test::RegisteredLibrary ssl("libzqSSL.so");
    CCredentials c;
    c.SetUsername(u"user");
    c.SetServerIP(address(0x0100007F));
    c.SetClientIP(address(0x0200007F));
    c.SetRandomNumber(7);
    kestrel::NarrowString hash;
    c.GetConversationHash(hash);
    // The 32 hexadecimal digits are the 16 bytes of an MD5 digest. A fixed value is compared, so a
    // change in how the identity text is put together fails here even if it is consistent with
    // itself.
    EXPECT_STREQ(hash.c_str(), "17d539d78f48ca26ede60a8a30a02f45");
    c.SetDomain(u"dom");
    c.SetBodyFlags(0x40004 | 0x800);
    c.GetConversationHash(hash);
    EXPECT_STREQ(hash.c_str(), "f7cbc696044c2f9cd983ce46c596dbed");
}

TEST(Credentials, PooledInstancesComeBackCleared) {
    Ptr<CCredentials> first(CCredentials::newInstance());
    first->SetUsername(u"pooled");
    first->SetBodyFlags(3);
    CCredentials* const seen = first.get();
    // Drops the only reference, which returns the object to the pool. The raw pointer kept above
    // is only compared afterwards and not followed.
    first = nullptr;
    Ptr<CCredentials> second(CCredentials::newInstance());
    // The same address proves that the object was really reused; without that, the empty fields
    // below would show nothing about clearing.
    EXPECT_EQ(second.get(), seen);
    EXPECT_EQ(str(second->GetUsername()), u"");
    EXPECT_EQ(second->GetBodyFlags(), 0u);
    EXPECT_EQ(raised([&] { second->GetSessionString(); }), "Not supported in CCredentials.");
}

TEST(ClientSession, KeysAreReadOrRefusedWithoutLeavingAKey) {
    CCredentials written;
    fill(written, sampleCache().get());
    const std::u16string key = u"_v_1_server_data_" + generated(written) + u"_tail";

    ClientSession session;
    WideString error;
    ASSERT_TRUE(session.SetSessionKey(key.c_str(), &error));
    // Unlike CCredentials, which refuses to write after reading a session key, a ClientSession
    // hands back the key it was given, text around the token included. The fields can be read at
    // once, without a call to DecryptBody.
    EXPECT_EQ(str(session.GetSessionKey()), key);
    EXPECT_EQ(str(session.GetUsername()), kUser);
    EXPECT_EQ(str(session.GetDomain()), u"LAB");
    EXPECT_EQ(str(session.GetLocatorEndPoint()), u"https://loc.example/z");
    WideString copy;
    session.GenerateCredentialsString(copy);
    EXPECT_EQ(str(copy.c_str()), key);
    EXPECT_EQ(raised([&] { session.DecryptBody(); }), "THIS METHOD IS DEPRECATED");

    // 40 characters and 4 more make 44, a multiple of four within the Base64 alphabet, so the
    // token decodes and fails at its checksum.
    const std::u16string unreadable = u"_v_1_server_data_" + generated(written).substr(0, 40) + u"Zm9v_x";
    EXPECT_FALSE(session.SetSessionKey(unreadable.c_str(), &error));
    // The key accepted above is gone: a failed call does not leave the session on its former
    // identity.
    EXPECT_EQ(str(session.GetSessionKey()), u"");
    EXPECT_TRUE(startsWith(kestrel::test::narrow(error.c_str()), "SetSessionKey: ")) << kestrel::test::narrow(error.c_str());
    // With a null error pointer the failure is thrown, without the "SetSessionKey: " prefix that
    // the returned text carries.
    EXPECT_TRUE(startsWith(raised([&] { session.SetSessionKey(unreadable.c_str(), nullptr); }), "Invalid checksum decoding"));
}

TEST(ClientSession, NoPasswordKeyOrCredentialsStringReachesTheLog) {
    // The log checks are made with the debug target on, when the most is written. The setting is
    // global, so it is switched off again once the refusals are done.
    kestrel::Exception::setDebugTarget("CredentialDebug", true);
    CCredentials written;
    fill(written, sampleCache().get());
    const std::u16string text = generated(written);
    const std::string narrowText(text.begin(), text.end());
    ClientSession session;
    WideString error;
    // These fail in different ways: a character outside the alphabet, a token cut short inside a
    // session key, a later version, and one character too many.
    for (const std::u16string& bad : {text.substr(0, 30) + u"-", u"_v_1_x_data_" + text.substr(0, 60),
                                      withFirstTokenByte(text, 9), text + u"A"}) {
        session.SetSessionKey(bad.c_str(), &error);
    }
    // A body that does not unscramble: the debug target hears of it. Under another key the cipher
    // usually refuses the padding; about once in 256 the padding happens to pass and the garbage
    // then fails as Base64 instead.
    zqtest::TestKeyCredentials otherKey;
    const std::string refused = refusal(otherKey, text);
    EXPECT_TRUE(refused == "Decrypt failed" || refused == "Decode failed") << refused;
    kestrel::Exception::setDebugTarget("CredentialDebug", false);

    // Finding the refusal shows that the log is being captured, which gives the three absence
    // checks below their meaning.
    EXPECT_TRUE(logMentions(refused));
    // Two separate pieces of the string are looked for, as a message could quote its start or a
    // part further in. "pa55" is the beginning of the password from fill.
    EXPECT_FALSE(logMentions(narrowText.substr(0, 16)));
    EXPECT_FALSE(logMentions(narrowText.substr(20, 16)));
    EXPECT_FALSE(logMentions("pa55"));
}

}  // namespace

// The scrambler's key text is a setting whose default is the built-in text: a site that sets its own
// reads its own strings, and strings scrambled under another key text are refused.
TEST(Credentials, ScramblerKeyTextIsASetting) {
    kestrel::test::TempFolder temp;
    // Settings are written below this folder for the length of the test. The folder is declared
    // first and so outlives the variable that points to it.
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    const Ptr<CAuthRolesCache> cache = sampleCache();
    CCredentials builtIn;
    fill(builtIn, cache.get());
    // Must be generated before the setting is stored, since the key text in force at that moment
    // scrambles it.
    const std::u16string underBuiltIn = generated(builtIn);

    zqSettings::SetValue(u"Software\\Veltrane\\Authentication", u"ScramblerKeyText",
                         zqSettingValue::ofText(u"Site scrambler 42"));
    CCredentials written;
    fill(written, cache.get());
    const std::u16string underSite = generated(written);
    CCredentials read;
    EXPECT_EQ(refusal(read, underSite), "");
    EXPECT_EQ(str(read.GetUsername()), kUser);
    CCredentials other;
    // Only some refusal is required, because a wrong key can fail either at the padding or later
    // at the Base64 text.
    EXPECT_NE(refusal(other, underBuiltIn), "");

    zqSettings::SetValue(u"Software\\Veltrane\\Authentication", u"ScramblerKeyText", zqSettingValue::ofText(u""));
    CCredentials again;
    // The key text changes twice within one process and each change takes effect, so it must not
    // be kept from its first use.
    EXPECT_EQ(refusal(again, underBuiltIn), "") << "an empty setting counts as none";
}
