// The server file dialog and its purposes as real widgets, offscreen, over the stand-in and a
// temporary folder: where it opens, what Enter does with the name field, the side bar of a
// server-only dialog, and what sources, destinations and uploads hand back.
#include "serverfiles/ui/SFDVariants.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "appframeTestSupport/MessageBoxAnswers.h"
#include "dialogs/tests/DialogDriver.h"
#include "serverfiles/model/SFDText.h"
#include "serverfiles/tests/SFDServerFixture.h"
#include "serverfiles/ui/SFDEntryPoints.h"
#include "serverfiles/ui/SFDFileBrowser.h"
#include "serverfiles/ui/SFDQtText.h"

namespace {

using sfdtest::n8;
using sfdtest::SFDServer;

// Reads column 0 of the top-level rows in the order the list holds them, so comparing the result
// checks the sorting as well as the content: "sub" then "a.txt" means the folder stands ahead of
// the file.
std::vector<std::string> shownNames(const CSFDFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        names.push_back(list.topLevelItem(i)->text(0).toStdString());
    }
    return names;
}

// Converts each text through n8 so that gtest can compare and print the paths as plain strings.
// Order and duplicates are kept, which lets the tests check the order of the results too.
std::vector<std::string> narrowed(const std::vector<sfd::Text>& texts) {
    std::vector<std::string> out;
    for (const sfd::Text& text : texts) {
        out.push_back(n8(text));
    }
    return out;
}

// Adds typing into the name field and reading the folder label to the server fixture. The tests
// take the connection, the server's files and the temporary local files from the base class and
// drive the dialogs without starting their modal loop, except where SFD::GetSources runs one
// itself.
class SFDDialogUi : public SFDServer {
protected:
    // Types into the name field and presses Enter there, as the user does.
    static void enter(CSFDDialog& dialog, const QString& text) {
        // setText replaces whatever an earlier step or a click left in the field, so each call
        // starts from exactly the given text; an empty string therefore means Enter on an empty
        // field.
        dialog.NameField()->setText(text);
        QTest::keyClick(dialog.NameField(), Qt::Key_Return);
    }
    static std::string where(const CSFDDialog& dialog) {
        // The cast is unchecked and holds only as long as the item with the id IDC_WHERE is a
        // QLabel.
        return static_cast<QLabel*>(FindDialogItem(&dialog, CSFDDialog::IDC_WHERE))->text().toStdString();
    }
};

TEST_F(SFDDialogUi, TheSourceChooserOpensOnTheFilesFolderAndEnterFiltersEntersAndReports) {
    // The path given names a file, so the dialog has to open on the folder that holds it:
    // "/srv/data/a.txt" leads to "/srv/data".
    CSourceSFD dialog(connection.get(), u"/srv/data/a.txt", false, nullptr, {});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Sources");
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), "/srv/data");
    // The expected label asks a second adapter on the same connection for the root name, so the
    // test does not depend on how the server calls its root.
    EXPECT_EQ(where(dialog), "Files on " + n8(CSFDAdapter(connection.get()).GetServerRootName()) + ":");
    EXPECT_GE(dialog.width(), CSFDDialog::MinimumWidth);
    EXPECT_GE(dialog.minimumWidth(), CSFDDialog::MinimumWidth);
    EXPECT_GE(dialog.minimumHeight(), CSFDDialog::MinimumHeight);
    // The places of the side bar read whole, each on at most two lines.
    for (int i = 0; i < CSFDDialog::kSideButtons; ++i) {
        const QToolButton* place = dialog.SideButton(i);
        // A size hint larger than the button would mean that the label is cut off, so width and
        // height are both held against the real size. At most one line break in the text gives the
        // two lines.
        EXPECT_LE(place->sizeHint().width(), place->width()) << place->accessibleName().toStdString();
        EXPECT_LE(place->sizeHint().height(), place->height()) << place->accessibleName().toStdString();
        EXPECT_LE(place->text().count(QLatin1Char('\n')), 1);
    }
    EXPECT_EQ(dialog.SideButton(4)->accessibleName().toStdString(), "Network Neighborhood");

    // A pattern is taken as a filter and not as a name. The folder "sub" does not match "*.txt"
    // and still stays in the list, because the filter applies to files only.
    enter(dialog, QStringLiteral("*.txt"));
    EXPECT_EQ(n8(dialog.Filter()), "*.txt");
    EXPECT_EQ(shownNames(*dialog.FileList()), (std::vector<std::string>{"sub", "a.txt"}));
    // Enter on an empty field clears the filter and leaves the dialog open; it is not taken as a
    // choice.
    enter(dialog, QString());
    EXPECT_EQ(n8(dialog.Filter()), "");
    {
        // The answer has to be in place before Enter is pressed, because the message box comes up
        // and is answered inside that call.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        enter(dialog, QStringLiteral("none.txt"));
        // ASSERT rather than EXPECT, since the next line reads asked()[0], which must not be
        // touched when no box came up.
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to find none.txt");
    }
    // A folder's name enters the folder instead of choosing it, so the dialog has to be still
    // visible afterwards. The next name typed is looked up in "/srv/data/sub".
    enter(dialog, QStringLiteral("sub"));
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), "/srv/data/sub");
    EXPECT_TRUE(dialog.isVisible());

    enter(dialog, QStringLiteral("b.txt"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    // The result is written relative to "/srv/data" and not to the folder on show: "b.txt" typed
    // while in "/srv/data/sub" comes back as "sub/b.txt".
    EXPECT_EQ(narrowed(dialog.Results()), (std::vector<std::string>{"sub/b.txt"}));
}

TEST_F(SFDDialogUi, AFilterConfirmedWithEnterIsTheChoice) {
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    enter(dialog, QStringLiteral("*.txt"));
    EXPECT_TRUE(dialog.isVisible());
    // The first Enter made "*.txt" the filter; the second finds the same pattern already set and
    // accepts it. The result is the pattern itself, not the files it matches.
    enter(dialog, QStringLiteral("*.txt"));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(narrowed(dialog.Results()), (std::vector<std::string>{"*.txt"}));
}

TEST_F(SFDDialogUi, AFolderAndAFileDoubleClickedTogetherDoNothing) {
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    dialog.FileList()->selectAll();
    std::vector<CSFDListItem> both;
    dialog.FileList()->GetSelectedItems(both);
    // The two rows are the folder "sub" and the file "a.txt", which is just the mixture the dialog
    // refuses.
    ASSERT_EQ(both.size(), 2u);
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    // The handler is called directly with both items, so the test does not hang on what a real
    // double click would do to the selection first.
    dialog.OnFileListDblClick(both);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Doing nothing. Select either one directory or only files.");
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), "/srv/data");
    EXPECT_TRUE(dialog.isVisible());
}

// Select follows the name field and the list's selection, as the user types and clicks: a typed
// name or one file enables it, a folder alone does not, nor a folder with a file; in the folder
// chooser a folder is the choice, and with the selection taken away the folder shown is.
TEST_F(SFDDialogUi, SelectFollowsTheNameAndTheSelection) {
    // Each step acts on the state the one before it left, so the order of the tables below
    // matters. A failure prints the step as its number, counted from Opened as 0; step 4 is
    // ClickFolder.
    enum Step { Opened, Type, Erase, ClickFile, ClickFolder, AddFile, Unselect };
    const auto drive = [](CSFDDialog& dialog, Step step) {
        CSFDFileList& list = *dialog.FileList();
        // Gives the middle of a row in viewport coordinates, which is why the clicks below go to
        // list.viewport() and not to the list. For a missing row it records a failure and returns
        // a null point, which QTest takes as the middle of the widget, so the steps after it may
        // fail as well.
        const auto rowOf = [&](const char* name) {
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                if (list.topLevelItem(i)->text(0) == QString::fromUtf8(name)) {
                    return list.visualItemRect(list.topLevelItem(i)).center();
                }
            }
            ADD_FAILURE() << "no row " << name;
            return QPoint();
        };
        switch (step) {
            case Opened: break;
            case Type: QTest::keyClicks(dialog.NameField(), QStringLiteral("x")); break;
            case Erase: QTest::keyClick(dialog.NameField(), Qt::Key_Backspace); break;
            case ClickFile: QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowOf("a.txt")); break;
            case ClickFolder: QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowOf("sub")); break;
            // With Control held the file joins the folder that ClickFolder selected, instead of
            // replacing it.
            case AddFile: QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowOf("a.txt")); break;
            // Control and Space toggle the current row. After ClickFolder that is the selected
            // folder, so nothing stays selected.
            case Unselect: QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier); break;
        }
        // Joins the name field and the state of Select in one string, so that a single comparison
        // covers both: "a.txt|select" is a name with Select enabled, "sub|" a name with Select
        // disabled.
        return dialog.NameField()->text().toStdString() + "|" +
               dialogtest::enabledOf({{"select", FindDialogItem(&dialog, CSFDDialog::IDC_SELECT)}});
    };
    struct Row {
        Step step;
        const char* seen;  // the name field, then "select" when Select is enabled
    };
    // Clicking the folder after the file puts "sub" in the name field and disables Select; adding
    // the file to it empties the field, since the mixture has no name to offer.
    const Row sources[] = {
        {Opened, "|"}, {Type, "x|select"}, {Erase, "|"}, {ClickFile, "a.txt|select"}, {ClickFolder, "sub|"},
        {AddFile, "|"},
    };
    CSourceSFD source(connection.get(), u"/srv/data", false, nullptr, {});
    source.show();
    for (const Row& row : sources) {
        EXPECT_EQ(drive(source, row.step), row.seen) << "a source, step " << row.step;
    }
    // The folder chooser opens on the folder above the one given, nothing selected.
    const Row folders[] = {{Opened, "|"}, {ClickFolder, "/srv/data/sub|select"}, {Unselect, "/srv/data|select"}};
    CDirectorySFD folder(connection.get(), u"/srv/data/sub", false, {});
    folder.show();
    for (const Row& row : folders) {
        EXPECT_EQ(drive(folder, row.step), row.seen) << "a folder, step " << row.step;
    }
}

// F2 renames in place; Backspace goes up a level, except while a name is edited, where it edits it.
TEST_F(SFDDialogUi, BackspaceGoesUpUnlessANameIsBeingEdited) {
    // local() returns the full path of what it names, so the two calls below give the paths that
    // the list's current folder is compared with.
    local("top/sub/b.txt", "b");
    const sfd::Text top = local("top");
    const sfd::Text sub = local("top/sub");
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    dialog.LoadPath(sub, true);
    // front() needs a match, so the rows of the folder must be in the list as soon as LoadPath
    // returns; no events are processed in between.
    QTreeWidgetItem* row = dialog.FileList()->findItems(QStringLiteral("b.txt"), Qt::MatchExactly).front();
    dialog.FileList()->setCurrentItem(row);
    QTest::keyClick(dialog.FileList(), Qt::Key_F2);
    // An item view makes its editor a child of the viewport, so the rename field is looked for
    // there.
    auto* editor = dialog.FileList()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Puts the cursor at the end and drops any selection. With the whole name selected, Backspace
    // would empty the field instead of turning "b.txt" into "b.tx".
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text().toStdString(), "b.tx");
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), n8(sub));
    // Escape gives up the edit, so the file keeps its name. The view deletes its editor later, and
    // sending the pending deletions makes sure it is gone before Backspace goes to the list.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::keyClick(dialog.FileList(), Qt::Key_Backspace);
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), n8(top));
}

// The view chosen is the one the next dialog opens with.
TEST_F(SFDDialogUi, TheViewIsRememberedForTheNextDialog) {
    {
        // This dialog is destroyed at the end of the block, so the view can reach the next one
        // only through what was remembered.
        CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
        dialog.show();
        EXPECT_TRUE(dialog.FileList()->isColumnHidden(1));
        for (QAction* action : dialog.ToolBar()->actions()) {
            // The tool bar's actions carry their command number as data. This one switches to view
            // 1, in which column 1 is shown.
            if (action->data().toInt() == 32771) {
                action->trigger();
            }
        }
        EXPECT_EQ(dialog.ViewMode(), 1);
    }
    // The second dialog is of another class, which shows that the view is shared among the
    // purposes and not kept for each.
    CDirectorySFD next(connection.get(), u"/srv/data", false, {});
    next.show();
    EXPECT_EQ(next.ViewMode(), 1);
    EXPECT_FALSE(next.FileList()->isColumnHidden(1));
}

TEST_F(SFDDialogUi, AServerOnlyDialogOffersNoLocalPlaces) {
    CDirectorySFD dialog(connection.get(), u"/srv/data/sub", false, {});
    dialog.show();
    EXPECT_EQ(dialog.SideButton(0)->isEnabled(), true);
    // Place 0 is the server and stays usable; the loop starts at 1 because the places after it are
    // local.
    for (int i = 1; i < CSFDDialog::kSideButtons; ++i) {
        EXPECT_FALSE(dialog.SideButton(i)->isEnabled()) << i;
        EXPECT_EQ(dialog.SideButton(i)->toolTip().toStdString(), "This location is not accessible on the server") << i;
    }
    // The button is disabled, so the click must change nothing and the list stays on "/srv/data",
    // the folder above the one given.
    QTest::mouseClick(dialog.SideButton(3), Qt::LeftButton);
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), "/srv/data");
    QTest::mouseClick(dialog.SideButton(0), Qt::LeftButton);
    // The server's place leads to the welcome page and not to a folder, and its button stays
    // pressed to show where the list is.
    EXPECT_TRUE(dialog.FileList()->IsWelcomePageShown());
    EXPECT_TRUE(dialog.SideButton(0)->isChecked());
}

TEST_F(SFDDialogUi, CutAndCopyNeedTheServersMoveAndCopy) {
    // The list of methods names no call that moves or copies, so Ctrl+C has to end in a message
    // and not in a pending copy.
    change([](standin::Scenario& s) { s.methods = "1;ListMethods;GetEndpoint;GetFolderContents;DoesFileExist;GetFileInfo"; });
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    dialog.FileList()->selectAll();
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    QTest::keyClick(dialog.FileList(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "This server version does not support cut/copy/paste");
}

// Selects through the item and not with a click, after clearing the rest, so exactly the rows with
// this name are selected. The row must exist, because front() on an empty result is undefined.
void selectOnly(CSFDFileList& list, const char* name) {
    list.clearSelection();
    list.findItems(QString::fromUtf8(name), Qt::MatchExactly).front()->setSelected(true);
}

// Runs a tool bar command by its number, as a click on the button would. A number that no action
// carries is passed over silently, so the caller has to check the effect. An action without data
// reads as 0, which is therefore no usable command.
void runCommand(CSFDDialog& dialog, int command) {
    for (QAction* action : dialog.ToolBar()->actions()) {
        if (action->data().toInt() == command) {
            action->trigger();
        }
    }
}

TEST_F(SFDDialogUi, APasteIntoTheItemsOwnFolderMakesACopyAndACutMovesAcrossOnce) {
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    selectOnly(*dialog.FileList(), "a.txt");
    QTest::keyClick(dialog.FileList(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(dialog.FileList(), Qt::Key_V, Qt::ControlModifier);
    // The copy cannot keep its name next to the original, so it gets ".copy" added: "a.txt"
    // becomes "a.txt.copy" with the same content "abc".
    EXPECT_EQ(files().at("/srv/data/a.txt.copy"), "abc");
    EXPECT_FALSE(dialog.FileList()->findItems(QStringLiteral("a.txt.copy"), Qt::MatchExactly).isEmpty());

    selectOnly(*dialog.FileList(), "a.txt.copy");
    QTest::keyClick(dialog.FileList(), Qt::Key_X, Qt::ControlModifier);
    const sfd::Text here = local("here");
    // The cut is pending while the list moves from the server to a local folder; it has to outlive
    // the change of folder for the paste to find it.
    dialog.LoadPath(here, true);
    dialog.FileList()->clearSelection();
    QTest::keyClick(dialog.FileList(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::exists(n8(here) + "/a.txt.copy"));
    // A cut moves the file: the copy is now in the local folder and the server no longer has it.
    EXPECT_EQ(files().count("/srv/data/a.txt.copy"), 0u);

    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    // The cut was used up by the first paste, so a second one reports an error instead of moving
    // again.
    QTest::keyClick(dialog.FileList(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(answers.asked().size(), 1u);
    // rfind with position 0 tests only whether the text starts this way. What follows the bracket
    // is left open and printed on failure.
    EXPECT_EQ(answers.asked()[0].text.toStdString().rfind("Error: Unable to paste item(s) (", 0), 0u)
        << answers.asked()[0].text.toStdString();
}

TEST_F(SFDDialogUi, ANewFolderTakesTheFirstFreeNameAndOpensItsLabel) {
    const sfd::Text here = local("made");
    // The plain name and the numbers 1 and 2 are taken, so the next try, "New Folder3", is the
    // first free one.
    for (const char* taken : {"made/New Folder", "made/New Folder1", "made/New Folder2"}) {
        local(taken);
    }
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    dialog.LoadPath(here, true);
    runCommand(dialog, 32767);
    EXPECT_TRUE(std::filesystem::is_directory(n8(here) + "/New Folder3"));
    // The new row opens for renaming at once, with no event loop in between, and its editor
    // already holds the name that was given on disk.
    auto* editor = dialog.FileList()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "New Folder3");
}

TEST_F(SFDDialogUi, DeleteAsksFirstAndOnlyYesDeletes) {
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    selectOnly(*dialog.FileList(), "a.txt");
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::No, false}});
        QTest::keyClick(dialog.FileList(), Qt::Key_Delete);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Are you sure you want to delete this item?");
    }
    // The server's own files are asked, not the list, so a row left standing over a deleted file
    // would not pass.
    EXPECT_EQ(files().count("/srv/data/a.txt"), 1u);
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes, false}});
        QTest::keyClick(dialog.FileList(), Qt::Key_Delete);
    }
    EXPECT_EQ(files().count("/srv/data/a.txt"), 0u);
    // The row has to disappear along with the file; the test does not load the folder again.
    EXPECT_EQ(shownNames(*dialog.FileList()), std::vector<std::string>{"sub"});

    const sfd::Text here = local("gone");
    local("gone/x.txt", "x");
    local("gone/y.txt", "y");
    dialog.LoadPath(here, true);
    dialog.FileList()->selectAll();
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes, false}});
        // The tool bar's command asks the same way as the Delete key. With two items there is
        // still one question, worded for several.
        runCommand(dialog, 32766);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Are you sure you want to delete these items");
    }
    EXPECT_FALSE(std::filesystem::exists(n8(here) + "/x.txt"));
    EXPECT_EQ(shownNames(*dialog.FileList()), std::vector<std::string>{});
}

// The menu of a server file; Open asks before it downloads, and a file fetched to be opened is
// the user's alone and not executable.
TEST_F(SFDDialogUi, OpeningAServerFileAsksFirstAndFetchesAPrivateCopy) {
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    selectOnly(*dialog.FileList(), "a.txt");
    std::vector<CSFDListItem> selection;
    dialog.FileList()->GetSelectedItems(selection);
    // The menu is built but not shown, so its entries can be read and triggered without a popup
    // waiting for input. The caller owns it through the unique_ptr.
    const std::unique_ptr<QMenu> menu = dialog.BuildContextMenu(selection);
    std::vector<std::string> entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Entries that are disabled get " (off)" added, so one comparison covers the wording,
            // the order and the state of the whole menu.
            entries.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
        }
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Open", "Open With...", "Cut", "Copy", "Paste (off)",
                                                 "Create Shortcut (off)", "Delete", "Rename", "New File (off)",
                                                 "New Folder (off)"}));
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::No, false}});
        // The first entry is "Open", as the comparison above has shown. With No as the answer it
        // ends after that one question.
        menu->actions().front()->trigger();
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(),
                  "The file will have to be downloaded to the client first. This may take a while. Continue?");
    }
    // Called directly, this fetches the file without asking. The name before "_a.txt" is not
    // fixed, so only that part is looked for.
    const std::string copy = n8(dialog.DownloadForOpening(selection[0]));
    EXPECT_NE(copy.find("_a.txt"), std::string::npos) << copy;
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");
    // The mask drops bits outside the ordinary permissions, such as the sticky bit, before
    // comparing. Read and write for the owner, 0600, is all that may be set.
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(copy);
}

TEST_F(SFDDialogUi, ADestinationIsTheLookInFolderAndTheNameAndAFolderNameEntersIt) {
    CDestinationSFD dialog(connection.get(), u"/srv/data", false, {});
    dialog.show();
    // "sub" is an existing folder, so Enter goes into it and does not take it as the file to
    // write; only the next name closes the dialog.
    enter(dialog, QStringLiteral("sub"));
    EXPECT_EQ(n8(dialog.FileList()->CurrentFolder()), "/srv/data/sub");
    EXPECT_TRUE(dialog.isVisible());
    enter(dialog, QStringLiteral("out.csv"));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(narrowed(dialog.Results()), (std::vector<std::string>{"sub/out.csv"}));
}

TEST_F(SFDDialogUi, LocalSourcesTheServerCannotReachAreListedBeforeAnUpload) {
    const sfd::Text folder = local("in");
    for (const char* name : {"one.csv", "two.csv", "three.csv"}) {
        local(std::string("in/") + name, "1");
    }
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {});
    dialog.show();
    dialog.LoadPath(folder, true);
    // The names typed next have no path and belong to the folder on show, so going on makes no
    // sense if the list did not get there.
    ASSERT_EQ(n8(dialog.FileList()->CurrentFolder()), n8(folder));
    // Semicolons separate several names in the one field.
    dialog.NameField()->setText(QStringLiteral("one.csv;two.csv;three.csv"));
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Cancel, false}});
    QTest::mouseClick(static_cast<QWidget*>(FindDialogItem(&dialog, CSFDDialog::IDC_SELECT)), Qt::LeftButton);
    ASSERT_EQ(answers.asked().size(), 1u);
    const std::string f = n8(folder);
    // The files are listed in the order typed; sorted by name, "three.csv" would stand before
    // "two.csv".
    EXPECT_EQ(answers.asked()[0].text.toStdString(),
              "The following 3 files are not accessible from the server, and so must be uploaded there.\n\n"
              "  " + f + "/one.csv\n  " + f + "/two.csv\n  " + f + "/three.csv\n"
              "\nPress OK to choose the destination folder on the server.\n\n");
    // Cancel returns to the chooser: it stays open and hands back nothing, not even the three
    // names.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Results().empty());
}

// A chooser of the server's own files offers no local place, and a local file typed by its path is
// not found there rather than offered for an upload.
TEST_F(SFDDialogUi, AServerOnlySourceChooserTakesNoLocalFileToUpload) {
    const sfd::Text file = local("in/calc.wsdl", "<definitions/>");
    CSourceSFD dialog(connection.get(), u"/srv/data", false, nullptr, {}, nullptr, u"Select WSDL", true, true);
    dialog.show();
    for (int i = 1; i < CSFDDialog::kSideButtons; ++i) {
        EXPECT_FALSE(dialog.SideButton(i)->isEnabled()) << i;
    }
    dialog.NameField()->setText(sfdui::qs(file));
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    QTest::mouseClick(static_cast<QWidget*>(FindDialogItem(&dialog, CSFDDialog::IDC_SELECT)), Qt::LeftButton);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to find \"" + n8(file) + "\"");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Results().empty());
}

TEST_F(SFDDialogUi, AnUploadOntoExistingFilesAsksOnceAndReplacesThemAll) {
    // The fixture's server already has "a.txt" with the content "abc", so together with these two
    // every one of the three uploads meets an existing file.
    change([](standin::Scenario& s) {
        s.files["/srv/data/x1.txt"] = "old";
        s.files["/srv/data/x2.txt"] = "old";
    });
    const std::vector<sfd::Text> uploads{local("up/a.txt", "new-a"), local("up/x1.txt", "new-1"), local("up/x2.txt", "new-2")};
    CUploadingSFD dialog(connection.get(), u"/srv/data", uploads);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select upload directory");
    dialog.NameField()->SetPathText(u"/srv/data", false);
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes, false}});
    // The question about replacing comes up inside OnOk, so the answer is set beforehand. One Yes
    // stands for all three files.
    dialog.OnOk();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), n8(CUploadingSFD::ReplaceQuestion));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    // The results name the files on the server, relative to "/srv/data", and not the local paths
    // they were uploaded from.
    EXPECT_EQ(narrowed(dialog.Results()), (std::vector<std::string>{"a.txt", "x1.txt", "x2.txt"}));
    const auto now = files();
    EXPECT_EQ(now.at("/srv/data/a.txt"), "new-a");
    EXPECT_EQ(now.at("/srv/data/x2.txt"), "new-2");
}

TEST_F(SFDDialogUi, CancelLeavesTheOutPathsAsTheyWere) {
    std::vector<sfd::Text> paths{u"kept.txt"};
    // GetSources does not return until its dialog is closed, so the rejection is queued before the
    // call. The timer fires once the dialog's own event loop runs.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            static_cast<QDialog*>(modal)->reject();
        }
    });
    // paths serves for input and output. On false the caller's list must stay as it was, so it
    // starts with an entry that the chooser would not produce.
    EXPECT_FALSE(SFD::GetSources(connection.get(), u"/srv/data", false, {}, paths));
    EXPECT_EQ(narrowed(paths), (std::vector<std::string>{"kept.txt"}));
}

TEST_F(SFDDialogUi, ASecondFileBrowserClosesTheFirstAndCloseLeavesNone) {
    // The current browser is shared by the whole program, so the test first closes any that is
    // still open.
    SFD::CloseFileBrowser();
    ASSERT_TRUE(SFD::OpenFileBrowser(connection.get(), u"/srv/data", false));
    // A QPointer turns null when its object is deleted, which lets the test watch the browser go
    // without holding a dangling pointer.
    QPointer<CFileBrowserSFD> first = CFileBrowserSFD::currentBrowser();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle().toStdString(), "Server File Browser");
    // Browsing hands nothing back, so Select is hidden and the button with the cancel id reads
    // "Close".
    EXPECT_FALSE(FindDialogItem(first, CSFDDialog::IDC_SELECT)->isVisible());
    EXPECT_EQ(static_cast<QPushButton*>(FindDialogItem(first, CQuillonBaseDlg::IDCANCEL))->text().toStdString(), "Close");
    EXPECT_EQ(n8(first->FileList()->CurrentFolder()), "/srv/data");

    ASSERT_TRUE(SFD::OpenFileBrowser(connection.get(), u"", false));
    QPointer<CFileBrowserSFD> second = CFileBrowserSFD::currentBrowser();
    EXPECT_NE(second.data(), first.data());
    // A closed browser is deleted through the event queue. The two were compared before this
    // point, while the first still existed; afterwards first is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());

    QTest::mouseClick(static_cast<QWidget*>(FindDialogItem(second, CQuillonBaseDlg::IDCANCEL)), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(CFileBrowserSFD::currentBrowser(), nullptr);
    // Closing with no browser open must do nothing, since callers need not check first.
    SFD::CloseFileBrowser();
    EXPECT_EQ(CFileBrowserSFD::currentBrowser(), nullptr);
}

// The browser opens a server file through the download task: a progress dialog runs while the
// worker fetches the copy, and the copy is offered for opening once it is there.
TEST_F(SFDDialogUi, TheBrowserFetchesAServerFileBehindAProgressDialogAndThenOffersTheCopy) {
    SFD::CloseFileBrowser();
    ASSERT_TRUE(SFD::OpenFileBrowser(connection.get(), u"/srv/data", false));
    QPointer<CFileBrowserSFD> browser = CFileBrowserSFD::currentBrowser();
    ASSERT_FALSE(browser.isNull());
    selectOnly(*browser->FileList(), "a.txt");
    std::vector<CSFDListItem> selection;
    browser->FileList()->GetSelectedItems(selection);
    std::unique_ptr<QMenu> menu = browser->BuildContextMenu(selection);
    QAction* openWith = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Open With...")) {
            openWith = action;
        }
    }
    ASSERT_NE(openWith, nullptr);
    std::string progressTitle;
    // Opening runs the progress dialog's event loop inside trigger(), so the timer is set first
    // and reads the title of the modal window while the download is going on.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            progressTitle = modal->windowTitle().toStdString();
        }
    });
    // The answers are used in order: Yes to the question before the download, then Ok to the box
    // that offers the copy.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes, false}, {QMessageBox::Ok, false}});
    openWith->trigger();
    EXPECT_EQ(progressTitle, "Open File On Server");
    // The second box may come only after trigger() has returned, so the test keeps processing
    // events until both were asked, for ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.asked().size() == 2; }, 10000));
    const std::string offered = answers.asked()[1].text.toStdString();
    const std::string prefix = "The file was saved as:\n\n";
    ASSERT_EQ(offered.rfind(prefix, 0), 0u) << offered;
    // Cuts out the path between the prefix and the next line break. The prefix has 24 characters,
    // so with a path of 20 the break is at 44 and 44 - 24 = 20 characters are taken.
    const std::string copy = offered.substr(prefix.size(), offered.find('\n', prefix.size()) - prefix.size());
    EXPECT_NE(copy.find("_a.txt"), std::string::npos) << copy;
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");
    // Closed before the removal, because Windows does not delete a file that is still open.
    in.close();
    std::filesystem::remove(copy);
    menu.reset();  // the browser's child goes before the browser
    SFD::CloseFileBrowser();
    // Lets the deferred deletion of the browser happen here, while the connection it works on
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
