// Tests of the main window's server panes, offscreen: what an update pass of the status bar puts into each pane
// for the primary connection, requests from elsewhere and failures leaving the panes alone, the login menu,
// and messages that go again.
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ui/PaneHost.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "frame/ui/MainFrame.h"
#include "shell/model/QuillonClasses.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "kestrel/Class.h"
#include "zqcore/Settings.h"

namespace {

class MainFrameStatusPanes : public testing::Test {
protected:
    MainFrameStatusPanes() {
        std::filesystem::remove(zqSettings::GetFilePath());
        QuillonClasses::Bind();
        CQNServerList::GetInstance().Clear();
    }
    ~MainFrameStatusPanes() override {
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    static void addPrimary() {
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        kestrel::Ptr<CQNServerConnection> connection(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->SetUserName(u"alice");
        connection->SetConfiguredEndpoint(u"https://127.0.0.1:8123/veltrane/locator");
        connection->SetServerVersion(u"20.1.0.2208");
        CQNServerList::GetInstance().Append(connection.get());
    }
    static std::string text(xxHotStatusBar& bar, int index) { return bar.GetPaneText(index).toStdString(); }
};

TEST_F(MainFrameStatusPanes, UpdatePassFillsTheFourPanesOfThePrimaryServer) {
    addPrimary();
    CMainFrame frame(QSize(1280, 1024), true);
    xxHotStatusBar* bar = frame.GetHotStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 5);
    bar->OnUpdateCmdUI();
    EXPECT_EQ(text(*bar, 1), " alice ");
    EXPECT_EQ(text(*bar, 2), " 127.0.0.1:8123 ");
    EXPECT_EQ(text(*bar, 4), "20.1.0");
    EXPECT_NE(bar->GetPaneIconId(3), 0u);
    EXPECT_EQ(bar->GetPaneWidth(3), 16);
    EXPECT_NE(bar->GetPaneTooltip(4).toStdString().find("Version: 20.1.0\nServer OS: Unknown"), std::string::npos);
    EXPECT_NE(bar->GetPaneTooltip(1).toStdString().find("The authentication is OFF."), std::string::npos);
}

TEST_F(MainFrameStatusPanes, RequestsFromElsewhereAndFailuresLeaveThePanes) {
    CMainFrame frame(QSize(1280, 1024), true);
    xxHotStatusBar* bar = frame.GetHotStatusBar();
    bar->SetPaneText(2, QStringLiteral("before"));
    bar->OnUpdateCmdUI();  // no server: the update fails and changes nothing
    EXPECT_EQ(text(*bar, 2), "before");

    addPrimary();
    QAction action;
    appframe::CommandUpdate plain(61457, action);
    frame.OnUpdateStatusPanes(plain);  // not the status bar's request
    EXPECT_EQ(text(*bar, 2), "before");
    bar->OnUpdateCmdUI();
    EXPECT_EQ(text(*bar, 2), " 127.0.0.1:8123 ");
}

TEST_F(MainFrameStatusPanes, NoLoginMenuWithoutAuthenticationAndTheServerMenuDefaultsToChangeServer) {
    addPrimary();
    CMainFrame frame(QSize(1280, 1024), true);
    EXPECT_EQ(frame.BuildUserNameMenu(), nullptr);
    std::unique_ptr<QMenu> menu = frame.BuildServerNameMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->defaultAction(), nullptr);
    EXPECT_EQ(menu->defaultAction()->text().toStdString(), "Change Active Server...");
}

TEST_F(MainFrameStatusPanes, TheServerMenuEndsWithTheServerFileBrowser) {
    addPrimary();
    CMainFrame frame(QSize(1280, 1024), true);
    std::unique_ptr<QMenu> menu = frame.BuildServerNameMenu();
    ASSERT_NE(menu, nullptr);
    const QAction* last = menu->actions().last();
    EXPECT_EQ(last->text().toStdString(), "Server File Browser...");
    appframe::CommandId id = 0;
    ASSERT_TRUE(frame.GetCommands().commandOf(last, id));
    EXPECT_EQ(id, 33702u);
}

}  // namespace

namespace {

TEST_F(MainFrameStatusPanes, AMessageGoesAtTheNextKeyOrClickOrAfterAFewSeconds) {
    CMainFrame frame(QSize(1280, 1024), true);
    QLineEdit field(&frame);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    xxHotStatusBar* bar = frame.GetHotStatusBar();
    ASSERT_NE(bar, nullptr);
    iPaneHost& panes = iPaneHost::Get();

    // What an export says stays while nothing else happens; a Shift alone is no action.
    panes.SetStatusText(0, u"Successfully exported /home/u/Open Orders.qnxml");
    QCoreApplication::processEvents();
    QTest::keyClick(&field, Qt::Key_Shift);
    EXPECT_EQ(text(*bar, 0), "Successfully exported /home/u/Open Orders.qnxml");
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(text(*bar, 0), "") << "the next key ends it";

    panes.SetStatusText(0, u"Protocol XML exported to clipboard");
    QCoreApplication::processEvents();
    QTest::mouseClick(&field, Qt::LeftButton);
    EXPECT_EQ(text(*bar, 0), "") << "so does the next click";

    panes.SetStatusText(0, u"Protocol XML exported to clipboard");
    QCoreApplication::processEvents();
    EXPECT_EQ(text(*bar, 0), "Protocol XML exported to clipboard");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(*bar, 0).empty(); }, xxHotStatusBar::MessageMs + 2000))
        << "and a few seconds without either";
    panes.SetStatusText(1, u" bob ");
    EXPECT_EQ(text(*bar, 1), " bob ") << "the other panes hold state, no messages";
}

}  // namespace
