// The seed counters of srand and srand64, which the built-ins share process-wide.
#pragma once

#include <cstdint>

// The seed that srand (first) or srand64 (second) without an argument uses next: the first time,
// and the first time after a reset, the millisecond tick (zqClock::tickCount); after that the
// previous seed plus one, so that two such calls never seed alike.
std::int32_t zqNextAutomaticSeed(bool sixtyFour);

// Sets both counters back to their start, so that the next automatic seed reads the tick again.
// Registered as class resetters when the library loads.
void zqResetSeedCounters();
