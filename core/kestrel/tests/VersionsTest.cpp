// Tests of the comparison of dotted version texts.
#include <gtest/gtest.h>

#include "kestrel/Versions.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

TEST(Versions, ComponentsCompareByTheirLeadingIntegers) {
    const struct {
        const char* why;
        const char16_t* first;
        const char16_t* second;
        int count;
        int expected;
    } cases[] = {
        {"the first component decides", u"10.1", u"9.9", -1, 1},
        {"numbers, not texts: 2.10 above 2.9", u"2.10", u"2.9", -1, 1},
        {"count 2 stops before the third", u"1.2.3", u"1.2.4", 2, 0},
        {"count 3 reaches the third", u"1.2.3", u"1.2.4", 3, -1},
        {"a further component is higher", u"1", u"1.0", -1, -1},
        {"a further component is higher, other side", u"1.0", u"1", -1, 1},
        {"equal texts", u"4.5.6", u"4.5.6", -1, 0},
        {"trailing letters are ignored", u"1.2a", u"1.2", -1, 0},
        {"count 0 compares the first component only", u"3.1", u"3.9", 0, 0},
        {"count 0 still compares the first", u"2.1", u"3.1", 0, -1},
        {"no digits count as 0", u"x.1", u"0.1", -1, 0},
        {"signs and white space are read", u" -1", u"0", -1, -1},
        {"a missing text is an empty one", nullptr, u"0", -1, 0},
    };
    for (const auto& c : cases) {
        // The row's text is printed on failure, since every row shares this one expectation.
        EXPECT_EQ(util::compareVersions(c.first, c.second, c.count), c.expected) << c.why;
    }
}

}  // namespace
}  // namespace kestrel
