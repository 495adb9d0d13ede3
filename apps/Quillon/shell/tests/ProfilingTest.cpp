// Tests of the profiler: ProfilingTimer's nesting and reports, and CQNTestUtils switched off and on
// by the per-user test setting (read once per process, so those checks run in a process of their
// own), also from eight threads at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/model/ProfilingTimer.h"
#include "core/model/TestUtils.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Registry.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file at once. A file that cannot be opened gives an empty string, so a missing
// log shows up as a failed comparison in the caller and not as an exception.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProfilingTimer, NestedStartIsEndedByOneStopAndReportsNameTotalAndCalls) {
    kestrel::test::TempFolder folder;
    const std::string log = folder.pathOf("profile.log");
    {
        ProfilingTimer timer(log, "", u"Wide", 0, true);
        timer.Start();
        timer.Start();  // restarts the interval
        timer.Stop();
        const double total = timer.GetTotal();
        EXPECT_GT(total, 0.0) << "one Stop ends a restarted interval";
        // The total is exactly the last interval, so the second Start threw away the time since
        // the first one and did not add it.
        EXPECT_DOUBLE_EQ(total, timer.LastInterval());
        // Calls are counted by Start and not by Stop: two Starts and one Stop make 2.
        EXPECT_EQ(timer.GetCalls(), 2);
        timer.Report("Narrow");
        // Reset clears the total but keeps the count of calls, which is why the last line expected
        // below has 0.0000 seconds and still 2 calls.
        timer.Reset();
        EXPECT_EQ(timer.GetTotal(), 0.0);
        // The index 3 becomes the prefix "[3] "; the index 0 of the timer above prints none.
        // AddTime adds seconds without counting a call, hence 1.5000 seconds and 0 calls. With
        // false as the last argument the timer writes no line of its own when it is destroyed.
        ProfilingTimer indexed(log, "", u"Indexed", 3, false);
        indexed.AddTime(1.5);
        indexed.Report("Indexed");
    }
    // The "Wide" line is written by the first timer's destructor, under the name given to its
    // constructor, so the log is read only after the block has ended. The match covers the whole
    // file: one more line, or another order, fails.
    const std::regex expected(
        "Narrow: total time: \\d+\\.\\d{4} seconds; Total calls = 2\n"
        "\\[3\\] Indexed: total time: 1\\.5000 seconds; Total calls = 0\n"
        "Wide: total time: 0\\.0000 seconds; Total calls = 2\n");
    EXPECT_TRUE(std::regex_match(contentOf(log), expected)) << contentOf(log);
}

TEST(ProfilingTimer, InactiveTimerCountsNothing) {
    // The second argument decides here: the timers above were given an empty target and ran, while
    // this target is not switched on, so Start and Stop leave both counters at zero.
    ProfilingTimer timer("", "NoSuchDebugTarget", u"Idle", 0, true);
    EXPECT_FALSE(timer.IsActive());
    timer.Start();
    timer.Stop();
    EXPECT_EQ(timer.GetCalls(), 0);
    EXPECT_EQ(timer.GetTotal(), 0.0);
}

// A process of its own, started afresh, with its settings and state folders in a folder of its own
// and "ProfileQNClient" set to the value (none: absent). The check's failures are written to the
// standard error and end it with 1.
class Profiling : public testing::Test {
protected:
    Profiling()
        : m_config("XDG_CONFIG_HOME", m_temp.pathOf("config").c_str()),
          m_state("XDG_STATE_HOME", m_temp.pathOf("state").c_str()),
          m_log(m_temp.path() / "state" / "Veltrane" / "QNProfile_client.log") {
        // In this style the child process runs the test program again from its beginning up to the
        // EXPECT_EXIT. The constructor and setProfiling therefore run in the child too, before the
        // setting is first read there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // Must come before the first CQNTestUtils call of the process, because a later change of the
    // setting is not seen. A failed ASSERT leaves only this function; the test itself goes on with
    // the value not set.
    static void setProfiling(std::int32_t value) {
        zqRegistry settings;
        ASSERT_TRUE(settings.Connect(zqRegistry::keyCurrentUser));
        ASSERT_TRUE(settings.Create(u"Software\\Veltrane\\Quillon_20_1_0\\QNTestSettings", 0, zqRegistry::AccessAll));
        ASSERT_TRUE(settings.SetValue(u"ProfileQNClient", value));
    }
    // A normal exit, so that a sanitizer's report found on the way changes the exit code.
    [[noreturn]] static void finish(bool ok, const std::string& why) {
        if (!ok) {
            std::cerr << why << std::endl;
        }
        std::exit(ok ? 0 : 1);
    }

    // Declared first, because the two variables below are set to paths inside it. It is also
    // destroyed last, after both have been given back their former values.
    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
    kestrel::test::ScopedEnv m_state;
    fs::path m_log;
};

// setProfiling is not called, so the value is absent from the test's own settings, and that counts
// as off.
TEST_F(Profiling, SwitchedOffMakesNoTimerAndNoFile) {
    EXPECT_EXIT(
        {
            CQNTestUtils::Start(u"ClientStartup");
            CQNTestUtils::EndAndLog(u"ClientStartup", u"Frames created", true);
            CQNTestUtils::ReportTotalElapsedTime(u"ClientStartup", u"Total time: ");
            finish(!CQNTestUtils::DoProfiling() && CQNTestUtils::GetTestTimer(u"ClientStartup", false) == nullptr &&
                       !fs::exists(CQNTestUtils::GetProfilingDataFile()) &&
                       CQNTestUtils::GetExplorerMouseHoveringTimeInMSec() == 500,
                   "profiled while off");
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Profiling, SwitchedOnWritesMilestonesAndTotalThenDropsTheTimer) {
    setProfiling(1);
    // The regex allows exactly two lines, so the calls for "Never" wrote nothing. The caller's
    // text is followed by ": ", which doubles the colon of "Total time: ". The milestone keeps the
    // timer and the total drops it, so the next Start makes a new one with 1 call instead of 2.
    EXPECT_EXIT(
        {
            // With no error log configured, the profile log goes to the default error log's folder.
            kestrel::Exception::ErrorLogLocation[0] = 0;
            CQNTestUtils::EndAndLog(u"Never", u"unknown", true);  // never started: nothing
            CQNTestUtils::ReportTotalElapsedTime(u"Never", u"unknown");
            CQNTestUtils::Start(u"ClientStartup");
            CQNTestUtils::EndAndLog(u"ClientStartup", u"Frames created", true);
            CQNTestUtils::ReportTotalElapsedTime(u"ClientStartup", u"Total time: ");
            const bool dropped = CQNTestUtils::GetTestTimer(u"ClientStartup", false) == nullptr;
            CQNTestUtils::Start(u"ClientStartup");
            const bool fresh = CQNTestUtils::GetTestTimer(u"ClientStartup", false)->GetCalls() == 1;
            const std::string text = contentOf(m_log);
            const std::regex lines(
                "\\[ClientStartup\\] Frames created: \\d+\\.\\d{4} seconds\n"
                "\\[ClientStartup\\] Total time: : \\d+\\.\\d{4} seconds\n");
            finish(dropped && fresh && std::regex_match(text, lines) && CQNTestUtils::GetProfilingDataFile() == m_log,
                   "log " + CQNTestUtils::GetProfilingDataFile() + ": " + text);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Profiling, EightThreadsShareTheTimerTable) {
    setProfiling(1);
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t) {
                // t is captured by value, since the loop changes it while the threads are already
                // running.
                threads.emplace_back([t] {
                    const std::u16string own = u"Worker" + std::u16string(1, char16_t(u'0' + t));
                    for (int i = 0; i < 40; ++i) {
                        // All threads use this one name, so one thread may drop the timer between
                        // another's Start and its report. The number of "Shared" lines is
                        // therefore not fixed and is not checked.
                        CQNTestUtils::Start(u"Shared");
                        CQNTestUtils::Start(own.c_str());
                        CQNTestUtils::EndAndLog(u"Shared", u"step", true);
                        // Only this thread uses its own name, so each pass must write exactly one
                        // such line: 8 threads with 40 passes make 320.
                        CQNTestUtils::ReportTotalElapsedTime(own.c_str(), u"Total time: ");
                        CQNTestUtils::ReportTotalElapsedTime(u"Shared", u"Total time: ");
                    }
                });
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
            std::ifstream in(CQNTestUtils::GetProfilingDataFile());
            int owners = 0;
            std::string broken;
            for (std::string line; std::getline(in, line);) {
                owners += line.rfind("[Worker", 0) == 0 ? 1 : 0;
                // The whole line must match, so two writes mixed into one line are caught. The
                // optional ": " admits the doubled colon of the total lines.
                if (!std::regex_match(line, std::regex("\\[\\w+\\] [^:]+: (: )?\\d+\\.\\d{4} seconds"))) {
                    broken = line;
                }
            }
            finish(owners == 8 * 40 && broken.empty(), "owner lines " + std::to_string(owners) + ", broken: " + broken);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
