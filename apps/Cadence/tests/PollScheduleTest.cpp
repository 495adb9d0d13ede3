// The pauses between status requests while the server is out of reach: doubling, the longest
// pause, the way back to the interval, and what that costs a server that stays away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "JobRun.h"
#include "Login.h"
#include "PollSchedule.h"
#include "zqcore/Registry.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(PollSchedule, PausesDoubleWithEachFailureUpToTheLongest) {
    const struct {
        milliseconds interval;
        milliseconds longest;
        int failures;
        milliseconds pause;
    } cases[] = {
        {milliseconds(100), seconds(30), 0, milliseconds(100)},      // answered: the interval
        {milliseconds(100), seconds(30), 1, milliseconds(200)},      // the first failure already waits longer
        {milliseconds(100), seconds(30), 3, milliseconds(800)},
        {milliseconds(100), seconds(30), 8, milliseconds(25600)},    // the last doubling below the longest
        {milliseconds(100), seconds(30), 9, seconds(30)},            // capped, not 51.2 s
        {milliseconds(100), seconds(30), 100000, seconds(30)},       // a long outage neither overflows nor grows
        {milliseconds(10), milliseconds(15), 1, milliseconds(15)},   // a doubling that passes the longest stops at it
        {seconds(60), seconds(30), 0, seconds(60)},                  // a longest pause below the interval never shortens it
        {seconds(60), seconds(30), 4, seconds(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.interval.count()) + " ms, longest " +
                     std::to_string(c.longest.count()) + " ms, " + std::to_string(c.failures) + " failures");
        cadence::PollSchedule schedule(c.interval, c.longest);
        for (int n = 0; n < c.failures; ++n) {
            schedule.noteFailure();
        }
        EXPECT_EQ(schedule.nextPause(), c.pause);
    }
}

TEST(PollSchedule, TheFirstAnswerBringsBackTheInterval) {
    cadence::PollSchedule schedule(milliseconds(100), seconds(30));
    for (int n = 0; n < 12; ++n) {
        schedule.noteFailure();
    }
    ASSERT_EQ(schedule.nextPause(), seconds(30));
    schedule.noteAnswer();
    EXPECT_EQ(schedule.nextPause(), milliseconds(100));
    EXPECT_EQ(schedule.failuresInRow(), 0);
    // A new outage starts doubling from the interval again.
    schedule.noteFailure();
    EXPECT_EQ(schedule.nextPause(), milliseconds(200));
}

// With the default poll time and the default longest pause, a server that stays out of reach for a
// minute is asked at most 15 times: each failed request is followed by the schedule's pause.
TEST(PollSchedule, AMinuteOutOfReachCostsAtMostFifteenRequestsByDefault) {
    cadence::PollSchedule schedule(milliseconds(100), seconds(30));
    int requests = 0;
    for (milliseconds at(0); at <= seconds(60); at += schedule.nextPause()) {
        ++requests;
        schedule.noteFailure();
    }
    EXPECT_LE(requests, 15);
    EXPECT_GE(requests, 5) << "still asks often enough to notice the server's return";
}

// The longest pause is the runner's setting, in seconds, 30 unless set to a number above 0.
TEST(PollSchedule, TheLongestPauseIsASettingOfTheRunner) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cadence-pause-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const char* const given = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = given != nullptr ? given : "";
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_EQ(cadence::UnreachablePauseLimit(), seconds(30));
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Create(cadence::kCadenceSettingsKey, 0, zqRegistry::AccessAll));
    const struct {
        std::int32_t value;
        seconds pause;
    } cases[] = {
        {5, seconds(5)},
        {0, seconds(30)},   // 0 would poll a server out of reach without growing pauses
        {-4, seconds(30)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(registry.SetValue(u"UnreachablePauseLimitSeconds", c.value));
        EXPECT_EQ(cadence::UnreachablePauseLimit(), c.pause) << c.value;
    }
    if (given != nullptr) {
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
