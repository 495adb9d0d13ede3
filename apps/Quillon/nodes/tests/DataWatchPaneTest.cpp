// The Auto Watch pane of the designer's main window, offscreen with the stand-in's record-view
// page: its first message, a message through the loaded page, and a reload after a change of
// session.
#include <chrono>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest.h>

#include "browser/ui/DataHtmlView.h"
#include "browser/ui/DataWatchPane.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/PageScript.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/ServerList.h"
#include "shell/ui/WyvNetApp.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/DockingPanes.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

constexpr int kWatchPageWaitMs = 15000;

class AutoWatchPane : public testing::Test {
protected:
    AutoWatchPane() : server(shelltest::designerServer("7.5")) {
        primary = shelltest::logOnPrimary(server);
        application.SetBrowserProfile(&profile);
        application.start();
        application.GetMainFrame()->show();
    }
    ~AutoWatchPane() override {
        application.shutDown();
        application.SetBrowserProfile(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    CAutoWatchPane* pane() {
        return dynamic_cast<CAutoWatchPane*>(application.GetMainFrame()->GetWyvNetPane(WyvNetPanes::AutoWatch, 0));
    }
    std::string evaluate(const QString& script) {
        return shelltest::evaluatePage(*pane()->GetView()->GetClient()->GetBrowser(), script, kWatchPageWaitMs);
    }
    bool messageIs(const char* kind, const char* text) {
        return QTest::qWaitFor(
            [&] {
                return evaluate("document.getElementById('message') ? document.getElementById('message').className + '|' + "
                                "document.getElementById('message').textContent : ''") == std::string(kind) + "|" + text;
            },
            kWatchPageWaitMs);
    }
    std::size_t recordViewRequests() {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.path == "/checkpt/recview.htm" ? 1 : 0;
        }
        return count;
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

TEST_F(AutoWatchPane, TheServerPageShowsTheStateMessagesAndLoadsAgainAfterAChangeOfSession) {
    ASSERT_NE(pane(), nullptr);
    application.GetMainFrame()->GetDocking().activatePane(WyvNetPanes::AutoWatch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->GetView() != nullptr && pane()->GetView()->GetClient() != nullptr; },
                                kWatchPageWaitMs))
        << "the page is made when the pane shows";
    ASSERT_TRUE(messageIs("msg_info", "To view the data content, click a component with a checkpoint or a data cache."));
    const std::size_t loads = recordViewRequests();
    EXPECT_GE(loads, 1U);

    pane()->Clear(3, kestrel::WideString());  // through the loaded page's function
    ASSERT_TRUE(messageIs("msg_info", "No data content in this checkpoint."));
    EXPECT_EQ(recordViewRequests(), loads) << "no new page for a message";
    pane()->GetView()->Clear(4, kestrel::WideString());
    ASSERT_TRUE(messageIs("msg_error", "This checkpoint cannot be located on the server. To create the checkpoint, re-run the protocol."));

    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        application.GetMainFrame()->grab().save(QDir(folder).filePath("auto-watch-pane.png"));
    }

    application.GetMainFrame()->PreNotifyPanes(3);  // the Auto Watch page is stale for messages too
    pane()->Clear(9, kestrel::WideString());
    ASSERT_TRUE(messageIs("msg_info", "To view the data content, click a component with a checkpoint or a data cache."));
    EXPECT_EQ(recordViewRequests(), loads + 1) << "the server page was loaded again";
}

// The server's page answers slowly: until it has completed it has none of its functions, so the
// view does not count it as loaded, and a message asked meanwhile loads no second page.
TEST_F(AutoWatchPane, ThePageCountsAsLoadedOnlyOnceTheServersPageHasCompleted) {
    server.inject(standin::Fault::delayed(std::chrono::milliseconds(2000)).on("/checkpt/recview.htm"));
    application.GetMainFrame()->GetDocking().activatePane(WyvNetPanes::AutoWatch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->GetView() != nullptr && pane()->GetView()->GetClient() != nullptr; },
                                kWatchPageWaitMs));
    CDataHtmlView* view = pane()->GetView();
    EXPECT_FALSE(view->IsPageLoaded()) << "the page is asked for, not there";
    view->Clear(3, kestrel::WideString());
    EXPECT_FALSE(view->IsPageLoaded());

    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsPageLoaded(); }, kWatchPageWaitMs));
    EXPECT_EQ(recordViewRequests(), 1U) << "the message waited for the page instead of loading another";
    ASSERT_TRUE(messageIs("msg_info", "To view the data content, click a component with a checkpoint or a data cache."));
    view->Clear(3, kestrel::WideString());
    ASSERT_TRUE(messageIs("msg_info", "No data content in this checkpoint."));
    EXPECT_EQ(recordViewRequests(), 1U);
}

}  // namespace
