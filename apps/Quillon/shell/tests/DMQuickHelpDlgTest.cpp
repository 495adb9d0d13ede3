// The design-mode quick help against the stand-in: its page from the server's help address, hidden
// until loaded; the page's "Help" command opening the overview topic; no page without a server.
#include "shell/ui/DMQuickHelpDlg.h"

#include <string>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/ServerDataFixture.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "webview/BrowserProfile.h"

namespace quickhelptest {
namespace {

// The first page of a freshly started application waits for the browser engine's first start,
// which on a loaded machine has taken over ten seconds.
constexpr int kWaitMs = 60000;

class QuickHelp : public testing::Test {
protected:
    QuickHelp() : server(helpServer()) {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().database.dataObjects["HelpConfiguration"] =
                shelltest::textList({{"HelpServerEnabled", "true"}, {"BaseLocation", server.url("/qh")}});
        }
        application.SetBrowserProfile(&profile);
        CQuillonBaseDlg::SetHelpRoute([this](int kind, const kestrel::WideString& topic) {
            topics.push_back(std::to_string(kind) + " " + appframe::toQString(topic).toStdString());
        });
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            shown.push_back(box.text().toStdString());
            box.accept();
        });
    }
    ~QuickHelp() override {
        application.shutDown();
        CQuillonBaseDlg::SetHelpRoute(nullptr);
        appframe::MessageBox::setAnswerer(previous);
        application.SetBrowserProfile(nullptr);
        CQNServerList::GetInstance().Clear();
    }
    static standin::Scenario helpServer() {
        standin::Scenario s = shelltest::designerServer("7.5");
        s.webPages["/qh/help/docs/user/ui/dialogs/design_mode_quick_help.htm"] = {
            200, "text/html", "<html><body><h3>Design Mode</h3><a id='h' href='#' onclick=\"qnExternal.DoLink('HELP')\">More</a>"
                              "</body></html>", {}};
        return s;
    }

    standin::StandIn server;
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
    appframe::MessageBox::Answerer previous;
    std::vector<std::string> topics;
    std::vector<std::string> shown;
};

TEST_F(QuickHelp, ThePageShowsOnceLoadedAndItsHelpCommandOpensTheOverview) {
    const auto primary = shelltest::logOnPrimary(server);
    application.start();
    CDMQuickHelpDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(appframe::toQString(dialog.GetPageUrl()).toStdString(),
              server.url("/qh") + "/help/docs/user/ui/dialogs/design_mode_quick_help.htm");
    EXPECT_FALSE(dialog.GetControl().isVisible()) << "hidden until its page has loaded";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.GetControl().isVisible(); }, kWaitMs));
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        dialog.grab().save(QDir(folder).filePath("quick-help-dialog.png"));
    }
    kestrel::WideString id;
    ASSERT_TRUE(dialog.GetControl().RunJSScript(kestrel::WideString(u"document.getElementById('h').click(); 1"), id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topics.empty(); }, kWaitMs));
    EXPECT_EQ(topics.front(), "2 user\\custom\\design_mode_overview.htm");
    EXPECT_TRUE(shown.empty());
}

TEST_F(QuickHelp, WithoutAServerTheFailureIsReportedAndNoPageShown) {
    CDMQuickHelpDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(shown.empty()) << "the failure is reported";
    EXPECT_TRUE(dialog.GetPageUrl().isEmpty());
    QTest::qWait(200);
    EXPECT_FALSE(dialog.GetControl().isVisible());
}

}  // namespace
}  // namespace quickhelptest
