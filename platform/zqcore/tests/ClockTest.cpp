// Tests of zqClock: the system's clock and tick, and sources installed by a test.
#include "zqcore/Clock.h"

#include <gtest/gtest.h>

namespace {

// Swaps fixed functions in for the clock and the tick; each setter returns the source it replaces,
// null standing for the system's own, and each test ends by setting null so that later tests see
// real time.
std::time_t fixedInstant() { return 1700000000; }
std::uint32_t fixedTick() { return 4000000000U; }

TEST(Clock, AnInstalledSourceReplacesTheSystemClockUntilRemoved) {
    const std::time_t before = std::time(nullptr);
    EXPECT_GE(zqClock::now(), before);
    EXPECT_EQ(zqClock::setSource(fixedInstant), nullptr);
    EXPECT_EQ(zqClock::now(), 1700000000);
    EXPECT_EQ(zqClock::setSource(nullptr), &fixedInstant);
    EXPECT_GE(zqClock::now(), before);
}

TEST(Clock, AnInstalledTickSourceReplacesTheSystemTick) {
    EXPECT_EQ(zqClock::setTickSource(fixedTick), nullptr);
    // Above 2147483647, so a tick passed through a signed 32-bit value would show.
    EXPECT_EQ(zqClock::tickCount(), 4000000000U);
    EXPECT_EQ(zqClock::setTickSource(nullptr), &fixedTick);
}

}  // namespace
