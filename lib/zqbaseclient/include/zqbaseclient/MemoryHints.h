// Hints that memory is about to be read: its lines are asked for now, so that the misses of several
// objects overlap instead of following one another. They change nothing and never fail.
#pragma once

#include <cstddef>

namespace zqb {

// The lines of the first and the last of count bytes at `at`: what spans two lines as often as not
// gets both for two hints.
[[gnu::always_inline]] inline void prefetchEnds(const void* at, std::size_t count) {
    const char* bytes = static_cast<const char*>(at);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + count - 1);
}

// Every line of an object of that size.
[[gnu::always_inline]] inline void prefetchObject(const void* object, std::size_t size) {
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
    __builtin_prefetch(bytes + size - 1);
}

}  // namespace zqb
