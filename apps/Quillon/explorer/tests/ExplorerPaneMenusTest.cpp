// The explorer pane offscreen: Ctrl+C puts the selected item's XML on the clipboard with its
// non-ASCII text intact (a folder copies nothing); the flat list's Export takes the list's row, and
// another user's owner-access item is not exported; the flat list's rename moves the item on the
// server and tells the panes, except on a load-balanced server, which is told and edits nothing;
// the item commands that hand the item on: Find Usage, Validate Protocol and the publication
// endpoints' entries.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ShellOpenHelper.h"
#include "connection/tests/ValidationDoubles.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/model/WyvNetUtils.h"
#include "dialogs/ui/InformationMessageUi.h"
#include "document/model/ExplorerEvent.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "document/tests/DocumentFixture.h"
#include "document/tests/RecordingTreeSink.h"
#include "explorer/ui/ExplorerPane.h"
#include "appframe/CommandTable.h"
#include "explorer/ui/ExplorerPaneMenus.h"
#include "explorer/ui/SearchResultList.h"
#include "explorer/ui/ExplorerSearchCombo.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "nodes/ui/ImportExportHelper.h"
#include "appframe/Text.h"
#include "frame/ui/MainFrame.h"
#include "Farwire2/LocatorSoap.h"

namespace explorerpanemenustest {
namespace {

// Keeps the UI thread's events running while it waits, since what the workers read reaches the
// panes through that thread. A condition that holds already returns at once; after 30 seconds the
// answer is false, so callers wrap the call in EXPECT or ASSERT. The condition is evaluated many
// times and must bear that.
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

// Prepares the server, the connection and the pane factory, but no window: each test makes its own
// CMainFrame as a local. The panes are thus built over the finished state, and the window is gone
// before the destructor empties the server list.
class ExplorerPaneMenus : public testing::Test {
protected:
    // Optionally on a load-balanced server.
    explicit ExplorerPaneMenus(bool loadBalanced = false) {
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().methods = "1;ListMethods;GetEndpoint";
            services.server.scenario().database.components["Protocols/Demo"].protocol = true;
            services.server.scenario().database.folders.insert("Protocols/Web");
            if (loadBalanced) {
                // This has to be in the scenario before Initialize() and LoadServerSettings()
                // below, which is how the connection comes to report itself as load-balanced.
                services.server.scenario().settings.push_back({"LoadBalancedConfig", "true"});
            }
        }
        if (loadBalanced) {
            // The connection reads the settings when it is initialised.
            services.connection->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
        }
        {
            // The locator holder lives for the login alone and ends with these braces, before the
            // connection is marked as logged on.
            const RemoteLocatorHolder locator(services.connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        if (loadBalanced) {
            services.connection->LoadServerSettings();
        }
        services.connection->SetState(CQNServerConnection::StateLoggedOn);
        services.connection->SetUserName(u"u");
        // The document made for the item has a name with two non-ASCII letters, which the
        // clipboard test looks for unchanged in the copied XML.
        services.byName[u"Protocols\\Demo"] = [] { return DocumentTest::newProtocol(u"D\u00e9mo \u00fcber", nullptr); };
        CQNServerList::GetInstance().Append(services.connection.get());
        // The lambda captures the fixture for its lookups, so the destructor withdraws the factory
        // before those members are destroyed. Install() runs on the pane before the window
        // receives it.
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

    // The main window shown with its first explorer pane in the flat view over a search for
    // "other", whose hit "Protocols\Web\Other" is the one selected row; its row index in row.
    // With a caret, the tree's caret is on that item before the search.
    CExplorerPane& flatListOfOther(CMainFrame& frame, int& row, const char16_t* caret = nullptr) {
        {
            // The caller's frame exists already, so the item is added while its panes may be
            // reading. That is why the tree is polled for the item below instead of being expected
            // to hold it at once.
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().database.components["Protocols/Web/Other"].protocol = true;
            services.server.scenario().database.components["Protocols/Web/Other"].guid = "{O}";
            services.server.scenario().database.components["Protocols/Web/Other"].versions[1] = "<p/>";
        }
        services.byName[u"Protocols\\Web\\Other"] = [] { return DocumentTest::newProtocol(u"Other", nullptr); };
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        // Key presses and focus need an active window; without this wait the typed search could go
        // nowhere.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
        EXPECT_TRUE(settle([&] {
            return pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Web\\Other"), nullptr,
                                               CExplorerTreeModel::AnyItem) != nullptr;
        }));
        if (caret != nullptr) {
            EXPECT_TRUE(pane.LocateItem(kestrel::WideString(caret)));
        }
        QTest::keyClicks(&pane.GetSearchCombo().GetEdit(), QStringLiteral("other"));
        // The search runs from the event loop and not inside the key press, so events are
        // processed twice before the hits are used.
        QApplication::processEvents();
        QApplication::processEvents();
        // Escape closes the list of hits under the box but keeps the text, so the flat view has a
        // search to show.
        QTest::keyClick(&pane.GetSearchCombo().GetEdit(), Qt::Key_Escape);
        // The button toggles. Clicking it when the pane is in the flat view already would lead
        // back to the tree.
        if (!pane.IsFlatView()) {
            pane.GetToggleButton().click();
        }
        EXPECT_TRUE(pane.IsFlatView());
        CSearchResultList& list = pane.GetResultList();
        // A row selected by the pane itself would make two selected rows, and the commands under
        // test depend on exactly one.
        list.clearSelection();
        row = 0;
        // Rows without an item give null and are passed over. If nothing matches, row ends equal
        // to the row count, which is why the callers assert that it is below the count before
        // using it.
        while (row < list.topLevelItemCount() &&
               (list.GetRowItem(row) == nullptr || list.GetRowItem(row)->name != kestrel::WideString(u"Other"))) {
            ++row;
        }
        EXPECT_LT(row, list.topLevelItemCount()) << "the hit is listed";
        if (row < list.topLevelItemCount()) {
            list.topLevelItem(row)->setSelected(true);
            // The row is made the current one as well as the selected one, as the label editor and
            // the keys start from the current row.
            list.setCurrentItem(list.topLevelItem(row));
        }
        return pane;
    }

    // The requests of one operation the stand-in has answered, their bodies in order.
    std::vector<std::string> bodiesOf(const char* operation) const {
        std::vector<std::string> bodies;
        for (const standin::HttpRequest& request : services.server.requests()) {
            if (request.operation == operation) {
                bodies.push_back(request.body);
            }
        }
        return bodies;
    }

    DocumentTest::FakeServices services;
    treetest::TableLookups lookups;
};

TEST_F(ExplorerPaneMenus, CtrlCCopiesTheSelectedItemsXmlAndNothingForAFolder) {
    CMainFrame frame;
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = nullptr;
    // The condition also stores the node it found, so demo is set when the wait succeeds and stays
    // null when it runs out of time.
    ASSERT_TRUE(settle([&] {
        demo = pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Demo"), nullptr, CExplorerTreeModel::AnyItem);
        return demo != nullptr;
    }));
    ExplorerTreeNode* web =
        pane.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Web"), nullptr, CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(web, nullptr);
    // A known text is put on the clipboard first. Copying a folder must leave it there, which
    // tells "copies nothing" apart from "empties the clipboard".
    QApplication::clipboard()->setText(QStringLiteral("before"));

    pane.GetTree().SetSelection({web});
    QTest::keyClick(&pane.GetTreeCtrl(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    pane.GetTree().SetSelection({demo});
    QTest::keyClick(&pane.GetTreeCtrl(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    // The name is compared as Unicode text: a detour through a narrow code page would change the
    // two accented letters and fail here.
    EXPECT_TRUE(copied.contains(QStringLiteral("D\u00e9mo \u00fcber"))) << copied.toStdString();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("<?xml"))) << copied.toStdString();
}

// In the flat view Export takes the list's selected row, whatever the tree's caret is.
TEST_F(ExplorerPaneMenus, TheFlatListsExportTakesTheListsRowNotTheTreesCaret) {
    CMainFrame frame;
    int row = 0;
    // The tree's caret is put on "Demo" while the list's selected row is "Other", so the name
    // offered by the export shows which of the two was taken.
    CExplorerPane& pane = flatListOfOther(frame, row, u"Protocols\\Demo");
    ASSERT_LT(row, pane.GetResultList().topLevelItemCount());

    QStringList asked;
    // The chooser notes the suggested name and answers false, as a cancelled dialog would, so the
    // export stops there and writes no file. It refers to a local list and is replaced by the kept
    // one right after the command.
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
        // The desktop services are shared by the whole process, so the earlier ones are kept. The
        // destructor restores them before the recorder, a member of this fixture, is destroyed.
        previousDesktop = CShellOpenHelper::GetInstance().GetDesktopServices();
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
    }
    ~ExplorerItemHandOn() override { CShellOpenHelper::GetInstance().SetDesktopServices(previousDesktop); }

    // Returns null when the item does not appear in time. The callers assert on the result,
    // because EXPECT in here records the failure but does not end the test.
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
    // Catches the search text where the main window would pass it to the application catalog; the
    // list keeps growing through the test.
    frame.SetAppCatalogSearch([&](const kestrel::WideString& text) { searches << appframe::toQString(text); });
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = demoOf(pane);
    ASSERT_NE(demo, nullptr);

    EXPECT_EQ(explorerpanemenus::Choose(pane, demo, QStringLiteral("Find Usage")), QStringLiteral("chosen"));
    // The item's name is set in quotes behind "uses:", so "Demo" is searched as uses:"Demo".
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
    // With the selection cleared there is no row to act on, and the choice reports that instead of
    // searching.
    EXPECT_EQ(explorerpanemenus::ChooseInList(pane, QStringLiteral("Find Usage")), QStringLiteral("no item"));
    int row = 0;
    // The first row that carries an item is taken; rows without one give null.
    while (row < list.topLevelItemCount() && list.GetRowItem(row) == nullptr) {
        ++row;
    }
    ASSERT_LT(row, list.topLevelItemCount());
    list.topLevelItem(row)->setSelected(true);
    EXPECT_EQ(explorerpanemenus::ChooseInList(pane, QStringLiteral("Find Usage")), QStringLiteral("chosen"));
    // The list holds both searches, so two equal entries mean that the tree and the flat list each
    // sent the same text once.
    EXPECT_EQ(searches, (QStringList{QStringLiteral("uses:\"Demo\""), QStringLiteral("uses:\"Demo\"")}));
}

TEST_F(ExplorerItemHandOn, AnEndpointsEntryPublishesTheProtocolAndIdsPastTheLastDoNothing) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.dataObjects["PublicationTargets"] =
            shelltest::arrayList({{"web", {"Web site", "Protocols", "https://pub.test/p?item=$(protocol)", ""}}});
    }
    // The endpoints are read from the server here, after the data object was stored and before the
    // window and its menus are made.
    services.connection->GetPublicationEndpoints().Refresh(services.connection.get());
    ASSERT_EQ(services.connection->GetPublicationEndpoints().GetEndpointTotal(), 1);
    CMainFrame frame;
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = demoOf(pane);
    ASSERT_NE(demo, nullptr);

    EXPECT_EQ(explorerpanemenus::Choose(pane, demo, QStringLiteral("Web site")), QStringLiteral("chosen"));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.front().startsWith(QStringLiteral("https://pub.test/p?item="))) << desktop.opened.front().toStdString();
    // The placeholder in the endpoint's address has given way to the item's path, written with "/"
    // and not with the tree's "\".
    EXPECT_TRUE(desktop.opened.front().contains(QStringLiteral("Protocols/Demo"))) << desktop.opened.front().toStdString();

    // Endpoint 1 is not listed, and 315 is past the fifteen the menus offer.
    EXPECT_TRUE(pane.GetMenuCommands().execute(301));
    EXPECT_FALSE(pane.GetMenuCommands().execute(315));
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(ExplorerItemHandOn, ValidateProtocolValidatesTheSelectedItemsLatestVersionOnThePrimaryServer) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.components["Protocols/Demo"].versions[1] = "<latest/>";
    }
    // Stands in for the validation: the rule switches it on and the scripted job reports that the
    // action is allowed. It is installed for the whole process and taken out at the end of the
    // test.
    auto environment = std::make_shared<ScriptedValidationEnvironment>();
    environment->rules = {{u"Validate", u"Yes"}};
    environment->server->job.results = {{VLT_ValidationResult, {u"ActionAllowed"}}};
    CProtocolValidator::SetEnvironment(environment);
    CMainFrame frame;
    auto& pane = *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(1));
    ExplorerTreeNode* demo = demoOf(pane);
    ASSERT_NE(demo, nullptr);
    // Counts a version fetched plain or zipped alike, so the test does not depend on which of the
    // two requests is sent.
    auto fetches = [&] {
        int count = 0;
        for (const standin::HttpRequest& request : services.server.requests()) {
            count += request.operation == "GetComponentVersion" || request.operation == "GetComponentVersionZipped" ? 1 : 0;
        }
        return count;
    };
    // The counts run from the start of the server, so the checks compare with this value and not
    // with zero.
    const int before = fetches();

    // Nothing selected validates nothing.
    pane.GetTree().SetSelection({});
    // The command is handled even with no selection; what shows that nothing happened is the
    // unchanged number of fetches.
    EXPECT_TRUE(pane.GetMenuCommands().execute(33828));
    EXPECT_EQ(fetches(), before);

    pane.GetTree().SetSelection({demo});
    EXPECT_TRUE(pane.GetMenuCommands().execute(33828));
    EXPECT_EQ(fetches(), before + 1);
    // The launched XML holds the body stored as version 1 on the server, so the validation used
    // the fetched version and not the document the fixture makes for this item.
    EXPECT_NE(environment->server->launchedXml.find(u"<latest/>"), std::u16string::npos);
    CProtocolValidator::SetEnvironment(nullptr);
}

// Export of one row whose item is owner-access-only: only its owner gets the export dialog; for
// another user nothing is asked, loaded or said.
TEST_F(ExplorerPaneMenus, AnotherUsersOwnerAccessItemIsNotExportedFromTheList) {
    CMainFrame frame;
    int row = 0;
    CExplorerPane& pane = flatListOfOther(frame, row);
    CSearchResultList& list = pane.GetResultList();
    ASSERT_LT(row, list.topLevelItemCount());
    // The server lists the item as owner-access-only (the stand-in's listing has no such flag).
    ComponentDefStruct* record = list.GetRowItem(row);
    // The flag and, below, the owner are written into the record the list itself holds, so the
    // command sees them without another read. The same record serves all three cases.
    record->ownerAccessOnly = true;
    const struct {
        const char16_t* owner;
        QStringList asked;
    } cases[] = {
        {u"someone", {}},
        {u"SomeOne Else", {}},
        {u"U", {QStringLiteral("Other")}},  // the log-on user, ASCII case ignored
    };
    for (const auto& c : cases) {
        record->owner = kestrel::WideString(c.owner);
        // Loading can go by either of two requests, so both are added up, before and after.
        const std::size_t loadsBefore = bodiesOf("GetComponent").size() + bodiesOf("GetComponentVersion").size();
        QStringList asked;
        const CImportExportHelper::FileChooser kept =
            CImportExportHelper::SetFileChooser([&](kestrel::WideString&, kestrel::WideString& name, bool) {
                asked << appframe::toQString(name);
                return false;
            });
        {
            // No answers are supplied, and the check below wants no question either. The braces
            // end this recorder before the next case sets up its own.
            appframe::test::MessageBoxAnswers none{std::initializer_list<appframe::MessageBoxAnswer>{}};
            pane.ExecuteCommand(explorerrules::CmdExport);
            EXPECT_TRUE(none.asked().empty()) << appframe::toQString(kestrel::WideString(c.owner)).toStdString();
        }
        CImportExportHelper::SetFileChooser(kept);
        EXPECT_EQ(asked, c.asked) << appframe::toQString(kestrel::WideString(c.owner)).toStdString();
        // Loads are compared just for the refused cases; for the owner's own item the test makes
        // no statement about them.
        if (c.asked.isEmpty()) {
            EXPECT_EQ(bodiesOf("GetComponent").size() + bodiesOf("GetComponentVersion").size(), loadsBefore)
                << "nothing is loaded for another user's item";
        }
    }
}

// The panes' hand-out of explorer events, as the main window's other panes receive them.
struct EventRecorder : iExplorerEventObserver {
    // Keeps a copy of each event, so the fields can be checked after the sender's call has
    // returned.
    void OnChangeEvent(const ExplorerEvent& event) override { events.push_back(event); }
    std::vector<ExplorerEvent> events;
};

// Rename (the command and F2) opens the row's editor; the typed name goes to the server as a move
// and, once the editor has closed, the panes hear of the rename.
TEST_F(ExplorerPaneMenus, RenamingAListRowMovesTheItemAndTellsThePanes) {
    CMainFrame frame;
    int row = 0;
    CExplorerPane& pane = flatListOfOther(frame, row);
    CSearchResultList& list = pane.GetResultList();
    ASSERT_LT(row, list.topLevelItemCount());
    EventRecorder recorder;
    // The recorder is declared after the frame and so is destroyed before it; it has to be
    // unregistered while both still exist.
    frame.GetExplorerEventHandler().RegisterObserver(&recorder);

    // F2 opens the editor as the command does; Escape leaves the row as it was.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_TRUE(list.IsEditingLabel()) << "F2";
    auto* editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(list.IsEditingLabel());
    // Leaving with Escape must not count as a rename, so no move has been sent up to here.
    EXPECT_TRUE(bodiesOf("MoveComponent").empty());

    pane.ExecuteCommand(explorerrules::CmdRename);
    ASSERT_TRUE(list.IsEditingLabel()) << "the command";
    editor = nullptr;
    // The editor closed by Escape may still be a child of the viewport, so the visible one is
    // looked for instead of taking the first found.
    for (QLineEdit* open : list.viewport()->findChildren<QLineEdit*>()) {
        if (open->isVisible()) {
            editor = open;
        }
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Other"));
    // The whole name is selected first, so the typed letter replaces "Other" and the new name is
    // "b", not "Otherb".
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The event comes after the editor has closed, not during the key press, so it is waited for.
    ASSERT_TRUE(settle([&] { return !recorder.events.empty(); })) << "the panes are told";
    frame.GetExplorerEventHandler().UnregisterObserver(&recorder);

    const std::vector<std::string> moves = bodiesOf("MoveComponent");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NE(moves[0].find("Protocols\\Web\\Other"), std::string::npos) << moves[0];
    EXPECT_NE(moves[0].find("Protocols\\Web\\b"), std::string::npos) << moves[0];
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const auto& components = services.server.scenario().database.components;
        // The moved item may be stored under a key with "/" or with "\". Both spellings are added
        // up: 0 for the old path and 1 for the new.
        EXPECT_EQ(components.count("Protocols/Web/Other") + components.count("Protocols\\Web\\Other"), 0u);
        EXPECT_EQ(components.count("Protocols/Web/b") + components.count("Protocols\\Web\\b"), 1u);
    }
    // One rename gives one event, even though the editor was opened twice.
    ASSERT_EQ(recorder.events.size(), 1u);
    const ExplorerEvent& event = recorder.events[0];
    // The number is checked next to the name, so a renumbering of the enumeration would be noticed
    // here.
    EXPECT_EQ(event.code, 7);
    EXPECT_EQ(event.code, ExplorerEvent::Renamed);
    EXPECT_EQ(event.senderPane, &pane);
    EXPECT_EQ(event.senderKind, ExplorerEvent::FromPaneList);
    EXPECT_EQ(event.server.get(), services.connection.get());
}

// On a load-balanced server the database is read-only: Rename and F2 tell the user so, open no
// editor and send nothing.
class ExplorerPaneMenusOnALoadBalancer : public ExplorerPaneMenus {
protected:
    ExplorerPaneMenusOnALoadBalancer() : ExplorerPaneMenus(true) {}
};

TEST_F(ExplorerPaneMenusOnALoadBalancer, RenameInTheListIsRefusedWithAMessage) {
    // Without this the rest would test a plain server, where a rename is carried out.
    ASSERT_TRUE(services.connection->IsInLoadBalancer());
    CInformationMessageUi informationUi;
    // The message object is a local handed to static state, so the pointer is cleared again
    // further down before the object goes out of scope.
    CWyvNetUtils::SetMessageUi(&informationUi);
    CMainFrame frame;
    int row = 0;
    CExplorerPane& pane = flatListOfOther(frame, row);
    CSearchResultList& list = pane.GetResultList();
    ASSERT_LT(row, list.topLevelItemCount());
    kestrel::WideString hostAndPort;
    services.connection->GetServerHostAndPort(hostAndPort);
    const std::string told = "Action \"Rename\" is blocked on load-balanced server - " +
                             appframe::toQString(hostAndPort).toStdString() +
                             ". The protocol database on this server is read-only.";
    const std::function<void()> ways[] = {
        [&] { pane.ExecuteCommand(explorerrules::CmdRename); },
        [&] {
            list.setFocus();
            QTest::keyClick(&list, Qt::Key_F2);
        },
    };
    // Each way gets its own recorder, so "one message" is checked for the command and for F2
    // separately. The answer clicks Ok.
    for (const auto& rename : ways) {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        rename();
        QApplication::processEvents();
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), told);
        EXPECT_FALSE(list.IsEditingLabel());
    }
    CWyvNetUtils::SetMessageUi(nullptr);
    EXPECT_TRUE(bodiesOf("MoveComponent").empty());
    // The row must still show the old name, as nothing was edited or sent.
    EXPECT_EQ(list.GetRowItem(row)->name, kestrel::WideString(u"Other"));
}

}  // namespace
}  // namespace explorerpanemenustest
