// Preloaded into cadence by its program tests: the first pause the process makes (a poll's pause,
// through nanosleep or clock_nanosleep) reads through a null pointer instead, so that a processor
// fault strikes at a known moment, after the launch has been reported.
#include <time.h>

namespace {

volatile int* volatile g_null = nullptr;

// The sanitizers would report the read themselves; the point is the processor's fault.
__attribute__((no_sanitize_undefined, no_sanitize_address)) int fault() { return *g_null; }

}  // namespace

extern "C" int nanosleep(const struct timespec*, struct timespec*) { return fault(); }

extern "C" int clock_nanosleep(clockid_t, int, const struct timespec*, struct timespec*) { return fault(); }
