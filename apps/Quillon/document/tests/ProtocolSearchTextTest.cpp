// Tests of the text side of "Find in Protocol": terms, prepared text, search keys and hit tracing.
#include "document/model/ProtocolSearchText.h"

#include <gtest/gtest.h>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

// Runs the splitter and narrows the terms, so that a failed comparison prints readable strings.
std::vector<std::string> termsOf(const char16_t* text) {
    std::vector<kestrel::WideString> terms;
    docsearch::BuildQueryTree(text, terms);
    std::vector<std::string> out;
    for (const kestrel::WideString& term : terms) {
        out.push_back(narrow(term.c_str()));
    }
    return out;
}

TEST(ProtocolSearchText, QuotesGroupWordsIntoTerms) {
    struct Case {
        const char16_t* text;
        std::vector<std::string> terms;
    };
    // A quote ends the term before it as well as opening or closing a group, so ab"cd" gives ab
    // and cd with no space between them. Empty quotes add no empty term, and a group left open
    // runs to the end of the text.
    const Case cases[] = {
        {u"ab\"cd\"", {"ab", "cd"}},
        {u"\"\"", {}},
        {u"\"a b\"", {"a b"}},
        {u"a \"b c\" d", {"a", "b c", "d"}},
        {u"  a   b ", {"a", "b"}},
        {u"\"a\"b", {"a", "b"}},
        {u"\"open ended", {"open ended"}},
        {u"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(termsOf(c.text), c.terms) << narrow(c.text);
    }
}

TEST(ProtocolSearchText, TheTypedTextIsFoldedAndTrimmed) {
    EXPECT_EQ(narrow(docsearch::PrepareSearchText(u"  Foo \t").c_str()), "foo");
    // Trimming covers Unicode blanks too: the ideographic space, the no-break space and the
    // paragraph separator go. The accented capital stays as it is, since folding stops at A-Z.
    EXPECT_EQ(narrow(docsearch::PrepareSearchText(u"\u3000\u00a0X\u00c9\u2029").c_str()), narrow(u"x\u00c9"));
    // "  Foo " finds "FOO bar": both sides fold A-Z only.
    const std::string text = docsearch::LowerAscii("@vltlevel(1,1)|FOO bar|");
    const std::string term = narrow(docsearch::PrepareSearchText(u"  Foo ").c_str());
    EXPECT_EQ(docsearch::FindHitLevels(text, term), std::vector<std::string>{"1,1"});
}

TEST(ProtocolSearchText, HitsAreTracedToTheMarkerBeforeThem) {
    const std::string text = "@vltlevel(1)|root|@vltlevel(1,2)|a@b|x|@vltlevel(1,3)|ab ab|";
    EXPECT_EQ(docsearch::FindHitLevels(text, "root"), std::vector<std::string>{"1"});
    // An "@" inside the fields is walked past to the marker.
    EXPECT_EQ(docsearch::FindHitLevels(text, "b|x"), std::vector<std::string>{"1,2"});
    // One entry per hit, not per component: "ab ab" lists 1,3 twice, and "a@b" in 1,2 is no match.
    EXPECT_EQ(docsearch::FindHitLevels(text, "ab"), (std::vector<std::string>{"1,3", "1,3"}));
    // The text of a marker never counts.
    EXPECT_TRUE(docsearch::FindHitLevels(text, "1,2").empty());
    EXPECT_TRUE(docsearch::FindHitLevels(text, "vltlevel").empty());
    // This x stands before the first marker, so there is no level to trace it to. The term is
    // absent from the text after the marker.
    EXPECT_TRUE(docsearch::FindHitLevels("  x @vltlevel(1)|y|", "x").empty());
    // An empty term must give no hits, or it would match at each position.
    EXPECT_TRUE(docsearch::FindHitLevels(text, "").empty());
}

TEST(ProtocolSearchText, LevelPathsBecomeComponentIndices) {
    EXPECT_TRUE(docsearch::AdjustLevelPath("1").empty());  // the root's own element
    // The leading 1 is the root and is dropped. The rest turn from one-based to zero-based, so 3,1
    // becomes 2,0.
    EXPECT_EQ(docsearch::AdjustLevelPath("1,3,1"), (std::vector<std::int32_t>{2, 0}));
    EXPECT_THROW(docsearch::AdjustLevelPath(""), kestrel::Exception);
}

TEST(ProtocolSearchText, TheSelectedFieldsAreAddedToEveryComponentElement) {
    const std::string xml = "<vlt:data><vlt:component name=\"a\"/><vlt:components/><vlt:component/></vlt:data>";
    // 15 is 1+2+4+8, so all four attributes are written, right after the element name and ahead of
    // those already there. "vlt:components" merely starts with the same letters and must stay
    // untouched.
    EXPECT_EQ(docsearch::ConstructSearchKeys(xml, 15),
              "<vlt:data><vlt:component params=\"1\" component=\"1\" help=\"1\" paramnames=\"1\" name=\"a\"/>"
              "<vlt:components/>"
              "<vlt:component params=\"1\" component=\"1\" help=\"1\" paramnames=\"1\"/></vlt:data>");
    EXPECT_EQ(docsearch::ConstructSearchKeys("<vlt:component/>", 2), "<vlt:component paramnames=\"1\"/>");
    // A line feed or ">" ends the element name just as a space or "/" does, and the white space
    // that was there is kept behind the new attribute.
    EXPECT_EQ(docsearch::ConstructSearchKeys("<vlt:component\n a=\"1\"><vlt:component>", 1),
              "<vlt:component component=\"1\"\n a=\"1\"><vlt:component component=\"1\">");
    EXPECT_EQ(docsearch::ConstructSearchKeys("<vlt:component/>", 0), "<vlt:component/>");
}

}  // namespace

#include "document/model/SearchResultsData.h"

namespace {

// The results object is shared by whoever calls GetSearchResults, so the test clears it first;
// otherwise matches from earlier use could decide the checks.
TEST(SearchResults, SearchingASecondDocumentClearsTheFirstsMatches) {
    SearchResultsData& results = SearchResultsData::GetSearchResults();
    results.ClearAllSearchResults();
    // Only the addresses are compared: no document is made.
    alignas(8) char first[8] = {};
    alignas(8) char second[8] = {};
    const auto* a = reinterpret_cast<const CWyvNetDoc*>(first);
    const auto* b = reinterpret_cast<const CWyvNetDoc*>(second);
    results.SetDocumentSearched(a);
    results.AddComponentMatch(u"{ABC}");
    results.AddSubprotocolMatch(u"{SUB}");
    results.SetShowHighlights(true);
    // Added as {ABC} and found as {abc}: component identifiers match whatever their case.
    EXPECT_TRUE(results.CheckComponentMatch(u"{abc}"));
    EXPECT_TRUE(results.CheckShowingHighlights(a));
    EXPECT_TRUE(results.CheckMatchingComponents(a));
    EXPECT_FALSE(results.CheckShowingHighlights(b));
    results.SetDocumentSearched(a);  // the same document keeps its matches
    EXPECT_TRUE(results.CheckSubprotocolMatch(u"{SUB}"));

    results.SetDocumentSearched(b);
    EXPECT_FALSE(results.CheckComponentMatch(u"{ABC}"));
    EXPECT_FALSE(results.CheckSubprotocolMatch(u"{SUB}"));
    // The switch to another document also drops the highlight flag, not just the two sets of
    // matches.
    EXPECT_FALSE(results.CheckShowingAnyHighlights());
    EXPECT_FALSE(results.CheckDocumentSearched(a));
    // Clearing succeeds only for the document searched last. The first one was displaced by the
    // second, so it clears nothing and reports false.
    EXPECT_FALSE(results.ClearSearchResults(a));
    EXPECT_TRUE(results.ClearSearchResults(b));
    // Null does not count as the searched document, even straight after a clear.
    EXPECT_FALSE(results.CheckDocumentSearched(nullptr));
}

}  // namespace
