// The rules of the property grid base apart from its widget: row flags, values written by the
// grid, the redraw count, the F4 name list, dates and tooltips.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grids/model/ControlSplitterRules.h"
#include "grids/model/GridCompletion.h"
#include "grids/model/GridDates.h"
#include "grids/tests/GridFakes.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/GridTooltips.h"
#include "grids/model/PropertyGridCore.h"
#include "connection/model/ServerList.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using gridtest::FakeNode;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::wideTexts;

std::string valueOf(const kestrel::iProperty* property) {
    WideString text;
    property->getValue().getString(text);
    return narrow(text.c_str());
}

TEST(GridItemFlags, AComparisonViewLosesTheEditingBitsAndKeepsTheDesignersOwn) {
    FakeNode node;
    node.inDiffView = true;
    CPropertyGridCore grid(nullptr);
    grid.SetLinkNode(&node);
    EXPECT_FALSE(grid.GetAllowEdit());
    EXPECT_EQ(grid.AdjustGridItemFlags(1 | 2 | 4 | 8 | 16 | 32), 8u | 16u | 32u);
    node.inDiffView = false;
    grid.SetLinkNode(&node);
    EXPECT_EQ(grid.AdjustGridItemFlags(1 | 2 | 4 | 8), 15u);
    // Unbound: editable and without a collection.
    node.inDiffView = true;
    grid.SetLinkNode(&node);
    grid.SetLinkNode(nullptr);
    EXPECT_TRUE(grid.GetAllowEdit());
    EXPECT_EQ(grid.GetPropertyCollection(), nullptr);
}

TEST(GridItemFlags, OnlyATextWithALineFeedInsideGoesWithoutTheEditBox) {
    const struct {
        const char16_t* text;
        unsigned expected;
    } cases[] = {
        {u"", 3},        // the empty text is a single line
        {u"a\n", 3},     // the line break at the end is trimmed away
        {u"a\nb", 2},    // a second line: dialogs only
        {nullptr, 3},
        {u"  a \r\n ", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddEditFlagForSingleLineValues(c.text, 2), c.expected) << narrow(c.text != nullptr ? c.text : u"(null)");
    }
}

TEST(GridItemFlags, LinkTypesGive32AndExpressionTypes16) {
    FakeNode node;
    const struct {
        const char16_t* type;
        unsigned expected;
    } cases[] = {
        {u"LinkDataPropertyType", 32},
        {u"linkparentparametertype", 32},
        {u"expressiontype", 16},
        {u"TextExpressionType", 16},
        {u"StringType", 0},
    };
    for (const auto& c : cases) {
        CParameter& p = node.param(u"P");
        p.setType(c.type);
        EXPECT_EQ(GetParameterItemFlags(&p), c.expected) << narrow(c.type);
    }
    EXPECT_EQ(GetParameterItemFlags(nullptr), 0u);
}

TEST(PropertyGridValues, TextsAreWrittenByTheParametersKind) {
    FakeNode node;
    node.param(u"Multi").setFlags(4);
    node.param(u"Single");
    CPropertyGridCore grid(nullptr);
    grid.SetLinkNode(&node);

    // A multi-select parameter keeps both texts, in order.
    kestrel::iProperty* multi = grid.SetPropertyValues(u"Multi", wideTexts({u"b", u"a"}), false);
    ASSERT_NE(multi, nullptr);
    kestrel::Array<WideString> stored;
    multi->getValue().getArray(stored);
    ASSERT_EQ(stored.getSize(), 2u);
    EXPECT_EQ(narrow(stored[0].c_str()), "b");
    EXPECT_EQ(narrow(stored[1].c_str()), "a");

    // One text on a single-valued parameter is stored in the system form.
    kestrel::iProperty* single = grid.SetPropertyValue(u"Single", u"a \u2013 \u201Cx\u201D\r\n", false);
    EXPECT_EQ(valueOf(single), "a - \"x\"\n");

    // Two texts on a single-valued parameter make a text array.
    single = grid.SetPropertyValues(u"Single", wideTexts({u"1", u"2"}), false);
    EXPECT_NE(single->getValue().getAs(kestrel::StringArrayValue::Tag()), nullptr);

    EXPECT_EQ(node.changed, (std::vector<std::string>{"Multi", "Single", "Single"}));
    EXPECT_EQ(grid.SetPropertyValues(static_cast<const char16_t*>(nullptr), wideTexts({u"x"}), false), nullptr);
}

TEST(PropertyGridValues, AValueChangeOfACaptionThatNamesNothingWritesNothing) {
    FakeNode node;
    node.param(u"P").setValue(u"old");
    gridtest::ScriptedServices services;
    CPropertyGridCore grid(nullptr);
    grid.SetLinkNode(&node);
    WideString shown;
    // The display value asks for the grid's server: a node without one gives the primary, which
    // an empty server list lacks.
    EXPECT_THROW(grid.OnValueChanged(u"P", u"new", shown), kestrel::Exception);
    const kestrel::Ptr<CQNServerConnection> primary(CQNServerConnection::newInstance());
    CQNServerList::GetInstance().Append(primary.get());
    EXPECT_EQ(node.changed, (std::vector<std::string>{"P"}));
    EXPECT_EQ(grid.OnValueChanged(u"Nothing", u"new", shown), 1);
    EXPECT_EQ(node.changed, (std::vector<std::string>{"P"}));
    EXPECT_EQ(grid.OnValueChanged(u"P", u"new", shown), 0);
    EXPECT_EQ(narrow(shown.c_str()), "shown:new");
    // Notifications off: the value is written, the node hears nothing.
    grid.SetNotificationsEnabled(false);
    EXPECT_EQ(grid.OnValueChanged(u"P", u"newer", shown), 0);
    EXPECT_EQ(node.changed, (std::vector<std::string>{"P", "P"}));
    CQNServerList::GetInstance().Clear();
}

TEST(PropertyGridValues, AGridWithoutCollectionGivesNullAndGroupsKeepTheirExpansion) {
    CPropertyGridCore empty(nullptr);
    EXPECT_EQ(empty.SetPropertyValue(u"P", u"x", false), nullptr);
    EXPECT_THROW(empty.OnExpandChanged(u"P", true), kestrel::Exception);

    FakeNode node;
    node.param(u"G").addMember(u"G a");
    node.param(u"G a");
    CPropertyGridCore grid(nullptr);
    grid.SetLinkNode(&node);
    EXPECT_FALSE(grid.IsStoredExpanded(u"G"));
    grid.OnExpandChanged(u"G", true);
    EXPECT_TRUE(grid.IsStoredExpanded(u"G"));
    grid.OnExpandChanged(u"Nothing", true);
}

TEST(PropertyGridRedraw, TheLockIsCountedAndAnUnlockBelowZeroSendsNothing) {
    CPropertyGridCore grid(nullptr);
    EXPECT_EQ(grid.SetRedraw(true), CPropertyGridCore::RedrawUnchanged);
    EXPECT_EQ(grid.GetRedrawLockCount(), -1);
    EXPECT_EQ(grid.SetRedraw(false), CPropertyGridCore::RedrawOn);
    EXPECT_EQ(grid.GetRedrawLockCount(), 0);
    EXPECT_EQ(grid.SetRedraw(false), CPropertyGridCore::RedrawOff);
    EXPECT_EQ(grid.SetRedraw(false), CPropertyGridCore::RedrawOff);
    EXPECT_EQ(grid.SetRedraw(true), CPropertyGridCore::RedrawOff);
    EXPECT_EQ(grid.SetRedraw(true), CPropertyGridCore::RedrawOn);
}

TEST(GridCompletion, TheWordBeforeTheCaretStartsAfterTheLastDelimiter) {
    const struct {
        const char16_t* text;
        int caret;
        int expected;
    } cases[] = {
        {u"", 0, 0},
        {u"abc", 3, 0},
        {u"a + bc", 6, 4},
        {u"a+_b1", 5, 2},  // underscores and digits belong to the word
        {u"abc", 4, -1},   // beyond the text
        {u"abc", -1, -1},
        {u"ab ", 3, 3},    // right after a delimiter: an empty word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPropertyGridCompletion::GetReplacePos(c.text, c.caret), c.expected) << narrow(c.text) << " " << c.caret;
    }
}

TEST(GridCompletion, AcceptingAnEntryReplacesOnlyWhatTheSelectionSays) {
    const struct {
        const char16_t* value;
        int start;
        int end;
        const char* text;
        int caret;
    } cases[] = {
        {u"", 0, 0, "Name", 4},                   // empty value, caret 0: the name and the caret after it
        {u"left + pa", 9, 9, "left + Name", 11},  // only the partial word is replaced
        {u"left + pa", 0, 9, "Name", 4},          // the whole value selected is replaced
        {u"xy", 0, 0, "Namexy", 4},               // caret at 0 of a value: the name goes before it
        {u"a b c", 2, 3, "a Name c", 6},          // a selection is replaced
        {u"ab cd", 2, 2, "Name cd", 4},           // a caret inside: the word before it
    };
    for (const auto& c : cases) {
        WideString text;
        const int caret = CPropertyGridCompletion::AcceptEntry(c.value, u"Name", c.start, c.end, text);
        EXPECT_EQ(narrow(text.c_str()), c.text) << narrow(c.value);
        EXPECT_EQ(caret, c.caret) << narrow(c.value);
    }
    WideString text;
    EXPECT_EQ(CPropertyGridCompletion::GetNewString(u"abc", u"Name", 7, text), 4);
    EXPECT_EQ(narrow(text.c_str()), "Name");
}

TEST(GridCompletion, TheWordPreselectsTheFirstEntryThatMatchesWithoutCase) {
    const kestrel::Array<WideString> entries = wideTexts({u"Alpha", u"beta", u"BetaMax", u"Be"});
    const struct {
        const char16_t* value;
        int caret;
        int expected;
    } cases[] = {
        {u"x + BE", 6, 1},     // "beta" by its first two letters
        {u"betamaxx", 8, 1},   // a word longer than the entry by the entry's length
        {u"gamma", 5, -1},     // none matches
        {u"alpha + ", 8, -1},  // an empty word selects nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPropertyGridCompletion::FindPreselected(entries, c.value, c.caret), c.expected) << narrow(c.value);
    }
}

TEST(GridDates, InvariantTextsRoundTripAndNonDatesAreInvalid) {
    const struct {
        const char16_t* text;
        CGridDate::Status status;
        double date;
        const char* written;
    } cases[] = {
        {u"12/31/1899", CGridDate::Valid, 1.0, "12/31/1899"},
        {u"1/2/2024", CGridDate::Valid, 45293.0, "01/02/2024"},  // one digit is enough
        {u"2024-01-02", CGridDate::Valid, 45293.0, "01/02/2024"},
        {u"02/30/2024", CGridDate::Invalid, -1.0, ""},           // the shape of a date, no such day
        {u"tomorrow", CGridDate::Invalid, 0.0, ""},              // not a date at all
        {u"", CGridDate::Invalid, 0.0, ""},
    };
    for (const auto& c : cases) {
        double date = 99.0;
        EXPECT_EQ(CGridDate::Parse(c.text, date), c.status) << narrow(c.text);
        EXPECT_EQ(date, c.date) << narrow(c.text);
        EXPECT_EQ(narrow(CGridDate::Format(date, c.status).c_str()), c.written) << narrow(c.text);
    }
    EXPECT_EQ(narrow(CGridDate::Format(-1.25, CGridDate::Valid).c_str()), "12/29/1899");
}

// A grid row of captions for HasInvalidChildren.
class ViewRow : public iGridRowView {
public:
    explicit ViewRow(const char16_t* caption) : m_caption(caption) {}
    ViewRow& add(const char16_t* caption) {
        m_children.push_back(std::make_unique<ViewRow>(caption));
        return *m_children.back();
    }
    WideString Caption() const override { return m_caption; }
    std::int32_t ChildCount() const override { return static_cast<std::int32_t>(m_children.size()); }
    const iGridRowView* Child(std::int32_t index) const override {
        return index >= 0 && index < ChildCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    WideString m_caption;
    std::vector<std::unique_ptr<ViewRow>> m_children;
};

TEST(GridTooltips, AnInvalidParameterShowsItsDetailsAndAMemberItsOwnName) {
    gridtest::ScriptedServices services;
    FakeNode node;
    CParameter& required = node.param(u"G Required");
    required.setFlags(CParameter::FLAG_REQUIRED);
    required.setValue(u"");
    CParameter& plain = node.param(u"G Plain");

    GridTooltipChoice tip = CGridTooltips::ForCaption(&required, &node, u"G Required", u"G", false);
    EXPECT_EQ(narrow(tip.text.c_str()), "This parameter is required.");
    EXPECT_EQ(tip.placement, GridTooltipChoice::MessagePlacement);
    EXPECT_TRUE(tip.validationMessage);

    // The node forbids the validation script: the member's own name instead.
    node.allowScripts = false;
    tip = CGridTooltips::ForCaption(&required, &node, u"G Required", u" G ", false);
    EXPECT_EQ(narrow(tip.text.c_str()), "Required");
    EXPECT_EQ(tip.placement, GridTooltipChoice::CaptionPlacement);

    tip = CGridTooltips::ForCaption(&plain, &node, u"Plain", u"G", false);
    EXPECT_EQ(narrow(tip.text.c_str()), "Plain");
    plain.setType(u"URLType");
    tip = CGridTooltips::ForCaption(&plain, &node, u"G Plain", nullptr, true);
    EXPECT_EQ(narrow(tip.text.c_str()), "URLType");
    EXPECT_TRUE(CGridTooltips::ShowsValueTooltip(u"urltype"));
    EXPECT_FALSE(CGridTooltips::ShowsValueTooltip(u"StringType"));
}

TEST(GridTooltips, InvalidChildrenAreFoundBelowRowsThatNameNothing) {
    gridtest::ScriptedServices services;
    FakeNode node;
    CParameter& required = node.param(u"Deep");
    required.setFlags(CParameter::FLAG_REQUIRED);
    required.setValue(u"");
    node.param(u"Fine");
    ViewRow top(u"Top");
    top.add(u"Fine");
    top.add(u"Heading").add(u"Deep");
    EXPECT_TRUE(CGridTooltips::HasInvalidChildren(&top, &node, node.parameters.get()));
    required.setValue(u"given");
    EXPECT_FALSE(CGridTooltips::HasInvalidChildren(&top, &node, node.parameters.get()));
    EXPECT_FALSE(CGridTooltips::HasInvalidChildren(nullptr, &node, node.parameters.get()));
}

// The dialog's controls by id, for the splitter's arithmetic.
class Controls : public iSplitterControls {
public:
    bool GetControlRect(int id, SplitterRect& rect) override {
        const auto found = rects.find(id);
        if (found == rects.end()) {
            return false;
        }
        rect = found->second;
        return true;
    }
    void MoveControl(int id, const SplitterRect& rect) override { rects[id] = rect; }
    std::map<int, SplitterRect> rects;
};

TEST(ControlSplitterRules, ForcedResetsTakeTheLastListedControlAndUnforcedOnlyMoveTowardTheBar) {
    Controls controls;
    controls.rects[1] = {0, 10, 100, 90};
    controls.rects[2] = {0, 40, 100, 90};
    controls.rects[3] = {0, 120, 100, 300};
    CControlSplitterRules rules;
    rules.SetOrientation(CControlSplitterRules::Vertical);
    rules.AddToTopOrLeftControls(2, 0x20, {0, 0, 100, 400}, controls);
    rules.AddToTopOrLeftControls(1, 0x20, {0, 0, 100, 400}, controls);
    rules.AddToTopOrLeftControls(99, 0x20, {0, 0, 100, 400}, controls);  // no such control
    rules.AddToBottomOrRightControls(3, 0x10, {0, 0, 100, 400}, controls);
    EXPECT_EQ(rules.Limits().top, 10);
    EXPECT_EQ(rules.Limits().bottom, 300);
    rules.ResetMaxExtents(controls);
    EXPECT_EQ(rules.Limits().top, 10);  // forced: control 1 is listed last
    rules.ResetTopOrLeftMax(2, false, controls);
    EXPECT_EQ(rules.Limits().top, 40);  // toward the bar
    rules.ResetTopOrLeftMax(1, false, controls);
    EXPECT_EQ(rules.Limits().top, 40);  // away from it: kept
}

}  // namespace
