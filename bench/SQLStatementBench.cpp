// The SQL designer's statement model: 1,000 graphical gestures (ticks, unticks, WHERE rows added
// and removed) on a 5 KB statement over 50 loaded tables, each gesture re-reading and re-writing
// the whole text, beside one parse and write of that text, which is the reference (goal: a gesture
// within 3x of it); and the qualified column list of a FROM list over a catalogue of 20,000 tables
// (goal: under 20 ms). Its main prints the times and the goals.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "BenchTable.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "sqldesigner/model/SQLBuilderOwner.h"
#include "sqldesigner/model/SQLParser.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Clock = std::chrono::steady_clock;
using kestrel::WideString;

constexpr int kTables = 50;
// The gestures use C10 to C17, so at least 18 columns are needed. The statement itself names only
// C0 to C3, C5 and C6, and so a tick or an untick never touches a column it already holds.
constexpr int kColumns = 20;
// A multiple of four, because each group of four gestures undoes itself: 1,000 makes 250 complete
// groups, and a partial one would leave the text changed and fail the check in main.
constexpr int kGestures = 1000;
constexpr int kCatalogue = 20000;
constexpr int kRuns = 5;

// The dialog as the statement model sees it: the text in memory, no aliases, nothing asked.
class BenchStatementOwner : public iSQLBuilderOwner {
public:
    // The parser reads and writes the statement through this pair, so what one gesture writes is
    // what the next one reads.
    WideString GetSQLText() const override { return text; }
    void SetSQLText(const WideString& t) override { text = t; }
    int GetMode() const override { return 1; }
    void SetSQLReadOnly(bool) override {}
    int FindTableIndexForAlias(const WideString&) const override { return -1; }
    WideString LookupTableAlias(int) const override { return WideString(u""); }
    void ReplaceInColumnNames(const WideString&, const WideString&) override {}
    sqlprotocol::ConnectionSettings GetConnectionInfo() const override { return {}; }
    void ShowMessage(const WideString&) override {}
    bool AskYesNo(const WideString&) override { return true; }
    void StoreTableAlias(int, const WideString&) override {}
    void AddTable(int) override {}
    void DoCheck(const WideString&, const WideString&) override {}
    void AddJoinLink(const WideString&, const WideString&, const WideString&, const WideString&) override {}
    void AddEntry(const WideString&, const WideString&, const WideString&, const WideString&) override {}
    bool AllowsLobColumnsAnyOrder() const override { return true; }
    void SetSQLParameterTypes(const WideString&) override {}

    WideString text{u""};
};

// Each byte becomes one UTF-16 unit, which is right for the ASCII names and SQL made here but not
// for UTF-8 text beyond ASCII.
std::u16string benchWide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The table's columns as the server's answer gives them: C0 .. C19, all int.
void benchColumns(SQLParser& parser, int index) {
    kestrel::StringArrayValue names;
    kestrel::StringArrayValue types;
    kestrel::StringArrayValue widths;
    kestrel::StringArrayValue flags;
    for (int c = 0; c < kColumns; ++c) {
        names.add(benchWide("C" + std::to_string(c)).c_str());
        types.add(u"int");
        widths.add(u"4");
        flags.add(u"False");
    }
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", names, 0);
    record->define(u"Type", types, 0);
    record->define(u"Width", widths, 0);
    // One list of "False" serves both properties, as no column is a key or nullable.
    record->define(u"IsPrimary", flags, 0);
    record->define(u"IsNullable", flags, 0);
    parser.SetTableInfo(index, record.get(), nullptr, nullptr);
}

std::string benchTable(int t) { return "dbo.T" + std::to_string(t); }

// About 5 KB: every table in FROM, four columns of each selected, two conditions on each.
std::u16string benchStatement() {
    std::string select = "SELECT ";
    std::string from = "FROM ";
    std::string where = "WHERE ";
    for (int t = 0; t < kTables; ++t) {
        for (int c = 0; c < 4; ++c) {
            // The comma goes before every item but the very first: t + c is 0 only for dbo.T0.C0,
            // so dbo.T0.C1 and dbo.T1.C0 both get one.
            select += (t + c > 0 ? "," : "") + benchTable(t) + ".C" + std::to_string(c);
        }
        from += (t > 0 ? "," : "") + benchTable(t);
        where += (t > 0 ? "\r\nAND " : "") + benchTable(t) + ".C5 > " + std::to_string(t) + "\r\nAND " + benchTable(t) +
                 ".C6 = 'x'";
    }
    // main expects this exact text back after the gestures, so the line breaks, commas and spacing
    // have to be the ones the parser writes.
    return benchWide(select + "\r\n" + from + "\r\n" + where);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    BenchStatementOwner owner;
    SQLParser parser;
    parser.SetOwner(&owner);
    for (int t = 0; t < kTables; ++t) {
        const int index = parser.DefineTable(WideString(u"Table"), WideString(benchWide(benchTable(t)).c_str()),
                                             WideString(u"dbo"), false);
        benchColumns(parser, index);
    }
    const WideString statement(benchStatement().c_str());

    double reference = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // Reset outside the clock, so each run starts from the same text. The fastest of the runs
        // is kept, as the one least disturbed by other work.
        owner.text = statement;
        const Clock::time_point start = Clock::now();
        parser.ParseTopLevelSQL(true);
        parser.ConstructSQLStatement();
        reference = std::min(reference, millisecondsSince(start));
    }

    double gestures = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        owner.text = statement;
        const Clock::time_point start = Clock::now();
        for (int g = 0; g < kGestures; ++g) {
            // Four gestures in a row share a table and a column. Table indexes are taken to start
            // at 1 in the order of definition, hence table - 1 in the name below: g = 5 gives
            // table 2, column C11 and dbo.T1.C11.
            const int table = 1 + (g / 4) % kTables;
            const WideString column(benchWide("C" + std::to_string(10 + (g / 4) % 8)).c_str());
            const WideString qualified(benchWide(benchTable(table - 1) + ".C" + std::to_string(10 + (g / 4) % 8)).c_str());
            // Tick, add a condition, remove it, untick: each change is taken back within the
            // group, so the text does not grow from one group to the next. The removal must name
            // the same operator and value as the addition.
            switch (g % 4) {
                case 0: parser.DoCheckCol(true, table, column); break;
                case 1: parser.AddContional(qualified, WideString(u">"), WideString(u"7"), WideString(), WideString()); break;
                case 2: parser.RemoveConditional(qualified, WideString(u">"), WideString(u"7")); break;
                default: parser.DoCheckCol(false, table, column); break;
            }
        }
        gestures = std::min(gestures, millisecondsSince(start));
    }
    // Times of gestures that went wrong mean nothing, so a text that differs from the start ends
    // the program with 1. A missed goal is only printed.
    if (owner.text != statement) {
        std::printf("the gestures did not come back to the statement\n");
        return 1;
    }

    SQLParser catalogue;
    BenchStatementOwner fromOwner;
    catalogue.SetOwner(&fromOwner);
    std::string from = "SELECT\r\nFROM ";
    for (int t = 0; t < kCatalogue; ++t) {
        const int index = catalogue.DefineTable(WideString(u"Table"), WideString(benchWide(benchTable(t)).c_str()),
                                                WideString(u"dbo"), false);
        // All 20,000 tables are registered, but just every 400th gets columns and a place in FROM:
        // t = 0, 400, up to 19,600, which is 50 tables.
        if (t % (kCatalogue / kTables) == 0) {
            benchColumns(catalogue, index);
            from += (t > 0 ? "," : "") + benchTable(t);
        }
    }
    fromOwner.text = benchWide(from).c_str();
    double qualified = 1e9;
    std::uint32_t listed = 0;
    for (int run = 0; run < kRuns; ++run) {
        kestrel::Array<WideString> columns;
        const Clock::time_point start = Clock::now();
        catalogue.GetQualifiedColumns(columns);
        qualified = std::min(qualified, millisecondsSince(start));
        listed = columns.getSize();
    }

    const double perGesture = gestures / kGestures;
    // With 2,500 ms for the gestures and a reference of 1 ms, a gesture takes 2.5 ms and the ratio
    // is 2.50. The floor keeps a reference of zero from being divided by.
    const double ratio = perGesture / std::max(reference, 0.0001);
    std::printf("one parse and write of the %u-character statement over %d tables: %.3f ms\n",
                static_cast<unsigned>(statement.getLength()), kTables, reference);
    std::printf("%d gestures: %.1f ms, %.3f ms each\n", kGestures, gestures, perGesture);
    std::printf("goal: a gesture within 3x of one parse and write: %s (%.2fx)\n", ratio <= 3.0 ? "met" : "missed", ratio);
    std::printf("qualified columns of %d FROM tables in a catalogue of %d: %u columns in %.2f ms\n", kTables, kCatalogue,
                static_cast<unsigned>(listed), qualified);
    std::printf("goal: under 20 ms: %s\n", qualified < 20.0 ? "met" : "missed");
    bench::tableRow("SQL statement: a gesture / one parse and write", perGesture, reference, "ms", "ratio within 3");
    // The 0 stands where the other row has its reference; this time is held against a fixed limit
    // only.
    bench::tableRow("SQL statement: qualified columns over 20,000 tables", qualified, 0, "ms", "under 20 ms");
    return 0;
}
