// Tests of the client's error report on real widgets: the four catch clauses of a window handler and
// the error list dialog they show, and the connections' dialogs on the UI thread.
#include <fstream>
#include <stdexcept>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/ui/ClientErrorReport.h"
#include "connection/model/LoginUserInfo.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "dialogs/tests/DialogDriver.h"
#include "Farwire2/SoapExceptions.h"
#include "dialogs/ui/ShowErrors.h"
#include "appframe/Application.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Object.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

// Drives the error reporting from a real button click to the dialog the user would see, and checks
// the texts, the log and the messages posted. The fixture builds an application with a main window
// and wraps each test's throwing handler in the window catch clauses. A test that expects a dialog
// registers its answer first, since the modal dialog holds up the code that opened it; the answer
// then inspects and closes it. One test runs without the fixture to cover the case where no
// application exists, and the last checks that the splash window is hidden before either kind of
// dialog.
std::string errorLog() {
    std::ifstream in(kestrel::Exception::ErrorLogLocation);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's name as the program gives it, for the time of a test.
struct ProgramName {
    // The member before is initialized ahead of this body, so it holds the earlier name that the
    // destructor puts back.
    ProgramName() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillon")); }
    ~ProgramName() { QGuiApplication::setApplicationDisplayName(before); }
    const QString before = QGuiApplication::applicationDisplayName();
};

// The program with its main window, which counts the lost sessions posted to it, and a button whose
// handler runs inside the four clauses.
struct ReportFixture : ::testing::Test {
    ReportFixture() : application(QStringList{QStringLiteral("test")}) {
        application.setMainWindow(&mainWindow);
        // Only counts, so a test can tell one posted message from none or from several.
        application.dispatcher().onPost<CConnectionUiDispatcher::SessionLost>(
            &mainWindow, [this](CConnectionUiDispatcher::SessionLost&) { ++lostSessions; });
        button = new QPushButton(QStringLiteral("Go"), &mainWindow);
    }
    void onClick(std::function<void()> handler) {
        // The catch clauses sit inside the slot, so the handler's exception is dealt with there
        // and does not travel through Qt's signal delivery. "CX" and "OnY" are the names the tests
        // look for in the texts.
        QObject::connect(button, &QPushButton::clicked, button, [handler] {
            catchForWindow(u"CX", u"OnY", handler);
        });
    }
    // Members are destroyed in reverse order: the window goes before the application, and the
    // program's name is restored last. The button belongs to the window as its child.
    ProgramName name;
    appframe::Application application;
    QMainWindow mainWindow;
    QPushButton* button;
    int lostSessions = 0;
};

}  // namespace

TEST_F(ReportFixture, ALostSessionShowsNothingAndPostsOneMessage) {
    onClick([] { throw SoapInvalidSessionException(); });
    mainWindow.show();
    QTest::mouseClick(button, Qt::LeftButton);
    // The lost session is posted, not called directly, so the count changes only once the events
    // have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(lostSessions, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Searches for the line within the whole log, which may hold text from elsewhere as well.
    EXPECT_NE(errorLog().find("CX::OnY: Invalid Session exception caught"), std::string::npos);
}

TEST_F(ReportFixture, TheErrorListShowsTheLastErrorAndTheStackCollapsed) {
    kestrel::Exception failure(u"first line");
    onClick([&] {
        try {
            failure.appendMessage(u"second line");
            throw failure;
        } catch (kestrel::Exception& e) {
            // Caught by reference and rethrown with a bare throw, so the added line travels on in
            // the same exception object to the outer clause.
            e.appendMessage(u"CInner::Work: Quillon exception rethrown");
            throw;
        }
    });
    bool seen = false;
    // Must be registered before the click, which returns only after the dialog has been closed.
    dialogtest::whenModal([&](QDialog& shown) {
        auto* dialog = dynamic_cast<CShowErrors*>(&shown);
        // A failed assertion leaves only this lambda, not the test, which is why seen is checked
        // after the click.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Quillon")) << "titled with the program's name";
        // The headline is the oldest message, the original cause, although three more lines were
        // added after it.
        EXPECT_EQ(dialog->GetLastErrorText(), QStringLiteral("first line"));
        EXPECT_EQ(dialog->GetErrorStackText(),
                  QStringLiteral("first line\r\nsecond line\r\nCInner::Work: Quillon exception rethrown\r\n"
                                 "CX::OnY: Quillon exception caught\r\n"));
        auto* details = static_cast<QPushButton*>(dialog->GetDlgItem(CShowErrors::IDC_DETAILS));
        EXPECT_EQ(details->text(), QStringLiteral("Details>>"));
        EXPECT_FALSE(dialog->AreDetailsShown());
        // Collapsed, the dialog ends exactly where the stack label begins, so the label and what
        // lies beneath it are cut off.
        EXPECT_EQ(dialog->height(), dialog->GetDlgItem(CShowErrors::IDC_STACK_LABEL)->y());
        dialogtest::saveShot(*dialog, "error-list-collapsed");
        QTest::mouseClick(details, Qt::LeftButton);
        EXPECT_EQ(details->text(), QStringLiteral("<<No Details"));
        EXPECT_EQ(dialog->size(), dialog->GetFullSize());
        dialogtest::saveShot(*dialog, "error-list-details");
        // Ends the modal dialog, which lets the click on the main window's button return.
        QTest::mouseClick(dialog->GetDlgItem(CQuillonBaseDlg::IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(lostSessions, 0);
}

TEST_F(ReportFixture, AReportEmptiesTheStackOfTheException) {
    kestrel::Exception failure(u"one");
    failure.appendMessage(u"two");
    failure.appendMessage(u"three");
    dialogtest::whenModal([](QDialog& dialog) {
        auto* errors = dynamic_cast<CShowErrors*>(&dialog);
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->GetErrorStackText(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));
        dialog.done(QDialog::Accepted);
    });
    ShowExceptionDialog(failure);
    // Showing the report uses up the messages: three before the call, none after it. The caller's
    // own object is emptied, not a copy.
    EXPECT_EQ(failure.getMessageTotal(), 0u);
}

TEST_F(ReportFixture, AForeignExceptionIsShownAsASevereOne) {
    onClick([] { throw std::runtime_error("not ours"); });
    bool seen = false;
    dialogtest::whenModal([&seen](QDialog& dialog) {
        auto* errors = dynamic_cast<CShowErrors*>(&dialog);
        ASSERT_NE(errors, nullptr);
        seen = true;
        // A standard exception brings no message stack, so the headline is made from the class and
        // method names; its own text "not ours" is not the headline.
        EXPECT_EQ(errors->GetLastErrorText(), QStringLiteral("CX::OnY: Severe Exception Caught"));
        dialog.done(QDialog::Accepted);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Without a dialog the answer's timer runs while this waits, within this test.
    EXPECT_TRUE(QTest::qWaitFor([&seen] { return seen; }, 1000)) << "the error list was shown";
}

TEST_F(ReportFixture, AMissingInterfaceNamesIt) {
    onClick([] {
        // A bare object that offers no interface of its own, so the request for one fails with the
        // exception under test.
        struct Plain : kestrel::Object {};
        Plain plain;
        plain.getAs(kestrel::ClassTag(u"Veltrane.iMissing"));
    });
    bool seen = false;
    dialogtest::whenModal([&seen](QDialog& dialog) {
        auto* errors = dynamic_cast<CShowErrors*>(&dialog);
        ASSERT_NE(errors, nullptr);
        seen = true;
        // Checks only the fixed beginning of the line and leaves the wording after it open.
        EXPECT_NE(errors->GetErrorStackText().indexOf(QStringLiteral("CX::OnY: Unsupported interface: ")), -1);
        dialog.done(QDialog::Accepted);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Without a dialog the answer's timer runs while this waits, within this test.
    EXPECT_TRUE(QTest::qWaitFor([&seen] { return seen; }, 1000)) << "the error list was shown";
}

TEST(ClientErrorReport, WithoutAMainWindowAMessageBoxShowsTheInnermostMessageOnly) {
    // The test means nothing if an application is still alive, since the report would then have
    // one to work with; so it stops here at once.
    ASSERT_EQ(appframe::Application::instance(), nullptr);
    const ProgramName name;
    // Prepares one answer, OK, so the message box doesn't wait for a user.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    kestrel::Exception failure(u"the failure itself");
    failure.appendMessage(u"CX::OnY: Quillon exception caught");
    ShowExceptionDialog(failure);
    ASSERT_EQ(answers.asked().size(), 1u);
    // Of the two messages only the first is shown; the line added by the catch clause is left out
    // of the box.
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("the failure itself"));
    EXPECT_EQ(answers.asked()[0].caption, QStringLiteral("Quillon"));
    EXPECT_EQ(failure.getMessageTotal(), 0u);
}

// The start-up splash window goes before the log-on dialog and before a message of the connection,
// so that neither opens under it.
TEST_F(ReportFixture, TheConnectionsDialogsOpenOnlyAfterTheSplashHasGone) {
    QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.show();
    CConnectionUiDispatcher ui(application.dispatcher(), &mainWindow);
    // The hook stands for whatever the program does before a dialog; here it hides the splash so
    // the test can observe the moment.
    ui.SetBeforeDialog([&splash] { splash.hide(); });

    // Starts as true, so the test also fails if the log-on dialog never opens and the answer never
    // runs.
    bool splashUpUnderLogOn = true;
    QString logOnTitle;
    dialogtest::whenModal([&](QDialog& dialog) {
        logOnTitle = dialog.windowTitle();
        // Read while the dialog is open, because a check after it closed could not tell whether
        // the splash went before or later.
        splashUpUnderLogOn = splash.isVisible();
        // Rejecting the dialog is what makes ShowLogOnDialog return false below.
        dialog.reject();
    });
    LoginUserInfo request;
    EXPECT_FALSE(ui.ShowLogOnDialog(request));
    EXPECT_EQ(logOnTitle, QStringLiteral("Server Authentication"));
    EXPECT_FALSE(splashUpUnderLogOn);

    // Shown again so that the message has to hide it by itself; otherwise the log-on dialog's
    // hiding would satisfy the last check.
    splash.show();
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    ui.ShowMessage(u"The server is going down.");
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The server is going down."));
    EXPECT_FALSE(splash.isVisible());
}
