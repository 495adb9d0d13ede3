// The serialisation version that zqcore's byte streams carry when they are made.
#pragma once

#include <cstdint>

// What each version of the binary forms added:
//   1  wide texts as UTF-16LE units
//   2  wide texts with each unit as its own UTF-8 sequence
//   3  class identities as class-tag hashes instead of the process's registry class numbers
//   5  the missing value's text
// A new stream carries the newest, so that what a process writes for itself (copies through memory,
// its own files) keeps everything; a creator that must match an older reader sets m_version itself.
constexpr std::int32_t zqCurrentStreamVersion = 5;
