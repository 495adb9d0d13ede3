// A node's run-state answers, its checkpoint query, the editors' states and its comparison label.
#include <gtest/gtest.h>

#include <string>

#include "nodes/model/NodeRunQueries.h"
#include "nodes/tests/NodeTestSupport.h"

using nodetest::text;


TEST(NodeRunQueries, ARunStartsOnlyFromASetCheckpointThatHoldsData) {
    struct Row {
        NodeRunFacts facts;
        bool expected;
        const char* what;
    } rows[] = {
        {{true, false, false, 0, false, 3}, false, "set, no data"},
        {{true, false, false, 0, false, 9}, true, "set, data held"},
        {{true, false, false, 0, false, 5}, true, "set, data being gathered"},
        {{true, false, false, 0, false, 8}, false, "data without a set checkpoint"},
        {{true, false, false, 1, false, 9}, false, "disabled"},
        {{true, false, false, 0, true, 9}, false, "affected"},
        {{true, true, false, 0, false, 9}, false, "running"},
        {{true, false, true, 0, false, 9}, false, "comparison document"},
        {{false, false, false, 0, false, 9}, false, "no document"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CNodeRunQueries::CanRunFromHere(row.facts), row.expected) << row.what;
    }
}

TEST(NodeRunQueries, TheCheckpointQueryCarriesIdMaskCountsTagAndDisplay) {
    EXPECT_EQ(CNodeRunQueries::PortMask(false, false), 0);
    EXPECT_EQ(CNodeRunQueries::PortMask(true, false), 2);
    EXPECT_EQ(CNodeRunQueries::PortMask(true, true), 6);

    kestrel::WideString out(u"page?x=1");
    CNodeRunQueries::AppendCheckpointQuery(out, u"4:2", 6, 120, -3, nullptr, u"");
    EXPECT_EQ(text(out), u"page?x=1&compattr=4:2;6;120:0;&displayattr=");

    kestrel::WideString display;
    CNodeRunQueries::AppendCheckpointQuery(display, u"7", 2, -1, 0, u"  Tag  ", u"1;6;10;1;;1;0");
    EXPECT_EQ(text(display), u"&compattr=7;2;0:0;Tag&displayattr=1;6;10;1;;1;0");
}

TEST(NodeRunQueries, TextsFromTheProtocolCannotAddFieldsToTheQuery) {
    kestrel::WideString out;
    CNodeRunQueries::AppendCheckpointQuery(out, u"1", 6, 1, 2, u"a&compattr=9 #", u"1;6&x=y");
    EXPECT_EQ(text(out), u"&compattr=1;6;1:2;a%26compattr%3D9+%23&displayattr=1;6%26x%3Dy");
}

TEST(EditingStateCache, StatesAreKeptPerNameAndAnEmptyNameHasNone) {
    CEditingStateCache cache;
    int state = 5;
    EXPECT_FALSE(cache.Get(u"", state));
    EXPECT_EQ(state, 0);
    cache.Cache(u"Script", 3);
    cache.Cache(u"Script", 4);
    cache.Cache(u"", 9);
    state = 5;
    EXPECT_FALSE(cache.Get(u"", state));
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(cache.Get(u"Script", state));
    EXPECT_EQ(state, 4);
    EXPECT_FALSE(cache.Get(u"script", state));
    EXPECT_EQ(state, 0);
}

TEST(NodeDiffState, ClearingANodeThatIsNoDifferenceChangesItOnce) {
    CNodeDiffState diff;
    EXPECT_TRUE(diff.Clear());
    EXPECT_FALSE(diff.Clear());
    EXPECT_TRUE(diff.Set(u"Pass 2", 3));
    EXPECT_EQ(text(diff.GetKey()), u"Pass 2");
    EXPECT_EQ(diff.GetLabelNumber(), 3);
    EXPECT_TRUE(diff.Clear());
    EXPECT_EQ(diff.GetLabelNumber(), 0);
}
