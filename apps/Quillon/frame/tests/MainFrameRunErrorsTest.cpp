// The errors of a failed run as the main window shows them, end to end in process against the
// stand-in: the run's end opens the "Run Errors" window beside the failing node, the node carries
// its error mark with the error as its tip, and "Protocol Errors" hides and shows them again.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "nodes/model/AddOnKinds.h"
#include "frame/ui/ChildFrame.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "frame/model/MainFrameRules.h"
#include "dialogs/ui/ModelessShowErrors.h"
#include "nodes/ui/ProtocolNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "nodes/ui/NodeBitmap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "Farwire2/LocatorSoap.h"

namespace {

using DocumentTest::narrow;

// The job's id is a GUID, as the server's are, so that its locations carry the 39-character prefix.
constexpr const char* kJobId = "{6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B}";
constexpr const char* kFailure = "Filter: the expression \"x >\" is incomplete";
constexpr unsigned int kProtocolErrors = 32845;

class MainFrameRunErrors : public testing::Test {
protected:
    MainFrameRunErrors()
        : application(QStringList{QStringLiteral("test")}),
          frame(QSize(1280, 1024), true),
          factory(frame.GetMdiArea()) {
        application.setMainWindow(&frame);
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            standin::Job job;
            job.id = "template";
            job.launchId = kJobId;
            job.statuses = {2, 2, 7};
            job.statusStatistics = true;
            // The second component (local id 1) failed.
            job.errors = {kFailure, "Protocol Demo stopped"};
            job.errorLocations = {std::string(kJobId) + ":1", std::string(kJobId) + ":-1"};
            services.server.scenario().launch = job;
        }
        EXPECT_TRUE(services.LogOnForRuns());
    }
    ~MainFrameRunErrors() override {
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }

    CWyvNetDoc* openDemo() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    }
    // Runs the UI thread (and with it the main window's run-state timer) until the test holds.
    template <class Test>
    static bool waitUntil(Test test) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!test() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return test();
    }
    static bool markShown(CLinkNode* node) {
        CAddOnObject* mark = node->GetAddOn(CAddOnKinds::Error);
        return mark != nullptr && mark->IsVisible();
    }
    QAction& updated(unsigned int id) {
        frame.GetCommands().update(id);
        return *frame.GetCommands().action(id);
    }

    DocumentTest::FakeServices services;
    appframe::Application application;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

TEST_F(MainFrameRunErrors, AFailedRunShowsItsErrorsWindowAndTheFailingNodesMarkAndTheToggleHidesThem) {
    // The window opened into the active main window is the active one, whose run's end shows its errors.
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(frame.GetActiveProtocolDocument(), doc);
    doc->SetDocServerConnection(services.connection.get(), false);
    CLinkNode* failed = CWyvNetUtils::FindNodeInDocByID(doc, 1);
    CLinkNode* fine = CWyvNetUtils::FindNodeInDocByID(doc, 0);
    ASSERT_NE(failed, nullptr);
    ASSERT_NE(fine, nullptr);
    EXPECT_FALSE(updated(kProtocolErrors).isEnabled()) << "no errors before a run";

    ASSERT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    ASSERT_TRUE(waitUntil([&] { return doc->GetErrorsWindow() != nullptr; })) << "the run's end shows its errors";
    doc->HaltStatsPolling();
    EXPECT_EQ(doc->GetStatusData().GetStatus(), 7);

    CModelessShowErrors* errors = doc->GetErrorsWindow();
    EXPECT_TRUE(errors->isVisible());
    EXPECT_EQ(errors->windowTitle(), QStringLiteral("Demo"));
    auto* last = qobject_cast<QPlainTextEdit*>(errors->GetDlgItem(CModelessShowErrors::IDC_LAST_ERROR));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->toPlainText().toStdString(), kFailure);
    EXPECT_TRUE(markShown(failed));
    EXPECT_FALSE(markShown(fine));
    EXPECT_EQ(narrow(failed->GetFlyOverError()), kFailure);
    EXPECT_TRUE(doc->IsDeepestErrorNode(failed));
    // The tip of the mark, where the pointer rests on it.
    CWyvNetView* view = doc->GetView();
    kestrel::WideString tip;
    QRect area;
    const QPoint onMark = view->DocToClient(failed->GetAddOn(CAddOnKinds::Error)->GetSpotLocation(0));
    EXPECT_TRUE(view->IsQNObjectToolTip(onMark, tip, area));
    EXPECT_EQ(narrow(tip), kFailure);
    // Placed 10 pixels below the failing node's bottom-left corner (which lies in the upper left of
    // the main window); the mark, added after the window was placed, widens the node a little.
    const QPoint corner = view->canvas().viewport()->mapToGlobal(view->DocToClient(failed->GetSpotLocation(7)));
    EXPECT_EQ(errors->frameGeometry().top(), corner.y() + 10);
    EXPECT_NEAR(errors->frameGeometry().left(), corner.x(), 12);
    QAction& toggle = updated(kProtocolErrors);
    EXPECT_TRUE(toggle.isEnabled());
    EXPECT_TRUE(toggle.isChecked());

    // For a person to look at: the protocol window with the marked node, and the errors window.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QImage shot = frame.grab().toImage();
        {
            QPainter painter(&shot);
            painter.drawPixmap(frame.mapFromGlobal(errors->pos()), errors->grab());
        }
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("runerrors.png"))));
    }

    toggle.trigger();
    EXPECT_EQ(doc->GetErrorsWindow(), nullptr);
    EXPECT_FALSE(markShown(failed)) << "the marks go with the window";
    EXPECT_EQ(narrow(failed->GetFlyOverError()), "");
    EXPECT_TRUE(updated(kProtocolErrors).isEnabled());
    EXPECT_FALSE(updated(kProtocolErrors).isChecked());

    updated(kProtocolErrors).trigger();
    ASSERT_NE(doc->GetErrorsWindow(), nullptr);
    EXPECT_TRUE(doc->GetErrorsWindow()->isVisible());
    EXPECT_TRUE(markShown(failed));

    // Closed by the user, the window takes the marks along too.
    doc->GetErrorsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(doc->GetErrorsWindow(), nullptr);
    EXPECT_FALSE(markShown(failed));

    // Switching into design mode switches the errors off.
    doc->DisplayErrors(true);
    ASSERT_NE(doc->GetErrorsWindow(), nullptr);
    doc->ChangeWorkingMode(1, false, false);
    EXPECT_TRUE(doc->IsInDesignMode());
    EXPECT_EQ(doc->GetErrorsWindow(), nullptr);
    EXPECT_FALSE(markShown(failed));
}

// An error inside a subprotocol marks the subprotocol's node; "Locate Error" opens its window down
// to the deepest error's node, after which it has nowhere further to go.
TEST_F(MainFrameRunErrors, LocateErrorOpensTheSubprotocolDownToTheDeepestError) {
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    const std::u16string prefix = QString::fromLatin1(kJobId).append(QLatin1Char(':')).toStdU16String();
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    messages.add(kestrel::WideString(u"Inner Filter failed"));
    locations.add(kestrel::WideString((prefix + u"3:0").c_str()));
    messages.add(kestrel::WideString(u"Sub failed"));
    locations.add(kestrel::WideString((prefix + u"3").c_str()));
    doc->GetStatusData().SetJob(QString::fromLatin1(kJobId).toStdU16String().c_str(), u"");
    doc->GetStatusData().SetErrors(messages, locations);
    doc->DisplayErrors(true);
    CModelessShowErrors* errors = doc->GetErrorsWindow();
    ASSERT_NE(errors, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(CWyvNetUtils::FindNodeInDocByID(doc, 3));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(markShown(sub)) << "an error inside marks the subprotocol";
    EXPECT_FALSE(doc->IsDeepestErrorNode(sub));
    errors->UpdateLocateError();
    auto* locate = qobject_cast<QPushButton*>(errors->GetDlgItem(CModelessShowErrors::IDC_LOCATE_ERROR));
    ASSERT_TRUE(locate->isEnabled());

    locate->click();
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr) << "the subprotocol's window was opened";
    EXPECT_EQ(frame.GetActiveProtocolDocument(), inside);
    CLinkNode* inner = CWyvNetUtils::FindNodeInDocByID(inside, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(narrow(inner->GetRuntimeID()), "3:0");
    EXPECT_TRUE(doc->IsDeepestErrorNode(inner));
    EXPECT_TRUE(markShown(inner));
    EXPECT_EQ(narrow(inner->GetFlyOverError()), "Inner Filter failed");
    errors->UpdateLocateError();
    EXPECT_FALSE(locate->isEnabled()) << "the deepest error is found";

    // The subprotocol window's toggle is the protocol's: checked, and it takes the window away.
    QAction& toggle = updated(kProtocolErrors);
    EXPECT_TRUE(toggle.isChecked());
    toggle.trigger();
    EXPECT_EQ(doc->GetErrorsWindow(), nullptr);
    EXPECT_FALSE(markShown(inner));
}

// Letting one protocol's errors window go takes the marks off that protocol's nodes only; a window
// made again in its place goes once the event loop runs (it may be the one whose button is
// clicked), and without forgetting the new one as it goes.
TEST_F(MainFrameRunErrors, AnErrorsWindowGoesLaterAndTakesOnlyItsOwnProtocolsMarks) {
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    auto* other = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Search.qnxml"))), true));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, doc);
    const auto failAt = [](CWyvNetDoc* target, CLinkNode* node) {
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        messages.add(kestrel::WideString(u"failed"));
        locations.add(node->GetRuntimeID());
        target->GetStatusData().SetErrors(messages, locations);
        target->DisplayErrors(true);
    };
    CLinkNode* failed = CWyvNetUtils::FindNodeInDocByID(doc, 1);
    CLinkNode* otherFailed = CWyvNetUtils::FindNodeInDocByID(other, 0);
    ASSERT_NE(failed, nullptr);
    ASSERT_NE(otherFailed, nullptr);
    failAt(doc, failed);
    failAt(other, otherFailed);
    ASSERT_TRUE(markShown(failed));
    ASSERT_TRUE(markShown(otherFailed));

    QPointer<CModelessShowErrors> first = doc->GetErrorsWindow();
    doc->DisplayErrors(true);
    CModelessShowErrors* second = doc->GetErrorsWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_FALSE(first.isNull()) << "the replaced window goes later";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(doc->GetErrorsWindow(), second) << "the old window's going leaves the new one";

    doc->ToggleErrors();
    EXPECT_EQ(doc->GetErrorsWindow(), nullptr);
    EXPECT_FALSE(markShown(failed));
    EXPECT_TRUE(markShown(otherFailed)) << "the other protocol keeps its marks";
    EXPECT_NE(other->GetErrorsWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The end of a finished design-mode run makes the next run resume; outside design mode, or after a
// run that did not finish, the next run stays what it was.
TEST_F(MainFrameRunErrors, AFinishedDesignModeRunResumesNextTime) {
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    CProtocolRunner& runner = doc->GetProtocolRunner();
    doc->GetStatusData().SetStatus(6);
    doc->ReconfigureRunState();
    EXPECT_EQ(runner.GetNextRunState(), 32) << "not in design mode";
    doc->ChangeWorkingMode(1, false, false);
    doc->GetStatusData().SetStatus(7);
    doc->ReconfigureRunState();
    EXPECT_EQ(runner.GetNextRunState(), 32) << "a failed run";
    doc->GetStatusData().SetStatus(6);
    doc->ReconfigureRunState();
    EXPECT_EQ(runner.GetNextRunState(), 8);
}

// F6 in the main window fills the data caches of the protocol in front: in design mode its run is
// launched on the server.
TEST_F(MainFrameRunErrors, F6InDesignModeLaunchesTheDesignModeRun) {
    frame.show();
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(frame.GetActiveProtocolDocument(), doc);
    doc->SetDocServerConnection(services.connection.get(), false);
    doc->ChangeWorkingMode(1, false, false);
    ASSERT_TRUE(doc->IsInDesignMode());
    const auto launches = [this] {
        const std::vector<standin::HttpRequest> requests = services.server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const standin::HttpRequest& r) {
            return r.operation.rfind("Launch", 0) == 0;
        });
    };
    const auto before = launches();
    EXPECT_TRUE(frame.PreTranslateKey(MainFrameRules::KeyF6, false, false));
    EXPECT_TRUE(waitUntil([&] { return launches() > before; })) << "the design-mode run reached the server";
    waitUntil([&] { return !doc->IsRunning(); });
    doc->HaltStatsPolling();
}

// A design-mode run that failed at a node marks that node for the next run, and only that one.
TEST_F(MainFrameRunErrors, AFailedDesignModeRunMarksTheFailingNodeForTheNextRun) {
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    doc->GetProtocolRunner();
    doc->ChangeWorkingMode(1, false, false);
    CLinkNode* failed = CWyvNetUtils::FindNodeInDocByID(doc, 1);
    CLinkNode* fine = CWyvNetUtils::FindNodeInDocByID(doc, 0);
    ASSERT_NE(failed, nullptr);
    ASSERT_NE(fine, nullptr);
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    messages.add(kestrel::WideString(u"failed"));
    locations.add(failed->GetRuntimeID());
    doc->GetStatusData().SetErrors(messages, locations);
    doc->GetStatusData().SetStatus(7);
    doc->ReconfigureRunState();
    EXPECT_TRUE(failed->IsNodeStateAffected());
    EXPECT_FALSE(fine->IsNodeStateAffected());
}

}  // namespace
