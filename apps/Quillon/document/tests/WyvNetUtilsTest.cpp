// CWyvNetUtils without a server: version comparison and expiry delays.
#include <gtest/gtest.h>

#include <cstdint>

#include "connection/model/WyvNetUtils.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

TEST(WyvNetUtilsVersions, CompareNumbersPartByPart) {
    const struct {
        const char16_t* left;
        const char16_t* right;
        int depth;
        int expected;
    } cases[] = {
        {u"9.0", u"10.1", 2, -1},      // the first part decides
        {u" 9 . 1 ", u"9.1", 2, 0},    // blanks around the numbers are read
        {u"9.2", u"9.10", 2, -1},      // numbers, not texts
        {u"", u"0", 2, 0},             // an empty text reads as 0
        {nullptr, u"0.0", 2, 0},       // so does a null one
        {u"9.1.5", u"9.1.7", 2, 0},    // parts past the depth do not count
        {u"9.1.5", u"9.1.7", 3, -1},   // ... within it they do
        {u"9.0", u"9", 2, 0},          // a missing part counts as 0
        {u"10.1", u"9.9", 2, 1},       // higher
        {u"9.2", u"9.1", 1, 0},        // depth 1 compares the first part alone
        {u"9.0", u"9.0", 2147483647, 0},  // a huge depth ends with the texts
        {u"8.5", u"9.0", 2, -1},       // the legacy boundary
        {u"-1", u"0", 1, -1},          // a sign is read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CWyvNetUtils::CompareVersions(c.left, c.right, c.depth), c.expected)
            << kestrel::test::narrow(c.left) << " vs " << kestrel::test::narrow(c.right) << " depth " << c.depth;
    }
}

TEST(WyvNetUtilsDelays, UnitsAddTheirSpanFromNow) {
    // The test process runs in UTC, so no change of daylight time lies in between.
    const struct {
        const char16_t* amount;
        const char16_t* unit;
        std::int64_t seconds;
    } cases[] = {
        {u"2", u"weeks", 14 * 86400},   // letters in any case
        {u"3", u"Days", 3 * 86400},
        {u"5", u"HOURS", 5 * 3600},
        {u"90", u"Minutes", 90 * 60},
        {u"42", u"seconds", 42},
        {u"2", u"fortnights", 0},       // an unknown unit adds nothing
        {u"2", nullptr, 0},             // nor does none
        {u"-1", u"Days", -86400},       // a delay into the past
    };
    for (const auto& c : cases) {
        const std::int64_t seconds = CWyvNetUtils::GetExpirationSecondsFromDelay(c.amount, c.unit);
        EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(c.seconds), 1.0)
            << kestrel::test::narrow(c.amount) << " " << kestrel::test::narrow(c.unit);
    }
    // Months and years follow the calendar: a month is 28 to 31 days.
    const std::int64_t month = CWyvNetUtils::GetExpirationSecondsFromDelay(u"1", u"months");
    EXPECT_GE(month, 28 * 86400 - 1);
    EXPECT_LE(month, 31 * 86400 + 1);
    const std::int64_t year = CWyvNetUtils::GetExpirationSecondsFromDelay(u"1", u"Years");
    EXPECT_GE(year, 365 * 86400 - 1);
    EXPECT_LE(year, 366 * 86400 + 1);
}

}  // namespace
