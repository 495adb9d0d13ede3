// zqClock: the system's clock, or a source installed by a test.
#include "zqcore/Clock.h"

#include <atomic>

namespace {

std::atomic<zqClock::Source> g_source{nullptr};

}  // namespace

std::time_t zqClock::now() {
    const Source source = g_source.load();
    return source != nullptr ? source() : std::time(nullptr);
}

zqClock::Source zqClock::setSource(Source source) { return g_source.exchange(source); }
