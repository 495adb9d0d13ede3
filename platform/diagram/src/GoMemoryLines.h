// The diagram's walks over many objects ask for the lines an object's next use reads a few objects
// ahead, so that the misses of the objects ahead overlap instead of following one another. A hint
// reads nothing and changes nothing, so an object deleted meanwhile does no harm.
#pragma once

#include <cstddef>

namespace diagram_memory {

constexpr std::size_t kLineBytes = 64;

// The first `lines` lines from `at`.
[[gnu::always_inline]] inline void askForLines(const void* at, std::size_t lines) {
    const char* bytes = static_cast<const char*>(at);
    for (std::size_t line = 0; line < lines; ++line) {
        __builtin_prefetch(bytes + line * kLineBytes);
    }
}

// Every line an object of that many bytes may cover, wherever it starts within its first line.
[[gnu::always_inline]] inline void askForObject(const void* at, std::size_t bytes) {
    askForLines(at, (bytes + kLineBytes - 1) / kLineBytes + 1);
}

// The allocator keeps a block's header just before it, and a free reads it.
constexpr std::ptrdiff_t kBlockHeaderBytes = 16;

[[gnu::always_inline]] inline const void* blockHeaderOf(const void* object) {
    return static_cast<const char*>(object) - kBlockHeaderBytes;
}

}  // namespace diagram_memory
