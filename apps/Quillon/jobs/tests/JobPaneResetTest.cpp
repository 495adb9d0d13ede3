// The Jobs pane started again, as a new primary server or user has it: the rows of the old
// monitor go at once and a new monitor lists the server's jobs again.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "appframe/Application.h"
#include "connection/model/ServerList.h"
#include "document/tests/DocumentFixture.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "jobs/ui/JobPane.h"

namespace {

// Runs the real Jobs pane inside an offscreen main frame, with a logged-on connection as the one
// entry of the server list. The test changes the server's jobs under its lock, then processes
// events until the pane's lines match the wanted text. The application is declared before the
// frame because Qt needs it before any widget is made.
class JobPaneResetTest : public testing::Test {
protected:
    JobPaneResetTest() : application(QStringList{QStringLiteral("test")}), frame(QSize(1280, 1024), true) {
        application.setMainWindow(&frame);
        EXPECT_TRUE(services.LogOnForRuns());
        CQNServerList::GetInstance().Clear();
        CQNServerList::GetInstance().Append(services.connection.get());
    }
    // The server list is a singleton that outlives the test, so it must let go of the connection
    // before services is destroyed.
    ~JobPaneResetTest() override { CQNServerList::GetInstance().Clear(); }

    void serveJob(const std::string& id) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        standin::Job& job = services.server.scenario().jobs[id];
        job.id = id;
        job.statuses = {6};
    }
    CJobPane* jobs() { return dynamic_cast<CJobPane*>(frame.GetWyvNetPane(WyvNetPanes::Jobs, WyvNetPanes::PaneCreate)); }
    std::string lines() { return jobs()->Lines().join(QLatin1Char('\n')).toStdString(); }
    // Returns the lines as they stand after at most 30 seconds, so a failed comparison shows what
    // the pane really held.
    std::string waitFor(const std::string& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && lines() != wanted) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lines();
    }

    DocumentTest::FakeServices services;
    appframe::Application application;
    CMainFrame frame;
};

TEST_F(JobPaneResetTest, TheRowsGoAtOnceAndANewMonitorListsTheServersJobs) {
    serveJob("qnc-7");
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    EXPECT_EQ(waitFor("qnc-7: Finished"), "qnc-7: Finished");
    {
        // The lock's scope ends before serveJob, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().jobs.erase("qnc-7");
    }
    serveJob("qnc-8");
    jobs()->Reset();
    // No events are processed after Reset, so Reset itself must have emptied the rows.
    EXPECT_EQ(lines(), "") << "the old rows go before any pass";
    EXPECT_EQ(waitFor("qnc-8: Finished"), "qnc-8: Finished") << "the new monitor's first pass";
}

}  // namespace
