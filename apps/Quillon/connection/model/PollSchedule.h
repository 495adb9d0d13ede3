// CPollSchedule: the waits between the poll cycles of a job.
#pragma once

#include <cstdint>

// A burst of short waits keeps the first seconds of a job responsive: 10 cycles of 125 ms, 5 of
// 250 ms, then 500 ms for good. Re-arming (after a client-side component, after a queue) starts a
// new burst from a counter left at 1 by the previous wait, hence 9 cycles of 125 ms and 5 of 250 ms.
class CPollSchedule {
public:
    // The wait before the next poll cycle, in milliseconds.
    std::uint32_t Next();
    void Rearm() { m_armed = true; }

private:
    bool m_armed = true;
    std::uint32_t m_counter = 0;
    std::uint32_t m_wait = 500;
};
