// Tests of zqClock: the system's clock, and a source installed by a test.
#include "zqcore/Clock.h"

#include <gtest/gtest.h>

namespace {

std::time_t fixedInstant() { return 1700000000; }

TEST(Clock, AnInstalledSourceReplacesTheSystemClockUntilRemoved) {
    const std::time_t before = std::time(nullptr);
    EXPECT_GE(zqClock::now(), before);
    EXPECT_EQ(zqClock::setSource(fixedInstant), nullptr);
    EXPECT_EQ(zqClock::now(), 1700000000);
    EXPECT_EQ(zqClock::setSource(nullptr), &fixedInstant);
    EXPECT_GE(zqClock::now(), before);
}

}  // namespace
