// Tests of the application object: the live object, its command line, start and shut-down steps.
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "appframe/Application.h"
#include "appframe/OwnedWorker.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "kestrelCore/Exception.h"

namespace {

// Adds a step named name whose start and stop write into log; the start throws when told to.
void addLoggedStep(appframe::Application& application, std::vector<std::string>& log, const std::string& name,
                   bool startThrows = false, bool stopThrows = false) {
    // The steps hold log by reference and the application may run their stops in its destructor,
    // so a test must declare log before the application.
    application.addStep(
        QString::fromStdString(name),
        [&log, name, startThrows] {
            // Throws before logging, so a failed start leaves no line, while a failing stop below
            // logs first and shows that it was called.
            if (startThrows) {
                throw kestrel::Exception(u"cannot start");
            }
            log.push_back("start " + name);
        },
        [&log, name, stopThrows] {
            log.push_back("stop " + name);
            if (stopThrows) {
                throw std::runtime_error("foreign failure");
            }
        });
}

}  // namespace

TEST(Application, IsTheLiveObjectWhileItLivesAndKeepsItsCommandLine) {
    EXPECT_EQ(appframe::Application::instance(), nullptr);
    {
        appframe::Application application({"quillon", "-server", "127.0.0.1:1"});
        EXPECT_EQ(appframe::Application::instance(), &application);
        EXPECT_EQ(application.arguments(), QStringList({"quillon", "-server", "127.0.0.1:1"}));
    }
    EXPECT_EQ(appframe::Application::instance(), nullptr);
}

TEST(Application, ShutsDownItsStepsInReverseOnceAndOnDestruction) {
    std::vector<std::string> log;
    {
        appframe::Application application({"quillon"});
        addLoggedStep(application, log, "settings");
        addLoggedStep(application, log, "window");
        application.start();
        EXPECT_TRUE(application.isStarted());
        application.shutDown();
        // A second call must add nothing to the log.
        application.shutDown();
        EXPECT_FALSE(application.isStarted());
        EXPECT_EQ(log, (std::vector<std::string>{"start settings", "start window", "stop window", "stop settings"}));

        log.clear();
        // Made while the first application still lives, though shut down. At the end of the block
        // both are destroyed, and the log may show only the steps of this one, as the other has
        // nothing left to stop.
        appframe::Application second({"quillon"});
        addLoggedStep(second, log, "settings");
        second.start();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"start settings", "stop settings"}));
}

TEST(Application, AFailedStepUndoesTheStartedOnesAndNamesItself) {
    std::vector<std::string> log;
    appframe::Application application({"quillon"});
    addLoggedStep(application, log, "settings");
    addLoggedStep(application, log, "window");
    addLoggedStep(application, log, "connection", true);
    // Comes after the failing step, so it must be neither started nor stopped. The failing step is
    // not stopped either, since its start never finished.
    addLoggedStep(application, log, "never");
    try {
        application.start();
        // FAIL returns from the test and throws nothing, so the handler below does not see it.
        FAIL() << "the start did not fail";
    } catch (kestrel::Exception& e) {
        // The block must hold both the step's own message and the name of the step in quotes.
        const QString messages = appframe::toQString(e.getErrorMessageBlock(u"\n"));
        EXPECT_TRUE(messages.contains("cannot start")) << messages.toStdString();
        EXPECT_TRUE(messages.contains("\"connection\"")) << messages.toStdString();
    }
    EXPECT_FALSE(application.isStarted());
    EXPECT_EQ(log, (std::vector<std::string>{"start settings", "start window", "stop window", "stop settings"}));
}

TEST(Application, AStopThatFailsLeavesTheOthersToRun) {
    std::vector<std::string> log;
    appframe::Application application({"quillon"});
    addLoggedStep(application, log, "settings");
    // Steps stop in reverse, so the failing stop comes first and "stop settings" in the log proves
    // that shutDown went on. An exception leaving shutDown would fail the test as well.
    addLoggedStep(application, log, "window", false, true);
    application.start();
    application.shutDown();
    EXPECT_EQ(log, (std::vector<std::string>{"start settings", "start window", "stop window", "stop settings"}));
}

TEST(Application, RunGoesThroughTheEventLoopAndAnswersOneWhenTheStartFails) {
    std::vector<std::string> log;
    {
        appframe::Application application({"quillon"});
        addLoggedStep(application, log, "window");
        // The exit is put off by a timer because QApplication::exit does nothing before the event
        // loop runs. This step has no stop and logs nothing.
        application.addStep("quit soon", [] { QTimer::singleShot(0, qApp, [] { QApplication::exit(7); }); });
        EXPECT_EQ(application.run(), 7);
        // Checked inside the block, so the steps must have been stopped by run itself and not by
        // the destructor.
        EXPECT_EQ(log, (std::vector<std::string>{"start window", "stop window"}));
    }
    appframe::Application failing({"quillon"});
    addLoggedStep(failing, log, "broken", true);
    EXPECT_EQ(failing.run(), 1);
}

// Closing the program while a worker waits for an answer of the UI thread: the shut-down lets the
// worker go, so the step that owns it can join it.
TEST(Application, ShutDownLetsAWorkerThatWaitsForTheUiThreadGo) {
    appframe::Application application({"quillon"});
    appframe::OwnedWorker worker;
    // Starts as 1 so that each outcome differs: 2 if the question was run, empty if ask gave up, 1
    // if the worker never got that far.
    std::optional<int> answer = 1;
    // The step refers to worker, which is declared later than application and so destroyed
    // earlier; the shutDown below must run this stop while worker still lives.
    application.addStep("worker", {}, [&] { worker.stop(); });
    application.start();
    // The empty stop token can never be triggered, so the stop request of worker.stop() does not
    // end this wait; without the dispatcher's shut-down the join would hang.
    worker.start([&](std::stop_token) { answer = application.dispatcher().ask<int>({}, [] { return 2; }); });
    // The UI thread never runs the question: only the shut-down can end the wait.
    while (application.dispatcher().waitingCount() == 0) {
        // Waits until the worker is really inside ask; shutting down sooner could refuse the
        // question at once and test another path.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    application.shutDown();
    EXPECT_FALSE(worker.isRunning());
    // Read without a lock, which is sound because the step's stop has joined the worker that wrote
    // it.
    EXPECT_EQ(answer, std::nullopt);
}
