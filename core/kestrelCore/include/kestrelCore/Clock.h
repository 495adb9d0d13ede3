// Clocks and calendar conversions of kestrel::util: wall-clock time since 1970, the 32-bit
// millisecond tick, time texts written into the caller's storage, and the process priority.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace kestrel::util {

// Microseconds since 1970-01-01 00:00 UTC, from the wall clock.
std::uint64_t getmicrotime();
// Milliseconds since 1970-01-01 00:00 UTC, from the wall clock.
std::uint64_t getMillisecondsUTC();

// Milliseconds since the machine started, as a 32-bit count that wraps to 0 after about 49.7
// days; the upper half of the result is always 0. For measuring durations only.
std::uint64_t getMillisecondCount();
// The same tick as getMillisecondCount; it reads no processor counter.
std::uint64_t getProcessorCycles();
// Microseconds between two getProcessorCycles results; one wrap of the tick between them is
// absorbed.
std::uint64_t getMicrotimeFromProcessorCycles(std::uint64_t start, std::uint64_t end);

// Fill `tm` with the local (localtime) or UTC (gmtime) time of `*time` and return `tm`. A null
// `tm` throws. When the instant cannot be converted (a null `time`, a year out of range), every
// field of `tm` is -1, which the text forms below reject.
std::tm* localtime(const std::time_t* time, std::tm* tm);
std::tm* gmtime(const std::time_t* time, std::tm* tm);

// The 24-character text of `tm` ("Tue Dec 15 02:11:41 2026", day of the month in two digits,
// English names whatever the locale), without a line end. A null `tm` means the current local
// time. `buffer` must hold at least 26 characters; fields out of range throw.
char* asctime(const std::tm* tm, char* buffer, std::size_t size);
// The asctime text of the local time of `*time`, with its line feed.
char* ctime(const std::time_t* time, char* buffer, std::size_t size);

// A fixed underlying type, so that any int a caller passes is a valid value (it selects normal).
enum ProcessPriorityClass : int {
    PriorityAboveNormal = 0,
    PriorityNormal = 1,
    PriorityBelowNormal = 2,
};

// Sets the scheduling priority of every thread of the running process; any value other than the
// above- and below-normal classes selects the normal one. The second argument is not used, and a
// refusal by the system is not reported.
void SetProcessPriority(ProcessPriorityClass priority, int unused);

}  // namespace kestrel::util
