// PollSchedule: the pause before the next status request.
#include "PollSchedule.h"

#include <algorithm>

namespace cadence {

PollSchedule::PollSchedule(std::chrono::milliseconds interval, std::chrono::milliseconds longestPause)
    : m_interval(interval), m_longestPause(std::max(longestPause, interval)) {}

std::chrono::milliseconds PollSchedule::nextPause() const {
    // Doubling stops at the longest pause, so that a long run of failures cannot overflow.
    std::chrono::milliseconds pause = m_interval;
    for (int n = 0; n < m_failuresInRow && pause < m_longestPause; ++n) {
        pause *= 2;
    }
    return std::min(pause, m_longestPause);
}

}  // namespace cadence
