// Tests of WaitCondition: a remembered signal, wake without a signal, Reset, and a wait across threads.
#include "core/model/WaitCondition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Signal and broadcast set a flag that stays set; wait reads it without clearing it, and Reset
// clears it. Each check builds on the state left by the one before, so the order of the calls
// matters.
TEST(WaitCondition, ASignalIsRememberedUntilReset) {
    WaitCondition condition;
    EXPECT_FALSE(condition.wait(0)) << "a new object is not signalled and 0 never waits";
    condition.signal();
    EXPECT_TRUE(condition.wait(5000)) << "signalled before the wait: true at once";
    EXPECT_TRUE(condition.wait(0)) << "a wait does not clear the flag";
    condition.Reset();
    EXPECT_FALSE(condition.wait(0));
    condition.wake();
    EXPECT_FALSE(condition.wait(0)) << "wake leaves the flag false";
    condition.broadcast();
    EXPECT_TRUE(condition.wait(0));
}

TEST(WaitCondition, AWaitRunsOutFalseWithoutASignal) {
    WaitCondition condition;
    EXPECT_FALSE(condition.wait(20));
}

TEST(WaitCondition, AWaiterOnAnotherThreadIsReleasedBySignalAndByWake) {
    for (const bool bySignal : {true, false}) {
        // Each pass needs a new object: the flag set in the signal pass would still be set in the
        // wake pass and turn its answer into true.
        WaitCondition condition;
        // -1 means that the wait has not returned yet; the loop below keeps sending until it
        // becomes 0 or 1.
        std::atomic<int> answer{-1};
        std::atomic<bool> waiting{false};
        std::thread waiter([&] {
            waiting = true;
            answer = condition.wait(60000) ? 1 : 0;
        });
        while (!waiting) {
            std::this_thread::yield();
        }
        // Repeated until the waiter has gone: one sent before it starts its wait may only latch.
        while (answer.load() < 0) {
            if (bySignal) {
                condition.signal();
            } else {
                condition.wake();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The thread uses these locals by reference, so it must end before they go out of scope.
        waiter.join();
        EXPECT_EQ(answer.load(), bySignal ? 1 : 0);
    }
}

TEST(WaitCondition, ASignalFromAnotherThreadReleasesAFiveSecondWaitWithTrue) {
    WaitCondition condition;
    std::atomic<bool> waiting{false};
    std::thread signaller([&] {
        while (!waiting) {
            std::this_thread::yield();
        }
        condition.signal();
    });
    waiting = true;
    // A signal sent before the wait begins is remembered, so the answer is true either way.
    EXPECT_TRUE(condition.wait(5000));
    signaller.join();
}

TEST(WaitCondition, OneBroadcastReleasesTwoWaitersWithTrue) {
    WaitCondition condition;
    std::atomic<int> waiting{0};
    std::atomic<int> released{0};
    std::atomic<int> answeredTrue{0};
    auto wait = [&] {
        ++waiting;
        // The time limit keeps a missed release from hanging the test: that waiter returns false
        // and is missing from answeredTrue.
        if (condition.wait(5000)) {
            ++answeredTrue;
        }
        ++released;
    };
    std::thread first(wait);
    std::thread second(wait);
    while (waiting.load() < 2) {
        std::this_thread::yield();
    }
    // The counter rises before wait is entered, so the pause gives both threads time to be really
    // waiting. One that is still late finds the flag set and also gets true.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    condition.broadcast();
    first.join();
    second.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_EQ(answeredTrue.load(), 2) << "the broadcast marks the object signalled for both";
}
