// Tests of the UI dispatcher and owned workers: posts and questions from workers, stopping and
// joining a worker that waits, and the shut-down.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "appframe/MessageBox.h"
#include "appframe/OwnedWorker.h"
#include "appframe/UiDispatcher.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

struct JobState {
    int job = 0;
    std::string state;
};

// Waits on the UI thread, running its events, until done() holds (at most 10 s).
template <class Done>
bool spinUntil(Done done) {
    return QTest::qWaitFor(done, 10000);
}

// Waits without running events until the dispatcher has a waiting worker.
void waitForAWaitingWorker(const appframe::UiDispatcher& dispatcher) {
    while (dispatcher.waitingCount() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(UiDispatcher, PostsReachTheWindowOnTheUiThreadInOrder) {
    appframe::UiDispatcher dispatcher;
    QWidget window;
    std::vector<std::string> seen;
    bool allOnUiThread = true;
    const auto target = dispatcher.onPost<JobState>(&window, [&](JobState& state) {
        allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
        seen.push_back(std::to_string(state.job) + " " + state.state);
    });
    // A second payload type of the same window: the same target.
    EXPECT_EQ(dispatcher.onPost<int>(&window, [&](int& n) { seen.push_back(std::to_string(n)); }), target);

    appframe::OwnedWorker worker;
    worker.start([&](std::stop_token) {
        dispatcher.post(target, JobState{1, "running"});
        dispatcher.post(target, 42);
        dispatcher.post(target, JobState{1, "finished"});
        dispatcher.post(target, 3.5);  // no handler of that type: dropped
    });
    worker.stop();
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"1 running", "42", "1 finished"}));
    EXPECT_TRUE(allOnUiThread);
}

TEST(UiDispatcher, APostToAClosedWindowIsDropped) {
    appframe::UiDispatcher dispatcher;
    auto window = std::make_unique<QWidget>();
    int delivered = 0;
    const auto target = dispatcher.onPost<int>(window.get(), [&](int&) { ++delivered; });
    EXPECT_TRUE(dispatcher.post(target, 1));
    window.reset();
    EXPECT_TRUE(dispatcher.post(target, 2));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);

    dispatcher.shutDown();
    EXPECT_FALSE(dispatcher.post(target, 3));
}

TEST(UiDispatcher, ASentPayloadIsHandledAtOnceAndOneToAClosedWindowIsDropped) {
    appframe::UiDispatcher dispatcher;
    auto window = std::make_unique<QWidget>();
    int delivered = 0;
    const auto target = dispatcher.onPost<int>(window.get(), [&](int& n) { delivered += n; });
    int payload = 5;
    dispatcher.send(target, payload);
    EXPECT_EQ(delivered, 5);  // before any event loop ran
    std::string other = "no handler of this type";
    dispatcher.send(target, other);
    window.reset();
    dispatcher.send(target, payload);
    EXPECT_EQ(delivered, 5);
}

TEST(UiDispatcher, AWorkersQuestionIsAnsweredOnTheUiThread) {
    appframe::UiDispatcher dispatcher;
    appframe::test::MessageBoxAnswers answers{{QMessageBox::Yes, true}};
    std::optional<appframe::MessageBoxAnswer> answer;
    std::atomic<bool> finished = false;

    appframe::OwnedWorker worker;
    worker.start([&](std::stop_token stop) {
        answer = dispatcher.ask<appframe::MessageBoxAnswer>(stop, [] {
            appframe::MessageBox box("Quillon", "The job failed. Download its log?",
                                     QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question);
            box.setCheckBox("Don't show this message again", false);
            return box.exec();
        });
        finished = true;
    });
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    worker.stop();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, QMessageBox::Yes);
    EXPECT_TRUE(answer->checked);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].onUiThread);
}

TEST(UiDispatcher, AWorkerStoppedWhileItWaitsIsJoinedAndItsQuestionNeverShown) {
    appframe::UiDispatcher dispatcher;
    std::atomic<bool> shown = false;
    std::optional<int> answer = 1;
    appframe::OwnedWorker worker;
    worker.start([&](std::stop_token stop) {
        answer = dispatcher.ask<int>(stop, [&] {
            shown = true;
            return 2;
        });
    });
    EXPECT_TRUE(worker.isRunning());
    // The UI thread runs no events: only the stop can end the wait.
    waitForAWaitingWorker(dispatcher);
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(answer, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.load());
}

TEST(UiDispatcher, ShutDownLetsAWaitingWorkerGoAndRefusesLaterQuestions) {
    auto dispatcher = std::make_unique<appframe::UiDispatcher>();
    std::vector<std::optional<int>> answers;
    appframe::OwnedWorker worker;
    worker.start([&](std::stop_token) {
        // Waits without a stop token of its own: only the shut-down can end it.
        answers.push_back(dispatcher->ask<int>({}, [] { return 1; }));
    });
    waitForAWaitingWorker(*dispatcher);
    dispatcher->shutDown();
    worker.stop();
    // Destroyed right after: the released wait no longer needs it.
    dispatcher.reset();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
}

TEST(UiDispatcher, AQuestionAskedOnTheUiThreadRunsAtOnceAndOneThatThrowsGivesNothing) {
    appframe::UiDispatcher dispatcher;
    EXPECT_EQ(dispatcher.ask<int>({}, [] { return 5; }), 5);
    EXPECT_EQ(dispatcher.ask<int>({}, []() -> int { throw std::runtime_error("broken question"); }), std::nullopt);

    std::optional<int> fromWorker = 0;
    std::atomic<bool> finished = false;
    appframe::OwnedWorker worker;
    worker.start([&](std::stop_token stop) {
        fromWorker = dispatcher.ask<int>(stop, []() -> int { throw std::runtime_error("broken question"); });
        finished = true;
    });
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    EXPECT_EQ(fromWorker, std::nullopt);
}

TEST(OwnedWorker, IsRunningUntilItsBodyReturnsAndItsDestructorStopsAndJoins) {
    std::atomic<bool> bodyEnded = false;
    const auto untilStopped = [&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bodyEnded = true;
    };
    {
        appframe::OwnedWorker worker;
        EXPECT_FALSE(worker.isRunning());
        worker.start(untilStopped);
        EXPECT_TRUE(worker.isRunning());
        EXPECT_FALSE(worker.stopRequested());
        worker.requestStop();
        EXPECT_TRUE(worker.stopRequested());
        while (worker.isRunning()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(bodyEnded.load());

        // Started again, and left to the destructor.
        bodyEnded = false;
        worker.start(untilStopped);
        EXPECT_FALSE(worker.stopRequested());
    }
    EXPECT_TRUE(bodyEnded.load());
}
