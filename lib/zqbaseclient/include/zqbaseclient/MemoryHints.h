// Hints that memory is about to be read: its lines are asked for now, so that the misses of several
// objects overlap instead of following one another; and a hint to the allocator that many small
// blocks were just let go. They change nothing and never fail.
#pragma once

#include <cstddef>
#include <cstdlib>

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

// The C library keeps small freed blocks apart, unmerged, until a request of a kilobyte or more, or
// a free that merges past 64 KB, makes it merge every one of them in one walk. A large tree or
// collection let go in one run left all its small blocks to that walk, made when they had long left
// the caches, and until then the next contents were made in the scattered blocks one by one, each
// on a line and page of its own. Asking for such a block every kMergeFreedEvery blocks let go makes
// the allocator merge the blocks just let go while they are still in the cache, and the next
// contents are cut from the merged runs in order; an allocator that does not work so takes it as
// one block more made and freed. The request is larger than the blocks the C library keeps in its
// per-thread cache, which would hand the same block back next time without the merge. The block
// comes from malloc, not new: letting go makes no allocation that can fail or that a count of the
// caller's allocations sees. The pointer is volatile, so that the compiler keeps the pair it could
// otherwise drop as unused.
constexpr std::size_t kMergeFreedEvery = 256;

inline void mergeFreedBlocks() noexcept {
    constexpr std::size_t kMergeRequest = 2048;
    void* volatile block = std::malloc(kMergeRequest);
    std::free(block);
}

}  // namespace zqb
