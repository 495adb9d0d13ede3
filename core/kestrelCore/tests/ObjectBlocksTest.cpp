// Object blocks and kept blocks: every block taken is a block of its own, aligned and whole, until it
// is given back; freed blocks are taken again (emptied chunks of object blocks are let go, kept
// blocks lie packed with nothing between them); each block is one allocation of the failure switch;
// and threads taking and giving side by side never share a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/ObjectBlocks.h"

namespace {

using kestrel::KeptBlocks;
using kestrel::ObjectBlocks;

// Fills a block with a pattern of its own and checks that nothing else wrote over it.
void fill(void* block, std::size_t bytes, unsigned char pattern) { std::memset(block, pattern, bytes); }
bool holds(const void* block, std::size_t bytes, unsigned char pattern) {
    const auto* at = static_cast<const unsigned char*>(block);
    return std::all_of(at, at + bytes, [&](unsigned char unit) { return unit == pattern; });
}

// Sizes of a word, of an odd size, of a parameter and of one larger than a page's share.
class ObjectBlocksOfSize : public ::testing::TestWithParam<std::size_t> {};

// More blocks than three chunks hold, taken, written whole and given back in an order unlike the
// one they came in, then taken again: no two blocks ever overlap while taken, each is aligned, and
// a second run takes the room the first one left rather than new memory beside it.
TEST_P(ObjectBlocksOfSize, BlocksAreDistinctAlignedAndTakenAgainOnceFree) {
    const std::size_t bytes = GetParam();
    ObjectBlocks blocks(bytes);
    ASSERT_GE(blocks.blocksPerChunk(), 1u);
    ASSERT_GE(blocks.chunkBytes(), blocks.blocksPerChunk() * bytes);
    const std::size_t count = 3 * blocks.blocksPerChunk() + 5;
    std::vector<void*> taken;
    for (std::size_t i = 0; i < count; ++i) {
        void* block = blocks.take();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        fill(block, bytes, static_cast<unsigned char>(i));
        taken.push_back(block);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(holds(taken[i], bytes, static_cast<unsigned char>(i))) << "block " << i << " was written over";
    }
    const std::set<void*> first(taken.begin(), taken.end());
    // Every other block first, then the rest, last first.
    for (std::size_t i = 0; i < count; i += 2) {
        blocks.give(taken[i]);
    }
    for (std::size_t i = count; i-- > 0;) {
        if (i % 2 == 1) {
            blocks.give(taken[i]);
        }
    }
    std::vector<void*> again;
    for (std::size_t i = 0; i < blocks.blocksPerChunk(); ++i) {
        again.push_back(blocks.take());
        ASSERT_NE(again.back(), nullptr);
        fill(again.back(), bytes, 0xA5);
    }
    const std::set<void*> distinct(again.begin(), again.end());
    EXPECT_EQ(distinct.size(), again.size());
    EXPECT_TRUE(std::all_of(again.begin(), again.end(), [&](void* block) { return first.count(block) == 1; }))
        << "a chunk's worth taken after all were freed is the chunk kept for them";
    for (void* block : again) {
        blocks.give(block);
    }
    blocks.give(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ObjectBlocksOfSize, ::testing::Values(1, 8, 40, 256, 3000));

// Each block is one allocation of the switch: an armed failure makes take answer null, and the
// blocks taken are counted out and back as blocks of AllocBase are.
template <class Blocks>
void expectEachBlockIsOneAllocationOfTheFailureSwitch(Blocks& blocks) {
    using kestrel::AllocFailure;
    AllocFailure::start();
    AllocFailure::failNth(2);
    void* first = blocks.take();
    void* failed = blocks.take();
    void* third = blocks.take();
    const std::int64_t outstanding = AllocFailure::outstanding();
    blocks.give(first);
    blocks.give(third);
    const std::int64_t afterGiving = AllocFailure::outstanding();
    const std::uint64_t seen = AllocFailure::allocations();
    AllocFailure::stop();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(failed, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(outstanding, 2);
    EXPECT_EQ(afterGiving, 0);
    EXPECT_EQ(seen, 3u);
}

TEST(ObjectBlocks, EachBlockIsOneAllocationOfTheFailureSwitch) {
    ObjectBlocks blocks(64);
    expectEachBlockIsOneAllocationOfTheFailureSwitch(blocks);
}

// Threads take blocks of that many bytes, write them, and give them back, some of them to another thread's
// blocks taken meanwhile: the blocks each thread found written over (none, when no block is ever
// handed to two threads at once).
template <class Blocks>
std::vector<int> takeAndGiveSideBySide(Blocks& blocks, std::size_t bytes) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::vector<int> overwritten(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<void*> held;
            const auto pattern = static_cast<unsigned char>(t + 1);
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t i = 0; i < 50; ++i) {
                    void* block = blocks.take();
                    if (block != nullptr) {
                        fill(block, bytes, pattern);
                        held.push_back(block);
                    }
                }
                // Most go back, the rest stay for the next round.
                while (held.size() > 10) {
                    overwritten[t] += holds(held.back(), bytes, pattern) ? 0 : 1;
                    blocks.give(held.back());
                    held.pop_back();
                }
            }
            for (void* block : held) {
                overwritten[t] += holds(block, bytes, pattern) ? 0 : 1;
                blocks.give(block);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return overwritten;
}

TEST(ObjectBlocks, ThreadsTakingAndGivingSideBySideNeverShareABlock) {
    ObjectBlocks blocks(96);
    EXPECT_EQ(takeAndGiveSideBySide(blocks, 96), std::vector<int>(4, 0));
}

// Sizes and alignments of a word, of a value, of a property, of an object aligned as the widest
// type and of a large object.
struct KeptCase {
    std::size_t bytes;
    std::size_t alignment;
};

class KeptBlocksOfSize : public ::testing::TestWithParam<KeptCase> {};

// More blocks than several chunks hold, taken and written whole: no two overlap, each is aligned,
// and those taken one after another from a chunk lie one after another, a block's size apart (the
// size rounded up to the alignment), with nothing between them. Given back in an order unlike the
// one they came in, the same blocks serve a second run, and no new memory is taken for it.
TEST_P(KeptBlocksOfSize, BlocksArePackedDistinctAlignedAndTakenAgainOnceFree) {
    const auto [bytes, alignment] = GetParam();
    const std::size_t stride = (bytes + alignment - 1) / alignment * alignment;
    constexpr std::size_t kCount = 2000;
    KeptBlocks blocks(bytes, alignment);
    std::vector<void*> taken;
    std::size_t adjacent = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        void* block = blocks.take();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        fill(block, bytes, static_cast<unsigned char>(i));
        if (i > 0 && static_cast<char*>(block) == static_cast<char*>(taken.back()) + stride) {
            ++adjacent;
        }
        taken.push_back(block);
    }
    for (std::size_t i = 0; i < kCount; ++i) {
        ASSERT_TRUE(holds(taken[i], bytes, static_cast<unsigned char>(i))) << "block " << i << " was written over";
    }
    // Only the first block of each chunk follows no block of its own chunk: chunks double from 8
    // blocks, so there are few of them.
    EXPECT_GE(adjacent, kCount - 12);
    const std::set<void*> first(taken.begin(), taken.end());
    EXPECT_EQ(first.size(), kCount);
    for (std::size_t i = 0; i < kCount; i += 2) {
        blocks.give(taken[i]);
    }
    for (std::size_t i = kCount; i-- > 0;) {
        if (i % 2 == 1) {
            blocks.give(taken[i]);
        }
    }
    std::vector<void*> again;
    for (std::size_t i = 0; i < kCount; ++i) {
        again.push_back(blocks.take());
        ASSERT_NE(again.back(), nullptr);
        fill(again.back(), bytes, 0xA5);
    }
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()), first);
    for (void* block : again) {
        blocks.give(block);
    }
    blocks.give(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeptBlocksOfSize,
                         ::testing::Values(KeptCase{8, 8}, KeptCase{24, 8}, KeptCase{88, 8},
                                           KeptCase{40, alignof(std::max_align_t)}, KeptCase{3000, 8}));

// As for object blocks.
TEST(KeptBlocks, EachBlockIsOneAllocationOfTheFailureSwitch) {
    KeptBlocks blocks(64, 8);
    expectEachBlockIsOneAllocationOfTheFailureSwitch(blocks);
}

// An object made by new outside its pool and handed to the pool to be destroyed gives kept blocks
// a block of AllocBase: it is freed as AllocBase frees it (counted back, and under the sanitizer
// no leak) and never handed out, while the pool's own blocks are kept.
TEST(KeptBlocks, ABlockOfAllocBaseIsFreedNotKept) {
    using kestrel::AllocFailure;
    KeptBlocks blocks(64, 8);
    void* own = blocks.take();
    ASSERT_NE(own, nullptr);
    AllocFailure::start();
    void* outside = kestrel::AllocBase::_alloc(64);
    ASSERT_NE(outside, nullptr);
    const std::int64_t withOutside = AllocFailure::outstanding();
    blocks.give(outside);
    const std::int64_t afterFreeing = AllocFailure::outstanding();
    AllocFailure::stop();
    EXPECT_EQ(withOutside, 1);
    EXPECT_EQ(afterFreeing, 0);
    blocks.give(own);
    void* next = blocks.take();
    EXPECT_EQ(next, own);
    void* after = blocks.take();
    EXPECT_NE(after, own);
    EXPECT_NE(after, nullptr);
    blocks.give(next);
    blocks.give(after);
}

TEST(KeptBlocks, ThreadsTakingAndGivingSideBySideNeverShareABlock) {
    KeptBlocks blocks(96, 8);
    EXPECT_EQ(takeAndGiveSideBySide(blocks, 96), std::vector<int>(4, 0));
}

}  // namespace
