// zqSanitizePath: a folder's path replaced in a text.
#include "zqcore/SanitizePath.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char16_t* text;
    const char16_t* sanitization;
    const char16_t* replacement;
    const char16_t* expected;
    int count;
};

TEST(zqSanitizePath, ReplacesEveryOccurrenceOfTheFolder) {
    // A match counts only where the folder's name ends, so /home/annex stays whole although it
    // begins with /home/ann. Matches do not overlap: in a/a/a the first a/a becomes b and the
    // remaining /a holds no second one, giving b/a and 1. A null replacement deletes the folder; a
    // null or empty folder matches nothing.
    const CleanCase cases[] = {
        {u"/home/ann/data/in.csv", u"/home/ann", nullptr, u"/data/in.csv", 1},
        {u"/home/ann/a;/home/ann/b", u"/home/ann", u"$HOME", u"$HOME/a;$HOME/b", 2},
        {u"/home/annex/a", u"/home/ann", u"~", u"/home/annex/a", 0},
        {u"C:\\Users\\ann\\x.txt", u"C:\\Users\\ann", u"%USERPROFILE%", u"%USERPROFILE%\\x.txt", 1},
        {u"a/a/a", u"a/a", u"b", u"b/a", 1},
        {u"/srv/x", u"/home/ann", u"~", u"/srv/x", 0},
        {u"/home/ann", u"", u"~", u"/home/ann", 0},
        {u"/home/ann", nullptr, u"~", u"/home/ann", 0},
        {u"", u"/home/ann", u"~", u"", 0},
    };
    for (const CleanCase& c : cases) {
        kestrel::WideString text(c.text);
        EXPECT_EQ(zqSanitizePath::CleanTextString(text, c.sanitization, c.replacement), c.count);
        EXPECT_TRUE(text == c.expected);
    }
}

}  // namespace
