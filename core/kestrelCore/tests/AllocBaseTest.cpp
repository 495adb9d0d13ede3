// Allocation hooks: the shared heap reports exhaustion as null, the observer is never consulted, and
// the failure switch fails exactly the allocation it was armed for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>

#include "kestrelCore/AllocBase.h"

namespace {

struct CountingSpy : kestrel::AllocSpy {
    int calls = 0;
    void onAllocate(const void*, std::uint64_t) override { ++calls; }
    void onFree(const void*) override { ++calls; }
    void onReport() override { ++calls; }
    void onReset() override { ++calls; }
};

TEST(AllocBase, ExhaustionIsNullNotAnError) {
    EXPECT_EQ(kestrel::AllocBase::_alloc(UINT64_MAX), nullptr);
    EXPECT_EQ(kestrel::AllocBase::_alloc(std::uint64_t(1) << 62), nullptr);
    kestrel::AllocBase::_free(nullptr);
}

TEST(AllocBase, RegisteredSpyIsNeverCalled) {
    CountingSpy spy;
    kestrel::AllocBase::registerSpy(&spy);
    void* block = kestrel::AllocBase::_alloc(64);
    ASSERT_NE(block, nullptr);
    kestrel::AllocBase::_free(block);
    kestrel::AllocBase::registerSpy(nullptr);
    EXPECT_EQ(spy.calls, 0);
}

TEST(AllocBase, MemAllocInfoClearZeroesEveryFigure) {
    kestrel::MemAllocInfo info;
    info.m_count = 5;
    info.m_table[15][1] = 9;
    kestrel::MemAllocInfo copy;
    copy = info;
    EXPECT_EQ(copy.m_table[15][1], 9u);
    copy.clear();
    EXPECT_EQ(copy.m_count, 0u);
    EXPECT_EQ(copy.m_bytes, 0u);
    for (const auto& pair : copy.m_table) {
        EXPECT_EQ(pair[0], 0u);
        EXPECT_EQ(pair[1], 0u);
    }
}

// Lets a block the test makes only to be counted escape: an optimiser may otherwise remove a new
// whose block nobody reads, together with its delete, and the count would not see it.
void keep(const void* block) { asm volatile("" : : "r"(block) : "memory"); }

// The hooks and the test program's operator new share one count: the third allocation fails,
// whichever of them makes it, and only that one.
TEST(AllocFailure, FailsOnlyTheArmedAllocationOfEitherKind) {
    using kestrel::AllocBase;
    using kestrel::AllocFailure;
    AllocFailure::start();
    AllocFailure::failNth(3);
    void* first = AllocBase::_alloc(8);
    auto second = std::make_unique<int>(2);
    keep(second.get());
    bool threw = false;
    try {
        auto third = std::make_unique<int>(3);
        keep(third.get());
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    void* fourth = AllocBase::_alloc(8);
    const bool failed = AllocFailure::hasFailed();
    const std::uint64_t seen = AllocFailure::allocations();
    const std::int64_t outstanding = AllocFailure::outstanding();
    AllocFailure::stop();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(failed);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(fourth, nullptr);
    EXPECT_EQ(seen, 4u);
    EXPECT_EQ(outstanding, 3) << "three blocks were given, none back";
    AllocBase::_free(first);
    AllocBase::_free(fourth);
}

// A class that begins each object on a cache line asks for an aligned block: the switch fails
// that allocation as well, and counts its block out and back.
TEST(AllocFailure, AnAlignedNewIsCountedAndFailedAsAnyOther) {
    using kestrel::AllocFailure;
    constexpr std::align_val_t kLine{64};
    AllocFailure::start();
    AllocFailure::failNth(1);
    bool threw = false;
    try {
        keep(::operator new(40, kLine));
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(AllocFailure::hasFailed());
    AllocFailure::failNth(0);
    void* block = ::operator new(40, kLine);
    keep(block);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(AllocFailure::outstanding(), 1);
    ::operator delete(block, kLine);
    EXPECT_EQ(AllocFailure::outstanding(), 0);
    EXPECT_EQ(AllocFailure::allocations(), 2u);
    AllocFailure::stop();
}

TEST(AllocFailure, CountsBlocksBackAndStaysOnItsThread) {
    using kestrel::AllocBase;
    using kestrel::AllocFailure;
    std::atomic<bool> go{false};
    std::thread other([&] {
        while (!go) {
            std::this_thread::yield();
        }
        void* block = AllocBase::_alloc(8);
        EXPECT_NE(block, nullptr) << "another thread never sees the failure";
        AllocBase::_free(block);
    });
    // Armed once the thread is made, which allocates on this thread.
    AllocFailure::start();
    AllocFailure::failNth(1);
    go = true;
    other.join();
    EXPECT_FALSE(AllocFailure::hasFailed());
    AllocFailure::failNth(0);
    void* block = AllocBase::_alloc(8);
    AllocBase::_free(block);
    EXPECT_NE(block, nullptr) << "disarmed";
    EXPECT_EQ(AllocFailure::outstanding(), 0);
    AllocFailure::stop();
    EXPECT_EQ(AllocFailure::allocations(), 0u) << "off: nothing counted";
}

}  // namespace
