// The scripting guide's choice of page for a selection, and the split of script, bar and guide.
#include <string>

#include <gtest/gtest.h>

#include "editors/model/ScriptGuide.h"

namespace {

using scriptguide::Show;

// Covers the guide's two decisions, which page a selection calls for and how script, bar and guide
// divide the height. The first depends on the selected text, what was shown last, a function
// lookup and the keyword list; the second is plain arithmetic on boxes.
TEST(ScriptGuide, TheSelectionDecidesThePage) {
    const auto isFunction = [](const std::u16string& word) { return word == u"isNaN" || word == u"ISNAN"; };
    // The line ends are mixed on purpose: "if" must be found without its carriage return.
    const std::string keywords = "else\nif\r\nwhile";
    struct Row {
        std::u16string selection;
        std::u16string lastShown;
        Show show;
        std::u16string word;
    };
    // Blanks around a word are trimmed, and a word already shown gives Nothing. "IF" matches the
    // keyword "if" but is returned as typed. An empty selection leads home, except after "_BACK_".
    const Row rows[] = {
        {u"", u"", Show::Home, u""},
        {u" \t", u"", Show::Home, u""},
        {u"", u"_BACK_", Show::Nothing, u""},
        {u" isNaN\n", u"", Show::Function, u"isNaN"},
        {u"isNaN", u"isNaN", Show::Nothing, u""},
        {u"isNaN(x) y", u"", Show::Nothing, u""},
        {u"IF", u"", Show::Keyword, u"IF"},
        {u"while", u"", Show::Keyword, u"while"},
        {u"wh\u00ecle", u"", Show::Nothing, u""},
        {u"unknown", u"", Show::Nothing, u""},
        {u"isNaN", u"_HOME_", Show::Function, u"isNaN"},
    };
    for (const Row& row : rows) {
        const scriptguide::Choice choice = scriptguide::ChooseContent(row.selection, row.lastShown, isFunction, keywords);
        EXPECT_EQ(choice.show, row.show) << std::string(row.selection.begin(), row.selection.end());
        EXPECT_TRUE(choice.word == row.word) << std::string(row.selection.begin(), row.selection.end());
    }
    EXPECT_FALSE(scriptguide::IsKeyword("", u"if"));
    EXPECT_FALSE(scriptguide::IsKeyword("if\n", u""));
}

TEST(ScriptGuide, ScriptBarAndGuideShareTheHeight) {
    const scriptguide::Box tabs{10, 100, 510, 300};
    // The script has 200 of the 400 below the tab's top, hence 0.5; a share of 0.65 puts its
    // bottom at 100 + 260 = 360.
    EXPECT_FLOAT_EQ(scriptguide::ScriptProportion(tabs, 500), 0.5F);
    EXPECT_EQ(scriptguide::ExpandedTabBottom(tabs, 500, 0.65F), 360);
    const scriptguide::Box guide = scriptguide::GuideBox(tabs, 11, 500);
    EXPECT_EQ(guide.top, 311);
    EXPECT_EQ(guide.bottom, 500);
    EXPECT_EQ(guide.left, 10);
    EXPECT_EQ(guide.right, 510);
    const scriptguide::Box bar = scriptguide::SplitterBox(tabs, 11);
    // The bar runs from 304 to 310, inside the gap of 11 between the tabs at 300 and the guide at
    // 311.
    EXPECT_EQ(bar.top, 300 + 11 - 5 - 2);
    EXPECT_EQ(bar.bottom - bar.top, 6);
    EXPECT_EQ(bar.left, 10 + 95);
    EXPECT_EQ(bar.right, 510 - 95);
}

}  // namespace
