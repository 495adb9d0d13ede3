// zqClock: the wall clock and the millisecond tick that script functions read, with hooks for
// tests.
#pragma once

#include <cstdint>
#include <ctime>

// Tests install a source of their own so that what the clock functions give does not depend on
// when the tests run; everything else reads the system's clock through it.
class zqClock {
public:
    using Source = std::time_t (*)();
    using TickSource = std::uint32_t (*)();

    // Seconds since 1970-01-01 00:00 UTC: the installed source's, else the system's clock.
    static std::time_t now();
    // Installs a source (null restores the system's clock) and returns the one it replaces.
    static Source setSource(Source source);

    // Milliseconds since the machine started, a 32-bit count that wraps: the installed tick
    // source's, else the system's.
    static std::uint32_t tickCount();
    // Installs a tick source (null restores the system's) and returns the one it replaces.
    static TickSource setTickSource(TickSource source);

    // Pauses the calling thread for that many milliseconds: through the installed sleeper, else
    // the system's sleep, so that tests see the pause asked for without waiting it out.
    using Sleeper = void (*)(std::uint32_t milliseconds);
    static void sleep(std::uint32_t milliseconds);
    // Installs a sleeper (null restores the system's sleep) and returns the one it replaces.
    static Sleeper setSleeper(Sleeper sleeper);
};
