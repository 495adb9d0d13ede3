// Tests of the run error list and the debug break dialog against the stand-in, driven as a user drives them.
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include "dialogs/ui/DebugResumeDialog.h"
#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "dialogs/ui/ModelessShowErrors.h"
#include "connection/model/RemoteSoapHolder.h"
#include "Farwire2/LocatorSoap.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

// Stands in for the document that owns the run: it counts the calls it gets, so a test can tell
// one notice from two. The object must outlive the list, which reports its own destruction to it.
class RecordingDocument : public iRunErrorsDocument {
public:
    // The blank and the ampersand in this id force escaping; the record view's query is expected
    // to carry it as J%207%26x.
    kestrel::WideString GetRunJobId() override { return kestrel::WideString(u"J 7&x"); }
    void SetErrorsDestroyed() override { ++destroyed; }
    bool CanLocateError() override { return canLocate; }
    void LocateError() override { ++located; }
    int destroyed = 0;
    int located = 0;
    bool canLocate = true;
};

class RecordingPane : public iDebugBreakOwner {
public:
    void DebugDialogClosed() override { ++closed; }
    int closed = 0;
};

class RunWindows : public ::testing::Test {
protected:
    // The login uses EXPECT because googletest's fatal assertions cannot be used in a constructor.
    RunWindows() {
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }
    void SetUp() override {
        services.connection->LoadServerSettings();
        // The ampersand would split the query into two fields if the name went in unescaped.
        services.connection->SetUserName(u"ann&co");
    }
    // The requests of the stand-in whose path or operation is the one named.
    std::vector<standin::HttpRequest> requestsFor(const std::string& what) {
        std::vector<standin::HttpRequest> found;
        for (const standin::HttpRequest& request : services.server.requests()) {
            if (request.path == what || request.operation == what) {
                found.push_back(request);
            }
        }
        return found;
    }
    // Waits until at least one request has arrived, for 30 seconds at most. qWait keeps the event
    // loop running, which the page needs in order to load; a plain sleep would block it. On a
    // timeout the result is empty, so callers must check its size.
    std::vector<standin::HttpRequest> waitFor(const std::string& path) {
        QElapsedTimer clock;
        clock.start();
        std::vector<standin::HttpRequest> found;
        while ((found = requestsFor(path)).empty() && clock.elapsed() < 30000) {
            QTest::qWait(20);
        }
        return found;
    }
    std::vector<standin::StatusChange> statusChanges() {
        // The scenario is shared with the server, so it is read under its lock. The returned list
        // is a copy made before the guard lets go.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        return services.server.scenario().statusChanges;
    }

    DocumentTest::FakeServices services;
};

}  // namespace

TEST_F(RunWindows, TheErrorListOpensCollapsedAndItsFirstExpansionLoadsTheRecordView) {
    webview::BrowserProfile profile;
    RecordingDocument document;
    // The list deletes itself after closing, so it is made with new and watched through a
    // QPointer, which turns null once the object is gone.
    QPointer<CModelessShowErrors> list = new CModelessShowErrors(
        &document, u"Errors of Demo", {kestrel::WideString(u"Component Filter failed"), kestrel::WideString(u"at record 12")},
        nullptr, &profile);
    ASSERT_TRUE(list->Create());
    QApplication::processEvents();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Errors of Demo"));
    auto* details = static_cast<QPushButton*>(list->GetDlgItem(CModelessShowErrors::IDC_DETAILS));
    EXPECT_EQ(details->text(), QStringLiteral("Details>>"));
    // Keyboard focus depends on the window being active, which a test run cannot count on. The
    // last alternative asks just for the list's own focus child and holds without it.
    EXPECT_TRUE(details->hasFocus() || QApplication::focusWidget() == details || list->focusWidget() == details);
    EXPECT_LT(list->height(), list->GetFullSize().height());
    EXPECT_TRUE(requestsFor("/checkpt/recview.htm").empty()) << "collapsed, the record view is not loaded";
    dialogtest::saveShot(*list, "run-errors-collapsed");

    dialogtest::click(details);
    EXPECT_EQ(details->text(), QStringLiteral("<<No Details"));
    EXPECT_EQ(list->size(), list->GetFullSize());
    const auto pages = waitFor("/checkpt/recview.htm");
    ASSERT_EQ(pages.size(), 1u);
    // The user "ann&co" must arrive as ann%26co. The separators inside compattr and displayattr
    // stay as they are.
    EXPECT_EQ(pages[0].query,
              "user=ann%26co&jobid=J%207%26x&cacheid=JobError_DR&compattr=unused;2;0:0;&displayattr=1;2;10;1;;1");
    EXPECT_EQ(pages[0].queryValue("user"), "ann&co") << "the name is one field, whatever it holds";
    dialogtest::saveShot(*list, "run-errors-expanded");

    dialogtest::click(details);
    EXPECT_EQ(details->text(), QStringLiteral("Details>>"));
    dialogtest::click(list->GetDlgItem(CModelessShowErrors::IDC_LOCATE_ERROR));
    EXPECT_EQ(document.located, 1);

    dialogtest::click(list->GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    // Closing only schedules the deletion. Sending the deferred deletes by hand carries it out
    // now, before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()) << "the list deletes itself";
    EXPECT_EQ(document.destroyed, 1);
}

// The title, messages, parent and profile are all absent here, and the list must still open. It is
// closed through close() instead of a button, and the document is still told exactly once.
TEST_F(RunWindows, ARunWithoutMessagesShowsEmptyBoxes) {
    RecordingDocument document;
    document.canLocate = false;
    QPointer<CModelessShowErrors> list = new CModelessShowErrors(&document, nullptr, {}, nullptr, nullptr);
    ASSERT_TRUE(list->Create());
    EXPECT_FALSE(list->GetDlgItem(CModelessShowErrors::IDC_LOCATE_ERROR)->isEnabled());
    list->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(document.destroyed, 1);
}

// Closing the window without pressing a button must still resume the job: one status change for
// J1, sent to the endpoint given to the constructor.
TEST_F(RunWindows, TheDebugBreaksCloseBoxResumesTheJobAtTheRunnerEndpoint) {
    {
        // The inner block frees the lock before the dialog talks to the server. statusChanges()
        // takes the same mutex later, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().jobs["J1"].statuses = {2};
    }
    RecordingPane pane;
    const std::u16string runner = services.server.wideUrl("/vlt/runner2");
    QPointer<CDebugResumeDialog> dialog =
        new CDebugResumeDialog(services.connection.get(), kestrel::WideString(u"Stopped at Filter"),
                               kestrel::WideString(runner.c_str()), kestrel::WideString(u"J1"), &pane);
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(static_cast<QTextEdit*>(dialog->GetDlgItem(CDebugResumeDialog::IDC_MESSAGE))->toPlainText(),
              QStringLiteral("Stopped at Filter"));
    dialogtest::saveShot(*dialog, "debug-break");
    dialog->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(pane.closed, 1);
    const auto changes = statusChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].job, "J1");
    EXPECT_EQ(changes[0].status, 2);
    const auto calls = requestsFor("SetJobStatus");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "/vlt/runner2") << "the runner endpoint of the break";
}

// The job is unknown to the server, so the resume fails. The OK click and the close each send
// their own request, which makes two, and after both the dialog is still visible and the pane has
// heard nothing.
TEST_F(RunWindows, ARefusedResumeKeepsTheDebugBreakOpen) {
    RecordingPane pane;
    const std::u16string runner = services.server.wideUrl("/vlt/runner");
    QPointer<CDebugResumeDialog> dialog =
        new CDebugResumeDialog(services.connection.get(), kestrel::WideString(u"Stopped"),
                               kestrel::WideString(runner.c_str()), kestrel::WideString(u"NoSuchJob"), &pane);
    ASSERT_TRUE(dialog->Create());
    dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDOK));
    dialog->close();
    // Run here to show that no deletion is pending: the pointer has to stay set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(pane.closed, 0);
    EXPECT_EQ(requestsFor("SetJobStatus").size(), 2u);
    // A refused dialog does not delete itself, so the test must. Destroying it also notifies the
    // pane, which is why closed goes from 0 to 1 and why the pane has to outlive the dialog.
    delete dialog.data();
    EXPECT_EQ(pane.closed, 1);
}
