// The running designer's Debug Messages pane: a debug run's console messages reach the pane in
// file order, and the run's break opens the "Debug Break" window, whose Resume lets the job end.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

std::string consoleEntry(const char* component, const char* severity, const char* message) {
    std::string entry = "<Entry>\r\nComponentID\t" + std::string(component) + "\r\n";
    if (severity != nullptr) {
        entry += "Severity\t" + std::string(severity) + "\r\n";
    }
    return entry + "Message\t" + message + "\r\n</Entry>\r\n";
}

// A debug run of three messages of two components and a break, held there until it is resumed; the
// designer started on the Demo protocol, the break window answered with Resume.
class ConsoleProgram : public QuillonProgram {
protected:
    void startWithADebugJob() {
        {
            std::lock_guard<std::mutex> guard(server->stateLock());
            standin::Job job;
            job.id = "template";
            job.statuses = {12, 2, 11, 2, 6};
            job.statusStatistics = true;
            job.holdAtBreak = true;
            job.console = consoleEntry("0", "Warning", "Filter starts") + consoleEntry("1", nullptr, "Sorter sorts") +
                          consoleEntry("0", nullptr, "Filter ends") + consoleEntry("0", "Break", "Stopped at Filter");
            server->scenario().launch = job;
            server->scenario().methods += ";GetJobStatistics2;DownloadPartialFileZipped";
        }
        extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CDebugResumeDialog"};
        saveLogOn();
        hideStartUpPage();
        start({"-server", serverText(), "-protocol", "Protocols/Demo"});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    }
    // Whether the server was told to resume the job.
    bool resumed() {
        std::lock_guard<std::mutex> guard(server->stateLock());
        for (const standin::StatusChange& change : server->scenario().statusChanges) {
            if (change.job == "JOB-1" && change.status == 2) {
                return true;
            }
        }
        return false;
    }
    // The designer's state once the resumed run has ended (or after 20 s).
    std::string stateAtTheRunsEnd() {
        std::string state;
        for (const auto until = Clock::now() + std::chrono::seconds(20);
             state != "state: Demo stopped debug\n" && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            state = act({"state"});
        }
        return state;
    }
};

TEST_F(ConsoleProgram, ADebugRunShowsItsMessagesAndItsBreakResumesTheJob) {
    startWithADebugJob();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"choose View>Panes>Debug Messages"}), "choose View>Panes>Debug Messages: chosen\n");
    // The pane's page loads in its own time.
    const std::string empty = "pane 35500: shown: There are no debug messages to display.\n";
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35500"}) == empty; })) << act({"pane 35500"});

    EXPECT_EQ(act({"focus view", "key Shift+F5"}), "focus view: focused\nkey Shift+F5: pressed\n");
    // The Resume of the break window is the job's SetJobStatus (job, 2).
    ASSERT_TRUE(waitUntil([&] { return resumed(); })) << operations() << messages();
    EXPECT_EQ(act({"pane 35500"}), "pane 35500: shown: Filter starts / Sorter sorts / Filter ends\n") << "no line for the break";
    EXPECT_NE(messages().find("CDebugResumeDialog (modeless): Debug Break | Stopped at Filter"), std::string::npos)
        << messages();
    EXPECT_EQ(stateAtTheRunsEnd(), "state: Demo stopped debug\n") << operations();
    keepPicture("mainwindow-console.png");
    stop();
}

// The user need not open the pane first: a debug run shows it, and its messages reach it.
TEST_F(ConsoleProgram, ADebugRunOpensTheDebugMessagesPaneItself) {
    startWithADebugJob();
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = act({"pane 35500"});
    ASSERT_EQ(before.find("shown"), std::string::npos) << before << " before the run";

    EXPECT_EQ(act({"focus view", "key Shift+F5"}), "focus view: focused\nkey Shift+F5: pressed\n");
    ASSERT_TRUE(waitUntil([&] { return resumed(); })) << operations() << messages();
    std::string shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = act({"pane 35500"});
        return shown == "pane 35500: shown: Filter starts / Sorter sorts / Filter ends\n";
    })) << shown;
    EXPECT_EQ(stateAtTheRunsEnd(), "state: Demo stopped debug\n") << operations();
    stop();
}

}  // namespace
}  // namespace programtest
