// The point on the monotonic clock that lies some milliseconds ahead, for timed waits that a
// change of the wall clock must neither shorten nor stretch.
#pragma once

#include <time.h>

namespace kestrel::detail {

inline timespec monotonicDeadline(unsigned int milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

}  // namespace kestrel::detail
