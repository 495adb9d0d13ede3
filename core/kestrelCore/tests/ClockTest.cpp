// Clocks, calendar conversions and their texts, and the process priority.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"

using kestrel::Exception;
namespace util = kestrel::util;

namespace {

// Runs a test body in a fixed time zone and gives the process back its own afterwards.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_hadZone = old != nullptr;
        m_old = m_hadZone ? old : "";
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (m_hadZone) {
            ::setenv("TZ", m_old.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    bool m_hadZone;
    std::string m_old;
};

std::string asctimeOf(const std::tm& tm) {
    char buffer[26];
    return util::asctime(&tm, buffer, sizeof buffer);
}

std::tm utcOf(std::time_t instant) {
    std::tm tm{};
    util::gmtime(&instant, &tm);
    return tm;
}

// The messages of the error a call raises, joined with " | "; empty when nothing is thrown.
template <class Call>
std::u16string errorOf(Call&& call) {
    try {
        call();
    } catch (Exception& e) {
        return e.getErrorMessageBlock(u" | ");
    }
    return std::u16string();
}

}  // namespace

TEST(Clock, WallClockAgreesWithTheCalendarClock) {
    const std::uint64_t before = static_cast<std::uint64_t>(std::time(nullptr));
    const std::uint64_t millis = util::getMillisecondsUTC();
    const std::uint64_t micros = util::getmicrotime();
    const std::uint64_t after = static_cast<std::uint64_t>(std::time(nullptr));
    // Same second as time(), unless a second boundary fell between the reads. time() reads the
    // kernel's coarse clock, which may still show the last second for a few milliseconds after the
    // precise clocks have passed into the next one.
    EXPECT_GE(millis / 1000, before);
    EXPECT_LE(millis / 1000, after + 1);
    EXPECT_GE(micros / 1000, millis);
    EXPECT_LE(micros / 1000000, after + 1);
}

TEST(Clock, TickIsA32BitCountAndDifferencesAbsorbOneWrap) {
    EXPECT_EQ(util::getMillisecondCount() >> 32, 0u);
    EXPECT_EQ(util::getProcessorCycles() >> 32, 0u);

    struct Row {
        std::uint64_t start, end, micros;
        const char* proves;
    };
    const Row rows[] = {
        {0xFFFFFF00, 0x100, 512000, "the tick wrapped between the reads"},
        {100, 1100, 1000000, "plain difference"},
        {7, 7, 0, "no time passed"},
        {0x1FFFFFF00, 0x100000100, 512000, "upper halves are ignored"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(util::getMicrotimeFromProcessorCycles(row.start, row.end), row.micros)
            << row.proves;
    }
}

TEST(Clock, AscTimeWritesTheFixedEnglishFormWithATwoDigitDay) {
    struct Row {
        std::time_t instant;
        const char* text;
        const char* proves;
    };
    const Row rows[] = {
        {0, "Thu Jan 01 00:00:00 1970", "the epoch"},
        {946771200, "Sun Jan 02 00:00:00 2000", "one-digit day is zero-padded"},
        {1709251199, "Thu Feb 29 23:59:59 2024", "leap day, last second"},
        {1797300701, "Tue Dec 15 02:11:41 2026", "two-digit day as it stands"},
        {253402300799, "Fri Dec 31 23:59:59 9999", "the last four-digit year"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(asctimeOf(utcOf(row.instant)), row.text) << row.proves;
    }
}

TEST(Clock, LocalTimeAndCtimeFollowTheZone) {
    ScopedZone zone("VLT-3");  // three hours east of UTC, no daylight saving
    const std::time_t instant = 1797300701;
    std::tm local{};
    EXPECT_EQ(util::localtime(&instant, &local), &local);
    EXPECT_EQ(asctimeOf(local), "Tue Dec 15 05:11:41 2026");

    char buffer[26];
    EXPECT_EQ(std::string(util::ctime(&instant, buffer, sizeof buffer)),
              "Tue Dec 15 05:11:41 2026\n");
}

TEST(Clock, AscTimeOfNoStructureIsTheCurrentLocalTime) {
    ScopedZone zone("VLT-3");
    // Retried while a second boundary falls between the two reads.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        char buffer[26];
        const std::string now = util::asctime(nullptr, buffer, sizeof buffer);
        if (std::time(nullptr) != before) {
            continue;
        }
        std::tm local{};
        util::localtime(&before, &local);
        EXPECT_EQ(now, asctimeOf(local));
        EXPECT_EQ(now.size(), 24u);
        return;
    }
    FAIL() << "the clock never stood still for a whole call";
}

TEST(Clock, ConversionsRefuseBadArgumentsWithTheirMessages) {
    std::tm valid = utcOf(0);
    std::tm badMonth = valid;
    badMonth.tm_mon = 12;
    std::tm badDay = utcOf(1709251199);  // February of a leap year
    badDay.tm_mday = 30;
    std::tm fiveDigitYear = valid;
    fiveDigitYear.tm_year = 10000 - 1900;
    const std::time_t instant = 0;
    char buffer[26];

    struct Row {
        std::u16string error;
        const char16_t* expected;
    };
    const char16_t* const invalid =
        u"Invalid time structure or out of range values for components of the time | "
        u"kestrel::util::asctime: Quillon exception rethrown";
    const Row rows[] = {
        {errorOf([&] { util::asctime(&valid, buffer, 25); }),
         u"buffer must be at least 26 characters long, actual size = 25 | "
         u"kestrel::util::asctime: Quillon exception rethrown"},
        {errorOf([&] { util::asctime(&valid, nullptr, 26); }),
         u"buffer is null | kestrel::util::asctime: Quillon exception rethrown"},
        {errorOf([&] { util::ctime(&instant, buffer, 0); }),
         u"buffer must be at least 26 characters long, actual size = 0 | "
         u"kestrel::util::ctime: Quillon exception rethrown"},
        {errorOf([&] { util::asctime(&badMonth, buffer, 26); }), invalid},
        {errorOf([&] { util::asctime(&badDay, buffer, 26); }), invalid},
        {errorOf([&] { util::asctime(&fiveDigitYear, buffer, 26); }), invalid},
        {errorOf([&] { util::localtime(&instant, nullptr); }),
         u"pLocalTime is null | kestrel::util::localtime: Quillon exception rethrown"},
        {errorOf([&] { util::gmtime(&instant, nullptr); }),
         u"pGMTime is null | kestrel::util::gmtime: Quillon exception rethrown"},
        // An instant that cannot be converted leaves a structure that no text form accepts.
        {errorOf([&] { util::ctime(nullptr, buffer, 26); }),
         u"Invalid time structure or out of range values for components of the time | "
         u"kestrel::util::ctime: Quillon exception rethrown"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i].error, rows[i].expected) << "row " << i;
    }
}

// Linux keeps a nice value per thread, so a priority for the process has to reach every thread.
// Checked in a child process, whose priority may then stay lowered.
TEST(Clock, BelowNormalPriorityReachesEveryThreadOfTheProcess) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<pid_t> workerId{0};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            workerId = ::gettid();
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (workerId == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int before = ::getpriority(PRIO_PROCESS, 0);
        util::SetProcessPriority(util::PriorityBelowNormal, 0);
        const int main = ::getpriority(PRIO_PROCESS, 0);
        const int other = ::getpriority(PRIO_PROCESS, static_cast<id_t>(workerId.load()));
        done = true;
        worker.join();
        // A process already running lower than the class may be refused the step up; either way
        // both threads must agree.
        std::_Exit(main == other && (main == 5 || main == before) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
