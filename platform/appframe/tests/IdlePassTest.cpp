// Tests of the idle pass.
#include <memory>

#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include "appframe/IdlePass.h"

namespace {

// Runs the event loop for ms milliseconds.
void runLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST(IdlePass, RunsWhenTheLoopGoesIdleAndAgainOnlyAfterSomethingHappens) {
    appframe::IdlePass idle;
    QObject owner;
    int runs = 0;
    idle.add(&owner, [&] { ++runs; });

    runLoopFor(200);
    // One pass for the start, at most one more for the timer that ends the loop: an idle loop
    // does not spin.
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 2);

    const int before = runs;
    QTimer::singleShot(0, [] {});  // something happens
    runLoopFor(200);
    EXPECT_GT(runs, before);
    EXPECT_LE(runs, before + 3);
}

TEST(IdlePass, AHandlerGoesWithItsOwnerOrWhenRemoved) {
    appframe::IdlePass idle;
    int first = 0;
    int second = 0;
    auto owner = std::make_unique<QObject>();
    QObject other;
    idle.add(owner.get(), [&] { ++first; });
    const std::uint64_t id = idle.add(&other, [&] { ++second; });
    idle.runNow();
    owner.reset();
    idle.remove(id);
    idle.runNow();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}
