// The in-place text edit, one-choice lists and check list: how each ends and what it reports.
#include "lists/ui/InPlaceEditors.h"

#include <functional>

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>

#include "lists/tests/ListTestWindow.h"
#include "lists/ui/InPlaceComboList.h"

namespace liststest {
namespace {

// Two columns, three rows.
class EditorHost : public ListWindow<RecordingList> {
public:
    EditorHost() {
        list->InsertColumn(0, QStringLiteral("Name"), 150);
        list->InsertColumn(1, QStringLiteral("Value"), 150);
        for (int row = 0; row < 3; ++row) {
            // The text has two words so that selecting one word and selecting everything give
            // different results in the triple-click test.
            list->InsertItem(row, kestrel::WideString(u"two words"));
            list->SetItemText(row, 1, kestrel::WideString(u"v"));
        }
        Show();
    }
    // The editors take the focus when they open, so the focus widget serves as a handle to
    // whichever kind was opened.
    QWidget* Focused() const { return QApplication::focusWidget(); }
};

// Counts the Tab presses that reach the list.
class TabCounter : public QObject {
public:
    int tabs = 0;
    // Installed on the list and not on the editor, so it counts the presses that get past the
    // editor. Returning false lets the list handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
            ++tabs;
        }
        return false;
    }
};

TEST(InPlaceEditors, EscapeSendsNoTextAndTheListsAlsoTheCancelledFlag) {
    // The self-drawn case passes the address of this colour and captures it by reference, so it is
    // declared ahead of the table and lives through the whole loop.
    const QColor tint(Qt::yellow);
    struct Case {
        const char* editor;
        std::function<void(RecordingList&, SelectionFlags&)> open;
        // The id tells the editors apart in the checks below. Both one-choice lists report the
        // same one, whether self-drawn or not.
        int editorId;
        int flags;
    } cases[] = {
        {"text edit", [](RecordingList& l, SelectionFlags&) { l.EditSubLabel(1, 1, false); }, 10000, 0},
        {"one-choice list",
         [](RecordingList& l, SelectionFlags& f) { l.ShowInPlaceList(1, 1, Texts({u"b", u"B"}), &f, false, true, false); },
         20671, 4},
        {"self-drawn list",
         [&](RecordingList& l, SelectionFlags& f) {
             l.ShowInPlaceList(1, 1, Texts({u"b", u"B"}), &f, false, true, false, &tint, &tint);
         },
         20671, 4},
        {"check list", [](RecordingList& l, SelectionFlags& f) { l.ShowInPlaceCheckList(1, 1, Texts({u"b", u"B"}), &f, false); },
         26042, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        EditorHost host;
        // The last set flag is at index 1, "B", which differs from "b" only in case. The flags
        // after Escape depend on both facts.
        SelectionFlags flags = Flags({0, 1});
        c.open(*host.list, flags);
        QWidget* editor = host.Focused();
        // Without an open editor the list itself would have the focus and receive the Escape, and
        // the checks below would say nothing about an editor.
        ASSERT_NE(editor, host.list);
        QTest::keyClick(editor, Qt::Key_Escape);
        // These editors report within the key press itself, so no event queue has to be drained,
        // unlike with the type-ahead combo.
        ASSERT_EQ(host.list->ends.size(), 1u);
        const EndLabelEdit& end = host.list->ends.front();
        // A cancel is recognised by the missing text. The flags alone are not enough, as the text
        // edit reports 0 for Escape just as it does for Enter.
        EXPECT_FALSE(end.hasText);
        EXPECT_EQ(end.flags, c.flags);
        EXPECT_EQ(end.editorId, c.editorId);
        EXPECT_EQ(end.row, 1);
        EXPECT_EQ(end.column, 1);
        // The pointer is read after the edit has ended, so the editor must be hidden at once but
        // not destroyed within the key press.
        EXPECT_FALSE(editor->isVisible());
        if (c.editorId == 26042) {
            EXPECT_EQ(FlagValues(flags), (std::vector<int>{0, 1})) << "a cancelled check list leaves its flags";
        } else if (c.editorId == 20671) {
            // "B" was preselected and "b" equals it apart from case, so {0, 1} becomes {1, 1} even
            // though the user cancelled. A caller cannot take unchanged flags as the sign of a
            // cancel.
            EXPECT_EQ(FlagValues(flags), (std::vector<int>{1, 1})) << "rewritten from the preselected entry";
        }
    }
}

TEST(InPlaceEditors, TabReachesTheListWithoutEndingTheEdit) {
    struct Case {
        const char* editor;
        std::function<void(RecordingList&, SelectionFlags&)> open;
    } cases[] = {
        {"text edit", [](RecordingList& l, SelectionFlags&) { l.EditSubLabel(0, 0, false); }},
        {"one-choice list",
         [](RecordingList& l, SelectionFlags& f) { l.ShowInPlaceList(0, 1, Texts({u"a", u"b", u"c"}), &f, false, false, false); }},
        {"check list", [](RecordingList& l, SelectionFlags& f) { l.ShowInPlaceCheckList(0, 1, Texts({u"a", u"b", u"c"}), &f, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        EditorHost host;
        TabCounter counter;
        host.list->installEventFilter(&counter);
        SelectionFlags flags = Flags({0, 1, 0});
        c.open(*host.list, flags);
        QWidget* editor = host.Focused();
        QTest::keyClick(editor, Qt::Key_Tab);
        // Exactly one press reaches the list, while the editor stays open and keeps the focus.
        // What Tab does next is left to the list.
        EXPECT_EQ(counter.tabs, 1);
        EXPECT_TRUE(host.list->ends.empty());
        // The message guards against a null focus widget, since asking it for its class name would
        // crash the test instead of failing it.
        EXPECT_EQ(host.Focused(), editor) << (host.Focused() ? host.Focused()->metaObject()->className() : "none");
        host.list->removeEventFilter(&counter);
    }
}

TEST(InPlaceEditors, AOneChoiceListLeftBeforeAnyChoiceIsACancelThatStillRewritesItsFlags) {
    EditorHost host;
    SelectionFlags flags = Flags({0, 1, 0});
    // Here the second of the three switches is false, while the test below, which expects a
    // preselected entry, passes true. No entry counts as chosen, so the rewrite clears the flag
    // that was set: {0, 1, 0} becomes {0, 0, 0}.
    host.list->ShowInPlaceList(0, 1, Texts({u"a", u"b", u"c"}), &flags, false, false, false);
    // Tab is neither a choice nor an end. The edit ends only when the focus goes to the list on
    // the next line.
    QTest::keyClick(host.Focused(), Qt::Key_Tab);
    TakeFocus(host.list);
    ASSERT_EQ(host.list->ends.size(), 1u);
    EXPECT_FALSE(host.list->ends[0].hasText);
    EXPECT_EQ(host.list->ends[0].flags, 4);
    EXPECT_EQ(FlagValues(flags), (std::vector<int>{0, 0, 0}));
}

TEST(InPlaceEditors, TheLastSetFlagIsPreselectedAndTheChoiceSetsEveryEqualItem) {
    EditorHost host;
    // Two flags are set but a one-choice list can preselect one entry, and the last set flag wins:
    // index 2.
    SelectionFlags flags = Flags({0, 1, 1});
    CInPlaceList* list = host.list->ShowInPlaceList(0, 1, Texts({u"abc", u"x", u"ABC"}), &flags, false, true, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentRow(), 2);
    // A click on "abc" commits it; "ABC" differs only in A to Z and gets its flag too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(host.list->ends.size(), 1u);
    EXPECT_TRUE(host.list->ends[0].hasText);
    EXPECT_EQ(Text(host.list->ends[0].text), QStringLiteral("abc"));
    EXPECT_EQ(host.list->ends[0].flags, 0);
    // The flags are rebuilt from the chosen text and not from the clicked row: "abc" and "ABC" get
    // 1, and "x" loses the 1 it had.
    EXPECT_EQ(FlagValues(flags), (std::vector<int>{1, 0, 1}));
}

TEST(InPlaceEditors, TheCheckListCommitsItsTickedItemsAsOneListText) {
    EditorHost host;
    SelectionFlags flags = Flags({0, 0, 0});
    host.list->ShowInPlaceCheckList(0, 1, Texts({u"a,b", u"c", u"d"}), &flags, false);
    auto* checks = qobject_cast<CInPlaceCheckList*>(host.Focused());
    ASSERT_NE(checks, nullptr);
    for (int row : {0, 1}) {
        // One click anywhere on an item is enough to change its tick; the centre of the row is
        // well clear of its left edge. Clicking rows 0 and 1 takes the ticks from none to the
        // first two.
        QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, checks->visualItemRect(checks->item(row)).center());
    }
    EXPECT_EQ(checks->Ticked(), (std::vector<bool>{true, true, false}));
    QTest::keyClick(checks, Qt::Key_Return);
    ASSERT_EQ(host.list->ends.size(), 1u);
    // The ticked items are joined with commas. An item that has a comma itself is put in quotes,
    // so "a,b" remains one entry and the text can be split again.
    EXPECT_EQ(Text(host.list->ends[0].text), QStringLiteral("\"a,b\",c"));
    EXPECT_EQ(FlagValues(flags), (std::vector<int>{1, 1, 0}));
}

TEST(InPlaceEditors, CtrlAGivesEveryItemTheOppositeOfTheFirst) {
    EditorHost host;
    // The first item is ticked, so the first Ctrl+A clears all three. Turning each item over by
    // itself would give {false, true, false} instead.
    SelectionFlags flags = Flags({1, 0, 1});
    host.list->ShowInPlaceCheckList(0, 1, Texts({u"a", u"b", u"c"}), &flags, false);
    auto* checks = qobject_cast<CInPlaceCheckList*>(host.Focused());
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks->Ticked(), (std::vector<bool>{true, false, true}));
    QTest::keyClick(checks, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checks->Ticked(), (std::vector<bool>{false, false, false}));
    // Now the first item is clear, so the same key ticks all of them.
    QTest::keyClick(checks, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checks->Ticked(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(host.list->ends.empty());
}

TEST(InPlaceEditors, ThreeQuickClicksInATextEditorSelectAll) {
    struct Case {
        const char* editor;
        std::function<QLineEdit*(RecordingList&)> open;
    } cases[] = {
        {"text edit", [](RecordingList& l) -> QLineEdit* { return l.EditSubLabel(0, 0, false); }},
        {"type-ahead combo",
         [](RecordingList& l) -> QLineEdit* {
             // Opened with a null owner: the combo must do without someone to tell when it ends.
             return l.ShowInPlaceComboBox(0, 0, Texts({u"two"}), kestrel::WideString(u"two words"), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        EditorHost host;
        QLineEdit* edit = c.open(*host.list);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("two words")) << "it opens with all selected";
        // The width of "tw" puts the point inside "two", where a double click selects that word
        // and not the second one.
        const QPoint inFirstWord(edit->fontMetrics().horizontalAdvance(QStringLiteral("tw")), edit->height() / 2);
        QTest::mouseDClick(edit, Qt::LeftButton, {}, inFirstWord);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("two")) << "a double click selects a word";
        // The third click comes at the same point right after the double click. It must widen the
        // selection from the word to the whole text.
        QTest::mouseClick(edit, Qt::LeftButton, {}, inFirstWord);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("two words"));
        TakeFocus(host.list);
    }
}

TEST(InPlaceEditors, TheTextEditCommitsItsTextWithEnter) {
    EditorHost host;
    CInPlaceEdit* edit = host.list->EditSubLabel(0, 0, false);
    ASSERT_NE(edit, nullptr);
    // Enter commits even though nothing was typed, so the list is told the old text again and must
    // not take a commit as proof of a change.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(host.list->ends.size(), 1u);
    EXPECT_TRUE(host.list->ends[0].hasText);
    EXPECT_EQ(Text(host.list->ends[0].text), QStringLiteral("two words"));
    EXPECT_EQ(host.list->ends[0].flags, 0);
}

TEST(InPlaceEditors, EnterAndEscapeInAnEditorDoNotEndTheDialogAroundIt) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new RecordingList();
        // The list is created without a parent. Adding it to the dialog's layout makes the dialog
        // its parent, which then deletes it.
        layout->addWidget(list);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // The default button makes the test strict: a Return that got past the editor to the
        // dialog would click it and accept.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(ok);
        list->InsertColumn(0, QStringLiteral("Name"), 150);
        list->InsertItem(0, kestrel::WideString(u"old"));
        dialog.show();
        // The edit can take the keyboard focus only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        CInPlaceEdit* edit = list->EditSubLabel(0, 0, false);
        ASSERT_NE(edit, nullptr);
        // The edit opens with its text selected, so typing replaces "old" and does not add to it.
        QTest::keyClicks(edit, QStringLiteral("new"));
        QTest::keyClick(edit, key);
        EXPECT_TRUE(dialog.isVisible());
        // An accepted dialog would give 1 here. A rejected one also gives 0, so for Escape it is
        // the visibility check above that tells.
        EXPECT_EQ(dialog.result(), 0);
        ASSERT_EQ(list->ends.size(), 1u);
        EXPECT_EQ(list->ends[0].hasText, key == Qt::Key_Return);
        if (key == Qt::Key_Return) {
            EXPECT_EQ(Text(list->ends[0].text), QStringLiteral("new"));
        }
    }
}

TEST(InPlaceEditors, NoEditOpensOnAColumnUnderFivePixels) {
    EditorHost host;
    // Four pixels is the widest column that is refused, with a null pointer the caller has to
    // expect; five is the narrowest that opens an edit.
    host.list->setColumnWidth(1, 4);
    EXPECT_EQ(host.list->EditSubLabel(0, 1, false), nullptr);
    host.list->setColumnWidth(1, 5);
    EXPECT_NE(host.list->EditSubLabel(0, 1, false), nullptr);
}

}  // namespace
}  // namespace liststest
