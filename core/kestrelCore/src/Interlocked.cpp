// Interlocked counters over plain integers, and the thread sleep.
#include "kestrelCore/Interlocked.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace kestrel {

namespace forced {

// The new value is worked out in unsigned arithmetic, so that the wrap at the limit is defined.
std::int32_t VltInterlockedIncrement(std::int32_t& value) {
    const std::int32_t old = std::atomic_ref<std::int32_t>(value).fetch_add(1);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(old) + 1u);
}

std::uint32_t VltInterlockedIncrement(std::uint32_t& value) {
    return std::atomic_ref<std::uint32_t>(value).fetch_add(1) + 1;
}

std::int32_t VltInterlockedDecrement(std::int32_t& value) {
    const std::int32_t old = std::atomic_ref<std::int32_t>(value).fetch_sub(1);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(old) - 1u);
}

std::uint32_t VltInterlockedDecrement(std::uint32_t& value) {
    return std::atomic_ref<std::uint32_t>(value).fetch_sub(1) - 1;
}

}  // namespace forced

void Sleep(int milliseconds) {
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kestrel
