// The window tab bar's model: widths shrinking before the scroll buttons, selection after a delete,
// moves, hit tests, display texts and the members' order by runtime id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/model/TaskBarModel.h"
#include "kestrelCore/Exception.h"

namespace {

// Drives the tab bar's model without a window: a fixed bar size and a linear text measure make
// each tab width something that can be worked out by hand. The fixture fills the bar with equal
// tabs, and the tests then scroll, delete, move and group them and read back indices, rectangles
// and selection. Windows are only addresses used as identities. Display texts and member order are
// checked last, on static functions and a small bar of their own.
std::string barText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* c = text.c_str(); c != nullptr && *c != 0; ++c) {
        out += static_cast<char>(*c);
    }
    return out;
}

// Tabs over a font where every sample character is 6 pixels wide, in a bar 22 pixels high.
class TaskBar : public testing::Test {
protected:
    TaskBar()
        : bar(CTaskBarModel::StyleFourButtons | CTaskBarModel::StyleAutoHideButtons | CTaskBarModel::StyleTooltips,
              [](int n) { return 6 * n; }) {
        bar.SetClientSize(600, 22);
    }
    // The vector is never resized, so an address stays the same for the whole test. Valid numbers
    // are 0 to 19.
    const void* window(int i) const { return &windows[static_cast<std::size_t>(i)]; }
    // Appends behind the existing tabs, so tab i stands for window i as long as nothing has been
    // moved or deleted. Each new tab is selected, which leaves the newest one current.
    void add(int count) {
        for (int i = 0; i < count; ++i) {
            const int index = bar.InsertItem(bar.GetItemCount(), kestrel::WideString(u"Protocol"), window(bar.GetItemCount()));
            bar.SetCurSel(index, false);
        }
    }
    // The width of a tab without members: 6 * 20 + 34 = 154 pixels at full length and 6 * 8 + 34 =
    // 82 at the shortest. The 14 taken off is the drop arrow, which only group tabs have.
    int tabWidth() const { return 6 * bar.GetSampleLength() + 48 - 14; }

    std::vector<int> windows = std::vector<int>(20);
    CTaskBarModel bar;
};

}  // namespace

TEST_F(TaskBar, TenTabsShrinkFromTwentyToEightSampleCharactersBeforeTheButtonsAppear) {
    add(1);
    EXPECT_EQ(bar.GetSampleLength(), 20);
    EXPECT_FALSE(bar.ButtonsShown()) << "one tab never needs buttons";
    std::vector<int> lengths;
    for (int i = 1; i < 10; ++i) {
        add(1);
        lengths.push_back(bar.GetSampleLength());
        if (bar.ButtonsShown()) {
            EXPECT_EQ(bar.GetSampleLength(), 8) << "buttons only once the tabs are as narrow as they get";
        }
    }
    // Ascending when read backwards means never growing when read forwards; equal neighbours are
    // allowed, so 20, 20, 8 passes and 8, 9 does not.
    EXPECT_TRUE(std::is_sorted(lengths.rbegin(), lengths.rend())) << "the width only shrinks as tabs come";
    EXPECT_EQ(bar.GetSampleLength(), 8);
    EXPECT_TRUE(bar.ButtonsShown());
    for (int hit : {CTaskBarModel::HitFirst, CTaskBarModel::HitPrevious, CTaskBarModel::HitNext, CTaskBarModel::HitLast}) {
        EXPECT_EQ(bar.GetButtonState(hit), CTaskBarModel::ButtonUp);
    }
    // The newest is selected and shown, the last tab fully inside the bar.
    EXPECT_EQ(bar.GetCurSel(), 9);
    EXPECT_LE(bar.GetItem(9).rect.right, 600);
    // Ten tabs of 82 pixels need 820, more than the bar's 600, so showing the last one has to
    // scroll the first ones out.
    EXPECT_GT(bar.GetFirstVisible(), 0);

    // The buttons go again when one tab remains, and the tabs grow back.
    while (bar.GetItemCount() > 1) {
        // Deletes from the front, so the selected last tab moves down one index each time and is
        // the one that remains.
        bar.DeleteItem(0);
    }
    EXPECT_FALSE(bar.ButtonsShown());
    EXPECT_EQ(bar.GetSampleLength(), 20);
    EXPECT_EQ(bar.GetFirstVisible(), 0);
}

TEST_F(TaskBar, ScrollButtonsStepAndStopAtTheEnds) {
    add(10);
    // Adding has scrolled to the newest tab; going back to the first gives the single steps below
    // a known start.
    bar.PressButton(CTaskBarModel::HitFirst);
    bar.ReleaseButtons();
    EXPECT_EQ(bar.GetFirstVisible(), 0);
    bar.PressButton(CTaskBarModel::HitNext);
    EXPECT_EQ(bar.GetButtonState(CTaskBarModel::HitNext), CTaskBarModel::ButtonPushed);
    bar.ReleaseButtons();
    EXPECT_EQ(bar.GetFirstVisible(), 1);
    EXPECT_EQ(bar.GetButtonState(CTaskBarModel::HitNext), CTaskBarModel::ButtonUp);
    bar.PressButton(CTaskBarModel::HitLast);
    const int atLast = bar.GetFirstVisible();
    EXPECT_LE(bar.GetItem(9).rect.right, 600) << "the last tab fully visible";
    // Scrolling out one tab fewer would push the last one 82 + 2 pixels to the right and past the
    // edge, so its right side has to lie beyond 516.
    EXPECT_GT(bar.GetItem(9).rect.right + tabWidth() + 2, 600) << "with as many before it as fit";
    bar.PressButton(CTaskBarModel::HitNext);
    EXPECT_EQ(bar.GetFirstVisible(), atLast) << "next does nothing once the last tab is fully visible";
    EXPECT_TRUE(bar.GetItem(atLast - 1).visibleRect.IsEmpty()) << "scrolled-out tabs have no visible rectangle";
}

TEST_F(TaskBar, HitTestFindsButtonsTabsAndNothing) {
    EXPECT_EQ(bar.HitTest(5, 5), CTaskBarModel::HitNothing) << "no tabs";
    add(10);
    bar.PressButton(CTaskBarModel::HitFirst);
    bar.ReleaseButtons();
    // With a height of 22 the four points below are x = 1, 20, 39 and 59, one inside each button.
    const int h = 22;
    EXPECT_EQ(bar.HitTest(1, 5), CTaskBarModel::HitFirst);
    EXPECT_EQ(bar.HitTest(h - 2, 5), CTaskBarModel::HitPrevious);
    EXPECT_EQ(bar.HitTest(2 * h - 5, 5), CTaskBarModel::HitNext);
    EXPECT_EQ(bar.HitTest(3 * h - 7, 5), CTaskBarModel::HitLast);
    const CTaskBarModel::Rect first = bar.GetItem(0).rect;
    EXPECT_EQ(first.left, bar.GetButtonAreaWidth()) << "tabs start behind the buttons";
    EXPECT_EQ(bar.HitTest(first.left + 3, 5), 0);
    // The right edge is not part of the tab, and the next tab begins two pixels on. A hit on a tab
    // returns its index, a hit elsewhere one of the Hit constants.
    EXPECT_EQ(bar.HitTest(first.right, 5), CTaskBarModel::HitNothing) << "the gap between tabs";
    EXPECT_EQ(bar.HitTest(first.right + 2, 5), 1);
}

TEST_F(TaskBar, SelectionAfterADelete) {
    struct Case {
        int tabs;
        int selected;
        int deleted;
        int expected;
        const char* what;
    };
    // With three tabs and the last selected, deleting tab 0 moves the selection from 2 to 1, which
    // is still the same window.
    for (const Case& c : std::vector<Case>{{3, 2, 2, 1, "the selected last tab: the one before it"},
                                           {3, 1, 1, 1, "the selected middle tab: the one moving in"},
                                           {3, 2, 0, 1, "a tab before the selected one: the same tab"},
                                           {3, 0, 2, 0, "a tab behind the selected one"},
                                           {1, 0, 0, -1, "the only tab"}}) {
        CTaskBarModel model(CTaskBarModel::StyleAutoHideButtons, [](int n) { return 6 * n; });
        model.SetClientSize(600, 22);
        for (int i = 0; i < c.tabs; ++i) {
            model.InsertItem(i, kestrel::WideString(u"P"), window(i));
        }
        model.SetCurSel(c.selected, true);
        // Remembered by window, as the delete may shift the index. The comparison is made only
        // where the selected tab itself survives.
        const void* kept = model.GetItem(c.selected).window;
        model.DeleteItem(c.deleted);
        EXPECT_EQ(model.GetCurSel(), c.expected) << c.what;
        if (c.deleted != c.selected && c.expected >= 0) {
            EXPECT_EQ(model.GetItem(model.GetCurSel()).window, kept) << c.what;
        }
        if (c.expected >= 0) {
            EXPECT_TRUE(model.GetItem(c.expected).selected) << c.what;
        }
    }
    // The loop used models of its own, so the fixture's bar is still empty and index 0 is out of
    // range.
    EXPECT_THROW(bar.DeleteItem(0), kestrel::Exception) << "no tabs";
}

TEST_F(TaskBar, MoveItemKeepsItsPlaceForTheNextIndexAndSelectsTheMovedTab) {
    add(4);
    bar.SetCurSel(0, true);
    EXPECT_EQ(bar.MoveItem(1, 2), 1) << "before the next tab: where it is";
    EXPECT_EQ(bar.MoveItem(1, 1), 1);
    EXPECT_EQ(bar.GetItem(1).window, window(1));
    EXPECT_EQ(bar.GetCurSel(), 0) << "no move, no selection";
    // The target counts positions before the tab is taken out: 0 1 2 3 becomes 1 2 0 3, so the tab
    // meant to go before index 3 ends at 2.
    EXPECT_EQ(bar.MoveItem(0, 3), 2);
    EXPECT_EQ(bar.GetItem(2).window, window(0));
    EXPECT_EQ(bar.GetCurSel(), 2);
    // Moving left needs no such correction: 1 2 0 3 becomes 3 1 2 0.
    EXPECT_EQ(bar.MoveItem(3, 0), 0);
    EXPECT_EQ(bar.GetItem(0).window, window(3));
    EXPECT_EQ(bar.MoveItem(0, 4), 3) << "to the end";
    // With four tabs a target may be 0 to 4, where 4 means behind the last, but a source only 0 to
    // 3.
    EXPECT_THROW(bar.MoveItem(0, 5), kestrel::Exception);
    EXPECT_THROW(bar.MoveItem(4, 0), kestrel::Exception);
}

// The order the multi-document area's own tabs take from the bar.
TEST_F(TaskBar, TheWindowOrderIsTheTabsWithTheirMembersThenTheWindowsOfNoTab) {
    add(3);
    bar.MoveItem(2, 0);  // tabs: 2 0 1
    // The first argument is a tab index, not a window number: index 1 holds window 0 after the
    // move. Members keep the order they were added in, 5 before 4, so the full order is 2, 0, 5,
    // 4, 1.
    bar.AddMember(1, window(5));
    bar.AddMember(1, window(4));
    const struct {
        std::vector<int> shown;
        std::vector<int> expected;
        const char* proves;
    } cases[] = {
        {{0, 1, 2, 4, 5}, {2, 0, 5, 4, 1}, "tabs in order, a group's members right behind its tab"},
        {{6, 0, 1, 2, 4, 5}, {2, 0, 5, 4, 1, 6}, "a window of no tab after them"},
        {{0, 2, 5}, {2, 0, 5}, "what is not shown is left out"},
        {{}, {}, "no window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proves);
        std::vector<const void*> shown;
        for (int i : c.shown) {
            shown.push_back(window(i));
        }
        std::vector<const void*> expected;
        for (int i : c.expected) {
            expected.push_back(window(i));
        }
        // The order of the windows passed in does not decide the tabs' order: window 6 comes first
        // in the second case and still ends last.
        EXPECT_EQ(bar.WindowOrder(shown), expected);
    }
}

TEST_F(TaskBar, GroupTabsAreWiderByTheirDropArrowAndTextsAreComparedWithAtoZFolded) {
    add(2);
    // Measured before the member is added, since the member turns tab 0 into a group.
    const int single = bar.GetItem(1).rect.right - bar.GetItem(1).rect.left;
    bar.AddMember(0, window(5));
    EXPECT_EQ(bar.GetItem(0).rect.right - bar.GetItem(0).rect.left, single + 14);
    // A member is found under the index of the tab that holds it, while FindWindow looks at the
    // tabs' own windows only.
    EXPECT_EQ(bar.FindWindowOrMember(window(5)), 0);
    EXPECT_EQ(bar.FindWindow(window(5)), -1);
    EXPECT_TRUE(bar.RemoveMember(0, window(5)));
    EXPECT_FALSE(bar.RemoveMember(0, window(5)));
    // False means that the text counts as unchanged: "PROTOCOL" equals "Protocol" once A to Z are
    // folded.
    EXPECT_FALSE(bar.SetItemText(0, kestrel::WideString(u"PROTOCOL")));
    EXPECT_TRUE(bar.SetItemText(0, kestrel::WideString(u"Protocol2")));
}

TEST(TaskBarTexts, DisplayTextMarksEveryDelimiterAndKeepsTheLastPart) {
    struct Case {
        const char16_t* title;
        const char* text;
    };
    // Each slash or backslash becomes one "> " and only the part after the last one is kept.
    // "Trailing/" has nothing there, so the mark stands alone.
    for (const Case& c : std::vector<Case>{{u"Protocols/Examples/Report", "> > Report"},
                                           {u"A\\B/C", "> > C"},
                                           {u"Protocol1", "Protocol1"},
                                           {u"Trailing/", "> "},
                                           {u"", ""}}) {
        EXPECT_EQ(barText(CTaskBarModel::DisplayText(kestrel::WideString(c.title))), c.text);
    }
}

TEST(TaskBarTexts, MembersSortByRuntimeIdWithNumbersComparedByValue) {
    auto less = [](const char16_t* a, const char16_t* b) {
        return CTaskBarModel::RuntimeKeyLess(kestrel::WideString(a), kestrel::WideString(b));
    };
    // Compared as text, "2.10" would come before "2.9"; by value, 9 is less than 10.
    EXPECT_TRUE(less(u"2.9", u"2.10"));
    EXPECT_FALSE(less(u"2.10", u"2.9"));
    EXPECT_TRUE(less(u"2", u"2.1")) << "a prefix comes first";
    EXPECT_FALSE(less(u"2.1", u"2"));
    // Equal keys are not less than each other, which a sort needs from its comparison.
    EXPECT_FALSE(less(u"3.4", u"3.4"));
    EXPECT_TRUE(less(u"10", u"9x") == false);
    EXPECT_TRUE(less(u"", u"1"));

    CTaskBarModel bar(0, [](int n) { return n; });
    bar.SetClientSize(400, 22);
    int w[4] = {};
    bar.InsertItem(0, kestrel::WideString(u"Top"), &w[0]);
    const char16_t* keys[] = {u"1.10", u"1.2", u"1.9"};
    for (int i = 0; i < 3; ++i) {
        bar.AddMember(0, &w[i + 1]);
        // The key goes to member i, the one just added. Window 1 gets 1.10, window 2 gets 1.2 and
        // window 3 gets 1.9, so sorting by value gives the windows 2, 3, 1.
        bar.SetMemberSortKey(0, i, kestrel::WideString(keys[i]));
    }
    bar.SortMembers(0);
    EXPECT_EQ(bar.GetItem(0).members[0].window, &w[2]);
    EXPECT_EQ(bar.GetItem(0).members[1].window, &w[3]);
    EXPECT_EQ(bar.GetItem(0).members[2].window, &w[1]);
}
