// Tests of the coding of file names in CGI file URLs.
#include <gtest/gtest.h>

#include "kestrel/CgiFileUrl.h"

namespace kestrel {
namespace {

using util::CgiFileUrlEncodeCharacters;

TEST(CgiFileUrl, EncodingCodesTheBytesOfItsSet) {
    const struct {
        const char* why;
        const char16_t* text;
        CgiFileUrlEncodeCharacters set;
        const char* expected;
    } cases[] = {
        {"set 2 codes blank, slash and UTF-8 bytes", u"a b/\u00e9", util::CgiFileUrlEncodeSlash,
         "a@!u20!b@!u2F!@!uC3!@!uA9!"},
        {"set 0 gives the blank as %20 and keeps the slash", u"a b/\u00e9", util::CgiFileUrlEncodeSpaces,
         "a%20b/@!uC3!@!uA9!"},
        {"set 1 keeps the slash", u"a b/c", util::CgiFileUrlEncodeReserved, "a@!u20!b/c"},
        {"set 1 codes every reserved character", u"\"#$%&+,;<=>?@[\\]^`{|}", util::CgiFileUrlEncodeReserved,
         "@!u22!@!u23!@!u24!@!u25!@!u26!@!u2B!@!u2C!@!u3B!@!u3C!@!u3D!@!u3E!@!u3F!@!u40!@!u5B!@!u5C!@!u5D!"
         "@!u5E!@!u60!@!u7B!@!u7C!@!u7D!"},
        {"set 0 copies reserved characters", u"a?b#c", util::CgiFileUrlEncodeSpaces, "a?b#c"},
        {"unreserved characters stay in every set", u"Az09-_.~!*'()", util::CgiFileUrlEncodeSlash, "Az09-_.~!*'()"},
        {"control characters are coded even in set 0", u"a\nb\u007f", util::CgiFileUrlEncodeSpaces, "a@!u0A!b@!u7F!"},
        {"a missing text gives an empty one", nullptr, util::CgiFileUrlEncodeSlash, ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(util::CgiFileUrlEncode(c.text, c.set).c_str(), c.expected) << c.why;
    }
}

TEST(CgiFileUrl, DecodingGivesThePercentForm) {
    const struct {
        const char* why;
        const char* text;
        const char* expected;
    } cases[] = {
        {"the set-2 example", "a@!u20!b@!u2F!@!uC3!@!uA9!", "a%20b%2F%C3%A9"},
        {"digits keep their case", "@!uc3!@!uA9!", "%c3%A9"},
        {"an incomplete head is copied", "@!u2", "@!u2"},
        {"a missing tail is copied", "@!u20x", "@!u20x"},
        {"non-hexadecimal digits are copied", "@!uG0!", "@!uG0!"},
        {"plain text is copied", "a%20b/c", "a%20b/c"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(util::CgiFileUrlDecode(c.text).c_str(), c.expected) << c.why;
    }
}

TEST(CgiFileUrl, EncodeThenDecodeGivesThePercentCodedUtf8) {
    const char16_t* name = u"r\u00e9sum\u00e9 #1/\u4e2d.txt";
    const NarrowString coded = util::CgiFileUrlEncode(name, util::CgiFileUrlEncodeSlash);
    EXPECT_STREQ(util::CgiFileUrlDecode(coded.c_str()).c_str(), "r%C3%A9sum%C3%A9%20%231%2F%E4%B8%AD.txt");
}

}  // namespace
}  // namespace kestrel
