// The rows of a list of search hits: headings, index mapping, separators and stepping.
#include <gtest/gtest.h>

#include "explorer/model/SearchListRows.h"

namespace {

// Feeds hits, each reduced to its kind and whether it has been used, into the row model and checks
// the rows that come out. Hits are added in list order and AdjustRowProperties runs last, once all
// rows are there. The tests then read headings and separators as a compact string, map between
// rows and hits, and step from hit to hit. No widget takes part.
struct HitShape {
    int kind;
    bool used;
};

SearchListRows fill(const std::vector<HitShape>& hits, bool wantHeadings = true, bool sortedByColumn = false) {
    SearchListRows rows;
    rows.RemoveAllItems();
    for (const HitShape& hit : hits) {
        rows.AddHit(hit.kind, hit.used, wantHeadings);
    }
    rows.AdjustRowProperties(sortedByColumn);
    return rows;
}

std::string shape(const SearchListRows& rows) {
    std::string out;
    for (int r = 0; r < rows.GetRowCount(); ++r) {
        const SearchListRows::Row& row = rows.GetRow(r);
        out += row.kind == SearchListRows::Hit ? "h" : row.kind == SearchListRows::Spacer ? "_" : "H";
        out += rows.IsSeparatorRow(r) ? "." : "";
    }
    return out;
}

TEST(SearchListRows, HeadingsSplitDirectHitsFromSuggestions) {
    const struct {
        std::vector<HitShape> hits;
        bool wantHeadings;
        const char* rows;  // h hit, _ spacer, H heading; "." a separator above the row
        // The heading comes only with the first hit of kind 1, and a spacer goes before it only if
        // direct hits stand above. A separator marks the change from used to unused within a kind,
        // not the way back: in "h_Hhh.h" only row 4 has one.
        int headingTextRow;
    } cases[] = {
        {{{2, true}, {2, true}, {1, true}, {1, true}}, true, "hh_Hhh", 3},
        {{{1, true}, {1, true}}, true, "Hhh", 0},
        {{{2, true}, {2, true}}, true, "hh", -1},
        {{{2, true}, {1, true}}, false, "hh", -1},
        {{{2, true}, {2, false}}, true, "hh.", -1},
        {{{2, false}, {2, false}}, true, "hh", -1},
        {{{2, true}, {1, true}, {1, false}, {1, true}}, true, "h_Hhh.h", 2},
    };
    for (const auto& c : cases) {
        const SearchListRows rows = fill(c.hits, c.wantHeadings);
        EXPECT_EQ(shape(rows), c.rows);
        EXPECT_EQ(rows.GetHeadingTextRow(), c.headingTextRow) << c.rows;
    }
    EXPECT_EQ(shape(fill({{2, true}, {2, false}}, true, true)), "hh") << "a column sort shows no separators";
}

// For "hh_Hhh" the spacer and heading take rows 2 and 3, so hit 2 stands at row 4. Without direct
// hits there is no spacer, and the shift is one.
TEST(SearchListRows, RowsAndHitsMapBothWays) {
    const SearchListRows mixed = fill({{2, true}, {2, true}, {1, true}, {1, true}});
    EXPECT_EQ(mixed.ListIndexToHitIndex(4), 2);
    EXPECT_EQ(mixed.ListIndexToHitIndex(1), 1);
    EXPECT_EQ(mixed.HitIndexToListIndex(2), 4);
    EXPECT_EQ(mixed.HitIndexToListIndex(0), 0);
    EXPECT_EQ(mixed.GetRow(5).hitIndex, 3);
    const SearchListRows suggestions = fill({{1, true}, {1, true}});
    EXPECT_EQ(suggestions.ListIndexToHitIndex(1), 0);
    EXPECT_EQ(suggestions.HitIndexToListIndex(0), 1);
}

// Rows 2 and 3 are passed over in both directions. From -1, meaning no row, forward gives the
// first hit and backward the last. A single hit steps to itself, and an empty list answers -1.
TEST(SearchListRows, SteppingSkipsHeadingsAndWraps) {
    const SearchListRows rows = fill({{2, true}, {2, true}, {1, true}, {1, true}});
    const struct {
        int from;
        bool forward;
        int to;
    } cases[] = {{-1, true, 0}, {1, true, 4}, {5, true, 0}, {0, false, 5}, {4, false, 1}, {-1, false, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(rows.NextHitRow(c.from, c.forward), c.to) << c.from << c.forward;
    }
    EXPECT_EQ(fill({{1, true}}).NextHitRow(1, true), 1) << "the heading is never a stop";
    EXPECT_EQ(SearchListRows().NextHitRow(-1, true), -1);
}

}  // namespace
