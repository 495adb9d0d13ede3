// Tests of the rules behind the SQL designer's panes: where the caret stands, the FROM items and
// the typed word, the completion lists, the WHERE grid's rows, the result table and the splitter
// and tab arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/CText.h"
#include "kestrel/iProperty.h"
#include "sqldesigner/model/SQLCompletionLists.h"
#include "sqldesigner/model/SQLConditionRows.h"
#include "sqldesigner/model/SQLPaneGeometry.h"
#include "sqldesigner/model/SQLResultTable.h"
#include "sqldesigner/model/SQLTextScan.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::WideString;

std::u16string paneText(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

std::u16string joinedNames(const std::vector<std::u16string>& texts, const char16_t* separator = u"|") {
    std::u16string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i == 0 ? u"" : separator) + texts[i];
    }
    return out;
}

std::u16string joinedNames(const kestrel::Array<WideString>& texts) {
    std::vector<std::u16string> plain;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        plain.push_back(paneText(texts[i]));
    }
    return joinedNames(plain);
}

// ---- Location scanner

struct LocationCase {
    const char16_t* text;
    int caretFromEnd;  // the caret this many units before the end
    int location;
};

TEST(SQLTextScanTest, TheCaretsLocationFollowsTheLastTopLevelKeyword) {
    const LocationCase cases[] = {
        {u"", 0, SQLTextScan::NoFrom},
        {u"select a, b", 0, SQLTextScan::NoFrom},
        {u"select (select a from b) x", 0, SQLTextScan::NoFrom},  // FROM in parentheses
        {u"select a from t", 0, SQLTextScan::FromList},
        {u"select a from t", 7, SQLTextScan::SelectList},
        {u"select a from t", 15, SQLTextScan::Elsewhere},  // at the very start
        {u"SELECTED x from t", 7, SQLTextScan::Elsewhere},  // a longer word is no keyword
        {u"SELECT1 x from t", 7, SQLTextScan::SelectList},  // a digit ends the word
        {u"Select a FROM t Where b = 1", 0, SQLTextScan::Elsewhere},
        {u"select a from t group by a", 0, SQLTextScan::Elsewhere},
        {u"select a from t where b = 'it''s", 0, SQLTextScan::InString},
        {u"select a from t where b = 'x' and c", 0, SQLTextScan::Elsewhere},
        {u"select a from t /* note", 0, SQLTextScan::InComment},
        {u"select a from t /* where */ ", 0, SQLTextScan::FromList},
        {u"select a from t where b in (1, ", 0, SQLTextScan::Elsewhere},
        {u"select a from t, (select x from y) q", 0, SQLTextScan::FromList},
        {u"select 'from' x", 0, SQLTextScan::NoFrom},  // FROM in a string
        {u"select a /* from */ x", 0, SQLTextScan::NoFrom},
    };
    for (const auto& c : cases) {
        const std::u16string text(c.text);
        EXPECT_EQ(SQLTextScan::getCurrentLocation(text, text.size() - c.caretFromEnd), c.location)
            << std::string(text.begin(), text.end()) << " caret -" << c.caretFromEnd;
    }
}

TEST(SQLTextScanTest, TheLastLocationTellsWhetherAFromWasMet) {
    bool hasFrom = true;
    EXPECT_EQ(SQLTextScan::getLastLocation(u"", hasFrom), SQLTextScan::NoFrom);
    EXPECT_FALSE(hasFrom);
    EXPECT_EQ(SQLTextScan::getLastLocation(u"select a from t where x = 1", hasFrom), SQLTextScan::Elsewhere);
    EXPECT_TRUE(hasFrom);
    EXPECT_EQ(SQLTextScan::getLastLocation(u"select a", hasFrom), SQLTextScan::SelectList);
    EXPECT_FALSE(hasFrom);
}

TEST(SQLTextScanTest, TheWordBeforeTheCaretRunsBackToTheFirstOtherCharacter) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u""},
        {u"select o.Na", u"o.Na"},
        {u"select a,dbo.Orders.", u"dbo.Orders."},
        {u"where \"My Table\".col", u"\"My Table\".col"},
        {u"x = Größe", u"Größe"},
        {u"count(t1_x", u"t1_x"},
        {u"from ", u""},
        {u"Orders", u"Orders"},
    };
    for (const auto& [line, word] : cases) {
        EXPECT_EQ(SQLTextScan::getLastWordFromPosition(line), word);
    }
}

TEST(SQLTextScanTest, TypedLengthsAreCountedInUtf8Bytes) {
    EXPECT_EQ(SQLTextScan::utf8Length(u"Größe"), 7);
    EXPECT_EQ(SQLTextScan::utf8Length(u"dbo.T"), 5);
    EXPECT_EQ(SQLTextScan::utf8Length(u"€"), 3);
    EXPECT_EQ(SQLTextScan::utf8Length(u"\U0001F600x"), 5);
}

struct FromCase {
    const char16_t* text;
    const char16_t* items;
    const char16_t* names;
    const char16_t* aliases;
};

TEST(SQLTextScanTest, TheFromClauseGivesItsItemsSplitIntoNamesAndAliases) {
    const FromCase cases[] = {
        {u"select a from t", u"t ", u"t", u""},
        {u"select * from a, b x, c where a.id = 1", u"a| b x| c ", u"a|b|c", u"|x|"},
        {u"select * from dbo.Orders o,dbo.Customers order by 1", u"dbo.Orders o|dbo.Customers ",
         u"dbo.Orders|dbo.Customers", u"o|"},
        {u"select * from t1 /* , t2 */, (select 1) q group by x", u"t1 |  q ", u"t1|q", u"|"},
        {u"select a, b", u"", u"", u""},
        {u"select * from", u"", u"", u""},
        {u"select * from \"My T\" m", u"\"My T\" m ", u"\"My T\"", u"m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinedNames(SQLTextScan::fromClauseItems(c.text)), c.items);
        kestrel::Array<WideString> names;
        kestrel::Array<WideString> aliases;
        SQLTextScan::parseFromClause(c.text, names, aliases);
        EXPECT_EQ(joinedNames(names), c.names);
        EXPECT_EQ(joinedNames(aliases), c.aliases);
    }
}

// ---- Completion lists

kestrel::Array<WideString> wides(std::initializer_list<const char16_t*> texts) {
    kestrel::Array<WideString> out;
    for (const auto* text : texts) {
        out.add(WideString(text));
    }
    return out;
}

TEST(SQLCompletionListsTest, ADotAfterAnAliasOrANameChoosesTheTable) {
    const auto names = wides({u"dbo.Orders", u"dbo.Customers"});
    const auto aliases = wides({u"o", u""});
    EXPECT_EQ(sqlcompletion::tableForWord(u"o", names, aliases), u"dbo.Orders");
    EXPECT_EQ(sqlcompletion::tableForWord(u"O", names, aliases), u"dbo.Orders");
    EXPECT_EQ(sqlcompletion::tableForWord(u"", names, aliases), u"dbo.Customers");
    EXPECT_EQ(sqlcompletion::tableForWord(u"dbo.Customers", names, aliases), u"dbo.Customers");
    EXPECT_EQ(sqlcompletion::tableForWord(u"x", names, aliases), u"x");
}

TEST(SQLCompletionListsTest, StarAndAllAreOfferedOnlyInTheSelectListOrWithoutFrom) {
    const std::vector<std::u16string> columns{u"*", u"[All]", u"Id", u"Name"};
    const std::pair<int, const char16_t*> cases[] = {
        {SQLTextScan::NoFrom, u"*|[All]|Id|Name"},   {SQLTextScan::SelectList, u"*|[All]|Id|Name"},
        {SQLTextScan::FromList, u"Id|Name"},         {SQLTextScan::Elsewhere, u"Id|Name"},
    };
    for (const auto& [location, list] : cases) {
        EXPECT_EQ(joinedNames(sqlcompletion::columnList(columns, location)), list) << location;
    }
}

TEST(SQLCompletionListsTest, AllWritesTheFirstColumnBareAndTheOthersQualified) {
    EXPECT_EQ(sqlcompletion::allColumnsText({u"*", u"[All]", u"Id", u"Name", u"Total"}, u"o"), u"Id, o.Name, o.Total");
    EXPECT_EQ(sqlcompletion::allColumnsText({u"*", u"[All]", u"Id"}, u"dbo.T"), u"Id");
    EXPECT_EQ(sqlcompletion::allColumnsText({u"*", u"[All]"}, u"o"), u"");
}

// The tables' order is that of comparing their texts unit by unit with A-Z folded, a text before
// the longer ones it begins, texts equal but for case in the order given: checked against that
// comparison over texts of up to nine units (they are compared four units at a time), made of
// letters of both cases, "_" (which lies between the cases), "." and units beyond ASCII.
TEST(SQLCompletionListsTest, TablesAreSortedAsTheirTextsCompareWithLettersFolded) {
    const std::vector<std::u16string> catalogue{u"dbo.Table_10", u"DBO.table_1", u"dbo.Table_", u"dbo.TABLE_1",
                                                u"dbo_x", u"\u00c4rger", u"dbo.Table_1\u00e9"};
    EXPECT_EQ(sqlcompletion::tableList(SQLTextScan::NoFrom, catalogue, {}, {}).list,
              u"dbo.Table_\nDBO.table_1\ndbo.TABLE_1\ndbo.Table_10\ndbo.Table_1\u00e9\ndbo_x\n\u00c4rger");

    const std::u16string units = u"aAbB_.\u00e9\u4e00";
    std::mt19937 random(7);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::u16string text;
        for (std::uint32_t length = random() % 10; length > 0; --length) {
            text += units[random() % units.size()];
        }
        texts.push_back(text);
    }
    std::vector<std::u16string> expected = texts;
    std::stable_sort(expected.begin(), expected.end(), [](const std::u16string& a, const std::u16string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
            return kestrel::foldAscii(x) < kestrel::foldAscii(y);
        });
    });
    sqlcompletion::sortFolded(texts);
    EXPECT_EQ(texts, expected);
}

TEST(SQLCompletionListsTest, TheTableKeyListsTheCatalogueOrTheStatementsTables) {
    const std::vector<std::u16string> catalogue{u"dbo.orders", u"dbo.Customers", u"Accounts"};
    const std::vector<std::u16string> names{u"dbo.Orders", u"dbo.Customers"};
    const std::vector<std::u16string> aliases{u"o", u""};
    struct Case {
        int location;
        std::vector<std::u16string> catalogue, names, aliases;
        bool passThrough;
        const char16_t* list;
        const char16_t* message;
    };
    const Case cases[] = {
        {SQLTextScan::FromList, catalogue, names, aliases, false, u"Accounts\ndbo.Customers\ndbo.orders", u""},
        {SQLTextScan::NoFrom, catalogue, {}, {}, false, u"Accounts\ndbo.Customers\ndbo.orders", u""},
        {SQLTextScan::SelectList, catalogue, names, aliases, false, u"o\ndbo.Customers\ndbo.Orders", u""},
        {SQLTextScan::Elsewhere, catalogue, names, aliases, false, u"o\ndbo.Customers\ndbo.Orders", u""},
        {SQLTextScan::SelectList, catalogue, {}, {}, false, u"", sqlcompletion::kNoFromTables},
        {SQLTextScan::Elsewhere, catalogue, {}, {}, false, u"", sqlcompletion::kNoCatalogue},
        {SQLTextScan::NoFrom, {}, {}, {}, false, u"", sqlcompletion::kNoCatalogue},
        {SQLTextScan::InString, catalogue, names, aliases, true, u"", u""},
        {SQLTextScan::InComment, catalogue, names, aliases, true, u"", u""},
    };
    for (const auto& c : cases) {
        const auto answer = sqlcompletion::tableList(c.location, c.catalogue, c.names, c.aliases);
        EXPECT_EQ(answer.passThrough, c.passThrough) << c.location;
        EXPECT_EQ(answer.list, c.list) << c.location;
        EXPECT_EQ(answer.message, c.message) << c.location;
    }
}

// ---- WHERE grid rows

// The statement side of the grid, recording what the grid asked of it; it knows dbo.Orders'
// columns and their types.
class RecordingConditions : public iSQLConditionTarget {
public:
    bool GetQualifiedColumns(kestrel::Array<WideString>& columns) override {
        columns = wides({u"dbo.Orders.Total", u"dbo.Orders.Id"});
        return hasTables;
    }
    bool GetColumnType(const WideString& column, WideString& type) override {
        if (paneText(column) == u"dbo.Orders.Total") {
            type = u"money";
            return true;
        }
        return false;
    }
    bool GetColumnToolTip(const WideString& column, WideString& tip) override {
        if (paneText(column) == u"dbo.Orders.Total") {
            tip = u"money NOT NULL";
            return true;
        }
        return false;
    }
    void AddContional(const WideString& column, const WideString& op, const WideString& value, const WideString& oldOp,
                      const WideString& oldValue) override {
        calls.push_back(u"add " + paneText(column) + u"|" + paneText(op) + u"|" + paneText(value) + u"|" +
                        paneText(oldOp) + u"|" + paneText(oldValue));
    }
    void RemoveConditional(const WideString& column, const WideString& op, const WideString& value) override {
        calls.push_back(u"remove " + paneText(column) + u"|" + paneText(op) + u"|" + paneText(value));
    }

    bool hasTables = true;
    std::vector<std::u16string> calls;
};

std::u16string rowsText(const SQLConditionRows& rows) {
    std::vector<std::u16string> lines;
    for (const auto& row : rows.Rows()) {
        lines.push_back(row.column + u"," + row.op + u"," + row.value + u"," + row.type);
    }
    return joinedNames(lines, u"/");
}

TEST(SQLConditionRowsTest, FillingTheAddRowMakesAConditionAndANewAddRow) {
    RecordingConditions target;
    SQLConditionRows rows;
    rows.EnsureAddRow();
    rows.EnsureAddRow();
    EXPECT_EQ(rowsText(rows), u"click to add,,,");

    const auto click = rows.Click(0, SQLConditionRows::ColumnName, target);
    ASSERT_EQ(click.kind, SQLConditionRows::ClickAnswer::List);
    EXPECT_TRUE(click.sorted);
    EXPECT_EQ(joinedNames(click.choices), u"dbo.Orders.Total|dbo.Orders.Id");

    EXPECT_TRUE(rows.EndEdit(0, SQLConditionRows::ColumnName, u"dbo.Orders.Total", false, target));
    EXPECT_EQ(rowsText(rows), u"dbo.Orders.Total,,,money/click to add,,,");
    EXPECT_TRUE(rows.EndEdit(0, SQLConditionRows::Operator, u">", false, target));
    EXPECT_TRUE(rows.EndEdit(0, SQLConditionRows::Value, u"100", false, target));
    EXPECT_EQ(rowsText(rows), u"dbo.Orders.Total,>,100,money/click to add,,,");
    EXPECT_EQ(joinedNames(target.calls, u" ; "),
              u"add dbo.Orders.Total|||| ; add dbo.Orders.Total|>||| ; add dbo.Orders.Total|>|100|>|");
}

TEST(SQLConditionRowsTest, AChangedColumnIsRemovedAndAddedAgainWithItsOperatorAndValue) {
    RecordingConditions target;
    SQLConditionRows rows;
    rows.AddEntry(u"dbo.Orders.Total", u"money", u">", u"100");
    rows.EnsureAddRow();
    EXPECT_TRUE(rows.EndEdit(0, SQLConditionRows::ColumnName, u"dbo.Orders.Id", false, target));
    EXPECT_EQ(joinedNames(target.calls, u" ; "), u"remove dbo.Orders.Total|>|100 ; add dbo.Orders.Id|>|100||");
    // The parser does not know Id's type: the cell keeps what it showed.
    EXPECT_EQ(rowsText(rows), u"dbo.Orders.Id,>,100,money/click to add,,,");
}

TEST(SQLConditionRowsTest, EditsThatChangeNothingLeaveRowsAndStatementAlone) {
    RecordingConditions target;
    SQLConditionRows rows;
    rows.AddEntry(u"dbo.Orders.Total", u"money", u">", u"100");
    rows.EnsureAddRow();
    const std::u16string before = rowsText(rows);
    EXPECT_FALSE(rows.EndEdit(0, SQLConditionRows::Value, u"", true, target));      // Escape
    EXPECT_FALSE(rows.EndEdit(0, SQLConditionRows::ColumnName, u"", true, target)); // Escape
    EXPECT_FALSE(rows.EndEdit(1, SQLConditionRows::ColumnName, u"", false, target));
    EXPECT_FALSE(rows.EndEdit(0, SQLConditionRows::Type, u"x", false, target));
    EXPECT_EQ(rowsText(rows), before);
    EXPECT_TRUE(target.calls.empty());
}

TEST(SQLConditionRowsTest, ClicksOpenTheListsAndEditorsOfTheirCells) {
    RecordingConditions target;
    SQLConditionRows rows;
    rows.AddEntry(u"dbo.Orders.Total", u"money", u"like", u"'a%'");
    rows.EnsureAddRow();
    using Kind = SQLConditionRows::ClickAnswer::Kind;
    const std::tuple<std::size_t, int, Kind> cases[] = {
        {0, SQLConditionRows::ColumnName, Kind::List}, {0, SQLConditionRows::Operator, Kind::List},
        {0, SQLConditionRows::Value, Kind::Edit},      {0, SQLConditionRows::Type, Kind::Nothing},
        {1, SQLConditionRows::ColumnName, Kind::List}, {1, SQLConditionRows::Operator, Kind::Nothing},
        {1, SQLConditionRows::Value, Kind::Nothing},   {1, SQLConditionRows::Type, Kind::Nothing},
        {2, SQLConditionRows::ColumnName, Kind::Nothing},
    };
    for (const auto& [row, column, kind] : cases) {
        EXPECT_EQ(rows.Click(row, column, target).kind, kind) << row << "," << column;
    }
    const auto operators = rows.Click(0, SQLConditionRows::Operator, target);
    EXPECT_EQ(joinedNames(operators.choices), u" |<>|>=|<=|>|<|=|LIKE|NOT LIKE|IS NULL|IS NOT NULL");
    EXPECT_FALSE(operators.sorted);
    const std::vector<std::uint32_t> likeMarked{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(operators.marks, likeMarked);
    const std::vector<std::uint32_t> totalMarked{1, 0};
    EXPECT_EQ(rows.Click(0, SQLConditionRows::ColumnName, target).marks, totalMarked);

    target.hasTables = false;
    EXPECT_EQ(rows.Click(1, SQLConditionRows::ColumnName, target).kind, Kind::Nothing);
}

TEST(SQLConditionRowsTest, DeletingKeepsAnAddRowAtTheEnd) {
    RecordingConditions target;
    SQLConditionRows rows;
    rows.AddEntry(u"dbo.Orders.Total", u"money", u">", u"100");
    rows.EnsureAddRow();
    rows.DeleteRow(0, target);
    EXPECT_EQ(rowsText(rows), u"click to add,,,");
    rows.DeleteRow(0, target);
    EXPECT_EQ(rowsText(rows), u"click to add,,,");
    EXPECT_EQ(joinedNames(target.calls), u"remove dbo.Orders.Total|>|100");
}

TEST(SQLConditionRowsTest, ATablesRowsGoByNameOrAliasSplitAtTheLastDot) {
    SQLConditionRows rows;
    rows.AddEntry(u"dbo.Orders.Total", u"", u">", u"1");
    rows.AddEntry(u"O.Id", u"", u"=", u"2");
    rows.AddEntry(u"dbo.Customers.Id", u"", u"=", u"3");
    rows.AddEntry(u"DBO.ORDERS.Name", u"", u"", u"");
    rows.AddEntry(u"dbo.Orders", u"", u"", u"");  // qualified by "dbo" only
    rows.EnsureAddRow();
    rows.DoDeleteTable(u"dbo.Orders", u"o");
    EXPECT_EQ(rowsText(rows), u"dbo.Customers.Id,=,3,/dbo.Orders,,,/click to add,,,");
}

TEST(SQLConditionRowsTest, RenamesReplaceExactlyInTheColumnCells) {
    SQLConditionRows rows;
    rows.AddEntry(u"t1.x", u"int", u"=", u"t1.y");
    rows.AddEntry(u"T1.x", u"int", u"", u"");
    rows.EnsureAddRow();
    rows.ReplaceInColumnNames(u"t1", u"t2");
    EXPECT_EQ(rowsText(rows), u"t2.x,=,t1.y,int/T1.x,,,int/click to add,,,");
}

TEST(SQLConditionRowsTest, TipsJoinTheCellAndItsDescription) {
    RecordingConditions target;
    SQLConditionRows rows;
    rows.AddEntry(u"dbo.Orders.Total", u"money", u">", u"dbo.Orders.Id");
    EXPECT_EQ(rows.TipFor(0, SQLConditionRows::ColumnName, target), u"dbo.Orders.Total money NOT NULL");
    EXPECT_EQ(rows.TipFor(0, SQLConditionRows::Value, target), u"");
    EXPECT_EQ(rows.TipFor(5, SQLConditionRows::ColumnName, target), u"");
}

// ---- Result table

kestrel::Ptr<kestrel::iPropertyCollection> resultRecord(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    for (const auto& [name, value] : cells) {
        record->define(name, value, 0);
    }
    return record;
}

std::u16string tableText(const SQLResultTable& table) {
    std::vector<std::u16string> lines{joinedNames(table.Headings())};
    for (const auto& row : table.Rows()) {
        lines.push_back(joinedNames(row));
    }
    return joinedNames(lines, u"/");
}

TEST(SQLResultTableTest, RecordsBecomeColumnsAndCellsByPosition) {
    SQLResultTable table;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    table.Load(records);
    EXPECT_EQ(tableText(table), u"");

    records.add(resultRecord({{u"Result", u"0 records retrieved"}}));
    table.Load(records);
    EXPECT_EQ(tableText(table), u"Result/0 records retrieved");

    records.resize(0);
    records.add(resultRecord({{u"Id", u"1"}, {u"Name", u"Ann"}, {u"Note", u"x"}}));
    records.add(resultRecord({{u"Id", u"2"}}));  // short: empty cells, loading goes on
    records.add(resultRecord({{u"Other", u"3"}, {u"Name", u"Cy"}, {u"Note", u"z"}, {u"Extra", u"e"}}));
    table.Load(records);
    EXPECT_EQ(tableText(table), u"Id|Name|Note/1|Ann|x/2||/3|Cy|z");
}

TEST(SQLResultTableTest, ByteArraysShowAsBinary) {
    SQLResultTable table;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    for (int i = 0; i < 2; ++i) {
        auto record = resultRecord({{u"Id", u"7"}});
        const unsigned char bytes[] = {1, 2, 3};
        record->define(u"Picture", kestrel::ByteArrayValue(bytes, 3), 0);
        records.add(record);
    }
    table.Load(records);
    EXPECT_EQ(tableText(table), u"Id|Picture/7|(BINARY)/7|(BINARY)");
}

TEST(SQLResultTableTest, ColumnsFitTheirContentUnlessTheHeadingIsLonger) {
    SQLResultTable table;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    records.add(resultRecord({{u"Id", u"100"}, {u"Description", u"short"}, {u"Name", u"a long name"}}));
    records.add(resultRecord({{u"Id", u"1"}, {u"Description", u"tiny"}, {u"Name", u"b"}}));
    table.Load(records);
    EXPECT_EQ(table.FitOf(0), SQLResultTable::Fit::Content);
    EXPECT_EQ(table.FitOf(1), SQLResultTable::Fit::Heading);
    EXPECT_EQ(table.FitOf(2), SQLResultTable::Fit::Heading);  // the last column stretches
    EXPECT_TRUE(table.IsLastColumn(2));
}

// ---- Splitter and tabs

TEST(SQLPaneGeometryTest, TheMarginShrinksOnlySidesItFits) {
    using sqlpanes::PaneRect;
    const std::tuple<PaneRect, int, PaneRect> cases[] = {
        {{0, 0, 400, 300}, 30, {30, 30, 370, 270}},
        {{0, 0, 400, 20}, 30, {30, 0, 370, 20}},    // too low for the margin
        {{0, 0, 50, 300}, 30, {0, 30, 20, 270}},    // the left edge tested against the reduced width
        {{10, 5, 110, 105}, 20, {30, 25, 90, 85}},
    };
    for (const auto& [inside, margin, shrunk] : cases) {
        EXPECT_EQ(sqlpanes::shrinkByMargin(inside, margin), shrunk);
    }
}

TEST(SQLPaneGeometryTest, ABarOutsideTheMarginsIsCentred) {
    EXPECT_EQ(sqlpanes::recentredSize(10, 30, 370), 200);
    EXPECT_EQ(sqlpanes::recentredSize(380, 30, 370), 200);
    EXPECT_EQ(sqlpanes::recentredSize(30, 30, 370), std::nullopt);
    EXPECT_EQ(sqlpanes::recentredSize(370, 30, 371), std::nullopt);
    EXPECT_EQ(sqlpanes::recentredSize(0, 30, 371), 200);
}

TEST(SQLPaneGeometryTest, TheTabStripIsSplitInThirds) {
    const auto spans = sqlpanes::layoutTabs({0, 0, 301, 200});
    EXPECT_EQ(spans.build, (sqlpanes::PaneRect{0, 200, 100, 222}));
    EXPECT_EQ(spans.edit, (sqlpanes::PaneRect{100, 200, 200, 222}));
    EXPECT_EQ(spans.results, (sqlpanes::PaneRect{200, 200, 301, 222}));
}

TEST(SQLPaneGeometryTest, TabsLeaveOutTheEdgeTheyShareWithTheShownTab) {
    using sqlpanes::TabEdges;
    struct Case {
        int kind;
        bool checked, hasOwner;
        int mode;
        bool resultsShown;
        TabEdges edges;
    };
    const Case cases[] = {
        {0, false, true, 0, false, {false, true, true, 2, 4}},  // the shown page's tab: no top
        {0, true, true, 1, true, {true, true, true, 2, 4}},
        {0, true, true, 0, false, {true, true, false, 0, 0}},
        {1, true, true, 2, true, {true, true, false, 2, 2}},
        {1, true, true, 1, false, {true, false, true, 0, 2}},
        {2, true, true, 0, false, {true, false, true, 0, 0}},
        {2, true, true, 1, false, {true, true, true, 2, 4}},
        {2, true, true, 2, false, {true, true, true, 2, 4}},
        {1, true, false, 0, false, {true, true, true, 2, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlpanes::tabEdges(c.kind, c.checked, c.hasOwner, c.mode, c.resultsShown), c.edges)
            << c.kind << " " << c.checked << " " << c.mode << " " << c.resultsShown;
    }
}

}  // namespace
