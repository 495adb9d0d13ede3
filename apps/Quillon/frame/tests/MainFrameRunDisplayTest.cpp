// The run of a protocol as the main window shows it, end to end in process against the stand-in: F5 relayed
// from a grid starts the job, the main window's run-state timer carries its states into the protocol window's
// status bar, and the end of the run reaches the frame once, with the record counts on the pipes.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>

#include "frame/ui/ChildFrame.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/RemoteSoapHolder.h"
#include "dialogs/controls/ui/StatusBar.h"
#include "appframe/Application.h"
#include "diagram/GoText.h"
#include "Farwire2/LocatorSoap.h"

namespace {

class MainFrameRunDisplay : public testing::Test {
protected:
    MainFrameRunDisplay()
        : application(QStringList{QStringLiteral("test")}),
          frame(QSize(1280, 1024), true),
          factory(frame.GetMdiArea()) {
        application.setMainWindow(&frame);
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            standin::Job job;
            job.id = "template";
            job.statuses = {0, 12, 12, 2, 2, 6};
            job.statusStatistics = true;
            services.server.scenario().launch = job;
        }
        EXPECT_TRUE(services.LogOnForRuns());
    }

    CWyvNetDoc* openDemo() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    }

    DocumentTest::FakeServices services;
    appframe::Application application;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

TEST_F(MainFrameRunDisplay, F5RunsTheProtocolAndItsWindowShowsQueuedRunningFinished) {
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    CChildFrame* window = CChildFrame::FrameOfDocument(doc);
    ASSERT_NE(window, nullptr);
    frame.show();
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    CLinkNode* read = nullptr;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        read = nodes[i]->GetName() == u"Read" ? nodes[i] : read;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetProcessingOrder(), 1) << "an opened protocol's pipe starts are numbered";
    {
        // The job reports 25 records out of Read.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const std::string id = DocumentTest::narrow(read->GetRuntimeID());
        services.server.scenario().launch->componentStatistics =
            "<vlt:mpropval name=\"JobStatsOutputPort1\"><vlt:value>25</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsOutputPort2\"><vlt:value>0</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsComponentFlags\"><vlt:value>0</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsComponentIDs\"><vlt:value>" + id + "</vlt:value></vlt:mpropval>";
    }

    ASSERT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    ASSERT_TRUE(doc->IsRunning()) << "the relayed key started the run";
    // Only the frame's timer refreshes the window: the texts are read as it leaves them.
    std::vector<std::string> states;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && (states.empty() || states.back() != "Finished")) {
        QCoreApplication::processEvents();
        const std::string text = DocumentTest::narrow(window->GetStatusBar().GetPaneText(0));
        if (!text.empty() && (states.empty() || states.back() != text)) {
            states.push_back(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    doc->HaltStatsPolling();
    // The window shows the run's states in their order and ends finished. How many of the short
    // early states a 303 ms timer catches depends on the machine's load, so only their order counts.
    const std::vector<std::string> order = {"Not Started", "Initializing", "Queued", "Running", "Finished"};
    std::size_t next = 0;
    for (const std::string& state : states) {
        while (next < order.size() && order[next] != state) {
            ++next;
        }
        EXPECT_LT(next, order.size()) << "out of order or unknown: " << state;
    }
    ASSERT_GE(states.size(), 2u) << "the timer showed the run before its end";
    EXPECT_EQ(states.back(), "Finished");
    EXPECT_EQ(DocumentTest::narrow(window->GetStatusBar().GetPaneText(1)), "Elapsed Time:");
    const std::string elapsed = DocumentTest::narrow(window->GetStatusBar().GetPaneText(2));
    EXPECT_NE(elapsed.find("Second"), std::string::npos) << elapsed;
    EXPECT_EQ(doc->GetStatusData().GetStatus(), 6);
    // The window's refresh brought the run's record count onto Read's pipe.
    const CLink* pipe = dynamic_cast<const CLink*>(read->GetPort(CPort::PassPort)->GetLinks().front());
    ASSERT_NE(pipe, nullptr);
    EXPECT_TRUE(pipe->GetCountLabel()->IsVisible());
    EXPECT_EQ(pipe->GetCountLabel()->GetString().toStdString(), "25");

    // For a person to look at: the main window with the finished run, where the test runs (once the
    // scene has taken in the last changes).
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.grab().save(QStringLiteral("runwindow.png")));
}

}  // namespace
