// Tests of "Find in Protocol" on real documents: the hits of a search marked on their nodes (and on
// the subprotocols that hold them), the messages of a failed or fruitless search, a second document's
// search clearing the first's marks, the history, and the view's commands with the dialog as a user
// drives it.
#include <filesystem>

#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "document/ui/ProtocolHistory.h"
#include "document/ui/ProtocolSearchHelper.h"
#include "document/model/ProtocolSearchHistory.h"
#include "document/ui/ProtocolSearchResults.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "document/ui/UISearchDlg.h"
#include "appframe/CommandTable.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "zqcore/Settings.h"

namespace DocumentTest {
namespace {

// The search history is the process's own: it is read from and saved into a settings store of the
// test, so that nothing reaches the user's settings at exit.
class ProtocolSearch : public DocumentFixture {
protected:
    // The old value is taken before the body replaces it. Whether it was set is kept apart,
    // because qgetenv answers an empty array both for an unset variable and for an empty one.
    ProtocolSearch() : previousConfig(qgetenv("XDG_CONFIG_HOME")), hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", temp.path().toLocal8Bit());
        // Asked for only after the variable points into temp, since the folder is to be the test's
        // own.
        std::filesystem::create_directories(zqSettings::GetFolder());
    }
    // The order matters: the history is saved while the variable still names the test's folder,
    // which exists until the members are destroyed after this body. The search results are static
    // and outlive a test, so they are cleared here, before the next test starts.
    ~ProtocolSearch() override {
        CProtocolSearchHistory::GetInstance().Save();
        CProtocolSearchResults::ClearAllSearchResults();
        // A variable that was unset is removed again rather than left behind as an empty one.
        if (hadConfig) {
            qputenv("XDG_CONFIG_HOME", previousConfig);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    // Searches the text as one term; answers whether the search ran.
    bool search(CWyvNetDoc* doc, const char16_t* text, std::int32_t fields, bool& found) {
        // The fields are bits added together: 1 stands for component names, 4 for parameter values
        // and 8 for component help. The result tells whether the search ran, and found whether it
        // hit anything; a search without a hit still answers true.
        return CProtocolSearchHelper::HighlightMatchingComponents(doc, text, fields, found, true, false);
    }
    static CProtocolNode* protocolNode(CWyvNetDoc* doc, const char16_t* name) {
        // Null both when no node has the name and when the node is of another kind, so tests check
        // the result once before they use it.
        return dynamic_cast<CProtocolNode*>(node(doc, name));
    }

    QTemporaryDir temp;
    QByteArray previousConfig;
    bool hadConfig;
};

TEST_F(ProtocolSearch, AHitInsideASubprotocolMarksItsSubprotocolAndAComponentHitMarksTheNode) {
    CWyvNetDoc* doc = openFile("Search.qnxml");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(node(doc, u"Read"), nullptr);
    ASSERT_NE(protocolNode(doc, u"Sub"), nullptr);
    bool found = false;
    // Field 4 looks at parameter values only. The hit lies one level down, so the node that holds
    // it gets the separate subprotocol mark and its own highlight stays 0.
    ASSERT_TRUE(search(doc, u"needle", 4, found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(protocolNode(doc, u"Sub")->GetSubprotocolHighlight());
    EXPECT_EQ(protocolNode(doc, u"Sub")->GetHighlight(), 0) << "the hit is inside it, not on it";
    EXPECT_EQ(node(doc, u"Read")->GetHighlight(), 0);
    EXPECT_TRUE(CProtocolSearchResults::CheckShowingHighlights(doc)) << "the inner component matched";

    // Blanks around and another case: the display name "Read Table" matches component names.
    ASSERT_TRUE(search(doc, u"  READ ", 1, found));
    EXPECT_TRUE(found);
    // A node that was hit answers 3, one without a hit 0.
    EXPECT_EQ(node(doc, u"Read")->GetHighlight(), 3);
    EXPECT_FALSE(protocolNode(doc, u"Sub")->GetSubprotocolHighlight()) << "the last search's marks went";
    EXPECT_TRUE(CProtocolSearchResults::CheckShowingHighlights(doc));
    // An undo draws the nodes it changes again (more than their place: a node only moved stays), and
    // the new nodes keep the marks.
    CLinkNode* before = node(doc, u"Read");
    // The changes between PreCheckPoint and PostCheckPoint form the one step that Undo takes back.
    // The new display name is what makes the undo replace the node; the move alone would not.
    ASSERT_TRUE(doc->PreCheckPoint(u"Step", false));
    before->SetLocation(before->GetTopLeft() + QPoint(10, 0));
    before->SetDisplayName(u"Renamed", true);
    doc->PostCheckPoint(u"Step");
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    ASSERT_NE(node(doc, u"Read"), nullptr);
    // The old pointer is only compared, never followed, since the undo may have destroyed its
    // node. The node is looked up again by name for the checks that follow.
    EXPECT_NE(node(doc, u"Read"), before);
    EXPECT_EQ(node(doc, u"Read")->GetHighlight(), 3);
    // The history took the text "  READ " trimmed and in lower case, along with the field set of
    // that last search.
    EXPECT_EQ(DocumentTest::wide(CProtocolSearchHistory::GetInstance().GetWords().front()), u"read");
    EXPECT_EQ(CProtocolSearchHistory::GetInstance().GetSearchFields(), 1);
}

TEST_F(ProtocolSearch, AHitInTheRootsOwnParametersIsFoundButMarksNothing) {
    CWyvNetDoc* doc = openFile("Search.qnxml");
    ASSERT_NE(doc, nullptr);
    bool found = false;
    ASSERT_TRUE(search(doc, u"root limit", 4, found));
    // A hit and a shown mark are separate facts: the root's parameters belong to no node on the
    // drawing, so found is true while CheckShowingHighlights is false.
    EXPECT_TRUE(found);
    EXPECT_EQ(node(doc, u"Read")->GetHighlight(), 0);
    EXPECT_FALSE(protocolNode(doc, u"Sub")->GetSubprotocolHighlight());
    EXPECT_FALSE(CProtocolSearchResults::CheckShowingHighlights(doc));
}

TEST_F(ProtocolSearch, AFruitlessOrImpossibleSearchSaysSo) {
    CWyvNetDoc* doc = openFile("Search.qnxml");
    ASSERT_NE(doc, nullptr);
    // Starts as true so that the check below proves the search resets it even when it runs
    // nothing.
    bool found = true;
    EXPECT_FALSE(search(doc, u"", 6, found)) << "an empty text runs nothing and says nothing";
    EXPECT_FALSE(found);
    // Set up before the searches that show a message, because a modal box without a waiting answer
    // would hold up the test. It starts after the empty search and holds two answers, one for each
    // box expected.
    appframe::test::MessageBoxAnswers boxes{{QMessageBox::Ok, false}, {QMessageBox::Ok, false}};
    // A fruitless search has run, so it answers true with found false. The search with no fields
    // at all, further down, cannot run and answers false. Each shows its own message, with the
    // text as it was given.
    EXPECT_TRUE(search(doc, u"1,2", 6, found)) << "the level markers are never hits";
    EXPECT_FALSE(found);
    EXPECT_FALSE(search(doc, u"x", 0, found));
    ASSERT_EQ(boxes.asked().size(), 2u);
    EXPECT_EQ(boxes.asked()[0].text.toStdString(), "Unable to find 1,2!");
    EXPECT_EQ(boxes.asked()[1].text.toStdString(), "Search for \"x\" failed with unknown reason!");
}

TEST_F(ProtocolSearch, SearchingASecondDocumentClearsTheFirstsMarks) {
    CWyvNetDoc* first = openFile("Search.qnxml");
    CWyvNetDoc* second = openFile("Demo.qnxml");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    bool found = false;
    // The mark is asserted first; otherwise the later 0 could also mean that the first document
    // was never marked.
    ASSERT_TRUE(search(first, u"read", 1, found));
    ASSERT_EQ(node(first, u"Read")->GetHighlight(), 3);
    ASSERT_TRUE(search(second, u"filter", 1, found));
    EXPECT_TRUE(found);
    // Marks belong to the latest search in the whole process, not to a document, so searching the
    // second one changes nodes in the first.
    EXPECT_EQ(node(first, u"Read")->GetHighlight(), 0);
    EXPECT_EQ(node(second, u"Filter")->GetHighlight(), 3);
    // Both documents have a "Read" node. The first search's word must not carry over to the second
    // document.
    EXPECT_EQ(node(second, u"Read")->GetHighlight(), 0);
    EXPECT_FALSE(CProtocolSearchResults::CheckShowingHighlights(first));
    EXPECT_TRUE(CProtocolSearchResults::CheckShowingHighlights(second));
}

// F11 opens the dialog, the user types a word and presses Find; the dialog closes on a hit, and the
// command is then checked; Shift+F11 clears the marks.
TEST_F(ProtocolSearch, TheViewsFindCommandSearchesThroughTheDialogAndClearFindRemovesTheMarks) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    appframe::CommandTable commands;
    doc->GetView()->InstallCommands(commands);
    // An action shows the state of its last update, so the test calls update before it reads
    // isEnabled or isChecked. 33556 is the find command and 33708 the one that clears the marks.
    commands.update(33708);
    EXPECT_FALSE(commands.action(33708)->isEnabled()) << "nothing is shown";
    commands.update(33556);
    EXPECT_TRUE(commands.action(33556)->isEnabled());
    EXPECT_FALSE(commands.action(33556)->isChecked());

    // Registered before the command runs, because execute does not return until the dialog has
    // closed. The function works on the dialog while it is open.
    dialogtest::whenModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Find in Protocol");
        // The other boxes stand as the history left them. This one has to be checked for the node
        // "Write" to be found by its name.
        static_cast<QCheckBox*>(FindDialogItem(&dialog, CUISearchDlg::IDC_COMPONENT_NAMES))->setChecked(true);
        auto* text = static_cast<QComboBox*>(FindDialogItem(&dialog, CUISearchDlg::IDC_SEARCH_TEXT));
        text->setEditText(QStringLiteral(" WRITE  "));
        dialogtest::saveShot(dialog, "FindInProtocol");
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&dialog, CQuillonBaseDlg::IDOK)));
        // The closed dialog still exists inside this function, so its list can be read after the
        // click.
        EXPECT_EQ(text->itemText(0).toStdString(), "write") << "the word goes first in the list";
    });
    ASSERT_TRUE(commands.execute(33556));
    dialogtest::saveShot(*doc->GetView(), "FindInProtocolHit");
    EXPECT_EQ(node(doc, u"Write")->GetHighlight(), 3);
    EXPECT_EQ(node(doc, u"Read")->GetHighlight(), 0);
    // The checked state follows the marks: a hit turns it on and also enables the clearing
    // command.
    commands.update(33556);
    EXPECT_TRUE(commands.action(33556)->isChecked());
    commands.update(33708);
    ASSERT_TRUE(commands.action(33708)->isEnabled());

    // Clearing removes the mark from the node and the search result from the document, which
    // disables the command again at the next update.
    ASSERT_TRUE(commands.execute(33708));
    EXPECT_EQ(node(doc, u"Write")->GetHighlight(), 0);
    EXPECT_FALSE(CProtocolSearchResults::CheckShowingHighlights(doc));
    commands.update(33708);
    EXPECT_FALSE(commands.action(33708)->isEnabled());
}

// The dialog opens with the history's words and fields; Delete on a listed word forgets it, and
// Cancel keeps the boxes checked for the next time.
TEST_F(ProtocolSearch, TheDialogShowsTheHistoryForgetsADeletedWordAndCancelKeepsTheFields) {
    // The history is one object for the whole process and may hold words of earlier tests. That is
    // why the dialog's list is checked for at least two words, not exactly two.
    CProtocolSearchHistory& history = CProtocolSearchHistory::GetInstance();
    history.AddSearchWord(u"older");
    history.AddSearchWord(u"newest");
    // 8 | 4 is component help and parameter values, so exactly those two boxes should come up
    // checked.
    history.SetSearchFields(8 | 4);
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CUISearchDlg dialog(doc);
    dialogtest::whenModal([](QDialog& shown) {
        auto* text = static_cast<QComboBox*>(FindDialogItem(&shown, CUISearchDlg::IDC_SEARCH_TEXT));
        ASSERT_GE(text->count(), 2);
        EXPECT_EQ(text->itemText(0).toStdString(), "newest");
        EXPECT_EQ(text->itemText(1).toStdString(), "older");
        EXPECT_EQ(text->currentText().toStdString(), "newest");
        const auto checked = [&shown](int id) { return static_cast<QCheckBox*>(FindDialogItem(&shown, id))->isChecked(); };
        EXPECT_FALSE(checked(CUISearchDlg::IDC_COMPONENT_NAMES));
        EXPECT_FALSE(checked(CUISearchDlg::IDC_PARAMETER_NAMES));
        EXPECT_TRUE(checked(CUISearchDlg::IDC_PARAMETER_VALUES));
        EXPECT_TRUE(checked(CUISearchDlg::IDC_COMPONENT_HELP));

        text->showPopup();
        // Row 1 is "older". The key goes straight to the list's view, as it would with the popup
        // open, and sendEvent handles it before it returns, so the list can be checked at once.
        text->view()->setCurrentIndex(text->model()->index(1, 0));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(text->view(), &del);
        text->hidePopup();
        EXPECT_EQ(text->findText(QStringLiteral("older")), -1);

        // Checked just before Cancel, to show that cancelling drops the search but not the choice
        // of fields.
        static_cast<QCheckBox*>(FindDialogItem(&shown, CUISearchDlg::IDC_COMPONENT_NAMES))->setChecked(true);
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CQuillonBaseDlg::IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Deleting a word takes effect at once, so it stays deleted although the dialog was cancelled.
    // The other words are left unchecked because earlier tests may have added some.
    for (const kestrel::WideString& word : history.GetWords()) {
        EXPECT_NE(DocumentTest::wide(word), u"older");
    }
    // The 12 set at the start plus 1 for the box checked in the dialog, 13 in all.
    EXPECT_EQ(history.GetSearchFields(), 1 | 4 | 8);
}

// What the user reads: the text's label and the group of the places searched; Help opens the
// search's page. A word searched again in other case and with blanks is listed once, first.
TEST_F(ProtocolSearch, TheDialogNamesItsFieldsHelpOpensItsPageAndARepeatedWordIsListedOnce) {
    CProtocolSearchHistory& history = CProtocolSearchHistory::GetInstance();
    // "read" is added first so that it stands behind "write"; only then does searching it again
    // show a move to the front.
    history.AddSearchWord(u"read");
    history.AddSearchWord(u"write");
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    std::vector<std::pair<int, QString>> topics;
    // The route is static and holds a reference to the local topics, so it must be reset before
    // this test ends.
    CQuillonBaseDlg::SetHelpRoute([&](int kind, const kestrel::WideString& topic) {
        topics.emplace_back(kind, QString::fromUtf16(topic.c_str()));
    });
    CUISearchDlg dialog(doc);
    dialogtest::whenModal([](QDialog& shown) {
        auto* text = static_cast<QComboBox*>(FindDialogItem(&shown, CUISearchDlg::IDC_SEARCH_TEXT));
        QString buddyLabel;
        // The label is found through its buddy, the link that lets its shortcut key move the focus
        // to the text box.
        for (QLabel* label : shown.findChildren<QLabel*>()) {
            if (label->buddy() == text) {
                buddyLabel = label->text();
            }
        }
        // The "&" only marks the shortcut letter and is not part of what the user reads, so it is
        // taken out before comparing.
        EXPECT_EQ(buddyLabel.remove('&').toStdString(), "Search Text:");
        const QList<QGroupBox*> groups = shown.findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0]->title().toStdString(), "Search In:");
        // Each geometry is relative to the widget's own parent, so the comparison relies on the
        // group and the check box having the same parent.
        EXPECT_TRUE(groups[0]->geometry().contains(FindDialogItem(&shown, CUISearchDlg::IDC_COMPONENT_HELP)->geometry()))
            << "the check boxes sit inside the group";
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CQuillonBaseDlg::IDHELP)));
        EXPECT_TRUE(shown.isVisible()) << "help leaves the dialog open";

        static_cast<QCheckBox*>(FindDialogItem(&shown, CUISearchDlg::IDC_COMPONENT_NAMES))->setChecked(true);
        // "Read" is a component of this document, so the search hits and the dialog closes with
        // IDOK, as checked after DoModal.
        text->setEditText(QStringLiteral("  Read "));
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CQuillonBaseDlg::IDOK)));
        QStringList listed;
        // The whole list is gathered, because a duplicate could stand anywhere in it, not just
        // next to the first entry.
        for (int i = 0; i < text->count(); ++i) {
            listed << text->itemText(i);
        }
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(listed.first().toStdString(), "read") << "first, trimmed and in lower case";
        EXPECT_EQ(listed.count(QStringLiteral("read")), 1) << listed.join(',').toStdString();
        // Looks for the spelling as typed, with a capital R, which would show that the word had
        // been listed without folding its case.
        EXPECT_EQ(listed.filter(QStringLiteral("Read"), Qt::CaseSensitive).size(), 0) << "not as typed";
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Taken back before topics goes out of scope, so that a later Help click can't write to a
    // destroyed vector.
    CQuillonBaseDlg::SetHelpRoute({});
    ASSERT_EQ(topics.size(), 1u);
    // One click on Help gives one call, with kind 2 and the page's path written with backslashes.
    EXPECT_EQ(topics[0], std::make_pair(2, QStringLiteral("user\\prots\\search_open_prots.htm")));
}

}  // namespace
}  // namespace DocumentTest
