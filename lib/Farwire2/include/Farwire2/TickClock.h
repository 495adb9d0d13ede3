// Farwire2::TickClock: the millisecond tick count and the pause of the runner client's polling and
// repeated calls, behind one interface so that a test can drive time-out rules without waiting.
#pragma once

#include <cstdint>

namespace Farwire2 {

class TickClock {
public:
    virtual ~TickClock() = default;
    // Milliseconds of a steady clock as an unsigned 32-bit count: elapsed times are unsigned
    // differences, so a wrap of the count does not disturb them.
    virtual std::uint32_t now() = 0;
    virtual void sleep(std::uint32_t milliseconds) = 0;

    // The steady clock of the machine and a real pause of the calling thread.
    static TickClock& system();
};

}  // namespace Farwire2
