// The versions dialog as the user sees it over the stand-in's versions: the table and status line,
// the buttons the selection allows, a private version made and thrown away at Cancel, the
// selection mode's double click, and a comment editor cancelled after Apply.
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "Xylem/EntryPoints.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "document/model/ExplorerItemLookups.h"
#include "editors/ui/TextDlg.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/ui/ExplorerVersionCommands.h"
#include "kestrel/Class.h"
#include "shell/model/QuillonClasses.h"
#include "zqcore/Settings.h"
#include "dialogs/tests/DialogDriver.h"
#include "explorer/ui/VersionDLG.h"
#include "grids/ReportControl.h"
#include "grids/ReportRecord.h"

namespace {

using kestrel::WideString;

// Drives the versions dialog through its own widgets against a local server that holds three
// versions of one component. Each test fills the version manager with Reset, builds the dialog on
// it, queues its steps with a zero timer and then enters DoModal, whose event loop runs those
// steps until one of them closes the dialog. Message boxes do not wait for a person: the fixture's
// answerer records their text and clicks the button held in a shared field, so a test sets that
// field before the step that may ask. Results are then read from the table, the manager, the
// recorded questions and the server's requests.
std::string narrow(const char16_t* text) { return appframe::toQString(text).toStdString(); }

// The stand-in's version information is read and written with the XML library, made by class tag.
[[maybe_unused]] const bool versionsXmlBound = !Xylem::libraryClasses().empty();

// The number goes into the component's version attribute, so the three stored documents differ
// from one another.
std::string filterDocument(int version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
           "<vlt:component name=\"Filter\" version=\"" + std::to_string(version) + "\"/></vlt:data>";
}

// The one user also owns the component, and its newest version is 3, which agrees with the lock
// and working version numbers the fixture writes into its item.
standin::Scenario dialogScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint";
    standin::Component& filter = s.database.components["Components/Filter"];
    filter.owner = "u";
    for (int version = 1; version <= 3; ++version) {
        filter.versions[version] = filterDocument(version);
    }
    return s;
}

class VersionDialog : public ::testing::Test {
protected:
    VersionDialog() : server(dialogScenario()) {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        // The variable has to point at the temporary directory before GetFolder is called on the
        // next line, so that the folder created there is not in the user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        {
            // The holder lives in its own block, so it is released after the login and before a
            // test uses the connection.
            const RemoteLocatorHolder locator(connection.get());
            WideString session;
            WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        // The same name as the item's owner, and the name the status line shows once a private
        // version exists.
        connection->SetUserName(u"u");
        item.name = u"Filter";
        item.path = u"Components\\Filter";
        item.owner = u"u";
        item.connection = connection;
        // Limit, value and working version all equal the newest stored version, and lockedBy stays
        // empty: the item starts without a private version. Making one moves the limit to 4.
        item.lockLimit = 3;
        item.lockValue = 3;
        item.workingVersion = 3;
        // The answerer runs in place of a person for each box. The chosen button must be one the
        // box offers, since QMessageBox::button gives null for a standard button that is not
        // there. The former answerer is kept so that the destructor can put it back.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            asked.push_back(box.text().toStdString());
            box.button(answer)->click();
        });
    }
    ~VersionDialog() override {
        // The installed lambda captures this fixture, so it must be replaced before the fixture is
        // gone.
        appframe::MessageBox::setAnswerer(previous);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // The table's rows as shown: version, status and comments.
    static std::vector<std::string> rows(const VersionDLG& dialog) {
        std::vector<std::string> shown;
        const grids::ReportControl* report = dialog.GetReport();
        for (int i = 0; i < report->recordCount(); ++i) {
            const grids::ReportRecord* record = report->record(i);
            // Column 0 is the version and column 3 its status. An asterisk is added for an italic
            // status, so a private version just made in the dialog reads "4 Private*".
            shown.push_back(record->item(0)->caption().toStdString() + " " + record->item(3)->caption().toStdString() +
                            (record->item(3)->isItalic() ? "*" : ""));
        }
        return shown;
    }
    // The cast is unchecked, so the id must belong to a label.
    static std::string text(const VersionDLG& dialog, int id) {
        return static_cast<QLabel*>(dialog.GetDlgItem(id))->text().toStdString();
    }
    static bool enabled(const VersionDLG& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
    // Rows run from the newest version down, so with three versions row 0 is version 3 and row 2
    // is version 1. Pending events are processed so that the buttons can follow the new focus
    // before a test looks at them.
    static void select(VersionDLG& dialog, int row) {
        dialog.GetReport()->setFocusedRecord(dialog.GetReport()->record(row));
        QApplication::processEvents();
    }
    // Counts over all requests since the server was made, the fixture's login included, so a test
    // names an operation that only its own steps would send.
    std::size_t sent(const std::string& operation) const {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }

    // QTemporaryDir deletes the folder with its content when the fixture is destroyed.
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    // Declared before the connection and the item that shares it. Members are destroyed in reverse
    // order, so the server is still there when those two let go.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    ComponentDefStruct item;
    CComponentVersionMgr versions;
    appframe::MessageBox::Answerer previous;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // Texts of the boxes in the order they were shown; an empty list proves that nothing was
    // asked.
    std::vector<std::string> asked;
};

TEST_F(VersionDialog, AManagerMakesAPrivateVersionAndCancelThrowsItAway) {
    ASSERT_TRUE(versions.Reset(item, true));
    VersionDLG dialog(versions, nullptr, 1, -1, false);
    int result = -1;
    // DoModal does not return until the dialog closes, so the steps are queued first and run
    // inside its loop. The last step has to close the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Versions");
        EXPECT_EQ(text(dialog, VersionDLG::IDC_KIND), "Component:");
        EXPECT_EQ(text(dialog, VersionDLG::IDC_PATH), "Components\\Filter");
        EXPECT_EQ(text(dialog, VersionDLG::IDC_STATUS), "Public component.");
        EXPECT_EQ(rows(dialog), (std::vector<std::string>{"3 Public", "2 Archive", "1 Archive"}));
        EXPECT_FALSE(dialog.GetDlgItem(VersionDLG::IDC_COMPARE)->isVisible()) << "a component is not compared";
        // The newest version is focused: it stays; an older one may go.
        EXPECT_FALSE(enabled(dialog, VersionDLG::IDC_DELETE));
        EXPECT_TRUE(enabled(dialog, VersionDLG::IDC_DELETE_ALL));
        EXPECT_EQ(dialog.GetDlgItem(VersionDLG::IDC_PUBLISH)->toolTip().toStdString(), "Make Private Version");
        select(dialog, 1);
        EXPECT_TRUE(enabled(dialog, VersionDLG::IDC_DELETE));
        EXPECT_FALSE(enabled(dialog, VersionDLG::IDC_PUBLISH)) << "a private version starts at the newest";

        // Back to the newest row, because the button is disabled while an older version is
        // focused.
        select(dialog, 0);
        static_cast<QToolButton*>(dialog.GetDlgItem(VersionDLG::IDC_PUBLISH))->click();
        // The new version takes the next number, 3 + 1 = 4, and goes on top. Version 3 keeps its
        // status text but turns italic along with it.
        EXPECT_EQ(rows(dialog), (std::vector<std::string>{"4 Private*", "3 Public*", "2 Archive", "1 Archive"}));
        EXPECT_EQ(text(dialog, VersionDLG::IDC_STATUS),
                  "Private versions are owned by user u. Only user u or an administrator can modify it.");
        EXPECT_TRUE(dialog.GetDlgItem(VersionDLG::IDC_STATUS)->font().italic());
        // The picture is saved only when the variable names a folder; an ordinary run writes none.
        if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
            dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/dialog-VersionDLG.png"));
        }
        // Set before the click, because the question opens and is answered while click is still
        // running.
        answer = QMessageBox::No;
        static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->click();
    });
    result = dialog.DoModal();
    EXPECT_EQ(result, CQuillonBaseDlg::IDCANCEL);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "You have unsaved changes to this protocol. Would you like to save them?");
    // After No the manager's item is back at limit 3 with no lock holder, and no version
    // information was sent: the private version existed only in the dialog's unsaved state.
    EXPECT_EQ(versions.Item().lockLimit, 3);
    EXPECT_TRUE(versions.Item().lockedBy.isEmpty());
    EXPECT_EQ(sent("SetComponentVersionsInfo"), 0u);
}

TEST_F(VersionDialog, YesToTheUnsavedQuestionCommits) {
    ASSERT_TRUE(versions.Reset(item, true));
    VersionDLG dialog(versions, nullptr, 1, -1, false);
    QTimer::singleShot(0, &dialog, [&] {
        // Row 2 is version 1, the oldest, which may be deleted; the newest may not.
        select(dialog, 2);
        static_cast<QToolButton*>(dialog.GetDlgItem(VersionDLG::IDC_DELETE))->click();
        EXPECT_EQ(rows(dialog), (std::vector<std::string>{"3 Public*", "2 Archive"}));
        answer = QMessageBox::Yes;
        static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->click();
    });
    // Cancel was clicked, yet the result is IDOK, because Yes to the question saves the changes
    // and ends the dialog as OK would.
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(sent("UnRegisterComponent"), 1u);
    // The server handles requests while the tests run, so its scenario is touched only under its
    // state lock.
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_EQ(server.scenario().database.components["Components/Filter"].versions.count(1), 0u);
}

TEST_F(VersionDialog, TheSelectionModeAnswersTheDoubleClickedVersion) {
    ASSERT_TRUE(versions.Reset(item, true));
    // The last argument turns on the selection mode, and the 3 names a version other than the one
    // clicked below, so the answer 2 can only come from the click.
    VersionDLG dialog(versions, nullptr, 0, 3, true);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_FALSE(dialog.GetDlgItem(VersionDLG::IDC_OPEN)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(VersionDLG::IDC_STATUS)->isVisible());
        EXPECT_EQ(text(dialog, VersionDLG::IDC_HINT),
                  "Click a version to select it, then click OK button to continue configuring the subprotocol "
                  "comparison.");
        QTreeView* view = dialog.GetReport()->view();
        // Row 1 is version 2, as the newest comes first.
        const QModelIndex second = view->model()->index(1, 0);
        const QRect cell = view->visualRect(second);
        // Item views receive mouse events on their viewport, so the clicks go there and not to the
        // view itself. The position is taken from the view, which keeps it right for other fonts
        // and row heights.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(dialog.GetSelectedVersion(), 2);
    EXPECT_TRUE(asked.empty());
}

TEST_F(VersionDialog, ACommentAppliedAndThenCancelledLeavesTheRecordsText) {
    {
        // The stored information of version 2 is emptied before Reset, so the comment set below is
        // the only one in play.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Components/Filter"].info[2] = "";
    }
    ASSERT_TRUE(versions.Reset(item, true));
    versions.SetComment(2, WideString(u"first words"));
    // Here the fourth argument is a version to start on: the comment button below works on version
    // 2 with no row selected first.
    VersionDLG dialog(versions, nullptr, 1, 2, false);
    std::string duringEdit;
    QTimer::singleShot(0, &dialog, [&] {
        // Clicking the comment button opens a second modal dialog and does not return until that
        // closes. The inner steps must therefore be queued before the click, and they run in the
        // editor's loop.
        QTimer::singleShot(0, &dialog, [&] {
            auto* editor = qobject_cast<CTextDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            AppliedText applied;
            applied.text = u"second\nthoughts";
            // Calling the notify function directly does what Apply would do, and leaves the editor
            // open.
            editor->GetNotify()(applied);
            // Read while the editor is still open: row 1 is version 2 and column 4 holds the
            // comments.
            duringEdit = dialog.GetReport()->record(1)->item(4)->caption().toStdString();
            editor->OnCancel();
        });
        static_cast<QToolButton*>(dialog.GetDlgItem(VersionDLG::IDC_EDIT_COMMENT))->click();
        // The table shows a comment on one line, so the line break in the applied text appears as
        // a space.
        EXPECT_EQ(duringEdit, "second thoughts");
        // Cancel takes back even what was already applied, and the cell returns to the text the
        // editor started from.
        EXPECT_EQ(dialog.GetReport()->record(1)->item(4)->caption().toStdString(), "first words");
        answer = QMessageBox::No;
        static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->click();
    });
    dialog.DoModal();
    WideString comment;
    // The manager is asked as well, since a cell could look right while the stored comment had
    // kept the applied text.
    ASSERT_TRUE(versions.GetComment(2, comment));
    EXPECT_EQ(narrow(comment.c_str()), "first words");
}

// Fixed answers that let the tree run without real lookups: one icon index for all names, no
// protocol nodes, and the author's name shown unchanged.
class SameIcons : public iExplorerItemLookups {
public:
    std::int32_t GetIconIndex(const char16_t*) override { return 5; }
    bool IsProtocolNodeName(const char16_t*) override { return false; }
    void GetDisplayAuthor(const char16_t* author, WideString& display) override { display = author; }
};

// The base class can be used without overrides, so the tree gets its default behaviour for
// whatever it asks of its host.
class NoTreePrograms : public iExplorerTreeHost {};

TEST_F(VersionDialog, TheCommentCellsButtonTakesTheLineAndOpensTheFullText) {
    ASSERT_TRUE(versions.Reset(item, true));
    VersionDLG dialog(versions, nullptr, 1, -1, false);
    std::string editing;
    QTimer::singleShot(0, &dialog, [&] {
        grids::ReportRecord* second = dialog.GetReport()->record(1);
        dialog.GetReport()->editItem(second, 4);
        // The cell's line edit is looked up as a child of the view, so the pending events that may
        // still create it are processed first.
        QApplication::processEvents();
        auto* line = dialog.GetReport()->view()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->setText(QStringLiteral("typed here"));
        QToolButton* expand = nullptr;
        for (QToolButton* button : dialog.GetReport()->view()->findChildren<QToolButton*>()) {
            // The view can hold several tool buttons. The one with three dots is kept, and the
            // pointer stays null when there is none, which the assertion below catches.
            expand = button->text() == QStringLiteral("...") ? button : expand;
        }
        ASSERT_NE(expand, nullptr);
        // Queued before the click for the same reason as in the test above: the full editor is
        // modal.
        QTimer::singleShot(0, &dialog, [&] {
            auto* editor = qobject_cast<CTextDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editing = editor->windowTitle().toStdString() + " | " + narrow(editor->GetText().c_str());
            editor->OnCancel();
        });
        expand->click();
        answer = QMessageBox::No;
        static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->click();
    });
    dialog.DoModal();
    // The editor was cancelled, but its starting text already was the typed line, so the cell's
    // text had been taken over before it opened.
    EXPECT_EQ(editing, "Comments on Components\\Filter, version 2: | typed here");
    ASSERT_EQ(asked.size(), 1u) << "the typed line is a change";
}

TEST_F(VersionDialog, AVersionThatIsNoProtocolIsNotComparedAndTheDialogStaysOpen) {
    // The item claims to be a protocol, which makes the compare button available, while the stored
    // versions are ordinary components. The refusal must therefore come from the comparison
    // itself.
    item.isProtocol = true;
    ASSERT_TRUE(versions.Reset(item, true));
    VersionDLG::Actions actions;
    actions.compare = [this](int newer, int older) {
        return CExplorerVersionCommands::CompareVersions(versions, newer, older, nullptr);
    };
    VersionDLG dialog(versions, nullptr, 1, -1, false, actions);
    bool stillOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTreeView* view = dialog.GetReport()->view();
        // Select adds to the selection and does not replace it, so after both calls rows 0 and 2,
        // versions 3 and 1, are chosen together. Rows widens each index to its full row.
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(view->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QApplication::processEvents();
        ASSERT_TRUE(enabled(dialog, VersionDLG::IDC_COMPARE));
        // The refusal is a plain message closed with Ok. The answer goes back to No afterwards for
        // a question that Cancel may raise.
        answer = QMessageBox::Ok;
        static_cast<QToolButton*>(dialog.GetDlgItem(VersionDLG::IDC_COMPARE))->click();
        stillOpen = dialog.isVisible();
        answer = QMessageBox::No;
        static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->click();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_TRUE(stillOpen);
    // Only the first text is compared, so a later question at Cancel does not disturb the check.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], "Protocol comparison can only be used for protocols and for subprotocol components. version 3 "
                        "of 'Components\\Filter' is a regular component.");
}

TEST_F(VersionDialog, TheTreesCommandsLockAnItemAndShowItsVersions) {
    // The fixture logs in through the locator and sets only the user name on the connection, so
    // the logged-on state is set here by hand.
    connection->SetState(CQNServerConnection::StateLoggedOn);
    NoTreePrograms treeHost;
    SameIcons lookups;
    CExplorerTreeModel tree(CExplorerTreeModel::ComponentsTab, WideString(u"Components"), treeHost, lookups);
    tree.SetServer(connection.get());
    // The tree is filled before the item is looked up in it; the node found is then the one the
    // commands work on through the selection.
    tree.UpdateView(-1);
    ExplorerTreeNode* filter =
        tree.findItemPath(WideString(u"Components\\Filter"), connection.get(), CExplorerTreeModel::ItemsOnly);
    ASSERT_NE(filter, nullptr);
    std::vector<int> posted;
    CExplorerVersionCommands::Hooks hooks;
    hooks.post = [&](const ExplorerEvent& event) { posted.push_back(event.code); };
    CExplorerVersionCommands commands(tree, nullptr, hooks);

    tree.SetSelection({filter});
    ASSERT_TRUE(commands.OnCommand(ExplorerMenuIds::MakePrivateVersion));
    // One above the newest stored version: 3 becomes 4, and the lock holder is the connection's
    // user.
    EXPECT_EQ(filter->record->lockLimit, 4);
    EXPECT_EQ(narrow(filter->record->lockedBy.c_str()), "u");
    EXPECT_EQ(posted, std::vector<int>{ExplorerEvent::VersionChanged});

    std::vector<std::string> shown;
    // The command creates the dialog itself, so there is no pointer to it beforehand: the step is
    // queued without a context object and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<VersionDLG*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = rows(*dialog);
        static_cast<QPushButton*>(dialog->GetDlgItem(VersionDLG::IDC_VERSIONS_OK))->click();
    });
    ASSERT_TRUE(commands.OnCommand(ExplorerMenuIds::ShowVersions));
    // No asterisk after 4 or 3 here: the private version was made before this dialog opened, so it
    // is not an unsaved change in it.
    EXPECT_EQ(shown, (std::vector<std::string>{"4 Private", "3 Public", "2 Archive", "1 Archive"}));
    EXPECT_FALSE(commands.OnCommand(32801)) << "not a version command";
}

// The buttons' tips stay half a minute and wrap at 500 pixels; OK, Cancel and Help have none.
TEST_F(VersionDialog, TheButtonsTipsStayHalfAMinuteAndWrapAtFiveHundredPixels) {
    ASSERT_TRUE(versions.Reset(item, true));
    VersionDLG dialog(versions, nullptr, 1, -1, false);
    QTimer::singleShot(0, &dialog, [&] {
        const struct {
            int id;
            const char* tip;
        } cases[] = {
            {VersionDLG::IDC_OPEN, "Open"},
            {VersionDLG::IDC_DELETE, "Delete"},
            {VersionDLG::IDC_DELETE_ALL, "Delete All But Most Recent"},
            {VersionDLG::IDC_EDIT_COMMENT, "Edit Comment"},
            {VersionDLG::IDC_PUBLISH, "Make Private Version"},
            {VersionDLG::IDC_REVERT, "Discard Private Versions"},
            {VersionDLG::IDC_VERSIONS_OK, ""},
            {CQuillonBaseDlg::IDCANCEL, ""},
            {CQuillonBaseDlg::IDHELP, ""},
        };
        for (const auto& each : cases) {
            // Hovering is done for buttons without a tip too, because their display time is
            // checked as well; only the width is limited to those with text.
            const dialogtest::ShownTip tip = dialogtest::hoverTip(dialog.GetDlgItem(each.id));
            EXPECT_EQ(tip.text.toStdString(), each.tip) << each.id;
            EXPECT_EQ(tip.shownMs, 30000) << each.id;
            if (!tip.text.isEmpty()) {
                EXPECT_EQ(tip.maximumWidth, 500) << each.id;
            }
        }
        // The last tip would otherwise still have most of its half minute to run while the dialog
        // closes.
        QToolTip::hideText();
        static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->click();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Hovering changes nothing, so Cancel closes the dialog without a question.
    EXPECT_TRUE(asked.empty());
}

}  // namespace
