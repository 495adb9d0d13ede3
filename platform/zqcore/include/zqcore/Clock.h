// zqClock: the wall clock that script functions read the time from, with a hook for tests.
#pragma once

#include <ctime>

// Tests install a source of their own so that what the clock functions give does not depend on
// when the tests run; everything else reads the system's clock through it.
class zqClock {
public:
    using Source = std::time_t (*)();

    // Seconds since 1970-01-01 00:00 UTC: the installed source's, else the system's clock.
    static std::time_t now();
    // Installs a source (null restores the system's clock) and returns the one it replaces.
    static Source setSource(Source source);
};
