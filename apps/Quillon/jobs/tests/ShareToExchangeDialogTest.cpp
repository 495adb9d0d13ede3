// The contribution dialog against the stand-in: Start copies the protocol to the exchange with the
// setting's credential and opens the contribution page; a server without the copy shows its error;
// a dialog closed while the copy runs shows nothing more and opens nothing.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ShellOpenHelper.h"
#include "Farwire2/LocatorSoap.h"
#include "core/model/RegistryKeys.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/ExchangeUpload.h"
#include "jobs/tests/RecordingDesktop.h"
#include "jobs/ui/ShareToExchangeDialog.h"
#include "zqcore/Settings.h"

namespace {


// Plain ASCII, which lets SetUp widen it to UTF-16 one char at a time. The first test expects the
// same text back as the value of the Authorization header.
constexpr const char* kCredential = "Basic dGRywQz2AUW5t4BzelA3";

// Each test gets its own settings folder, server state and recording desktop. SetUp redirects two
// process-wide things, the XDG_CONFIG_HOME variable and the desktop services, and TearDown puts
// both back before the members they point to are destroyed.
class ShareToExchangeDialogTest : public testing::Test {
protected:
    // The choice comes through the constructor because gtest calls SetUp later, without arguments.
    explicit ShareToExchangeDialogTest(bool offersUpload = true) : m_offersUpload(offersUpload) {}

    void SetUp() override {
        previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        std::filesystem::create_directories(zqSettings::GetFolder());
        zqSettings::SetValue(CQNRegistryKeys::GetInstance().GetSectionKey(u"Options").c_str(),
                             u"ExchangeUploadAuthorization",
                             zqSettingValue::ofText(std::u16string(kCredential, kCredential + std::strlen(kCredential))));
        {
            // The lock is held for this inner scope only, so it is free again before the locator
            // and logon calls below.
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().settings.push_back({"EXCHANGESERVERHOST", "exchange.invalid"});
        }
        {
            // The connection read the server's settings when it was made: it reads them again.
            const RemoteLocatorHolder locator(services.connection.get());
            // The endpoint is emptied first, so the next call sets an address that differs from
            // the current one.
            locator->GetSettings().ResetEndpoint(u"");
            locator->GetSettings().ResetEndpoint(services.server.wideUrl("/veltrane/locator").c_str());
        }
        // If this fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(services.LogOnForRuns());
        if (m_offersUpload) {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            // The list of methods is separated by semicolons, hence the leading one. Without this
            // entry the upload ends in the "method is not supported" error that the last fixture
            // tests.
            services.server.scenario().methods += ";UploadComponentToRemoteQNServer";
        }
        previousDesktop = CShellOpenHelper::GetInstance().GetDesktopServices();
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
    }
    void TearDown() override {
        CShellOpenHelper::GetInstance().SetDesktopServices(previousDesktop);
        qputenv("XDG_CONFIG_HOME", previousConfig);
    }

    // The QPointer turns null by itself when the dialog is deleted, which is how the tests see
    // that the window has gone. The result is null when ShareToExchange opens nothing.
    CShareToExchangeDialog* open(const char16_t* path) {
        dialog = CShareToExchangeDialog::ShareToExchange(services.connection.get(), kestrel::WideString(path), nullptr);
        return dialog.data();
    }
    // Both helpers dereference the dialog, so call them only while it exists. The cast gives null
    // for an id that is not a push button.
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(dialog->GetDlgItem(id)); }
    std::string log() const { return dialog->GetLog()->toPlainText().toStdString(); }
    // Events are handled until the condition holds or 20 s have passed.
    static bool waitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            // processEvents alone does not deliver deferred deletes outside a running event loop.
            // Without this line a dialog released with deleteLater would never go, and waits for a
            // null pointer would time out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more, so a condition that came true in the last pass still counts after the
        // deadline.
        return condition();
    }
    // Returns a copy made under the lock, so a test can inspect it without holding the lock.
    std::vector<standin::DesignerState::RemoteUpload> uploads() {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        return services.server.scenario().designer.remoteUploads;
    }

    bool m_offersUpload;
    QTemporaryDir config;
    QByteArray previousConfig;
    DocumentTest::FakeServices services;
    jobstest::RecordingDesktop desktop;
    iDesktopServices* previousDesktop = nullptr;
    QPointer<CShareToExchangeDialog> dialog;
};

// TEST_F needs a fixture it can construct without arguments, so the variant is a class of its own.
class ShareToExchangeWithoutUpload : public ShareToExchangeDialogTest {
protected:
    ShareToExchangeWithoutUpload() : ShareToExchangeDialogTest(false) {}
};

}  // namespace

TEST_F(ShareToExchangeDialogTest, StartCopiesTheProtocolWithTheCredentialAndOpensTheContributionPage) {
    // The path is given with backslashes on purpose: the log and the uploaded component must both
    // show it with forward slashes.
    ASSERT_NE(open(u"\\Protocols\\Demo\\My Flow"), nullptr);
    EXPECT_TRUE(dialog->isVisible()) << "modeless, shown";
    EXPECT_EQ(log(), "Exchange server: exchange.invalid\nUpload protocol: /Protocols/Demo/My Flow\n"
                     "Press Start to proceed...\n\n");
    EXPECT_FALSE(button(CShareToExchangeDialog::IDOK)->isEnabled());

    QTest::mouseClick(button(CShareToExchangeDialog::IDC_START), Qt::LeftButton);
    // Checked before any waiting: the click itself must disable Start, so a second click cannot
    // begin another copy.
    EXPECT_FALSE(button(CShareToExchangeDialog::IDC_START)->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !dialog->IsUploading(); }));

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].component, "/Protocols/Demo/My Flow");
    EXPECT_EQ(sent[0].targetHost, "exchange.invalid");
    const std::string& target = sent[0].targetPath;
    // The prefix "uploads/" is 8 characters long, so the number starts at index 8. For
    // "uploads/1234/My Flow.qnxml" the next slash is at 12, the first non-digit from 8 is also at
    // 12, and the rest is "/My Flow.qnxml".
    ASSERT_EQ(target.rfind("uploads/", 0), 0u) << target;
    const std::size_t slash = target.find('/', 8);
    ASSERT_NE(slash, std::string::npos) << target;
    // Needed besides the digit check: with "uploads//My Flow.qnxml" both searches give 8 and would
    // agree on an empty number.
    EXPECT_GT(slash, 8u) << "a number between the slashes: " << target;
    EXPECT_EQ(target.find_first_not_of("0123456789", 8), slash) << target;
    EXPECT_EQ(target.substr(slash), "/My Flow.qnxml");
    EXPECT_EQ(sent[0].headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", kCredential}}));

    EXPECT_NE(log().find("Upload completed OK\nOpening web browser to the Nimbrel Protocol Exchange server.\n"
                         "Please sign in and complete your contribution.\n"),
              std::string::npos)
        << log();
    // Searches for the part after "Basic ", so showing it without the scheme would fail too.
    EXPECT_EQ(log().find("dGRywQz2AUW5t4BzelA3"), std::string::npos) << "the credential is never shown";
    // In the page's address only the space of the file name is escaped; the slashes stay as they
    // are.
    const std::string encoded = target.substr(0, slash) + "/My%20Flow.qnxml";
    EXPECT_EQ(desktop.opened,
              std::vector<std::string>{"https://exchange.invalid/exchange/browse#action:share&filename:" + encoded});
    EXPECT_TRUE(button(CShareToExchangeDialog::IDOK)->isEnabled());
    EXPECT_FALSE(button(CShareToExchangeDialog::IDCANCEL)->isEnabled());

    QTest::mouseClick(button(CShareToExchangeDialog::IDOK), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return dialog.isNull(); })) << "the window goes once closed";
}

TEST_F(ShareToExchangeDialogTest, ADialogClosedWhileTheCopyRunsShowsNothingMoreAndOpensNoBrowser) {
    // The delay applies to the upload call alone. It leaves time to close the dialog while the
    // copy runs, and ends well within the 20 s of waitFor.
    services.server.inject(standin::Fault{standin::Fault::Kind::delay, std::string(), 503,
                                          std::chrono::milliseconds(1500), std::string()}
                               .on("UploadComponentToRemoteQNServer"));
    ASSERT_NE(open(u"/Protocols/Demo/My Flow"), nullptr);
    QTest::mouseClick(button(CShareToExchangeDialog::IDC_START), Qt::LeftButton);
    ASSERT_TRUE(dialog->IsUploading());
    // Held apart from the dialog, because the log may be deleted with it after the close. The
    // check below reads it only if it still exists.
    const QPointer<QTextEdit> progress = dialog->GetLog();
    const QString before = progress->toPlainText();
    QTest::mouseClick(button(CShareToExchangeDialog::IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(dialog.isNull() ? false : dialog->isVisible()) << "closed at once";
    EXPECT_EQ(progress.isNull() ? before : progress->toPlainText(), before) << "no line after the close";
    ASSERT_TRUE(waitFor([&] { return dialog.isNull(); })) << "gone once the copy has ended";
    // Closing the dialog does not call the copy back; only its outcome goes unreported.
    EXPECT_EQ(uploads().size(), 1u) << "the copy was made";
    EXPECT_TRUE(desktop.opened.empty()) << "and no browser opened for it";
}

TEST_F(ShareToExchangeWithoutUpload, AServerWithoutTheCopyShowsTheUploadErrorAndItsMessage) {
    ASSERT_NE(open(u"/Protocols/Demo/My Flow"), nullptr);
    QTest::mouseClick(button(CShareToExchangeDialog::IDC_START), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialog->IsUploading(); }));
    const std::string text = log();
    // The comparison stops after "on ", leaving out whatever the message names there.
    const std::size_t error = text.find("Upload error!\nUploadComponentToRemoteQNServer method is not supported on ");
    EXPECT_NE(error, std::string::npos) << text;
    EXPECT_EQ(text.find("Upload completed OK"), std::string::npos) << text;
    EXPECT_TRUE(button(CShareToExchangeDialog::IDCANCEL)->isEnabled()) << "Cancel stays";
    EXPECT_FALSE(button(CShareToExchangeDialog::IDOK)->isEnabled());
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(uploads().empty());
    QTest::mouseClick(button(CShareToExchangeDialog::IDCANCEL), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }));
}

TEST_F(ShareToExchangeDialogTest, NothingOpensWithoutAConnectionOrAPath) {
    // Called directly rather than through open(), which always passes the fixture's connection and
    // so cannot cover the null case.
    EXPECT_EQ(CShareToExchangeDialog::ShareToExchange(services.connection.get(), kestrel::WideString(u""), nullptr),
              nullptr);
    EXPECT_EQ(CShareToExchangeDialog::ShareToExchange(nullptr, kestrel::WideString(u"/P/a"), nullptr), nullptr);
}
