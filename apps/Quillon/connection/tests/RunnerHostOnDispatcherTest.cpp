// Tests of the protocol runner's windows over the UI dispatcher: posts of a worker reach the windows'
// handlers in order, and a message box is asked of the UI thread or, once questions stop, not at all.
#include <chrono>
#include <future>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMainWindow>

#include <gtest/gtest.h>

#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "jobs/model/JobRecord.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "appframe/Application.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

struct RunnerHostFixture : ::testing::Test {
    RunnerHostFixture() : application(QStringList{QStringLiteral("test")}), host(application.dispatcher(), &mainWindow) {
        appframe::UiDispatcher& dispatcher = application.dispatcher();
        jobs = dispatcher.onPost<CRunnerHostOnDispatcher::JobRefresh>(&jobsPane, [this](CRunnerHostOnDispatcher::JobRefresh& post) {
            seen.push_back(post.record == &row ? "1823 " + std::to_string(post.wParam) : "1823 other row");
        });
        console = dispatcher.onPost<CRunnerHostOnDispatcher::ConsoleClear>(&consolePane, [this](CRunnerHostOnDispatcher::ConsoleClear&) {
            seen.push_back("41443");
        });
        dispatcher.onPost<CRunnerHostOnDispatcher::DebuggerStopped>(&consolePane, [this](CRunnerHostOnDispatcher::DebuggerStopped& post) {
            seen.push_back("41444 " + QString::fromUtf16(post.endpoint.c_str()).toStdString() + " " +
                           QString::fromUtf16(post.jobId.c_str()).toStdString());
        });
        main = dispatcher.onPost<CConnectionUiDispatcher::SessionLost>(&mainWindow, [this](CConnectionUiDispatcher::SessionLost&) {
            seen.push_back("33934");
        });
    }
    // The console target is the process's: the next test starts without one.
    ~RunnerHostFixture() override { CRunnerHostOnDispatcher::SetConsoleTarget(0); }
    // Runs work on a worker while the UI thread answers; false when it did not end in 10 s.
    bool onWorker(std::function<void()> work) {
        std::future<void> done = std::async(std::launch::async, std::move(work));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        return true;
    }

    appframe::Application application;
    QMainWindow mainWindow;
    QObject jobsPane;
    QObject consolePane;
    CRunnerHostOnDispatcher host;
    CJobRecord row;
    appframe::UiDispatcher::Target jobs = 0;
    appframe::UiDispatcher::Target console = 0;
    appframe::UiDispatcher::Target main = 0;
    std::vector<std::string> seen;
};

TEST_F(RunnerHostFixture, AWorkersPostsReachTheirWindowsInOrderAndNoneWithoutAWindow) {
    ASSERT_TRUE(onWorker([this] {
        host.PostJobRefresh(row, 1);
        host.PostConsoleClear();
        EXPECT_FALSE(host.HasConsolePane());
    }));
    EXPECT_TRUE(seen.empty()) << "no targets yet: every post is dropped";

    host.SetJobsTarget(jobs);
    host.SetConsoleTarget(console);
    host.SetMainWindowTarget(main);
    ASSERT_TRUE(onWorker([this] {
        EXPECT_TRUE(host.HasConsolePane());
        host.PostJobRefresh(row, 1);
        host.PostConsoleClear();
        host.PostJobRefresh(row, 0);
        std::u16string endpoint = u"http://h:1/runner";
        std::u16string job = u"J7";
        host.PostDebuggerStopped(endpoint.c_str(), job.c_str());
        // The texts are the post's own: the worker's may go at once.
        endpoint.assign(u"gone");
        job.assign(u"gone");
        host.PostSessionLost();
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"1823 1", "41443", "1823 0", "41444 http://h:1/runner J7", "33934"}));
}

TEST_F(RunnerHostFixture, AWorkersBoxIsShownOnTheUiThreadUntilQuestionsStop) {
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    ASSERT_TRUE(onWorker([this] { host.ShowMessage(u"Unable to run protocol from checkpoint at this time."); }));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].onUiThread);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to run protocol from checkpoint at this time.");

    // A UI thread that halts the workers answers nothing: the worker's wait ends without a box.
    host.StopQuestions();
    std::future<void> done = std::async(std::launch::async, [this] { host.ShowMessage(u"never shown"); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.asked().size(), 1u);
}

}  // namespace
