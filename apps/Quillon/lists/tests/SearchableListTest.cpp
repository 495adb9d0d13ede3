// The sorted text list: its order, its prefix hits and when they are recomputed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "lists/model/SearchableList.h"

namespace {

using kestrel::test::wideTexts;

std::vector<std::u16string> hitsOf(const CSearchableList& list) {
    std::vector<std::u16string> hits;
    for (int i = 0; i < list.GetHitCount(); ++i) {
        const kestrel::WideString hit = list.GetHitAt(i);
        // A null hit gets a visible marker, because an empty text can be a real hit and the two
        // must not compare equal. It also keeps a null pointer out of the u16string constructor,
        // which does not allow one.
        hits.emplace_back(hit.isNull() ? u"<null>" : hit.c_str());
    }
    return hits;
}

TEST(SearchableList, HitsBeginWithTheSeedWithOnlyAToZFolded) {
    // The texts are given unsorted and the hits expected in code unit order: "ABE" comes before
    // "Abc" because 'B' is 0x42 and 'b' is 0x62. Folding applies to the match with the seed, not
    // to the order.
    struct Case {
        std::initializer_list<const char16_t*> full;
        const char16_t* seed;
        std::vector<std::u16string> hits;
        const char* why;
    } cases[] = {
        {{u"Abc", u"abd", u"xab", u"ABE"}, u"ab", {u"ABE", u"Abc", u"abd"}, "upper case sorts first; xab is no hit"},
        {{u"\u00C4rger", u"\u00E4pfel"}, u"\u00E4", {u"\u00E4pfel"}, "only A to Z fold"},
        {{u"ab", u"a", u"abc"}, u"a", {u"a", u"ab", u"abc"}, "a prefix sorts before its longer texts"},
        {{u"b", u"", u"a"}, u"", {u"", u"a", u"b"}, "an empty seed lists everything, empty texts too"},
        {{u"b", u"", u"a"}, u"x", {}, "no text begins with the seed"},
        {{u"b", u"", u"a"}, u"b", {u"b"}, "a non-empty seed skips empty texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CSearchableList list(wideTexts(c.full));
        // Called directly so that the empty seed is computed too; on a new list, SetSeed with a
        // null seed computes nothing.
        list.GenerateHitList(c.seed);
        EXPECT_EQ(hitsOf(list), c.hits);
    }
}

// The hits as the plain rule gives them: every non-empty text, in list order, that begins with the
// seed with A to Z folded.
std::vector<std::u16string> byTheRule(const std::vector<std::u16string>& sorted, const std::u16string& seed) {
    // Adding 32 turns 'A' (0x41) into 'a' (0x61). A letter outside A to Z, such as 0xC4, is
    // returned unchanged.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    std::vector<std::u16string> hits;
    for (const std::u16string& text : sorted) {
        // The length check must come before the loop, which reads text[i] for every position of
        // the seed. Empty texts are skipped whatever the seed, unlike in the list's answer to an
        // empty seed, so this rule serves only non-empty seeds.
        if (text.empty() || text.size() < seed.size()) {
            continue;
        }
        bool match = true;
        for (std::size_t i = 0; i < seed.size() && match; ++i) {
            match = fold(text[i]) == fold(seed[i]);
        }
        if (match) {
            hits.push_back(text);
        }
    }
    return hits;
}

TEST(SearchableList, HitsOfManyTextsAndSeedsFollowThePlainRule) {
    // Mixed case, digits, symbols, non-Latin letters, prefixes of one another, a long common stem.
    const char16_t* parts[] = {u"a", u"A", u"b", u"B", u"_", u"1", u"\u00e4", u"\u00c4", u"z", u"Z"};
    std::vector<std::u16string> texts{u"", u"verylongmetadatanameA", u"VeryLongMetadataNameb"};
    for (const char16_t* first : parts) {
        for (const char16_t* second : parts) {
            // 10 * 10 * 3 combinations and the three texts above make 303 different texts.
            for (const char16_t* third : {u"", u"x", u"X1"}) {
                texts.push_back(std::u16string(first) + second + third);
            }
        }
    }
    kestrel::Array<kestrel::WideString> list;
    for (const std::u16string& text : texts) {
        list.add(kestrel::WideString(text.c_str()));
    }
    CSearchableList searchable(list);
    std::vector<std::u16string> sorted = texts;
    // Plain code unit order puts upper case before lower case, so the hits of one seed need not be
    // neighbours: for "ab", texts such as "B1" stand between "AB" and "ab". A search that took
    // only one contiguous run would miss hits.
    std::stable_sort(sorted.begin(), sorted.end());
    const char16_t* seeds[] = {u"a", u"A", u"ab", u"aB", u"_", u"1a", u"\u00e4", u"Bz", u"bZx", u"zzX1", u"verylongmetadatanamea",
                               u"VERYLONGMETADATANAMEB", u"q"};
    for (const char16_t* seed : seeds) {
        const std::u16string wide(seed);
        SCOPED_TRACE(std::string(wide.begin(), wide.end()));
        // One object serves all the seeds, so each call must also replace the hits of the seed
        // before.
        searchable.GenerateHitList(seed);
        EXPECT_EQ(hitsOf(searchable), byTheRule(sorted, seed));
    }
}

TEST(SearchableList, AnUnchangedSeedRecomputesNothing) {
    CSearchableList list(wideTexts({u"Abc", u"abd"}));
    // Empty to null is no change: a recomputation with the null seed would list every text.
    list.SetSeed(nullptr);
    EXPECT_EQ(list.GetHitCount(), 0);

    list.SetSeed(u"ab");
    ASSERT_EQ(hitsOf(list), (std::vector<std::u16string>{u"Abc", u"abd"}));
    // The hits keep their positions into the new list until the seed changes.
    list.SetFullList(wideTexts({u"zz1", u"zz2", u"zz3"}));
    list.SetSeed(u"ab");
    EXPECT_EQ(hitsOf(list), (std::vector<std::u16string>{u"zz1", u"zz2"}));
    // The changed seed makes the hits be computed from the new list, and zz3 appears for the first
    // time.
    list.SetSeed(u"zz");
    EXPECT_EQ(hitsOf(list), (std::vector<std::u16string>{u"zz1", u"zz2", u"zz3"}));
}

TEST(SearchableList, HitsLeftFromALongerListAreAnInvalidIndex) {
    CSearchableList list(wideTexts({u"a1", u"a2", u"a3"}));
    list.SetSeed(u"a");
    // The three hits still stand for positions 0, 1 and 2, but only position 0 exists in the new
    // list.
    list.SetFullList(wideTexts({u"a1"}));
    ASSERT_EQ(list.GetHitCount(), 3);
    EXPECT_TRUE(list.GetHitAt(0) == u"a1");
    // Hit 2 is within the hit count but points past the end of the list, so it throws. An index
    // outside the hit count, such as 3 or -1 below, gives a null text instead.
    EXPECT_THROW(list.GetHitAt(2), kestrel::InvalidIndexException);
    EXPECT_TRUE(list.GetHitAt(3).isNull());
    EXPECT_TRUE(list.GetHitAt(-1).isNull());
}

TEST(SearchableList, FindInHitListAnswersTheHitPositionOfAnExactText) {
    CSearchableList list(wideTexts({u"Abc", u"abd", u"xab", u"ABE"}));
    // The hits are now ABE, Abc and abd at positions 0, 1 and 2. The seed matches with folding,
    // but FindInHitList compares exactly, so "abc" does not find "Abc".
    list.SetSeed(u"ab");
    struct Case {
        const char16_t* text;
        int position;
        const char* why;
    } cases[] = {
        {u"ABE", 0, "the first hit"},
        {u"abd", 2, "the last hit"},
        {u"xab", -1, "in the list but no hit"},
        {u"abc", -1, "case-sensitive"},
        {u"nothing", -1, "not in the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(list.FindInHitList(c.text), c.position);
    }
}

TEST(SearchableList, GetHitListWithASeedReplacesWhatTheArrayHeld) {
    CSearchableList list(wideTexts({u"Abc", u"abd", u"xab"}));
    kestrel::Array<kestrel::WideString> out = wideTexts({u"old"});
    // The seed is passed with the call, without a SetSeed before it, and "old" must not remain in
    // front of the hit.
    list.GetHitList(u"x", out);
    ASSERT_EQ(out.getSize(), 1u);
    EXPECT_TRUE(out[0] == u"xab");
    // Clear empties the seed along with the texts and hits. As an unchanged seed recomputes
    // nothing, a seed left behind would keep a refilled list without hits when the same seed is
    // set again.
    list.Clear();
    EXPECT_EQ(list.GetFullCount(), 0);
    EXPECT_EQ(list.GetHitCount(), 0);
    EXPECT_TRUE(list.GetSeed().isEmpty());
}

}  // namespace
