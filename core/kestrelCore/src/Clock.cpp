// Clocks, calendar conversions into the caller's storage, and the process priority.
#include "kestrelCore/Clock.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cstdlib>

#include "AscTime.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Format.h"

namespace kestrel {
namespace detail {
namespace {

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && isLeapYear(year) ? 29 : days[month];
}

// Every field the text shows must be in its range, and the year must have four digits so that the
// text keeps its 24 characters. A second of 60 is a leap second, which Linux can report.
bool isPrintable(const std::tm& time) {
    if (time.tm_year < 0 || time.tm_year > 9999 - 1900 || time.tm_mon < 0 || time.tm_mon > 11) {
        return false;
    }
    const int year = time.tm_year + 1900;
    return time.tm_mday >= 1 && time.tm_mday <= daysInMonth(time.tm_mon, year) &&
           time.tm_hour >= 0 && time.tm_hour <= 23 && time.tm_min >= 0 && time.tm_min <= 59 &&
           time.tm_sec >= 0 && time.tm_sec <= 60 && time.tm_wday >= 0 && time.tm_wday <= 6;
}

}  // namespace

bool formatAscTime(const std::tm& time, char* buffer) {
    if (!isPrintable(time)) {
        return false;
    }
    return formatBounded(buffer, kAscTimeSize, "%hs %hs %02d %02d:%02d:%02d %d\n",
                         formatArgs(kDayNames[time.tm_wday], kMonthNames[time.tm_mon],
                                    time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec,
                                    time.tm_year + 1900)) == 25;
}

bool currentLocalTime(std::tm& time) {
    const std::time_t now = std::time(nullptr);
    return ::localtime_r(&now, &time) != nullptr;
}

}  // namespace detail

namespace util {
namespace {

const char16_t* const kClass = u"kestrel::util";

std::uint64_t microsecondsOf(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// What the C run-time leaves in the structure when it cannot convert an instant.
void markUnconverted(std::tm& time) {
    time.tm_sec = time.tm_min = time.tm_hour = time.tm_mday = time.tm_mon = time.tm_year = -1;
    time.tm_wday = time.tm_yday = time.tm_isdst = -1;
}

void checkBuffer(const char* buffer, std::size_t size) {
    if (buffer == nullptr) {
        throw Exception(u"buffer is null");
    }
    if (size < kestrel::detail::kAscTimeSize) {
        throw Exception(u"buffer must be at least 26 characters long, actual size = %i", size);
    }
}

void writeAscTime(const std::tm& time, char* buffer) {
    if (!kestrel::detail::formatAscTime(time, buffer)) {
        throw Exception(
            u"Invalid time structure or out of range values for components of the time");
    }
}

// Linux keeps a scheduling priority per thread, so the whole process means each of its threads.
// Threads started later inherit the value of the thread that starts them.
void setNiceOfEveryThread(int nice) {
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        ::setpriority(PRIO_PROCESS, 0, nice);
        return;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid > 0) {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
        }
    }
    ::closedir(tasks);
}

}  // namespace

std::uint64_t getmicrotime() {
    return guarded(kClass, u"getmicrotime", [] { return microsecondsOf(CLOCK_REALTIME); });
}

std::uint64_t getMillisecondsUTC() {
    return guarded(kClass, u"getMillisecondsUTC",
                   [] { return microsecondsOf(CLOCK_REALTIME) / 1000u; });
}

std::uint64_t getMillisecondCount() {
    // The boot-time clock keeps counting while the machine sleeps, as a tick since start-up does.
    return static_cast<std::uint32_t>(microsecondsOf(CLOCK_BOOTTIME) / 1000u);
}

std::uint64_t getProcessorCycles() {
    return getMillisecondCount();
}

std::uint64_t getMicrotimeFromProcessorCycles(std::uint64_t start, std::uint64_t end) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(end - start)) * 1000u;
}

std::tm* localtime(const std::time_t* time, std::tm* tm) {
    return guarded(kClass, u"localtime", [&] {
        if (tm == nullptr) {
            throw Exception(u"pLocalTime is null");
        }
        if (time == nullptr || ::localtime_r(time, tm) == nullptr) {
            markUnconverted(*tm);
        }
        return tm;
    });
}

std::tm* gmtime(const std::time_t* time, std::tm* tm) {
    return guarded(kClass, u"gmtime", [&] {
        if (tm == nullptr) {
            throw Exception(u"pGMTime is null");
        }
        if (time == nullptr || ::gmtime_r(time, tm) == nullptr) {
            markUnconverted(*tm);
        }
        return tm;
    });
}

char* asctime(const std::tm* tm, char* buffer, std::size_t size) {
    return guarded(kClass, u"asctime", [&] {
        checkBuffer(buffer, size);
        std::tm now{};
        if (tm == nullptr) {
            const std::time_t current = std::time(nullptr);
            tm = localtime(&current, &now);
        }
        writeAscTime(*tm, buffer);
        buffer[24] = '\0';
        return buffer;
    });
}

char* ctime(const std::time_t* time, char* buffer, std::size_t size) {
    return guarded(kClass, u"ctime", [&] {
        checkBuffer(buffer, size);
        std::tm local{};
        writeAscTime(*localtime(time, &local), buffer);
        return buffer;
    });
}

void SetProcessPriority(ProcessPriorityClass priority, int) {
    guarded(kClass, u"SetProcessPriority", [&] {
        // A moderate step either side of the normal nice value of 0. Raising the priority needs a
        // privilege most processes lack; the refusal is not reported.
        const int nice = priority == PriorityAboveNormal   ? -5
                         : priority == PriorityBelowNormal ? 5
                                                           : 0;
        setNiceOfEveryThread(nice);
    });
}

}  // namespace util
}  // namespace kestrel
