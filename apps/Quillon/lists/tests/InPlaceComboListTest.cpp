// The type-ahead combo: what it posts, how typing and the arrows move through its suggestions.
#include "lists/ui/InPlaceComboList.h"

#include "lists/tests/ListTestWindow.h"

namespace liststest {
namespace {

class ComboOwner : public InPlaceComboOwner {
public:
    // Set both by the callback below and directly by ComboHost::Open, so a test can see it go back
    // to null.
    CInPlaceComboList* active = nullptr;
    int calls = 0;
    void SetActiveCombo(CInPlaceComboList* combo) override {
        active = combo;
        ++calls;
    }
};

// The owner outlives the window, whose closing ends an open combo.
struct OwnerFirst {
    // A base listed before ListWindow is built before it and destroyed after it. As a plain member
    // of ComboHost the owner would be destroyed first, and a combo still open while the window
    // closes would call SetActiveCombo on a dead object.
    ComboOwner owner;
};

// The order of the two bases matters: swapping them would undo the lifetime that OwnerFirst
// provides.
class ComboHost : public OwnerFirst, public ListWindow<RecordingList> {
public:
    ComboHost() {
        list->InsertColumn(0, QStringLiteral("Name"), 150);
        list->InsertColumn(1, QStringLiteral("Value"), 150);
        // Row 0 has an empty name and row 1 has text. Open passes the combo's starting text
        // separately, so a test has to give the text that suits its row.
        list->InsertItem(0, kestrel::WideString(u""));
        list->InsertItem(1, kestrel::WideString(u"Abc"));
        Show();
    }
    // Opens the combo in column 0. The default suggestions mix cases and include "xab", which
    // contains "ab" but does not begin with it, so they show both how hits are matched and how
    // they are sorted.
    CInPlaceComboList* Open(int row, const char16_t* text,
                            std::initializer_list<const char16_t*> suggestions = {u"Abc", u"abd", u"xab", u"ABE"}) {
        CInPlaceComboList* combo = list->ShowInPlaceComboBox(row, 0, Texts(suggestions), kestrel::WideString(text), &owner);
        // Stored by hand, so a null found here after the combo has ended can only come from a
        // SetActiveCombo call.
        owner.active = combo;
        return combo;
    }
    // The results arrive through the event queue.
    void Settle() { DrainEvents(); }
    // Reads the rows in the order they are displayed. The grey hint counts as a row too, so a
    // search without hits gives one string and not an empty list.
    static QStringList Rows(const CInPlaceComboList* combo) {
        QStringList rows;
        for (int i = 0; i < combo->DropDown()->count(); ++i) {
            rows << combo->DropDown()->RowText(i);
        }
        return rows;
    }
};

TEST(InPlaceComboList, EnterAndEscapePostTheTypedTextWithTheirFlags) {
    struct Case {
        Qt::Key key;
        // Both keys send the typed text; only the flags tell a commit (0) from a cancel (4).
        int flags;
    } cases[] = {{Qt::Key_Return, 0}, {Qt::Key_Escape, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ComboHost host;
        CInPlaceComboList* combo = host.Open(0, u"");
        QTest::keyClicks(combo, QStringLiteral("ab"));
        QTest::keyClick(combo, c.key);
        // The result must still be waiting in the event queue here. Code that uses the list may
        // not count on having it when the key press returns.
        EXPECT_TRUE(host.list->results.empty()) << "posted, not sent";
        host.Settle();
        ASSERT_EQ(host.list->results.size(), 1u);
        const InPlaceComboResult& result = host.list->results[0];
        EXPECT_EQ(result.flags, c.flags);
        EXPECT_EQ(Text(result.text), QStringLiteral("ab"));
        EXPECT_EQ(result.row, 0);
        EXPECT_EQ(result.column, 0);
        // Without a SetNextCell call the next row stays -1.
        EXPECT_EQ(result.nextRow, -1);
        // One entry for the one result, and it is false: the editor is already hidden when the
        // list receives the result.
        EXPECT_EQ(host.list->editorShownAtResult, std::vector<bool>{false});
        EXPECT_EQ(host.owner.active, nullptr) << "the owner is told the editor went";
    }
}

TEST(InPlaceComboList, ClickingASuggestionCommitsItWhateverTheEditShows) {
    ComboHost host;
    CInPlaceComboList* combo = host.Open(0, u"");
    QTest::keyClicks(combo, QStringLiteral("ab"));
    // Typing "ab" keeps the suggestions that begin with it in either case, so "xab" drops out. The
    // order follows character codes, capitals before small letters: "ABE" before "Abc" because B
    // precedes b, and "abd" last.
    ASSERT_EQ(ComboHost::Rows(combo), (QStringList{"ABE", "Abc", "abd"}));
    CInPlaceCombo_List* dropDown = combo->DropDown();
    // Row 2 is "abd" while only "ab" was typed, so the text in the result has to come from the
    // clicked row.
    QTest::mouseClick(dropDown->viewport(), Qt::LeftButton, {}, dropDown->RowRect(2).center());
    host.Settle();
    ASSERT_EQ(host.list->results.size(), 1u);
    EXPECT_EQ(Text(host.list->results[0].text), QStringLiteral("abd"));
    EXPECT_EQ(host.list->results[0].flags, 0);
}

TEST(InPlaceComboList, TheArrowsCopyAHitWithoutRefiningTheHits) {
    struct Case {
        // With nothing selected yet, Down goes to the first hit, index 0, and Up goes round to the
        // last, index 2.
        Qt::Key key;
        const char* copied;
    } cases[] = {{Qt::Key_Down, "ABE"}, {Qt::Key_Up, "abd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        ComboHost host;
        CInPlaceComboList* combo = host.Open(0, u"");
        QTest::keyClicks(combo, QStringLiteral("ab"));
        QTest::keyClick(combo, c.key);
        EXPECT_EQ(combo->text(), QString::fromLatin1(c.copied));
        // If the copied "ABE" were used as a new search, one row would be left and the arrows
        // could not go on to the other hits.
        EXPECT_EQ(ComboHost::Rows(combo).size(), 3) << "the copied text does not narrow the hits";
        EXPECT_EQ(combo->DropDown()->GetSelectedIndex(), c.key == Qt::Key_Down ? 0 : 2);
        // The cursor ends up behind the copied text, so further typing is appended to it.
        EXPECT_EQ(combo->cursorPosition(), combo->text().size());
    }
}

TEST(InPlaceComboList, WithoutHitsOneGreyHintRowThatTheArrowsCannotReach) {
    ComboHost host;
    CInPlaceComboList* combo = host.Open(0, u"");
    QTest::keyClicks(combo, QStringLiteral("zz"));
    ASSERT_EQ(ComboHost::Rows(combo), QStringList{"No suggested metadata"});
    // Masking with ItemIsSelectable must leave no flag: the hint row cannot be selected, and that
    // keeps it from being copied into the edit as if it were a suggestion.
    EXPECT_EQ(combo->DropDown()->RowFlags(0) & Qt::ItemIsSelectable, Qt::ItemFlags());
    EXPECT_EQ(combo->DropDown()->RowForeground(0), combo->DropDown()->palette().color(QPalette::Disabled, QPalette::Text));
    QTest::keyClick(combo, Qt::Key_Down);
    // Down leaves the selection at -1 and the typed "zz" as it was.
    EXPECT_EQ(combo->DropDown()->GetSelectedIndex(), -1);
    EXPECT_EQ(combo->text(), QStringLiteral("zz"));
}

TEST(InPlaceComboList, AnEmptyCellShowsTheHintUntilACharacterIsTypedAndEverythingOnceItIsDeleted) {
    ComboHost host;
    CInPlaceComboList* combo = host.Open(0, u"");
    // An empty text has two meanings here. On opening it gives the hint; after a character has
    // been typed and deleted it matches all four suggestions. The combo therefore has to know
    // whether the user has typed, and the text alone does not tell.
    EXPECT_EQ(ComboHost::Rows(combo), QStringList{"No suggested metadata"});
    QTest::keyClick(combo, Qt::Key_X);
    EXPECT_EQ(ComboHost::Rows(combo), QStringList{"xab"});
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(ComboHost::Rows(combo), (QStringList{"ABE", "Abc", "abd", "xab"}));

    // With no suggestions at all the hint says there are none.
    ComboHost bare;
    // The wording differs from the hint above: "predefined" when there is nothing to suggest,
    // "suggested" when suggestions exist but none is offered.
    EXPECT_EQ(ComboHost::Rows(bare.Open(0, u"", {})), QStringList{"No predefined metadata"});
}

TEST(InPlaceComboList, ACellWithTextOpensOnItsHitsWithTheTextSelected) {
    ComboHost host;
    CInPlaceComboList* combo = host.Open(1, u"Abc");
    EXPECT_EQ(ComboHost::Rows(combo), QStringList{"Abc"});
    EXPECT_EQ(combo->selectedText(), QStringLiteral("Abc"));
    EXPECT_TRUE(combo->DropDown()->isVisible());
    // The drop-down is a window of its own, so the list's borders do not clip it. The focus stays
    // in the edit all the same, which lets typing go on while the drop-down shows.
    EXPECT_TRUE(combo->DropDown()->isWindow());
    EXPECT_EQ(QApplication::focusWidget(), combo);
}

TEST(InPlaceComboList, ThePopUpOpensBelowItsCellOrAboveWhereThereIsMoreRoom) {
    ComboHost host;
    // Seven more rows make nine, so row 8 lies near the bottom with more room above it than below.
    for (int row = 2; row < 9; ++row) {
        host.list->InsertItem(row, kestrel::WideString(u"x"));
    }
    struct Case {
        int row;
        bool above;
        const char* why;
    } cases[] = {
        {0, false, "the first row: below"},
        {8, true, "the last row, near the bottom: above, the edit a pixel higher"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ListRect cell;
        ASSERT_TRUE(host.list->GetCellRect(c.row, 0, cell));
        // All eight suggestions begin with "a", so the key typed next brings up eight rows and a
        // tall pop-up.
        CInPlaceComboList* combo = host.Open(c.row, u"", {u"a1", u"a2", u"a3", u"a4", u"a5", u"a6", u"a7", u"a8"});
        QTest::keyClick(combo, Qt::Key_A);
        const QRect edit(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        const QRect popUp = combo->DropDown()->geometry();
        // The edit normally starts one pixel below the top of its cell. When the pop-up opens
        // above, the edit moves up by that pixel to the cell's top.
        EXPECT_EQ(combo->geometry().top(), cell.top + 1 - (c.above ? 1 : 0));
        if (c.above) {
            // QRect::bottom() is the last row inside the rectangle, hence the + 1 on the left. The
            // + 1 on the right takes back the edit's move.
            EXPECT_EQ(popUp.bottom() + 1, edit.top() + 1) << "ends where the edit began before it moved up";
        } else {
            // The pop-up's first pixel row lies on the edit's last one, so the two overlap by a
            // pixel and leave no gap.
            EXPECT_EQ(popUp.top(), edit.bottom());
        }
        EXPECT_EQ(popUp.left(), edit.left() - 1);
        // Ends this combo before the next case opens one in the same list.
        TakeFocus(host.list);
    }
}

TEST(InPlaceComboList, PressingTheDialogsCancelWhileItIsOpenPostsACancel) {
    ComboHost host;
    CInPlaceComboList* combo = host.Open(0, u"");
    QTest::keyClicks(combo, QStringLiteral("Abc"));
    QTest::mouseClick(host.cancel, Qt::LeftButton);
    host.Settle();
    ASSERT_EQ(host.list->results.size(), 1u);
    // The same flag as Escape gives, and the typed text travels with it here too.
    EXPECT_EQ(host.list->results[0].flags, 4);
    EXPECT_EQ(Text(host.list->results[0].text), QStringLiteral("Abc"));
}

TEST(InPlaceComboList, TheCellClickedNextTravelsWithTheResult) {
    ComboHost host;
    CInPlaceComboList* combo = host.Open(0, u"");
    // Has to be called before the combo ends, since the result carries the cell that was set by
    // then.
    combo->SetNextCell(1, 1);
    // Losing the focus to the list ends the combo. The result is expected as soon as TakeFocus
    // returns, so no Settle follows.
    TakeFocus(host.list);
    ASSERT_EQ(host.list->results.size(), 1u);
    EXPECT_EQ(host.list->results[0].nextRow, 1);
    EXPECT_EQ(host.list->results[0].nextColumn, 1);
}

}  // namespace
}  // namespace liststest
