// The explorer pane's Ctrl+C offscreen: the selected item's XML reaches the clipboard with its
// non-ASCII text intact; a folder copies nothing. The item commands that hand the item on: Find
// Usage, Validate Protocol and the publication endpoints' entries.
#include <chrono>
#include <functional>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ShellOpenHelper.h"
#include "connection/tests/ValidationDoubles.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "document/tests/DocumentFixture.h"
#include "document/tests/RecordingTreeSink.h"
#include "explorer/ui/ExplorerPane.h"
#include "explorer/ui/ExplorerPaneMenus.h"
#include "explorer/ui/SearchResultList.h"
#include "explorer/ui/ExplorerSearchCombo.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "dialogs/ui/ImportExportHelper.h"
#include "appframe/Text.h"
#include "frame/ui/MainFrame.h"
#include "Farwire2/LocatorSoap.h"

namespace explorerpanemenustest {
namespace {

bool settle(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ExplorerPaneMenus : public testing::Test {
protected:
    ExplorerPaneMenus() {
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().methods = "1;ListMethods;GetEndpoint";
            services.server.scenario().database.components["Protocols/Demo"].protocol = true;
            services.server.scenario().database.folders.insert("Protocols/Web");
        }
        {
            const RemoteLocatorHolder locator(services.connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        services.connection->SetState(CQNServerConnection::StateLoggedOn);
        services.connection->SetUserName(u"u");
        services.byName[u"Protocols\\Demo"] = [] { return DocumentTest::newProtocol(u"D\u00e9mo \u00fcber", nullptr); };
        CQNServerList::GetInstance().Append(services.connection.get());
        CMainFrame::SetExplorerPaneFactory([this](int index, int id, const kestrel::WideString&, CMainFrame& frame) {
            auto* pane = new CExplorerPane(index, id, frame, lookups,
                                           [] { return static_cast<appframe::ImageList*>(nullptr); }, {});
            explorerpanemenus::Install(*pane);
            return static_cast<iWyvNetCaptionPane*>(pane);
        });
    }
    ~ExplorerPaneMenus() override {
        CMainFrame::SetExplorerPaneFactory(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    DocumentTest::FakeServices services;
    treetest::TableLookups lookups;
};

TEST_F(ExplorerPaneMenus, CtrlCCopiesTheSelectedItemsXmlAndNothingForAFolder) {
    CMainFrame frame;
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = nullptr;
    ASSERT_TRUE(settle([&] {
        demo = pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Demo"), nullptr, CExplorerTreeModel::AnyItem);
        return demo != nullptr;
    }));
    ExplorerTreeNode* web =
        pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Web"), nullptr, CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(web, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    pane.GetTree().SetSelection({web});
    QTest::keyClick(&pane.GetTreeCtrl(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    pane.GetTree().SetSelection({demo});
    QTest::keyClick(&pane.GetTreeCtrl(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("D\u00e9mo \u00fcber"))) << copied.toStdString();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("<?xml"))) << copied.toStdString();
}

// In the flat view Export takes the list's selected row, whatever the tree's caret is.
TEST_F(ExplorerPaneMenus, TheFlatListsExportTakesTheListsRowNotTheTreesCaret) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.components["Protocols/Web/Other"].protocol = true;
    }
    services.byName[u"Protocols\\Web\\Other"] = [] { return DocumentTest::newProtocol(u"Other", nullptr); };
    CMainFrame frame;
    frame.resize(900, 700);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ASSERT_TRUE(settle([&] {
        return pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Demo"), nullptr,
                                           CExplorerTreeModel::AnyItem) != nullptr;
    }));
    ASSERT_TRUE(pane.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QTest::keyClicks(&pane.GetSearchCombo().GetEdit(), QStringLiteral("other"));
    QApplication::processEvents();
    QApplication::processEvents();
    QTest::keyClick(&pane.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    if (!pane.IsFlatView()) {
        pane.GetToggleButton().click();
    }
    ASSERT_TRUE(pane.IsFlatView());
    CSearchResultList& list = pane.GetResultList();
    list.clearSelection();
    int row = 0;
    while (row < list.topLevelItemCount() && list.GetRowItem(row) == nullptr) {
        ++row;
    }
    ASSERT_LT(row, list.topLevelItemCount());
    list.topLevelItem(row)->setSelected(true);

    QStringList asked;
    const CImportExportHelper::FileChooser kept =
        CImportExportHelper::SetFileChooser([&](kestrel::WideString&, kestrel::WideString& name, bool) {
            asked << appframe::toQString(name);
            return false;
        });
    pane.ExecuteCommand(explorerrules::CmdExport);
    CImportExportHelper::SetFileChooser(kept);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Other")});
}

// The item commands that pass the item on to another part of the designer.
class ExplorerItemHandOn : public ExplorerPaneMenus {
protected:
    ExplorerItemHandOn() {
        previousDesktop = CShellOpenHelper::GetInstance().GetDesktopServices();
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
    }
    ~ExplorerItemHandOn() override { CShellOpenHelper::GetInstance().SetDesktopServices(previousDesktop); }

    ExplorerTreeNode* demoOf(CExplorerPane& pane) {
        ExplorerTreeNode* demo = nullptr;
        EXPECT_TRUE(settle([&] {
            demo = pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Demo"), nullptr,
                                               CExplorerTreeModel::AnyItem);
            return demo != nullptr;
        }));
        return demo;
    }

    // The desktop as far as opening addresses goes: what it was handed.
    class RecordingDesktop : public iDesktopServices {
    public:
        bool IsHtmlFileType(const char16_t*) override { return false; }
        int Open(const char16_t* target) override {
            opened.push_back(QString::fromStdU16String(target));
            return 33;
        }
        void ShowError(const kestrel::WideString& message) override { shown.push_back(appframe::toQString(message)); }
        QStringList opened;
        QStringList shown;
    };
    RecordingDesktop desktop;
    iDesktopServices* previousDesktop = nullptr;
};

TEST_F(ExplorerItemHandOn, FindUsageSearchesTheCatalogForTheItemsUsersFromTheTreeAndTheFlatList) {
    CMainFrame frame;
    frame.resize(900, 700);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QStringList searches;
    frame.SetAppCatalogSearch([&](const kestrel::WideString& text) { searches << appframe::toQString(text); });
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = demoOf(pane);
    ASSERT_NE(demo, nullptr);

    EXPECT_EQ(explorerpanemenus::Choose(pane, demo, QStringLiteral("Find Usage")), QStringLiteral("chosen"));
    EXPECT_EQ(searches, QStringList{QStringLiteral("uses:\"Demo\"")});

    // The flat list's row: the same search, offered only for one selected row.
    QTest::keyClicks(&pane.GetSearchCombo().GetEdit(), QStringLiteral("demo"));
    QApplication::processEvents();
    QApplication::processEvents();
    QTest::keyClick(&pane.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    if (!pane.IsFlatView()) {
        pane.GetToggleButton().click();
    }
    ASSERT_TRUE(pane.IsFlatView());
    CSearchResultList& list = pane.GetResultList();
    list.clearSelection();
    EXPECT_EQ(explorerpanemenus::ChooseInList(pane, QStringLiteral("Find Usage")), QStringLiteral("no item"));
    int row = 0;
    while (row < list.topLevelItemCount() && list.GetRowItem(row) == nullptr) {
        ++row;
    }
    ASSERT_LT(row, list.topLevelItemCount());
    list.topLevelItem(row)->setSelected(true);
    EXPECT_EQ(explorerpanemenus::ChooseInList(pane, QStringLiteral("Find Usage")), QStringLiteral("chosen"));
    EXPECT_EQ(searches, (QStringList{QStringLiteral("uses:\"Demo\""), QStringLiteral("uses:\"Demo\"")}));
}

TEST_F(ExplorerItemHandOn, AnEndpointsEntryPublishesTheProtocolAndIdsPastTheLastDoNothing) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.dataObjects["PublicationTargets"] =
            shelltest::arrayList({{"web", {"Web site", "Protocols", "https://pub.test/p?item=$(protocol)", ""}}});
    }
    services.connection->GetPublicationEndpoints().Refresh(services.connection.get());
    ASSERT_EQ(services.connection->GetPublicationEndpoints().GetEndpointTotal(), 1);
    CMainFrame frame;
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = demoOf(pane);
    ASSERT_NE(demo, nullptr);

    EXPECT_EQ(explorerpanemenus::Choose(pane, demo, QStringLiteral("Web site")), QStringLiteral("chosen"));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.front().startsWith(QStringLiteral("https://pub.test/p?item="))) << desktop.opened.front().toStdString();
    EXPECT_TRUE(desktop.opened.front().contains(QStringLiteral("Protocols/Demo"))) << desktop.opened.front().toStdString();

    // Endpoint 1 is not listed, and 315 is past the fifteen the menus offer.
    EXPECT_TRUE(pane.OnTreeCommand(301));
    EXPECT_FALSE(pane.OnTreeCommand(315));
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(ExplorerItemHandOn, ValidateProtocolValidatesTheSelectedItemsLatestVersionOnThePrimaryServer) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.components["Protocols/Demo"].versions[1] = "<latest/>";
    }
    auto environment = std::make_shared<ScriptedValidationEnvironment>();
    environment->rules = {{u"Validate", u"Yes"}};
    environment->server->job.results = {{VLT_ValidationResult, {u"ActionAllowed"}}};
    CProtocolValidator::SetEnvironment(environment);
    CMainFrame frame;
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = demoOf(pane);
    ASSERT_NE(demo, nullptr);
    auto fetches = [&] {
        int count = 0;
        for (const standin::HttpRequest& request : services.server.requests()) {
            count += request.operation == "GetComponentVersion" || request.operation == "GetComponentVersionZipped" ? 1 : 0;
        }
        return count;
    };
    const int before = fetches();

    // Nothing selected validates nothing.
    pane.GetTree().SetSelection({});
    EXPECT_TRUE(pane.OnTreeCommand(33828));
    EXPECT_EQ(fetches(), before);

    pane.GetTree().SetSelection({demo});
    EXPECT_TRUE(pane.OnTreeCommand(33828));
    EXPECT_EQ(fetches(), before + 1);
    EXPECT_NE(environment->server->launchedXml.find(u"<latest/>"), std::u16string::npos);
    CProtocolValidator::SetEnvironment(nullptr);
}

}  // namespace
}  // namespace explorerpanemenustest
