// Allocation hooks: the shared heap reports exhaustion as null, and the observer is never consulted.
#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
