// Interlocked counters and the thread sleep.
#pragma once

#include <cstdint>

namespace kestrel {

namespace forced {
// Atomically add or take 1 and return the new value; the counters wrap around at their limits.
std::int32_t VltInterlockedIncrement(std::int32_t& value);
std::uint32_t VltInterlockedIncrement(std::uint32_t& value);
std::int32_t VltInterlockedDecrement(std::int32_t& value);
std::uint32_t VltInterlockedDecrement(std::uint32_t& value);
}  // namespace forced

// Suspends the calling thread for that many milliseconds; 0 or less only yields.
void Sleep(int milliseconds);

}  // namespace kestrel
