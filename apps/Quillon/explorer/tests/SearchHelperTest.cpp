// Search matching: tokens of the search text, where a token may match in a name, and the hit's
// kind.
#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "explorer/model/SearchHelper.h"

namespace {

using kestrel::WideString;

// Runs the search helper over single records built in memory, with no tree and no connection. Each
// test walks a table of search texts, builds a helper from the text and three switches, and
// compares its verdict with the row. The hit's details come back through a SearchHitInfo that the
// helper fills, and they are compared only where a hit is expected. The last test needs no helper
// object, since the question whether one text refines another is static.
ComponentDefStruct item(const char16_t* name, const char16_t* description = u"", const char16_t* path = u"Protocols\\X") {
    ComponentDefStruct made;
    made.name = name;
    made.comment = description;
    made.path = path;
    return made;
}

// A token counts at the start of a word: "exp" hits "Data Export" and "my_export" but not
// "AutoExport" or "1export", since a digit before it does not start a word. In "xexport exp" the
// first occurrence is passed over for the later one. A leading "*" lifts the rule, and quotes keep
// blanks inside one token, so "data set" in quotes misses "dataset".
TEST(SearchMatching, TokensMatchAtTheStartOfAWord) {
    const struct {
        const char16_t* search;
        const char16_t* name;
        bool hit;
        bool atStart;
    } cases[] = {
        {u"exp", u"Export Table", true, true},
        {u"exp", u"Data Export", true, false},
        {u"exp", u"AutoExport", false, false},
        {u"*exp", u"AutoExport", true, false},
        {u"*exp", u"Export Table", true, true},
        {u"*exp", u"Data Export", true, false},
        {u"exp", u"Auto-Export", true, false},
        {u"exp", u"my_export", true, false},
        {u"exp", u"1export", false, false},
        {u"exp", u"xexport exp", true, false},
        {u"EXPORT", u"export", true, true},
        {u"bc", u"abc-xabc-bc", false, false},
        {u"bc", u"abc bc", true, false},
        {u"\"data set\"", u"Data Set Reader", true, true},
        {u"\"data set\"", u"dataset", false, false},
        {u"\" set\"", u"Data Set", true, false},
        {u"\" set\"", u"Setup", false, false},
        {u"\xe9t\xe9", u"\xc9T\xc9", false, false},  // letters outside ASCII keep their case
        {u"*", u"Anything", true, true},
        {u"exp", u"", false, false},
    };
    for (const auto& c : cases) {
        CSearchHelper helper(WideString(c.search), false, false, false);
        ComponentDefStruct record = item(c.name);
        SearchHitInfo info;
        // The label is narrowed unit by unit because a narrow stream does not print UTF-16 text.
        // It serves the failure message only, so what happens to letters outside ASCII does not
        // matter.
        const std::u16string label = std::u16string(c.search) + u" / " + c.name;
        const std::string shown(label.begin(), label.end());
        EXPECT_EQ(helper.IsSearchHit(&record, info), c.hit) << shown;
        if (c.hit) {
            EXPECT_EQ(info.kind, 2) << shown;
            EXPECT_EQ(info.firstAtStart, c.atStart) << shown;
        }
    }
}

// Blanks around and between tokens vanish, while blanks inside quotes stay. A lone "*" still gives
// one token, with empty text that may match anywhere, whereas an empty search gives no token.
TEST(SearchMatching, TokensParsedFromTheText) {
    const struct {
        const char16_t* search;
        std::vector<std::u16string> texts;
        std::vector<bool> anywhere;
        std::vector<bool> leadingBlank;
    } cases[] = {
        {u"  exp   table ", {u"exp", u"table"}, {false, false}, {false, false}},
        {u"*ex \"a b\"", {u"ex", u"a b"}, {true, false}, {false, false}},
        {u"\" lead\"", {u" lead"}, {false}, {true}},
        {u"*", {u""}, {true}, {false}},
        {u"", {}, {}, {}},
    };
    for (const auto& c : cases) {
        CSearchHelper helper(WideString(c.search), false, false, false);
        std::vector<std::u16string> texts;
        std::vector<bool> anywhere;
        std::vector<bool> leadingBlank;
        for (const SearchToken& token : helper.GetTokens()) {
            texts.push_back(token.text);
            anywhere.push_back(token.anywhere);
            leadingBlank.push_back(token.leadingBlank);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(anywhere, c.anywhere);
        EXPECT_EQ(leadingBlank, c.leadingBlank);
    }
}

// Every token has to be found somewhere, and one found outside the name lowers the hit to kind 1:
// "exp rows" takes "exp" from the name and "rows" from the description. The owner is searched only
// when allTexts is on, so "exp carl" misses without it.
TEST(SearchMatching, KindAndTheOtherTexts) {
    ComponentDefStruct record = item(u"Export Table", u"Writes rows to a file");
    record.owner = u"carl";
    record.registrationDate = u"07-04-2024";
    const struct {
        const char16_t* search;
        bool allTexts;
        bool hit;
        int kind;
    } cases[] = {
        {u"exp tab", false, true, 2},
        {u"exp rows", false, true, 1},
        {u"exp carl", false, false, 0},
        {u"exp carl", true, true, 1},
        {u"rows", false, true, 1},
    };
    for (const auto& c : cases) {
        CSearchHelper helper(WideString(c.search), false, c.allTexts, false);
        SearchHitInfo info;
        EXPECT_EQ(helper.IsSearchHit(&record, info), c.hit) << std::u16string(c.search).size();
        if (c.hit) {
            EXPECT_EQ(info.kind, c.kind);
        }
    }
}

TEST(SearchMatching, HiddenItemsFoldersAndNoTokens) {
    CSearchHelper helper(WideString(u"exp"), false, false, false);
    CSearchHelper everywhere(WideString(u"exp"), true, false, false);
    CSearchHelper none(WideString(u""), false, false, false);
    // Both names match "exp", so only the path can turn them away. The lower-case "internals" and
    // the longer "DeprecatedStuff" show that neither exact case nor a whole folder name is needed.
    for (const char16_t* path : {u"Components\\internals\\Export", u"Components\\DeprecatedStuff\\Export"}) {
        ComponentDefStruct hidden = item(u"Export", u"", path);
        SearchHitInfo info;
        EXPECT_FALSE(helper.IsSearchHit(&hidden, info));
        EXPECT_TRUE(everywhere.IsSearchHit(&hidden, info));
    }
    ComponentDefStruct folder = item(u"Export");
    folder.isFolder = true;
    SearchHitInfo info;
    EXPECT_FALSE(helper.IsSearchHit(&folder, info));
    EXPECT_TRUE(none.IsSearchHit(&folder, info)) << "without tokens every item is a hit";
}

// True means that the hits of the previous text may be filtered instead of searching anew. The
// comparison keeps case, so "Expo" does not refine "exp", and an unchanged text counts as a
// refinement.
TEST(SearchMatching, RefinementOnlyExtendsThePreviousText) {
    const struct {
        const char16_t* previous;
        const char16_t* text;
        bool refines;
    } cases[] = {
        {u"exp", u"expo", true}, {u"exp", u"Expo", false}, {u"exp", u"ex", false},
        {u"", u"e", true},       {u"exp", u"", false},     {u"exp", u"exp", true},
        // An open phrase matches its quote: its hits are no ground to narrow the closed phrase's.
        {u"\"", u"\" set\"", false}, {u"\"data", u"\"data set\"", false}, {u"\"a b\"", u"\"a b\" c", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSearchHelper::IsRefineSearch(WideString(c.previous), WideString(c.text)), c.refines);
    }
}

}  // namespace
