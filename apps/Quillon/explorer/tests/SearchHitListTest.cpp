// The hit list of a pane: one walk then refinements, interruption, the orders, walking the list
// and re-ranking a used item.
#include <gtest/gtest.h>

#include "explorer/model/SearchHitList.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/SearchPaneDouble.h"
#include "kestrelCore/TextLists.h"

namespace {

using kestrel::WideString;

// Fills a hit list from a small in-memory tree and checks which items it holds, in what order, and
// whether it had to walk the tree for them. GenerateHitList either walks the tree or narrows the
// hits it has; the tree's count of walked items tells the two apart. Sorting, stepping and
// re-ranking then work on the list as it stands. The pane double supplies the tree, the switch for
// hidden items and the scripted interruption. Name keys and the sorter are also compared directly,
// as the list's order must agree with them.
std::vector<std::u16string> namesOf(CSearchHitList& list) {
    std::vector<std::u16string> names;
    for (HitListStruct* hit = list.GetFirstHit(); hit != nullptr; hit = list.GetNextHit()) {
        names.emplace_back(hit->item->name.c_str());
    }
    return names;
}

// The text's units as bytes, for a message.
std::string shown(const char16_t* text) {
    const std::u16string units(text);
    return std::string(units.begin(), units.end());
}

// Of the five items "ex" hits three: "Exponent" and "Export Table" at the start of the name and
// "Data Export" at a later word. "AutoExport" has it inside a word and "Reader" not at all, so
// both stay out.
class HitList : public testing::Test {
protected:
    HitList() {
        const ExplorerTreeItem root = pane.tree.Add(nullptr, u"Protocols", true);
        const ExplorerTreeItem folder = pane.tree.Add(root, u"Export", true);  // folders are never hits
        for (const char16_t* name : {u"Export Table", u"Data Export", u"AutoExport", u"Exponent", u"Reader"}) {
            add(folder, name);
        }
    }
    // Hands back the tree's own record, so a test can go on to set the score, description or
    // connection. The score is zeroed first so that only a test that sets one moves an item by
    // use.
    ComponentDefStruct& add(ExplorerTreeItem folder, const char16_t* name) {
        ComponentDefStruct& record = pane.tree.Record(pane.tree.Add(folder, name, false));
        record.hitScore = 0.0;
        return record;
    }

    TestSearchPane pane;
    // Declared after the pane because it is built from it and must be destroyed before it.
    CSearchHitList list{pane};
};

// Each step depends on the text left by the one before. "exp" and "expo" extend it and refine;
// "Exp" differs in case and "xpor" is no extension of "Expor", so both walk. The repeated "Expor"
// must leave tree and hits alone.
TEST_F(HitList, GrowingTextWalksOnceThenRefines) {
    const struct {
        const char16_t* text;
        bool walks;
        std::vector<std::u16string> hits;
    } steps[] = {
        {u"ex", true, {u"Exponent", u"Export Table", u"Data Export"}},
        {u"exp", false, {u"Exponent", u"Export Table", u"Data Export"}},
        {u"expo", false, {u"Exponent", u"Export Table", u"Data Export"}},
        {u"Exp", true, {u"Exponent", u"Export Table", u"Data Export"}},
        {u"Expor", false, {u"Export Table", u"Data Export"}},
        {u"Expor", false, {u"Export Table", u"Data Export"}},
        {u"xpor", true, {}},
    };
    for (const auto& step : steps) {
        const int walkedBefore = pane.tree.walkedItems;
        list.GenerateHitList(WideString(step.text), false, nullptr);
        EXPECT_EQ(pane.tree.walkedItems != walkedBefore, step.walks) << std::u16string(step.text).size();
        EXPECT_EQ(namesOf(list), step.hits);
    }
    // No step holds more than three hits, so the bound of six fails if the pool grows with the
    // number of steps.
    EXPECT_LE(list.GetPooledRecordCount(), 6) << "records given back are handed out again";
}

// A refinement tests only the tokens again where the walk has already left out the hidden items
// under the same switch; a walk without tokens, or a switch changed since, leaves them to it.
TEST_F(HitList, ARefinementLeavesOutTheHiddenItemsItsWalkTookIn) {
    const struct {
        const char* why;
        const char16_t* walk;
        bool walkFindsEverywhere;
        const char16_t* refine;
        bool refineFindsEverywhere;
        std::vector<std::u16string> hits;
    } cases[] = {
        {"a walk without tokens takes every item", u"  ", false, u"  ex", false,
         {u"Exponent", u"Export Table", u"Data Export"}},
        {"the switch went off after the walk", u"ex", true, u"exp", false, {u"Exponent", u"Export Table", u"Data Export"}},
        {"the switch stayed on", u"ex", true, u"exp", true,
         {u"Exponent", u"Export Secret", u"Export Table", u"Data Export"}},
        {"the switch stayed off", u"ex", false, u"exp", false, {u"Exponent", u"Export Table", u"Data Export"}},
    };
    // This item matches "ex" by name but lies under Components\Internals, so it may appear only
    // while the pane finds everywhere.
    add(pane.tree.Add(pane.tree.Add(nullptr, u"Components", true), u"Internals", true), u"Export Secret");
    for (const auto& c : cases) {
        // A fresh list for each case has no earlier text, so the first call has to walk and the
        // second can refine that walk.
        CSearchHitList hits(pane);
        pane.findsEverywhere = c.walkFindsEverywhere;
        hits.GenerateHitList(WideString(c.walk), false, nullptr);
        // The switch changes between the two calls without a new walk. In the second case the walk
        // took in "Export Secret", and the refinement to "exp" has to drop it by itself.
        pane.findsEverywhere = c.refineFindsEverywhere;
        const int walkedBefore = pane.tree.walkedItems;
        hits.GenerateHitList(WideString(c.refine), false, nullptr);
        EXPECT_EQ(pane.tree.walkedItems, walkedBefore) << c.why << ": refined, not walked again";
        EXPECT_EQ(namesOf(hits), c.hits) << c.why;
    }
}

// With one poll allowed, the first answers "go on" and the second interrupts. The list keeps the
// text but no hits, so typing on to "exp" must walk again: refining an empty list would find
// nothing.
TEST_F(HitList, AnInterruptedWalkLeavesTheListEmptyWithItsText) {
    pane.pollsBeforeInterrupt = 1;
    list.GenerateHitList(WideString(u"ex"), false, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSearchText(), WideString(u"ex"));
    EXPECT_TRUE(list.NeedsRegenerate());
    pane.pollsBeforeInterrupt = -1;
    list.GenerateHitList(WideString(u"ex"), false, nullptr);
    EXPECT_EQ(list.GetCount(), 0) << "the same text without force does nothing";
    list.GenerateHitList(WideString(u"exp"), false, nullptr);
    EXPECT_EQ(list.GetCount(), 3) << "an interrupted walk is never refined";
    list.GenerateHitList(WideString(u"exp"), true, nullptr);
    EXPECT_EQ(list.GetCount(), 3);
}

// The used item leads although "exp" is not at the start of its name. Then come names that start
// with the token, then those with it at a later word, each group by name with numbers by value, so
// "Item2" stands before "item10". "Zexp" has the token inside a word and hits only through its
// description, which puts it last.
TEST_F(HitList, RelevanceOrder) {
    const ExplorerTreeItem folder = pane.tree.Add(nullptr, u"More", true);
    add(folder, u"item10 exp");
    add(folder, u"Item2 exp");
    add(folder, u"Rarely exp").hitScore = 0.0;
    add(folder, u"Used exp").hitScore = 1.0;
    add(folder, u"Zexp").comment = u"exp in the description";
    list.GenerateHitList(WideString(u"exp"), false, nullptr);
    EXPECT_EQ(namesOf(list), (std::vector<std::u16string>{u"Used exp", u"Exponent", u"Export Table", u"Data Export",
                                                          u"Item2 exp", u"item10 exp", u"Rarely exp", u"Zexp"}));
}

// The name keys order as the sorter's natural comparison does, pair by pair.
TEST(HitListNameKey, KeysCompareAsTheNamesDo) {
    const struct {
        const char16_t* a;
        const char16_t* b;
    } pairs[] = {
        {u"Item2", u"item10"}, {u"a0", u"a"},     {u"a00", u"a0"},   {u"a007", u"a7"},      {u"a7b", u"a07"},
        {u"x1y", u"x1"},       {u"A-1", u"A 1"},  {u"a9", u"a:"},    {u"a1", u"a/"},        {u"ab", u"abc"},
        {u"Z", u"a"},          {u"\u00e9", u"e"}, {u"10", u"9a"},    {u"", u"0"},           {u"abc123def", u"abc0123de"},
        {u"v1.10", u"v1.9"},   {u"a 1 2", u"a 12"}, {u"0", u"00"},    {u"Export 2", u"export 2"}, {u"a1", u"ab"},
    };
    // Only the direction of a comparison is fixed, not its size, so both results are reduced to
    // -1, 0 or 1 before they are compared.
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const auto& pair : pairs) {
        const WideString a(pair.a);
        const WideString b(pair.b);
        const int names = kestrel::util::strcmpAdvanced(pair.a, pair.b, 3);
        const int keys = CSearchListSorter::NaturalKey(a).compare(CSearchListSorter::NaturalKey(b));
        EXPECT_EQ(sign(keys), sign(names)) << shown(pair.a) << " / " << shown(pair.b);
        // Swapping the names must flip the sign, or give 0 both times; an order that fails this
        // cannot be used for sorting.
        EXPECT_EQ(sign(CSearchListSorter::NaturalKey(b).compare(CSearchListSorter::NaturalKey(a))), -sign(names));
    }
}

// Over many hits of the same kind and score the list stands in the sorter's own order, by relevance
// and by name either way.
TEST_F(HitList, ManyHitsStandInTheSortersOrder) {
    const ExplorerTreeItem folder = pane.tree.Add(nullptr, u"Many", true);
    const char16_t* words[] = {u"exp", u"Exp", u"item", u"Item0", u"a-", u"x9", u"x10"};
    for (int i = 0; i < 300; ++i) {
        WideString name;
        // The third word always begins with "exp", so each name is a hit. For i = 8 the name is
        // "Exp94 Exp exp2": words[1], 296 % 101, words[1] and 8 % 3. Mixed case, punctuation and
        // numbers of different length put the name order to work.
        name.format(u"%ls%d %ls exp%d", words[i % 7], (i * 37) % 101, words[(i / 7) % 7], i % 3);
        add(folder, name.c_str()).hitScore = (i % 11 == 0) ? 1.0 : 0.0;
    }
    const struct {
        const char16_t* text;
        bool byRelevance;
        bool ascending;
    } orders[] = {{u"exp", true, false}, {u"", false, true}, {u"", false, false}};
    for (const auto& order : orders) {
        // Forced, because the last two orders share the empty text and the same text without force
        // does nothing.
        list.GenerateHitList(WideString(order.text), true, nullptr);
        if (!order.byRelevance) {
            list.SortHitListByField(WideString(u"Name"), order.ascending);
        }
        ASSERT_GT(list.GetCount(), 100);
        // Built from the same text and order as the list, so it can judge the result independently
        // of how the list sorted itself.
        const CSearchListSorter sorter(WideString(order.text), HitListSortInfo{order.byRelevance, WideString(order.byRelevance ? u"" : u"Name"), order.ascending});
        // Comparing neighbours is enough, since a consistent order carries over from pair to pair.
        // Equal neighbours are allowed.
        for (int i = 1; i < list.GetCount(); ++i) {
            EXPECT_LE(sorter.Compare(list.GetHitListStructAt(i - 1), list.GetHitListStructAt(i)), 0)
                << i << " " << shown(list.GetHitListStructAt(i - 1)->item->name.c_str()) << " / "
                << shown(list.GetHitListStructAt(i)->item->name.c_str());
        }
    }
}

TEST_F(HitList, ColumnOrders) {
    const char16_t* names[] = {u"Export Table", u"Data Export", u"Exponent"};
    const std::int64_t times[] = {200, 300, 100};
    const char16_t* owners[] = {u"carl", u"ann", u"carl"};
    list.GenerateHitList(WideString(u"ex"), false, nullptr);
    // The values go into the records the hits point to, after the search. Items are matched by
    // name because the list's order differs from that of the tables.
    for (int i = 0; i < list.GetCount(); ++i) {
        ComponentDefStruct* item = list.GetHitListStructAt(i)->item;
        for (int k = 0; k < 3; ++k) {
            if (item->name == WideString(names[k])) {
                item->registrationTime = times[k];
                item->owner = owners[k];
            }
        }
    }
    // Two hits share the owner "carl", so the Author order falls back on the name and puts
    // "Exponent" before "Export Table". Dates compare by registrationTime: descending gives 300,
    // 200, 100.
    const struct {
        const char16_t* field;
        bool ascending;
        std::vector<std::u16string> order;
    } cases[] = {
        {u"Date", false, {u"Data Export", u"Export Table", u"Exponent"}},
        {u"Date", true, {u"Exponent", u"Export Table", u"Data Export"}},
        {u"Author", true, {u"Data Export", u"Exponent", u"Export Table"}},
        {u"Name", false, {u"Export Table", u"Exponent", u"Data Export"}},
    };
    for (const auto& c : cases) {
        list.SortHitListByField(WideString(c.field), c.ascending);
        EXPECT_EQ(namesOf(list), c.order) << std::u16string(c.field).size() << c.ascending;
        WideString field;
        bool ascending = false;
        EXPECT_TRUE(list.GetSortingInfo(field, ascending));
        EXPECT_EQ(field, WideString(c.field));
    }
    // The last case left the list sorted by name descending, which would put "Reader" first.
    // Clearing the text drops that order for the ascending one.
    list.GenerateHitList(WideString(u""), false, nullptr);
    EXPECT_EQ(namesOf(list).front(), u"AutoExport") << "no text: every item by name";
}

// Stepping past either end returns null once, which lets a caller's loop end. The next GetNextHit
// then begins again at the first hit. An index past the end gives null, and an unknown tree item
// gives -1.
TEST_F(HitList, WalkingWrapsAndStopsAtTheEnds) {
    list.GenerateHitList(WideString(u"expo"), false, nullptr);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetFirstHit(), list.GetHitListStructAt(0));
    EXPECT_EQ(list.GetPrevHit(), nullptr);
    list.GetLastHit();
    EXPECT_EQ(list.GetNextHit(), nullptr);
    EXPECT_EQ(list.GetNextHit(), list.GetHitListStructAt(0)) << "after the end the walk starts again";
    EXPECT_EQ(list.GetHitListStructAt(3), nullptr);
    EXPECT_EQ(list.FindHitByTreeItem(list.GetHitListStructAt(2)->treeItem), 2);
    EXPECT_EQ(list.FindHitByTreeItem(nullptr), -1);
}

TEST_F(HitList, AUsedItemMovesUpAndAnotherServersItemIsNotFound) {
    const kestrel::Ptr<CQNServerConnection> other = explorertest::Connection(u"ann");
    list.GenerateHitList(WideString(u"expo"), false, nullptr);
    // A copy, so the list has to recognise the item by what it contains and not by its address.
    // Index 2 is "Data Export", which both "expo" and "expor" hit.
    ComponentDefStruct used = *list.GetHitListStructAt(2)->item;
    used.hitScore = 2.0;
    EXPECT_EQ(list.ReorderHitList(&used), 0);
    EXPECT_EQ(namesOf(list).front(), std::u16string(used.name.c_str()));
    list.GenerateHitList(WideString(u"expor"), false, nullptr);
    EXPECT_EQ(namesOf(list).front(), std::u16string(used.name.c_str())) << "a refinement keeps the new score's rank";
    // Same name, path and score, but another connection: that alone makes it a different item, and
    // -1 reports that nothing was moved.
    ComponentDefStruct elsewhere = used;
    elsewhere.connection = other;
    EXPECT_EQ(list.ReorderHitList(&elsewhere), -1);
}

}  // namespace
