// The in-process locks: critical sections, Guard and UnGuard, Condition, interlocked counters.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/Guard.h"
#include "kestrelCore/Condition.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Interlocked.h"
#include "kestrelCoreTestSupport/TestSupport.h"

using kestrel::AutoCriticalSection;
using kestrel::Condition;
using kestrel::ForcedCriticalSection;
using kestrel::Guard;
using kestrel::UnGuard;

namespace {

// Whether another thread can take the lock at this moment (it gives it back at once).
template <class L>
bool freeForOthers(L& lock) {
    bool had = false;
    std::thread other([&] {
        had = lock.tryLock();
        if (had) {
            lock.unlock();
        }
    });
    other.join();
    return had;
}

template <class L>
class CriticalSections : public testing::Test {};

using SectionTypes = testing::Types<AutoCriticalSection, ForcedCriticalSection>;
TYPED_TEST_SUITE(CriticalSections, SectionTypes);

TYPED_TEST(CriticalSections, OwnerReentersAndMustLeaveAsOftenAsItEntered) {
    TypeParam section;
    ASSERT_TRUE(section.lock(60000, true));
    ASSERT_TRUE(section.lock(0, false));
    ASSERT_TRUE(section.tryLock());
    section.unlock();
    section.unlock();
    EXPECT_FALSE(freeForOthers(section)) << "one hold is still out";
    section.unlock();
    EXPECT_TRUE(freeForOthers(section));
}

TYPED_TEST(CriticalSections, ZeroTimeoutTriesOnceAndAnyOtherTimeoutWaitsUntilHad) {
    TypeParam section;
    ASSERT_TRUE(section.lock(60000, true));
    std::atomic<bool> tried{false};
    std::atomic<bool> released{false};
    bool triedOnce = true;
    bool waited = false;
    bool heldOnlyAfterRelease = false;
    std::thread other([&] {
        triedOnce = section.lock(0, false);
        tried = true;
        // 1 ms is not a limit: only 0 is.
        waited = section.lock(1, false);
        heldOnlyAfterRelease = released.load();
        section.unlock();
    });
    while (!tried.load()) {
        kestrel::Sleep(1);
    }
    kestrel::Sleep(50);  // lets the second call begin to wait; its outcome does not depend on it
    released = true;
    section.unlock();
    other.join();
    EXPECT_FALSE(triedOnce);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(heldOnlyAfterRelease);
}

TYPED_TEST(CriticalSections, ThreadsExcludeEachOther) {
    TypeParam section;
    long counter = 0;  // deliberately not atomic: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                section.lock(60000, true);
                counter = counter + 1;
                section.unlock();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4 * 20000);
}

TYPED_TEST(CriticalSections, UnlockByAThreadThatDoesNotHoldItChangesNothing) {
    TypeParam section;
    ASSERT_TRUE(section.lock(60000, true));
    std::thread other([&] { section.unlock(); });
    other.join();
    EXPECT_FALSE(freeForOthers(section));
    section.unlock();
    EXPECT_TRUE(freeForOthers(section));
}

// The pool lock under contention, as pools on several threads use it: every increment is kept, and
// a thread that waits enters only once the holder has let go (it may have to give the processor
// away many times first).
TEST(PoolLock, ThreadsExcludeEachOtherAndAWaiterEntersOnlyAfterTheHolderLeft) {
    kestrel::PoolLock lock;
    long counter = 0;  // deliberately not atomic: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                Guard<kestrel::PoolLock> guard(lock);
                counter = counter + 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4 * 20000);

    lock.lock(0, false);
    std::atomic<bool> released{false};
    bool enteredAfterRelease = false;
    std::thread waiter([&] {
        Guard<kestrel::PoolLock> guard(lock);
        enteredAfterRelease = released.load();
    });
    kestrel::Sleep(50);  // lets the waiter spin and yield; its outcome does not depend on it
    released = true;
    lock.unlock();
    waiter.join();
    EXPECT_TRUE(enteredAfterRelease);
}

// Whether the kernel counts this thread alone in the process (a sanitizer may run one of its own).
bool aloneInTheProcess() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stoi(line.substr(8)) == 1;
        }
    }
    return false;
}

TEST(ThreadSafetySwitch, AutoSectionLocksOnlyWhileTheCountIsAboveZero) {
    ASSERT_EQ(kestrel::ThreadSafetyEnabledCount.load(), 1u) << "the load value";
    if (!aloneInTheProcess()) {
        GTEST_SKIP() << "another thread runs in the process, so the switch stays on";
    }
    AutoCriticalSection section;
    kestrel::EnableThreadSafety(false);
    kestrel::EnableThreadSafety(false);  // not below 0
    EXPECT_EQ(kestrel::ThreadSafetyEnabledCount.load(), 0u);
    EXPECT_TRUE(section.lock(60000, true));
    EXPECT_TRUE(freeForOthers(section)) << "switched off, lock does nothing";
    section.unlock();
    kestrel::EnableThreadSafety(true);
    EXPECT_EQ(kestrel::ThreadSafetyEnabledCount.load(), 1u);
    EXPECT_TRUE(section.lock(60000, true));
    EXPECT_FALSE(freeForOthers(section));
    section.unlock();
}

// Switched off, a lock another thread is inside would stop guarding at once: with a second thread
// running the switch refuses, and every lock keeps locking.
TEST(ThreadSafetySwitch, OffIsRefusedWhileASecondThreadRuns) {
    ASSERT_EQ(kestrel::ThreadSafetyEnabledCount.load(), 1u);
    AutoCriticalSection section;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        section.lock(60000, true);
        entered = true;
        while (!release.load()) {
            kestrel::Sleep(1);
        }
        section.unlock();
    });
    while (!entered.load()) {
        kestrel::Sleep(1);
    }
    const std::string message = kestrel::test::raised([] { kestrel::EnableThreadSafety(false); });
    EXPECT_EQ(message.rfind("Thread safety cannot be switched off while ", 0), 0u) << message;
    EXPECT_EQ(kestrel::ThreadSafetyEnabledCount.load(), 1u);
    EXPECT_FALSE(section.tryLock()) << "the holder still excludes this thread";
    release = true;
    holder.join();
    EXPECT_TRUE(freeForOthers(section));
}

// ---- Guard and UnGuard

template <class L>
class Guards : public testing::Test {};
TYPED_TEST_SUITE(Guards, SectionTypes);

TYPED_TEST(Guards, UnGuardLetsTheLockGoForItsScopeAndTakesItBack) {
    TypeParam section;
    {
        Guard<TypeParam> guard(section);
        EXPECT_FALSE(freeForOthers(section));
        {
            UnGuard<TypeParam> unguard(guard);
            EXPECT_TRUE(freeForOthers(section)) << "released through the guard";
        }
        EXPECT_FALSE(freeForOthers(section)) << "taken back for the guard";
        {
            UnGuard<TypeParam> unguard(section);
            EXPECT_TRUE(freeForOthers(section)) << "released directly";
        }
        EXPECT_FALSE(freeForOthers(section)) << "taken back directly";
    }
    EXPECT_TRUE(freeForOthers(section)) << "the guard gave back exactly what it held";
}

TYPED_TEST(Guards, NestedGuardsOnOneLockGiveItBackOnlyAtTheOuterEnd) {
    TypeParam section;
    {
        Guard<TypeParam> outer(section);
        { Guard<TypeParam> inner(section); }
        EXPECT_FALSE(freeForOthers(section));
    }
    EXPECT_TRUE(freeForOthers(section));
}

// ---- Condition

TEST(Condition, SignalWithNoWaiterIsKeptForOneWait) {
    ForcedCriticalSection lock;
    Condition condition(lock);
    condition.signal();
    lock.lock(60000, true);
    EXPECT_TRUE(condition.wait(30000)) << "the earlier signal is had at once";
    EXPECT_FALSE(condition.wait(0)) << "it resets itself";
    EXPECT_FALSE(freeForOthers(lock)) << "wait gives the external lock back to the caller";
    lock.unlock();
}

TEST(Condition, SignalWakesAWaiterOfAnotherThread) {
    ForcedCriticalSection lock;
    Condition condition(lock);
    bool woken = false;
    std::thread waiter([&] {
        lock.lock(60000, true);
        woken = condition.wait(30000);
        lock.unlock();
    });
    kestrel::Sleep(50);
    condition.signal();
    waiter.join();
    EXPECT_TRUE(woken);
}

// The broadcaster takes the lock the moment the waiter lets it go inside wait, changes nothing and
// broadcasts: the waiter must already count, or the broadcast finds nobody and the wake-up is lost.
TEST(Condition, ABroadcastJustAfterTheWaiterLetsTheLockGoWakesIt) {
    ForcedCriticalSection lock;
    Condition condition(lock);
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> ready{false};
        bool woken = false;
        std::thread waiter([&] {
            lock.lock(60000, true);
            ready = true;
            woken = condition.wait(3000);
            lock.unlock();
        });
        while (!ready.load()) {
            std::this_thread::yield();
        }
        lock.lock(60000, true);
        lock.unlock();
        condition.broadcast();
        waiter.join();
        ASSERT_TRUE(woken) << "round " << round;
    }
}

TEST(Condition, BroadcastWakesEveryWaiterAndReturnsAfterThey) {
    ForcedCriticalSection lock;
    Condition condition(lock);
    std::atomic<int> ready{0};
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            lock.lock(60000, true);
            ++ready;
            // A finite wait, so that a fault shows as a failure and not as a hang.
            if (condition.wait(30000)) {
                ++woken;
            }
            lock.unlock();
        });
    }
    while (ready.load() < 3) {
        kestrel::Sleep(1);
    }
    kestrel::Sleep(100);  // lets the last waiter get from its lock release into the wait
    condition.broadcast();
    // A broadcast wakes the waiters of its moment only: on a loaded machine a waiter may still be
    // on its way into the wait when the first one begins, so it is woken by a later one. Each
    // broadcast returns only once the waiters it found have woken.
    for (int more = 0; woken.load() < 3 && more < 50; ++more) {
        kestrel::Sleep(100);
        condition.broadcast();
    }
    EXPECT_EQ(woken.load(), 3) << "broadcast returns once every waiter has woken";
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 3);
}

// ---- Interlocked counters

TEST(Interlocked, CountersWrapAtTheirLimitsAndAnswerTheNewValue) {
    struct Row {
        const char* what;
        std::int32_t start;
        bool increment;
        std::int32_t expected;
    };
    const Row rows[] = {
        {"plain increment", 41, true, 42},
        {"plain decrement", 0, false, -1},
        {"signed maximum wraps to minimum", INT32_MAX, true, INT32_MIN},
        {"signed minimum wraps to maximum", INT32_MIN, false, INT32_MAX},
    };
    for (const Row& row : rows) {
        std::int32_t value = row.start;
        const std::int32_t answer = row.increment
                                        ? kestrel::forced::VltInterlockedIncrement(value)
                                        : kestrel::forced::VltInterlockedDecrement(value);
        EXPECT_EQ(answer, row.expected) << row.what;
        EXPECT_EQ(value, row.expected) << row.what;
    }
    std::uint32_t unsignedValue = 0;
    EXPECT_EQ(kestrel::forced::VltInterlockedDecrement(unsignedValue), UINT32_MAX);
    EXPECT_EQ(kestrel::forced::VltInterlockedIncrement(unsignedValue), 0u);
}

TEST(Interlocked, ConcurrentIncrementsAreNeverLost) {
    std::uint32_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                kestrel::forced::VltInterlockedIncrement(counter);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4u * 20000u);
}

}  // namespace
