// CPollSchedule: the waits between the poll cycles of a job.
#include "connection/model/PollSchedule.h"

std::uint32_t CPollSchedule::Next() {
    if (m_armed) {
        if (m_counter < 10) {
            m_wait = 125;
        } else if (m_counter < 15) {
            m_wait = 250;
        } else {
            m_wait = 500;
            m_armed = false;
            m_counter = 0;
        }
        ++m_counter;
    }
    return m_wait;
}
