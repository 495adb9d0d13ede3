// Tests of the new GUID texts and the secure random bytes under them.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Guid.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

// Checks the shape of generated GUID texts over 64 samples and that two in a row differ; the
// digits are random, so positions are tested and not values.
bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

TEST(Guid, TextIsBracedUpperCaseVersion4Variant10) {
    for (int round = 0; round < 64; ++round) {
        WideString text(u"replaced");
        util::newGuidText(text);
        const std::string guid = test::narrow(text.c_str());
        ASSERT_EQ(guid.size(), 38u) << guid;
        EXPECT_EQ(guid.front(), '{') << guid;
        EXPECT_EQ(guid.back(), '}') << guid;
        for (std::size_t i = 1; i < 37; ++i) {
            // Digit groups of 8, 4, 4, 4 and 12 put the dashes here; 32 digits, 4 dashes and 2
            // braces make the 38 characters.
            if (i == 9 || i == 14 || i == 19 || i == 24) {
                EXPECT_EQ(guid[i], '-') << guid;
            } else {
                EXPECT_TRUE(isUpperHex(guid[i])) << guid;
            }
        }
        EXPECT_EQ(guid[15], '4') << guid;
        // The variant's top bits are 10, so this digit runs from 1000 to 1011, 8 to B.
        EXPECT_NE(std::string("89AB").find(guid[20]), std::string::npos) << guid;
    }
}

TEST(Guid, TwoCallsDiffer) {
    WideString first;
    WideString second;
    util::newGuidText(first);
    util::newGuidText(second);
    EXPECT_FALSE(first == second);
}

}  // namespace
}  // namespace kestrel
