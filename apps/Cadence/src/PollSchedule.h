// PollSchedule: the pause before the next status request of a job, longer while the server stays
// out of reach.
#pragma once

#include <chrono>

namespace cadence {

// While polls find no server, the pause doubles with each failure in a row, from the poll interval
// up to the longest pause; the first answer brings it back to the interval. A longest pause below
// the interval never shortens it.
class PollSchedule {
public:
    PollSchedule(std::chrono::milliseconds interval, std::chrono::milliseconds longestPause);

    void noteAnswer() { m_failuresInRow = 0; }
    void noteFailure() { ++m_failuresInRow; }
    int failuresInRow() const { return m_failuresInRow; }

    std::chrono::milliseconds nextPause() const;

private:
    std::chrono::milliseconds m_interval;
    std::chrono::milliseconds m_longestPause;
    int m_failuresInRow = 0;
};

}  // namespace cadence
