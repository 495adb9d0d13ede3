// The format list's rules: the stored triples read and written back, own rows above style rows,
// and the order in which rows reach the preview.
#include "lists/model/FormatListRules.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/StringArrayValue.h"

namespace {

using formatlist::Texts;
using kestrel::WideString;

Texts listTexts(std::initializer_list<const char16_t*> items) {
    Texts out;
    for (const char16_t* item : items) {
        out.add(WideString(item));
    }
    return out;
}

std::u16string joinedChoices(const Texts& items) {
    std::u16string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i == 0 ? u"" : u"|");
        out += items[i].c_str();
    }
    return out;
}

TEST(FormatListRules, StoredTriplesAreReadInThreesAndAnExpressionIsAnEmptyValueWithACondition) {
    const auto triples = formatlist::ReadTriples(
        listTexts({u"Font", u"Arial", u"", u"Font Color", u"", u"IfColor()", u"Bold", u"True", u"A > 1", u"Border", u"True"}));
    ASSERT_EQ(triples.size(), 3u) << "the incomplete last triple is ignored";
    EXPECT_EQ(std::u16string(triples[1].condition.c_str()), u"IfColor()");
    EXPECT_FALSE(triples[0].IsStoredExpression());
    EXPECT_TRUE(triples[1].IsStoredExpression());
    EXPECT_FALSE(triples[2].IsStoredExpression()) << "a value with a condition is a conditioned value";
    EXPECT_TRUE(formatlist::ReadTriples(listTexts({u"Font", u"Arial"})).empty());
}

TEST(FormatListRules, OwnRowsAreWrittenBackThenTheStyleButNeverTheStylesRows) {
    const std::vector<formatlist::ShownRow> rows = {
        {WideString(u"Font"), WideString(u"Arial"), WideString(u"A = 1"), false},
        {WideString(u"Font Color"), WideString(u"IfColor()"), WideString(u""), true},
        {WideString(u"Bold"), WideString(u""), WideString(u""), true},
    };
    const struct {
        const char16_t* style;
        const char16_t* expected;
    } cases[] = {
        {u"", u"Font|Arial|A = 1|Font Color||IfColor()"},
        {u"Corporate", u"Font|Arial|A = 1|Font Color||IfColor()|Style|Corporate|"},
    };
    for (const auto& c : cases) {
        Texts out;
        formatlist::AppendStoredTexts(rows, WideString(c.style), out);
        EXPECT_EQ(joinedChoices(out), c.expected) << "style " << std::u16string(c.style).size();
    }
}

TEST(FormatListRules, AStylesFormatRowsFollowItsVersionMarker) {
    const kestrel::StringArrayValue value(listTexts({u"700", u"Font", u"Courier", u""}));
    EXPECT_EQ(joinedChoices(formatlist::StyleFormatTexts(value)), u"Font|Courier|");
    EXPECT_EQ(formatlist::StyleFormatTexts(kestrel::StringArrayValue(Texts())).getSize(), 0u);
}

TEST(FormatListRules, StyleRowsFollowTheOwnRowsAndNeitherMovesIntoTheOther) {
    EXPECT_EQ(formatlist::OwnRowCount(-1, 4), 4) << "no style: every row is the user's";
    EXPECT_EQ(formatlist::OwnRowCount(2, 4), 2);
    EXPECT_FALSE(formatlist::IsStyleRow(-1, 3));
    EXPECT_TRUE(formatlist::IsStyleRow(2, 2));
    EXPECT_FALSE(formatlist::IsStyleRow(2, 1));
    EXPECT_EQ(formatlist::GrownBy(-1, 1), -1);
    EXPECT_EQ(formatlist::GrownBy(2, -1), 1);

    // Two own rows (0, 1) and two style rows (2, 3).
    const struct {
        int selected;
        bool up;
        bool down;
    } moves[] = {{0, false, true}, {1, true, false}, {2, false, false}, {3, false, false}, {-1, false, false}};
    for (const auto& m : moves) {
        EXPECT_EQ(formatlist::CanMoveUp(2, m.selected), m.up) << "row " << m.selected;
        EXPECT_EQ(formatlist::CanMoveDown(2, m.selected, 4), m.down) << "row " << m.selected;
    }
    EXPECT_TRUE(formatlist::CanMoveDown(-1, 2, 4)) << "without a style every row moves";
    EXPECT_FALSE(formatlist::CanMoveDown(-1, 3, 4));

    EXPECT_EQ(formatlist::SelectionAfterReset(2, 1, 0), 0) << "an own row selected: the first style row";
    EXPECT_EQ(formatlist::SelectionAfterReset(2, 3, 0), -1) << "a style row stays selected";
    EXPECT_EQ(formatlist::SelectionAfterReset(-1, 1, -1), -1) << "no style: nothing to select";
}

TEST(FormatListRules, ColumnsShareTheWidthByQuarters) {
    EXPECT_EQ(formatlist::ColumnWidths(403), (std::array<int, 3>{100, 100, 203}));
    EXPECT_EQ(formatlist::ColumnWidths(3), (std::array<int, 3>{0, 0, 3}));
}

TEST(FormatListRules, ThePreviewGetsRowsBottomUpSoThatUpperRowsWinAndConditionsLeaveItIncomplete) {
    const std::vector<formatlist::PreviewRow> rows = {
        {2, WideString(u"Red"), WideString(u""), false},
        {0, WideString(u"Arial"), WideString(u"X = 1"), false},
        {2, WideString(u"Blue"), WideString(u""), false},
        {1, WideString(u"IfSize()"), WideString(u""), true},
    };
    const formatlist::PreviewPlan plan = formatlist::PlanPreview(rows);
    ASSERT_EQ(plan.formats.size(), 2u);
    EXPECT_EQ(std::u16string(plan.formats[0].second.c_str()), u"Blue");
    EXPECT_EQ(std::u16string(plan.formats[1].second.c_str()), u"Red") << "sent last, so it wins";
    EXPECT_FALSE(plan.complete);
    EXPECT_TRUE(formatlist::PlanPreview({rows[0], rows[2]}).complete);
}

}  // namespace
