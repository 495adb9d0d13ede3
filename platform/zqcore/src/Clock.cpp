// zqClock: the system's clock and tick, or sources installed by a test.
#include "zqcore/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "kestrelCore/Clock.h"

namespace {

// Answers time, ticks and sleeps from the system unless a replacement function is installed. Each
// of the three has its own atomic pointer shared by the whole process, where null means the
// system's own.
std::atomic<zqClock::Source> g_source{nullptr};
std::atomic<zqClock::TickSource> g_tickSource{nullptr};
std::atomic<zqClock::Sleeper> g_sleeper{nullptr};

}  // namespace

std::time_t zqClock::now() {
    // Loaded once into a local, so that the pointer tested is the one called even if another
    // thread swaps it in between.
    const Source source = g_source.load();
    return source != nullptr ? source() : std::time(nullptr);
}

// Answers the source that was there before, so a caller can put it back; null brings back the
// system clock.
zqClock::Source zqClock::setSource(Source source) { return g_source.exchange(source); }

std::uint32_t zqClock::tickCount() {
    const TickSource source = g_tickSource.load();
    // Keeps the low 32 bits, so a count of 4294967301 milliseconds answers 5.
    return source != nullptr ? source() : static_cast<std::uint32_t>(kestrel::util::getMillisecondCount());
}

zqClock::TickSource zqClock::setTickSource(TickSource source) { return g_tickSource.exchange(source); }

void zqClock::sleep(std::uint32_t milliseconds) {
    const Sleeper sleeper = g_sleeper.load();
    if (sleeper != nullptr) {
        sleeper(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

zqClock::Sleeper zqClock::setSleeper(Sleeper sleeper) { return g_sleeper.exchange(sleeper); }
