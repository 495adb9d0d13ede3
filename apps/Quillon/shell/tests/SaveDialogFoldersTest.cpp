// The save dialog's new folder on the stand-in: the typed name makes the folder (in the package
// when the box is checked) and the explorer is told the branch; a refused name asks nothing of the
// server and leaves no row.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerList.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "StandIn/StandIn.h"

namespace {

// The explorer's side: one shared folder, the folder rule, and what it was told.
class ExplorerFolders : public savedialog::iDatabaseFolders {
public:
    ExplorerFolders() {
        saved.path = u"Protocols\\Shared\\Counter";
        saved.name = u"Counter";
        CSaveComponentDLG::SetDatabaseFolders(this);
    }
    ~ExplorerFolders() override { CSaveComponentDLG::SetDatabaseFolders(nullptr); }

    ExplorerFolders(const ExplorerFolders&) = delete;
    ExplorerFolders& operator=(const ExplorerFolders&) = delete;

    const ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override {
        return path == saved.path ? &saved : nullptr;
    }
    const ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString&) override { return nullptr; }
    bool GetChildren(int, CQNServerConnection*, const kestrel::WideString&, std::vector<const ComponentDefStruct*>&) override {
        return true;
    }
    bool HasServersTree() override { return serversTree; }
    bool IsFolderNameValid(const kestrel::WideString& name) override {
        return appframe::toQString(name).indexOf(QLatin1Char('.')) < 0;
    }
    const ComponentDefStruct* FolderCreated(CQNServerConnection*, const kestrel::WideString& parent,
                                            const kestrel::WideString& folder) override {
        told.push_back(appframe::toQString(parent).toStdString() + " > " + appframe::toQString(folder).toStdString());
        made.path = folder;
        made.isFolder = true;
        return &made;
    }

    std::vector<std::string> told;
    bool serversTree = false;
    ComponentDefStruct saved;  // the item being saved, known to the explorer
    ComponentDefStruct made;
};

class SaveDialogFolders : public testing::Test {
protected:
    explicit SaveDialogFolders(standin::Scenario served = scenario())
        : previous(qgetenv("XDG_CONFIG_HOME")), had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), server(std::move(served)) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        primary = shelltest::logOnPrimary(server);
    }
    ~SaveDialogFolders() override {
        CQNServerList::GetInstance().Clear();
        if (had) {
            qputenv("XDG_CONFIG_HOME", previous);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    static standin::Scenario scenario() {
        standin::Scenario s = shelltest::designerServer("7.5");
        s.methods += ";CreateFolder;CreatePackageFolder";
        return s;
    }
    // A server whose locator switches an administrator's mode (it confirms the session by name),
    // with two other users.
    static standin::Scenario administeredScenario() {
        standin::Scenario s = shelltest::designerServer("9.0");
        s.users[0].properties.push_back({"SessionID", "S-1"});
        s.users.push_back({"bob", "p", "S-2", {}});
        s.users.push_back({"ann", "p", "S-3", {}});
        return s;
    }
    // The folders the stand-in was asked to make, each "operation path".
    std::vector<std::string> made() {
        std::vector<std::string> asked;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "CreateFolder" || request.operation == "CreatePackageFolder") {
                asked.push_back(request.operation);
            }
        }
        return asked;
    }
    // Presses "New", types the name and Enter (Escape for a null name), as a user names the new row.
    static void nameNewFolder(QDialog& dialog, const QString& name) {
        dialogtest::click(FindDialogItem(&dialog, CSaveComponentDLG::IDC_NEW_FOLDER));
        auto* list = static_cast<QListWidget*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_FOLDER_LIST));
        // The editor of the row being named (a closed one may linger until it is deleted).
        QLineEdit* editor = nullptr;
        for (QLineEdit* each : list->findChildren<QLineEdit*>()) {
            if (each->isVisible()) {
                editor = each;
            }
        }
        ASSERT_NE(editor, nullptr) << "the new row's name is being edited";
        if (name.isNull()) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
            return;
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the typed name on its next pass through the event loop.
        QCoreApplication::processEvents();
    }
    static QStringList rowsOf(QDialog& dialog) {
        auto* list = static_cast<QListWidget*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_FOLDER_LIST));
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) {
            rows << list->item(i)->text();
        }
        return rows;
    }

    QTemporaryDir config;
    QByteArray previous;
    bool had;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
};

SaveDialogConfig folderConfig(unsigned int flags) {
    SaveDialogConfig config;
    config.title = u"Save Protocol";
    config.initialName = u"Protocols\\Shared\\Counter";
    config.flags = flags;
    return config;
}

TEST_F(SaveDialogFolders, ANewFolderIsMadeWithItsFullPathAndTheExplorerIsToldItsBranch) {
    ExplorerFolders explorer;
    appframe::test::MessageBoxAnswers refusal{{QMessageBox::Ok, false}};
    CSaveComponentDLG dialog(primary.get(), folderConfig(9));
    dialogtest::whenModal([&](QDialog& shown) {
        nameNewFolder(shown, QString());
        EXPECT_TRUE(rowsOf(shown).isEmpty()) << "a cancelled name leaves no row";
        nameNewFolder(shown, QStringLiteral("a.b"));
        EXPECT_TRUE(rowsOf(shown).isEmpty()) << "a refused name leaves no row";
        nameNewFolder(shown, QStringLiteral("Drafts"));
        EXPECT_EQ(rowsOf(shown).join(',').toStdString(), "Drafts");
        shown.reject();
    });
    dialog.DoModal();
    ASSERT_EQ(refusal.asked().size(), 1u);
    EXPECT_EQ(refusal.asked()[0].text.toStdString(), "Invalid character found in folder name.");
    EXPECT_EQ(made(), std::vector<std::string>{"CreateFolder"}) << "the refused name asked nothing";
    EXPECT_EQ(explorer.told, std::vector<std::string>{"Protocols\\Shared > Protocols\\Shared\\Drafts"});
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_EQ(server.scenario().database.folders.count("Protocols\\Shared\\Drafts") +
                  server.scenario().database.folders.count("Protocols/Shared/Drafts"),
              1u);
}

TEST_F(SaveDialogFolders, WithThePackageBoxCheckedTheFolderIsMadeInThePackage) {
    ExplorerFolders explorer;
    CSaveComponentDLG::SetPackageSource([](CQNServerConnection*) {
        return std::vector<savedialog::Package>{{kestrel::WideString(u"Lab Tools"), kestrel::WideString(u"acme/lab")}};
    });
    CSaveComponentDLG dialog(primary.get(), folderConfig(9 | 512));
    dialogtest::whenModal([&](QDialog& shown) {
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_PACKAGE_BOX));
        nameNewFolder(shown, QStringLiteral("Parts"));
        shown.reject();
    });
    dialog.DoModal();
    CSaveComponentDLG::SetPackageSource({});
    EXPECT_EQ(made(), std::vector<std::string>{"CreatePackageFolder"});
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_EQ(server.scenario().database.packageFolders,
              (std::map<std::string, std::string>{{"Protocols/Shared/Parts", "acme/lab"}}));
}

class AdministeredSaveDialog : public SaveDialogFolders {
protected:
    AdministeredSaveDialog() : SaveDialogFolders(administeredScenario()) { primary->SetUserName(u"u"); }
};

// A second server logged on beside the primary one, its user "w".
class TwoServersSaveDialog : public SaveDialogFolders {
protected:
    TwoServersSaveDialog() : other(scenario()) {
        primary->SetUserName(u"u");
        second = shelltest::logOnPrimary(other);
        second->SetUserName(u"w");
    }
    static std::string hostOf(CQNServerConnection& server) {
        kestrel::WideString host;
        server.GetServerHostAndPort(host);
        return appframe::toQString(host).toStdString();
    }

    standin::StandIn other;
    kestrel::Ptr<CQNServerConnection> second;
};

// A move lists the logged-on servers with its own chosen; choosing the other one turns it into a
// copy browsed from that server's user folder, and back it is a move in the item's folder again.
// OK hands back the server and the folder chosen.
TEST_F(TwoServersSaveDialog, AMoveToAnotherServerIsACopyIntoTheFolderChosenThere) {
    ExplorerFolders explorer;
    explorer.serversTree = true;
    SaveDialogConfig move = folderConfig(2224);
    move.title = u"Move";
    CSaveComponentDLG dialog(primary.get(), move);
    dialogtest::whenModal([&](QDialog& shown) {
        auto* servers = static_cast<QComboBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_SERVER_LIST));
        ASSERT_TRUE(servers->isVisible());
        ASSERT_EQ(servers->count(), 2);
        EXPECT_EQ(servers->itemText(0).toStdString(), hostOf(*primary));
        EXPECT_EQ(servers->itemText(1).toStdString(), hostOf(*second));
        EXPECT_EQ(servers->currentIndex(), 0);
        QLineEdit* folder = static_cast<QLineEdit*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_FOLDER));
        EXPECT_EQ(folder->text().toStdString(), "Protocols\\Shared");

        QTest::keyClick(servers, Qt::Key_Down);
        EXPECT_EQ(shown.windowTitle().toStdString(), "Copy");
        EXPECT_EQ(folder->text().toStdString(), "w") << "the other server's user folder";
        EXPECT_EQ(static_cast<QComboBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_LOOK_IN))->currentText().toStdString(), "w");
        QTest::keyClick(servers, Qt::Key_Up);
        EXPECT_EQ(shown.windowTitle().toStdString(), "Move");
        EXPECT_EQ(folder->text().toStdString(), "Protocols\\Shared");

        QTest::keyClick(servers, Qt::Key_Down);
        dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(dialog.GetConnection(), second.get());
    EXPECT_EQ(appframe::toQString(dialog.GetPathOnly()).toStdString(), "w");
    EXPECT_EQ(appframe::toQString(dialog.GetHelpTopic()).toStdString(), "user\\prots\\deploy_prots.htm");
}

// With no other server logged on, the move shows no server row.
TEST_F(SaveDialogFolders, WithoutAnotherServerTheMoveShowsNoServerRow) {
    ExplorerFolders explorer;
    explorer.serversTree = true;
    CSaveComponentDLG dialog(primary.get(), folderConfig(2224));
    bool opened = false;
    bool serverRow = true;
    dialogtest::whenModal([&](QDialog& shown) {
        opened = true;
        serverRow = FindDialogItem(&shown, CSaveComponentDLG::IDC_SERVER_LIST)->isVisible();
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(serverRow);
}

// An administrator moving an item is also offered the other users' folders at the top level, after
// the user's own and the shared ones, in the list and in the look-in combo; without administrator
// mode, without the explorer's servers' tree, or choosing a protocol, the three roots alone.
TEST_F(AdministeredSaveDialog, AnAdministratorsMoveOffersTheOtherUsersFoldersAtTheTop) {
    struct Case {
        bool admin;
        bool serversTree;
        unsigned int flags;
        const char* roots;
        const char* why;
    };
    const Case cases[] = {
        {true, true, 2224, "u,Protocols,Components,ann,bob", "an administrator's move"},
        {false, true, 2224, "u,Protocols,Components", "not in administrator mode"},
        {true, false, 2224, "u,Protocols,Components", "no servers' tree"},
        {true, true, 24, "u,Protocols,Components", "choosing a protocol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ExplorerFolders explorer;
        explorer.serversTree = c.serversTree;
        primary->SetAdminMode(c.admin);
        SaveDialogConfig atUsersFolder = folderConfig(c.flags);
        atUsersFolder.initialName = u"";
        CSaveComponentDLG dialog(primary.get(), atUsersFolder);
        std::string rows = "(not opened)";
        QStringList entries;
        dialogtest::whenModal([&](QDialog& shown) {
            dialogtest::click(FindDialogItem(&shown, CSaveComponentDLG::IDC_UP));
            rows = rowsOf(shown).join(',').toStdString();
            auto* lookIn = static_cast<QComboBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_LOOK_IN));
            for (int i = 0; i < lookIn->count(); ++i) {
                entries << lookIn->itemText(i);
            }
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
        EXPECT_EQ(rows, c.roots);
        EXPECT_EQ(entries.join(',').toStdString(), c.roots);
    }
}

}  // namespace
