// The SQL text pane's F4 over a 20 KB statement with 20,000 catalogue tables: the time from the key
// to the list on screen (the caret scan of the whole text, the catalogue's names, their sort and
// the list shown), beside a plain sort of the same names, which is the reference. Its main prints
// both and the ratio against the goal (within 2x, under 100 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "BenchTable.h"
#include "OffscreenBench.h"

#include "editor/EditorView.h"
#include "editors/ui/SQLView.h"
#include "kestrel/CText.h"
#include "sqldesigner/model/SQLCompletionLists.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTables = 20000;
// Each measurement is repeated this often and the smallest time kept, which leaves out runs slowed
// by other work on the machine.
constexpr int kRuns = 5;

// The least a host can offer the text pane: a real parser holding the catalogue, a font and a
// position map. The remaining methods return fixed answers or do nothing, so they add next to
// nothing to the measured time.
class BenchSqlHost : public QWidget, public iSQLDesignerHost {
public:
    int GetMode() const override { return 0; }
    bool AreResultsShown() const override { return false; }
    SQLParser* GetParser() override { return &parser; }
    iSQLConditionTarget* GetConditionTarget() override { return nullptr; }
    void SwitchToGraphical() override {}
    void SwitchToEdit() override {}
    void ShowResults() override {}
    void UpdateGraphicsModeParameter(bool) override {}
    QFont GetWhereListFont() const override { return font(); }
    bool IsRunnable() const override { return true; }
    void PlaceHintLabels() override {}
    bool GetTableColumnsByName(const kestrel::WideString&, kestrel::Array<kestrel::WideString>&) override { return false; }
    bool DoCheckCol(bool, int, const kestrel::WideString&) override { return false; }
    bool DoTable(bool, int) override { return false; }
    bool DoJoin(bool, const kestrel::WideString&, const kestrel::WideString&, const kestrel::WideString&,
                const kestrel::WideString&) override {
        return false;
    }
    void DeleteTableConditions(const kestrel::WideString&, const kestrel::WideString&) override {}
    QMap<QString, QPoint>& GetTablePositions() override { return positions; }
    void InsertTextAndSelect(const kestrel::WideString&) override {}
    bool SetTableAlias(int, const kestrel::WideString&) override { return false; }
    QMap<QString, QPoint> positions;
    SQLParser parser;
};

std::u16string benchTableName(int n) {
    // 7919 shares no factor with 20,000, so the remainders run through every number below kTables
    // once, in scattered order: no name repeats and the sort gets unsorted input. n = 1 gives
    // Sales.Table_7919 and n = 3 gives Stock.Table_3757. The largest product is about 158 million,
    // which fits an int. A new kTables must keep both properties.
    const std::string digits = std::to_string((n * 7919) % kTables);
    const char* owners[] = {"dbo", "Sales", "hr", "Stock"};
    const std::string name = std::string(owners[n % 4]) + ".Table_" + digits;
    // Widens byte by byte, which is right only while the names are plain ASCII.
    return std::u16string(name.begin(), name.end());
}

// About 20 KB: a long select list, the FROM clause, then the caret after "from ".
QString benchStatement() {
    QString text = QStringLiteral("select ");
    // Runs until the length is reached, not for a set number of columns. Each piece carries a
    // comment and a literal with a doubled quote, so the caret scan has both to step over
    // throughout the text.
    for (int i = 0; text.size() < 19'000; ++i) {
        text += QStringLiteral("t%1.Column_%2 /* c */, 'it''s', ").arg(i % 50).arg(i);
    }
    // The x completes the list after the last trailing comma, and the text ends right after "from
    // ", where a table name is due.
    text += QStringLiteral("x\r\nfrom ");
    return text;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench offscreen(argc, argv);
    BenchSqlHost host;
    std::vector<std::u16string> names;
    for (int n = 0; n < kTables; ++n) {
        names.push_back(benchTableName(n));
        // The parser gets the very names kept in the vector, so the pane and the plain sort work
        // on the same 20,000 strings.
        host.parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(names.back().c_str()),
                                kestrel::WideString(u""), false);
    }
    auto* view = new CSQLView(&host);
    view->SetOwner(&host);
    view->InitializeLexer(false);
    host.resize(800, 600);
    view->setGeometry(0, 0, 800, 600);
    host.show();
    const QString statement = benchStatement();
    view->Control().setDocumentText(statement);

    // Starts far above any real time, so the first run replaces it.
    double pane = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // Closes the list left by the previous run. Otherwise the check after the key press could
        // pass on an old list.
        view->Control().cancelCompletionList();
        view->Control().setCaretOffset(static_cast<int>(view->Control().documentText().size()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        const Clock::time_point start = Clock::now();
        // sendEvent returns only after the key has been handled, so elapsed covers the whole
        // handler. Work it posts to the event loop for later is not counted.
        QApplication::sendEvent(&view->Control(), &press);
        const double elapsed = millisecondsSince(start);
        if (!view->Control().completionListShown()) {
            std::printf("the list was not shown\n");
            return 1;
        }
        pane = std::min(pane, elapsed);
    }
    double sorted = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // A fresh unsorted copy for each run, made before the clock starts. Sorting the same
        // vector again would time input already in order.
        std::vector<std::u16string> copy = names;
        const Clock::time_point start = Clock::now();
        // Compares character by character after folding, as text and not as numbers: dbo.Table_10
        // comes before dbo.Table_9, and a name that is the start of another comes first.
        std::stable_sort(copy.begin(), copy.end(), [](const std::u16string& a, const std::u16string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
                return kestrel::foldAscii(x) < kestrel::foldAscii(y);
            });
        });
        sorted = std::min(sorted, millisecondsSince(start));
    }
    // The pane's own share: the catalogue's names from the parser and the list built from them.
    double listing = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const Clock::time_point start = Clock::now();
        // These are views and not copies of the names, so the parser must stay unchanged while
        // they are in use.
        const std::vector<std::u16string_view> catalogue = host.parser.GetTableNames();
        const auto answer = sqlcompletion::tableList(2, catalogue, std::vector<std::u16string_view>(),
                                                     std::vector<std::u16string_view>());
        listing = std::min(listing, millisecondsSince(start));
        if (answer.list.empty()) {
            return 1;
        }
    }
    std::printf("F4 over a %lld-character statement and %d tables: %.1f ms to the list shown\n",
                static_cast<long long>(statement.size()), kTables, pane);
    std::printf("of which the names read and the list built: %.1f ms (the rest is the caret scan and the list shown)\n", listing);
    std::printf("plain sort of the %d names: %.1f ms\n", kTables, sorted);
    // The floor of 0.001 ms keeps the division defined if the sort time reads as zero. A pane time
    // of 30 ms against a 12 ms sort gives 2.5x, a miss although it is well under 100 ms.
    const double ratio = pane / std::max(sorted, 0.001);
    std::printf("goal: within 2x of the sort and under 100 ms: %s (%.1fx, %.1f ms)\n",
                ratio <= 2.0 && pane < 100.0 ? "met" : "missed", ratio, pane);
    bench::tableRow("SQL F4 over 20,000 tables to the list shown / a plain sort", pane, sorted, "ms",
                    "ratio within 2, under 100 ms");
    // Reached whether or not the goal was met; only a list that was not shown or came back empty
    // ends with 1.
    return 0;
}
