// Tests of the table diagram's rules: placing a new table, row and scroll-bar geometry, the check
// boxes of "*" and "[All]", the ports of a foreign-key join, which joins may be drawn, the
// one-procedure rule, row texts, alias checks, the join menu and what a dropped text names.
#include "sqldesigner/model/SQLDiagramRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kestrel::WideString;
using sqldiagram::AddVerdict;
using sqldiagram::AliasFault;
using sqldiagram::aliasMessage;
using sqldiagram::checkAlias;
using sqldiagram::CheckRow;
using sqldiagram::clickRow;
using sqldiagram::ColumnEdit;
using sqldiagram::columnRowText;
using sqldiagram::DocPoint;
using sqldiagram::DocRect;
using sqldiagram::DropTarget;
using sqldiagram::foreignKeyPorts;
using sqldiagram::foreignKeyQualifiedName;
using sqldiagram::foreignKeyTableName;
using sqldiagram::initialFrameHeight;
using sqldiagram::JoinEnds;
using sqldiagram::joinMenuEntries;
using sqldiagram::JoinPorts;
using sqldiagram::MenuEntry;
using sqldiagram::newTablePosition;
using sqldiagram::placeRow;
using sqldiagram::resolveDropText;
using sqldiagram::rowEdges;
using sqldiagram::RowPlace;
using sqldiagram::RowRef;
using sqldiagram::rowTop;
using sqldiagram::rowUnderPoint;
using sqldiagram::scrolledDown;
using sqldiagram::scrolledUp;
using sqldiagram::Side;
using sqldiagram::thumbSpan;
using sqldiagram::validJoin;
using sqldiagram::verifyAddTable;

// A null string is tested first because building a std::u16string from a null pointer is
// undefined. Null and empty therefore look alike in the comparisons that go through here.
std::u16string diagramText(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// ---- Placement

struct PlacementCase {
    // Rectangles are written left, top, right, bottom. The vertical axis points up, so a table
    // further down has more negative values and a bottom is smaller than its top.
    const char* what;
    std::vector<DocRect> nodes;
    int visibleRightX;
    DocPoint expected;
};

TEST(SQLDiagramRulesTest, ANewTableGoesBesideTheRightmostOrBelowEverything) {
    // The new table starts 50 to the right of the largest right edge, at that table's top: 200 +
    // 50 = 250. What is compared with the visible edge is the existing table's right side, not the
    // new one's, so 800 against 800 still gives 850. With 900 against 800 a new row starts at x
    // 50, 50 below the lowest bottom: -700 - 50 = -750.
    const PlacementCase cases[] = {
        {"the first table", {}, 800, {50, -50}},
        {"beside the only one, top-aligned, 50 apart", {{50, -50, 200, -395}}, 800, {250, -50}},
        {"beside the rightmost, not the last added",
         {{50, -50, 500, -300}, {50, -400, 200, -600}},
         800,
         {550, -50}},
        {"the first of two equally far right wins",
         {{50, -50, 300, -100}, {100, -400, 300, -500}},
         800,
         {350, -50}},
        {"past the visible right edge: a new row below the lowest",
         {{50, -50, 500, -300}, {550, -50, 900, -700}},
         800,
         {50, -750}},
        {"a right edge exactly at the visible edge still fits beside", {{50, -50, 800, -300}}, 800, {850, -50}},
    };
    for (const PlacementCase& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, newTablePosition(row.nodes, row.visibleRightX));
    }
}

// The title takes 70 units and each row 55, so five rows need 70 + 5 * 55 = 345. Without rows the
// title's 70 remain.
TEST(SQLDiagramRulesTest, AFrameIsATitleAndARowPerColumnRecordHigh) {
    // "*", "[All]" and three real columns.
    EXPECT_EQ(345, initialFrameHeight(5));
    EXPECT_EQ(70, initialFrameHeight(0));
}

// ---- Rows

struct RowTopCase {
    // Row 0 is the title and the columns count from 1. The offset is a number of rows, and top is
    // a positive distance down from the frame's upper edge, not a document coordinate.
    int row;
    int offset;
    int top;
};

TEST(SQLDiagramRulesTest, RowTopsFollowTheTitleAndTheScrollOffset) {
    // A shown row lies at 70 + 55 * (row - offset - 1): row 5 at offset 2 gives 70 + 55 * 2 = 180.
    // A row scrolled out gets 0, the same as the title, so a top of 0 alone does not tell whether
    // a row is visible; placeRow decides that.
    const RowTopCase cases[] = {
        {0, 0, 0},    // the title
        {1, 0, 70},   // the first row right under the title band
        {3, 0, 180},  // two rows further
        {0, 2, 0},    // the title never scrolls
        {1, 2, 0},    // scrolled out above
        {3, 2, 70},   // the first shown row moves up under the title
        {5, 2, 180},
    };
    for (const RowTopCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "row " << row.row << " offset " << row.offset);
        EXPECT_EQ(row.top, rowTop(row.row, row.offset));
    }
}

// The distance is measured downwards from the frame's upper edge, in the same units as the row
// tops above.
struct HitCase {
    int distance;
    int offset;
    int row;
};

TEST(SQLDiagramRulesTest, ThePointBelowTheTopNamesItsRow) {
    // This is the inverse of rowTop, with whole-number division: distance 125 gives (125 - 70) /
    // 55 + 1 = 2, and the offset is added after that. Each band includes its first unit and
    // excludes its end, so 124 is still row 1. Distances under 70 are the title whatever the
    // offset.
    const HitCase cases[] = {
        {0, 0, 0},    // top edge: the title
        {69, 0, 0},   // last unit of the title band
        {70, 0, 1},   // first unit of row 1
        {124, 0, 1},  // last unit of row 1
        {125, 0, 2},
        {70, 3, 4},   // scrolled by three: the first shown row is 4
        {69, 3, 0},   // the title band stays the title
    };
    for (const HitCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << row.distance << " offset " << row.offset);
        EXPECT_EQ(row.row, rowUnderPoint(row.distance, row.offset));
    }
}

TEST(SQLDiagramRulesTest, RowsAreShownScrolledOutOrBeyondTheFrame) {
    // The height 235 is the title's 70 plus three rows of 55. The bottom is -235 because the axis
    // points up, while the row tops are counted downwards as positive numbers.
    const DocRect frame{0, 0, 150, -235};  // the title and three rows fit
    const int textHeight = 20;
    // Scrolling is judged by the row number: any row from 1 up to the offset is out, the offset
    // itself included. The room is judged by the moved position: at offset 2, row 5 has its top at
    // 180 and fits, while row 6 comes to 235, the very bottom, and its text of 20 has no room.
    struct Case {
        int row;
        int offset;
        RowPlace place;
    } cases[] = {
        {0, 0, RowPlace::Shown},
        {3, 0, RowPlace::Shown},        // top 180, text down to 200 above the bottom at 235
        {4, 0, RowPlace::NoRoom},       // top 235: no room below
        {0, 2, RowPlace::Shown},        // the title never scrolls out
        {2, 2, RowPlace::ScrolledOut},  // the offset row itself is scrolled out
        {5, 2, RowPlace::Shown},        // moved up by two rows
        {6, 2, RowPlace::NoRoom},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "row " << row.row << " offset " << row.offset);
        EXPECT_EQ(row.place, placeRow(row.row, row.offset, frame, textHeight));
    }
}

TEST(SQLDiagramRulesTest, TheRowEdgesEndWithTheFrameAndCountTheEdgeBelowTheLastRow) {
    // Six rows (title and five columns) in their full 345 units: every edge, the bottom included.
    EXPECT_EQ((std::vector<int>{70, 125, 180, 235, 290, 345}), rowEdges(345, 0, 6));
    // A shorter frame draws only the edges within it.
    EXPECT_EQ((std::vector<int>{70, 125, 180}), rowEdges(200, 0, 6));
    // Scrolled by four: the title's edge and the last row's two.
    EXPECT_EQ((std::vector<int>{70, 125}), rowEdges(345, 4, 6));
}

// One call moves by one row. Scrolling up stops at 0, and scrolling down stops at the second
// argument, which can itself be reached: 5 becomes 6, and 6 stays 6.
TEST(SQLDiagramRulesTest, ScrollingStopsAtTheEnds) {
    EXPECT_EQ(0, scrolledUp(0));
    EXPECT_EQ(2, scrolledUp(3));
    EXPECT_EQ(1, scrolledDown(0, 6));
    EXPECT_EQ(6, scrolledDown(5, 6));
    EXPECT_EQ(6, scrolledDown(6, 6));
}

// The arguments are the track's start and length, then the rows scrolled away, the rows shown and
// the rows in total. The length is 200 * 3 / 6 = 100. The start is 10 + 200 * 2 / 6, cut to the
// whole number 76. A total of 0 must be caught before dividing and gives a thumb of length 0 at
// the track's start.
TEST(SQLDiagramRulesTest, TheThumbIsTheShownShareOfTheTrack) {
    EXPECT_EQ((sqldiagram::Span{10, 100}), thumbSpan(10, 200, 0, 3, 6));   // half the rows shown, at the top
    EXPECT_EQ((sqldiagram::Span{76, 100}), thumbSpan(10, 200, 2, 3, 6));   // two of six scrolled: a third down
    EXPECT_EQ((sqldiagram::Span{10, 0}), thumbSpan(10, 200, 0, 0, 0));     // no rows: no thumb, no division
}

// ---- Check boxes

// A table's boxes: title (none), "*", "[All]", a, b, c.
std::vector<CheckRow> tableRows(std::initializer_list<bool> ticks) {
    std::vector<CheckRow> rows{{false, false}};
    for (bool tick : ticks) {
        rows.push_back({true, tick});
    }
    return rows;
}

// Writes one character per row, so the position in the text is the row number: '-' for no box, 'x'
// for ticked and '.' for unticked.
std::string ticks(const std::vector<CheckRow>& rows) {
    std::string out;
    for (const CheckRow& row : rows) {
        out += !row.hasBox ? '-' : row.checked ? 'x' : '.';
    }
    return out;
}

// Joins the edits in the order they were made, so a text such as "-* +b" also checks that the
// removal comes first. The cast to char keeps the plain ASCII names of these tests intact.
std::string edits(const std::vector<ColumnEdit>& list) {
    std::string out;
    for (const ColumnEdit& edit : list) {
        out += out.empty() ? "" : " ";
        out += edit.add ? "+" : "-";
        for (char16_t unit : edit.column) {
            out += static_cast<char>(unit);
        }
    }
    return out;
}

// The text `after` is the state of the boxes in the form ticks writes, and `edits` the list of
// statement changes in the form the function of that name writes.
struct ClickCase {
    const char* what;
    // An initializer_list does not own its values. They live as long as the array of cases that is
    // brace-initialised with them, so a case must not be copied to somewhere that outlives it.
    std::initializer_list<bool> before;  // "*", "[All]", a, b, c
    int row;
    bool graphical;
    const char* after;
    const char* edits;
};

TEST(SQLDiagramRulesTest, AClickOnARowTicksAndTheSyntheticRowsFollowTheRule) {
    // Runs parallel to the rows: a clicked row number picks the column name at the same index,
    // with the table's own name at 0 for the title.
    const std::vector<std::u16string> names{u"dbo.T", u"*", u"[All]", u"a", u"b", u"c"};
    // Boxes and edits do not match one to one. Ticking "[All]" ticks three columns and clears "*"
    // but reports the single edit "+[All]"; unticking c beside "[All]" clears both boxes and
    // reports only "-c". A column clicked while "*" is ticked gives two edits, "-* +b". Outside
    // the graphical modes the column's box changes without an edit of its own, and the removal of
    // "*" is still reported.
    const ClickCase cases[] = {
        {"[All] ticks every real column and unticks *", {true, false, false, false, false}, 2, true, "-.xxxx",
         "+[All]"},
        {"[All] unticked unticks every real column", {false, true, true, true, true}, 2, true, "-.....", "-[All]"},
        {"* unticks [All] and every real column", {false, true, true, true, true}, 1, true, "-x....", "+*"},
        {"a real column while * is ticked takes * out", {true, false, false, false, false}, 4, true, "-...x.",
         "-* +b"},
        {"a real column unticked", {false, false, true, true, false}, 3, true, "-...x.", "-a"},
        {"a real column beside [All] unticks [All] too", {false, true, true, true, true}, 5, true, "-..xx.",
         "-c"},
        {"the title changes nothing", {true, false, false, false, false}, 0, true, "-x....", ""},
        {"past the last row changes nothing", {false, false, false, false, false}, 9, true, "-.....", ""},
        {"outside the graphical modes a column is only ticked, * still goes",
         {true, false, false, false, false},
         3,
         false,
         "-..x..",
         "-*"},
        {"outside the graphical modes [All] toggles alone", {false, false, false, false, false}, 2, false, "-.x...",
         ""},
    };
    for (const ClickCase& row : cases) {
        SCOPED_TRACE(row.what);
        // clickRow changes these boxes in place and returns the edits, so each case needs its own
        // fresh rows.
        std::vector<CheckRow> rows = tableRows(row.before);
        const std::vector<ColumnEdit> made = clickRow(rows, names, row.row, row.graphical);
        EXPECT_EQ(row.after, ticks(rows));
        EXPECT_EQ(row.edits, edits(made));
    }
}

TEST(SQLDiagramRulesTest, AProceduresRowsHaveNoBoxAndIgnoreClicks) {
    // Rows are given without boxes throughout, which is how clickRow can tell a parameter from a
    // column here; the names play no part in the expected result.
    std::vector<CheckRow> rows{{false, false}, {false, false}, {false, false}, {false, false}};
    const std::vector<std::u16string> names{u"dbo.P", u"@a", u"@b", u"@c"};
    // The same rows go through the four clicks, so a change made by any of them would still show
    // in the final check.
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(clickRow(rows, names, row, true).empty()) << row;
    }
    EXPECT_EQ("----", ticks(rows));
}

// ---- Joins

struct PortCase {
    // The first port belongs to the other table and the second to our own, as the expected values
    // show: "its right to our left" is written Right, Left.
    const char* what;
    DocRect own;
    DocRect other;
    JoinPorts ports;
};

TEST(SQLDiagramRulesTest, AForeignKeyJoinUsesTheFacingPorts) {
    // The left edges decide the direction, and then the question is whether the two spans are
    // clear of each other. With the other table to the left, 200 <= 200 still counts as clear,
    // while 200 against our left edge of 100 overlaps. Equal left edges are treated like a table
    // to the right. Only the horizontal extent matters: in that row the tables lie apart
    // vertically and still count as overlapping.
    const PortCase cases[] = {
        {"other wholly left: its right to our left", {400, 0, 550, -300}, {50, 0, 200, -300},
         {Side::Right, Side::Left}},
        {"other left but overlapping: both right ports", {100, 0, 250, -300}, {50, 0, 200, -300},
         {Side::Right, Side::Right}},
        {"other wholly right: its left to our right", {50, 0, 200, -300}, {400, 0, 550, -300},
         {Side::Left, Side::Right}},
        {"other right but overlapping: both left ports", {50, 0, 200, -300}, {150, 0, 300, -300},
         {Side::Left, Side::Left}},
        {"same left edge: both left ports", {50, 0, 200, -300}, {50, -400, 200, -700}, {Side::Left, Side::Left}},
        {"touching edges on the left count as clear", {200, 0, 350, -300}, {50, 0, 200, -300},
         {Side::Right, Side::Left}},
    };
    for (const PortCase& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.ports, foreignKeyPorts(row.own, row.other));
    }
}

TEST(SQLDiagramRulesTest, TheKeysOtherTableLosesOnlyTheDefaultOwners) {
    // The owners "dbo", in any case, and "None" are left out of the name; another owner stays in
    // front with a dot.
    const struct {
        const char16_t* owner;
        const char16_t* table;
        const char16_t* name;
    } cases[] = {
        {u"dbo", u"Customers", u"Customers"},
        {u"DBO", u"Customers", u"Customers"},
        {u"None", u"Customers", u"Customers"},
        {u"sales", u"Customers", u"sales.Customers"},
    };
    for (const auto& row : cases) {
        SQLForeignKey key;
        key.otherOwner = row.owner;
        key.otherTable = row.table;
        EXPECT_EQ(std::u16string(row.name), diagramText(foreignKeyTableName(key)));
    }
    SQLForeignKey key;
    key.otherOwner = u"dbo";
    key.otherTable = u"Customers";
    // The qualified name keeps the owner that the shorter name drops, "dbo" included.
    EXPECT_EQ(std::u16string(u"dbo.Customers"), diagramText(foreignKeyQualifiedName(key)));
    // Without an owner the qualified name is empty, not the bare table name, so a caller has to be
    // ready for an empty result.
    key.otherOwner = WideString();
    EXPECT_TRUE(foreignKeyQualifiedName(key).isEmpty());
}

TEST(SQLDiagramRulesTest, TwoRowsAreJoinedOnceAndNoRowToItself) {
    // The two integers serve only as distinct addresses that identify the tables; their values are
    // not used. A row is identified by the table's address together with its row number.
    int orders = 0;
    int customers = 0;
    const RowRef custId{&orders, 4};
    const RowRef orderId{&orders, 3};
    const RowRef id{&customers, 3};
    const std::vector<JoinEnds> joined{{custId, id}};
    // The list of joins is empty here, so the refusal can come only from the two ends being the
    // same row.
    EXPECT_FALSE(validJoin(custId, custId, {}));      // a row to itself
    EXPECT_FALSE(validJoin(custId, id, joined));      // again, the same way
    EXPECT_FALSE(validJoin(id, custId, joined));      // again, the other way
    EXPECT_TRUE(validJoin(custId, orderId, joined));  // two rows of one table
    // Row id already takes part in a join, which does not matter: what must be unique is the pair
    // of ends, in either order, not a single end.
    EXPECT_TRUE(validJoin(orderId, id, joined));      // another row to the same row
}

// ---- The one-procedure rule

TEST(SQLDiagramRulesTest, AProcedureStandsAlone) {
    // The outcome depends on the direction. A procedure added to a diagram with tables is refused,
    // while a table added to a diagram that starts with a procedure is allowed after a warning.
    // The kinds are compared without regard to case, and an empty diagram has no first kind.
    const struct {
        const char* what;
        bool hasTables;
        const char16_t* newKind;
        const char16_t* firstKind;
        AddVerdict verdict;
    } cases[] = {
        {"an empty diagram takes a procedure", false, u"Procedure", u"", AddVerdict::Allow},
        {"a procedure beside a table", true, u"procedure", u"Table", AddVerdict::Refuse},
        {"a table beside a procedure", true, u"Table", u"PROCEDURE", AddVerdict::AllowAfterWarning},
        {"a view beside a table", true, u"View", u"Table", AddVerdict::Allow},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.verdict, verifyAddTable(row.hasTables, WideString(row.newKind), WideString(row.firstKind)));
    }
}

// ---- Row texts, aliases, menu

TEST(SQLDiagramRulesTest, AColumnRowShowsNullabilityTypeAndCharWidth) {
    // A star after the name marks a column that is not nullable, and three blanks part the name
    // from the type. The width is shown only for types that contain CHAR: the INTEGER row has a
    // width of 4 that must not appear.
    const struct {
        const char16_t* name;
        const char16_t* type;
        int width;
        bool notNull;
        const char16_t* text;
    } cases[] = {
        {u"Name", u"VARCHAR", 20, false, u"Name   [VARCHAR(20)]"},
        {u"Id", u"INTEGER", 4, true, u"Id*   [INTEGER]"},
        {u"Code", u"nchar", 3, false, u"Code   [nchar(3)]"},  // CHAR found without regard to case
        {u"Note", u"text", 0, false, u"Note   [text]"},
    };
    for (const auto& row : cases) {
        SQLColumnDef column;
        column.name = row.name;
        column.type = row.type;
        column.width = row.width;
        column.notNull = row.notNull;
        EXPECT_EQ(std::u16string(row.text), diagramText(columnRowText(column)));
    }
}

TEST(SQLDiagramRulesTest, AnAliasIsRefusedForDotsBlanksAndALeadingDigit) {
    // The check and the message are tested together: the fault found for an alias is passed on
    // with that alias to build the text. No fault gives an empty message, and an empty alias is no
    // fault at this point.
    const struct {
        const char* what;
        const char16_t* alias;
        AliasFault fault;
        const char16_t* message;
    } cases[] = {
        {"a blank", u"o x", AliasFault::DotOrBlank, u"Alias 'o x' must not have . or space characters"},
        {"a dot", u"o.x", AliasFault::DotOrBlank, u"Alias 'o.x' must not have . or space characters"},
        {"a leading digit", u"1o", AliasFault::LeadingDigit, u"Alias '1o' must not start with a number"},
        {"a digit later", u"o1", AliasFault::None, u""},
        {"empty: it goes to the statement", u"", AliasFault::None, u""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.fault, checkAlias(WideString(row.alias)));
        EXPECT_EQ(std::u16string(row.message), diagramText(aliasMessage(row.fault, WideString(row.alias))));
    }
    // Uniqueness is tested through the message alone, because checkAlias gets nothing but the
    // alias and has no other names to compare it with.
    EXPECT_EQ(std::u16string(u"Alias 'c' must be unique; cannot be the same as another owner.entity, schema owner or "
                             u"alias"),
              diagramText(aliasMessage(AliasFault::NotUnique, WideString(u"c"))));
}

TEST(SQLDiagramRulesTest, EveryForeignKeyRecordGivesAJoinEntry) {
    // The keys are numbered 0 to 4, and adding the number to the text gives names such as "FK0"
    // and "T0". The last one has the owner "sales", so both forms of the table name appear in the
    // menu texts.
    kestrel::Array<SQLForeignKey> keys;
    for (int i = 0; i < 5; ++i) {
        SQLForeignKey key;
        key.keyName += u"FK";
        key.keyName += i;
        key.otherOwner = i == 4 ? u"sales" : u"dbo";
        key.otherTable = u"T";
        key.otherTable += i;
        // Keys of both sides are mixed in, and the five entries expected below show that neither
        // side is filtered out.
        key.joinSide = i % 2 == 0;  // both sides of a key list it
        keys.add(key);
    }
    const std::vector<MenuEntry> entries = joinMenuEntries(keys);
    // Stops the test on a wrong count, since the loop and the text checks after it index the
    // entries directly.
    ASSERT_EQ(5u, entries.size());
    for (int i = 0; i < 5; ++i) {
        // The command is the first number plus the key's position, so the five keys take 33770 to
        // 33774. A chosen command can be traced back to its key this way only while the entries
        // keep the order of the keys.
        EXPECT_EQ(33770 + i, entries[i].command);
    }
    EXPECT_EQ(std::u16string(u"Join to table 'T0' (FK0)"), diagramText(entries[0].text));
    EXPECT_EQ(std::u16string(u"Join to table 'sales.T4' (FK4)"), diagramText(entries[4].text));
}

// ---- Drops

TEST(SQLDiagramRulesTest, ADroppedTextNamesOnlyCatalogueTablesAndTheirColumns) {
    // Maps names to table indexes. The first two names lead to the same table, one as its full
    // name and one as its alias, and the empty name leads to the placeholder at index 0.
    const std::map<std::u16string, int> catalogue{{u"dbo.Orders", 1}, {u"o", 1}, {u"Customers", 2}, {u"", 0}};
    // Returns -1 for an unknown name, and the placeholder's 0 for an empty or null one. A lookup
    // with an empty table part would therefore succeed, so resolveDropText itself has to turn it
    // away.
    const auto find = [&](const WideString& name) {
        const auto found = catalogue.find(diagramText(name));
        return found == catalogue.end() ? -1 : found->second;
    };
    // The whole text is looked up first; splitting "dbo.Orders" at once would search for a table
    // "dbo". Otherwise the last dot parts table and column: "dbo.Orders.Id" gives "dbo.Orders" and
    // "Id", while "x.y.z" gives "x.y", which is unknown. A text that names no table gives -1 and
    // an empty column.
    const struct {
        const char* text;
        int table;
        const char16_t* column;
    } cases[] = {
        {"dbo.Orders", 1, u""},        // a whole name before any split
        {"dbo.Orders.Id", 1, u"Id"},   // split at the last "."
        {"o.CustId", 1, u"CustId"},    // an alias finds its table
        {"Customers.*", 2, u"*"},
        {"nonsense", -1, u""},         // no table: ignored, no error
        {"x.y.z", -1, u""},            // no table before the last "."
        {".Id", -1, u""},              // an empty table part is never the placeholder
        {"", -1, u""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        WideString text;
        text = row.text;
        const DropTarget target = resolveDropText(text, find);
        EXPECT_EQ(row.table, target.tableIndex);
        EXPECT_EQ(std::u16string(row.column), diagramText(target.column));
    }
}

}  // namespace
