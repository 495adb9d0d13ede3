// The Network pane over two servers in a real main window. The search-data retrieval when a server
// fails: the folder the stand-in refuses ends the retrieval with the failed database named and the
// server's reason told, and the next search loads the rest. The main menu's server items: "Remove
// Protocol Database" on the pane's selected row, the administrator items by the primary's mode.
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "document/tests/RecordingTreeSink.h"
#include "explorer/model/ExplorerServerServices.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/MainFrame.h"
#include "kestrel/Constants.h"
#include "zqcore/Settings.h"

namespace explorernetworkpanetest {
namespace {

standin::Scenario retrievalScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}, {"IMPERSONATE", "true"}};
    s.methods = "1;ListMethods;GetEndpoint";
    s.database.components["Protocols/Demo"].protocol = true;
    s.database.components["Components/Sorter"].guid = "{S}";
    return s;
}

// Runs in the fixture's member initialisers. It returns a value, so it cannot use ASSERT; a failed
// login is recorded by EXPECT and the connection is handed back all the same.
kestrel::Ptr<CQNServerConnection> loggedOn(standin::StandIn& server) {
    kestrel::Ptr<CQNServerConnection> connection(CQNServerConnection::newInstance());
    connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
    {
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }
    // The login above is the bare locator call, so the state and the user name are set by hand for
    // the window to take the server as logged on.
    connection->SetState(CQNServerConnection::StateLoggedOn);
    connection->SetUserName(u"u");
    return connection;
}

// The main window over two logged-on servers, its Network pane showing both.
class ExplorerNetworkPane : public testing::Test {
protected:
    ExplorerNetworkPane() {
        // Removed here and again in the destructor, so a test neither starts from settings left on
        // disk nor leaves its own to the next one.
        std::filesystem::remove(zqSettings::GetFilePath());
        // The order fixes the rows: the primary comes first and is row 0, the second server is row
        // 1. Both must be in the list before the frame is made and the view updated.
        CQNServerList::GetInstance().Append(primary.get());
        CQNServerList::GetInstance().Append(second.get());
        // The factory captures the fixture and has to be set before the frame is constructed, as
        // the frame makes its panes through it. The destructor takes it away again before the
        // captured members go.
        CMainFrame::SetExplorerPaneFactory([this](int index, int id, const kestrel::WideString&, CMainFrame& owner) {
            return static_cast<iWyvNetCaptionPane*>(new CExplorerPane(
                index, id, owner, lookups, [] { return static_cast<appframe::ImageList*>(nullptr); }, {}));
        });
        frame = std::make_unique<CMainFrame>();
        frame->resize(900, 700);
        frame->show();
        network().UpdateView(-1, false);
        // Message boxes would otherwise wait for a user. The text is noted first, then Yes is
        // clicked where the box has it and Ok where it does not, so a box met here must offer one
        // of the two. A question and a failure thus give two entries.
        answerer = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            shown << box.text();
            QAbstractButton* button = box.button(QMessageBox::Yes);
            (button != nullptr ? button : box.button(QMessageBox::Ok))->click();
        });
    }
    ~ExplorerNetworkPane() override {
        appframe::MessageBox::setAnswerer(answerer);
        // The frame goes while the servers, connections and lookups its panes work with still
        // exist; the factory and the server list are emptied after it.
        frame.reset();
        CMainFrame::SetExplorerPaneFactory(nullptr);
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    CExplorerPane& network() { return *dynamic_cast<CExplorerPane*>(frame->GetExplorerPane(4)); }

    standin::StandIn primaryServer{retrievalScenario()};
    standin::StandIn secondServer{retrievalScenario()};
    kestrel::Ptr<CQNServerConnection> primary = loggedOn(primaryServer);
    kestrel::Ptr<CQNServerConnection> second = loggedOn(secondServer);
    treetest::TableLookups lookups;
    std::unique_ptr<CMainFrame> frame;
    QStringList shown;
    appframe::MessageBox::Answerer answerer;
};

TEST_F(ExplorerNetworkPane, AFolderTheServerRefusesNamesTheDatabaseAndItsReasonAndTheNextSearchLoadsTheRest) {
    CExplorerTreeModel& tree = network().GetTree();
    ASSERT_EQ(tree.GetServerRows().size(), 2u);
    // As the checks of this test show, the value is 2 while the second server's folders are still
    // unread and 0 once everything is loaded.
    ASSERT_EQ(tree.IsSearchable(), 2);
    kestrel::WideString hostAndPort;
    second->GetServerHostAndPort(hostAndPort);
    // Set on the second server alone and for one request, so the primary's data still loads and
    // the retry further down meets no fault.
    secondServer.inject(standin::Fault::serverFault("The folder store is offline").on("GetFolderStateTree"));

    network().StartFind();
    // Two boxes: the question before a search over several servers, answered Yes, and then the
    // failure.
    ASSERT_EQ(shown.size(), 2) << shown.join(QStringLiteral(" | ")).toStdString();
    const QString failure = shown.at(1);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Failed to load protocol database ") + appframe::toQString(hostAndPort) +
                                   QStringLiteral(" because ")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("The folder store is offline"))) << failure.toStdString();
    EXPECT_EQ(tree.IsSearchable(), 2) << "a failed retrieval does not count as complete";
    // The refused folder stays marked as unread, which is what lets the next search fetch it
    // again.
    EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(tree.GetServerRows()[1].protocolsItem));

    // The fault met one request: the next search loads everything without a failure.
    network().StartFind();
    // The count goes from 2 to 3 by the question asked anew; another failure would make it 4.
    EXPECT_EQ(shown.size(), 3) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(tree.IsSearchable(), 0);
    EXPECT_NE(tree.findItemPath(kestrel::WideString(u"Protocols\\Demo"), second.get(), CExplorerTreeModel::ItemsOnly),
              nullptr);
}

TEST_F(ExplorerNetworkPane, TheMainMenusServerItemsActOnThePanesSelectedRowAndThePrimarysMode) {
    std::vector<CQNServerConnection*> removed;
    // The services are one shared object, and this stub refers to a local list. They are put back
    // to their defaults once the removals are checked, before the list goes.
    ExplorerServerServices::Get().removeServer = [&](CQNServerConnection* gone) { removed.push_back(gone); };
    appframe::CommandTable& commands = frame->GetCommands();
    QAction* remove = commands.action(CMainFrame::CmdRemoveServer);
    // The enabled state is worked out when the command is updated, so it is updated before the
    // action is read; otherwise the answer would belong to the previous selection.
    auto removable = [&] {
        commands.update(CMainFrame::CmdRemoveServer);
        return remove->isEnabled();
    };
    auto select = [&](std::size_t row) {
        network().GetTreeCtrl().SelectAndReveal(network().GetTree().GetServerRows().at(row).serverItem);
    };
    ASSERT_EQ(network().GetTree().GetServerRows().size(), 2u);
    EXPECT_FALSE(removable()) << "no row selected";
    select(0);
    EXPECT_FALSE(removable()) << "the primary is never removed";
    remove->trigger();
    EXPECT_TRUE(removed.empty());
    select(1);
    EXPECT_TRUE(removable());
    remove->trigger();
    EXPECT_EQ(removed, std::vector<CQNServerConnection*>{second.get()});
    ExplorerServerServices::Get() = ExplorerServerServices();

    // The Tools menu shows the administrator item the primary's mode allows, none to a user who is
    // no client administrator.
    QMenu* tools = nullptr;
    for (QAction* menu : frame->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&Tools")) {
            tools = menu->menu();
        }
    }
    ASSERT_NE(tools, nullptr);
    // Updates the menu first and marks a disabled entry with " (x)". Comparing with the bare text
    // therefore checks that the entry is visible and enabled in one go.
    auto adminItems = [&] {
        commands.updateMenu(*tools);
        QStringList texts;
        for (QAction* item : tools->actions()) {
            if (item->isVisible() && item->text().contains(QStringLiteral("Administrator"))) {
                texts << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (x)"));
            }
        }
        return texts;
    };
    EXPECT_EQ(adminItems(), QStringList());
    // The server's settings as the log-on reads them: it authenticates its users, and is of the
    // version whose permissions the log-on keeps.
    primary->LoadServerSettings();
    // The role is put straight into the permission set, after the settings are loaded. The
    // assertion below makes sure the connection counts as client administrator before the menu is
    // judged.
    primary->GetPermissionSet().put(kestrel::WideString(VLT_QNClientAdminRole), true);
    ASSERT_TRUE(primary->IsClientAdmin(true));
    EXPECT_EQ(adminItems(), QStringList{QStringLiteral("Enable Administrator Mode")});
}

}  // namespace
}  // namespace explorernetworkpanetest
