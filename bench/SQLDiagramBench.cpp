// The SQL designer's table diagram: a 500-column table added to the diagram and rendered, and 30
// tables of 8 columns joined by 40 foreign keys added and rendered; beside each, as many bare kit
// objects (an area per table holding a text per row, the joins as plain links) built and
// rendered, which is the reference. Its main prints the times and the goals (the 500-column node
// under 300 ms, within 3x of the bare objects).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "BenchTable.h"
#include "OffscreenBench.h"
#include <QtWidgets/QGraphicsView>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoGridView.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoRectangle.h"
#include "diagram/GoText.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLRecordNode.h"
#include "sqldesigner/ui/SQLTableView.h"

namespace {

using Clock = std::chrono::steady_clock;
using kestrel::WideString;

constexpr int kWideColumns = 500;
constexpr int kTables = 30;
constexpr int kTableColumns = 8;
constexpr int kKeys = 40;
constexpr int kRuns = 3;

// The dialog as the diagram asks it: a statement that takes every table, nothing else.
class BenchDiagramHost : public iSQLDesignerHost {
public:
    int GetMode() const override { return 1; }
    bool AreResultsShown() const override { return false; }
    SQLParser* GetParser() override { return &parser; }
    iSQLConditionTarget* GetConditionTarget() override { return nullptr; }
    void SwitchToGraphical() override {}
    void SwitchToEdit() override {}
    void ShowResults() override {}
    void UpdateGraphicsModeParameter(bool) override {}
    QFont GetWhereListFont() const override { return QFont(); }
    bool IsRunnable() const override { return false; }
    void PlaceHintLabels() override {}
    bool GetTableColumnsByName(const WideString&, kestrel::Array<WideString>&) override { return false; }
    bool DoCheckCol(bool, int, const WideString&) override { return true; }
    bool DoTable(bool, int) override { return true; }
    bool DoJoin(bool, const WideString&, const WideString&, const WideString&, const WideString&) override {
        return true;
    }
    void DeleteTableConditions(const WideString&, const WideString&) override {}
    QMap<QString, QPoint>& GetTablePositions() override { return positions; }
    void InsertTextAndSelect(const WideString&) override {}
    bool SetTableAlias(int, const WideString&) override { return false; }

    SQLParser parser;
    QMap<QString, QPoint> positions;
};

std::u16string benchDiagramWide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A prefix and a number, appended rather than concatenated (GCC 12 at -O3 warns falsely on
// a literal plus a temporary string).
std::u16string benchDiagramName(const char* prefix, int number) {
    std::string name(prefix);
    name += std::to_string(number);
    return benchDiagramWide(name);
}

// A catalogue entry with its columns as if read from the server ("*", "[All]", then C0, C1, ...);
// the bench has no server, so the entry is marked read.
int benchDiagramTable(SQLParser& parser, const std::string& name, int columns) {
    const int index = parser.DefineTable(WideString(u"Table"), WideString(benchDiagramWide(name).c_str()),
                                         WideString(u"dbo"), false);
    auto& table = const_cast<SQLTableDef&>(parser.GetTables()[static_cast<std::uint32_t>(index)]);
    for (const char16_t* synthetic : {u"*", u"[All]"}) {
        SQLColumnDef column;
        column.name = synthetic;
        table.columns.add(column);
    }
    for (int c = 0; c < columns; ++c) {
        SQLColumnDef column;
        column.name = WideString(benchDiagramName("C", c).c_str());
        column.type = u"INTEGER";
        column.isPrimaryKey = c == 0;
        table.columns.add(column);
    }
    table.loaded = true;
    return index;
}

// Table t's key k joins its column C<k%8> to the next table's C0.
void benchDiagramKeys(SQLParser& parser, const std::vector<int>& tables) {
    for (int k = 0; k < kKeys; ++k) {
        const int from = k % kTables;
        const int to = (from + 1 + k / kTables) % kTables;
        SQLForeignKey key;
        key.keyName = WideString(benchDiagramName("FK", k).c_str());
        key.joinSide = true;
        key.otherTable = WideString(benchDiagramName("T", to).c_str());
        key.otherOwner = u"Sales";
        key.ownColumns.add(WideString(benchDiagramName("C", 1 + k % (kTableColumns - 1)).c_str()));
        key.otherColumns.add(WideString(u"C0"));
        const_cast<SQLTableDef&>(parser.GetTables()[static_cast<std::uint32_t>(tables[static_cast<std::size_t>(from)])])
            .foreignKeys.add(key);
    }
}

// The document drawn into an image of its extent, as a window shows it.
void benchDiagramRender(QGraphicsView& canvas) {
    QGraphicsScene* scene = canvas.scene();
    const QRectF area = scene->itemsBoundingRect();
    QImage image(std::max(1, static_cast<int>(area.width())), std::max(1, static_cast<int>(area.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(), area);
}

double benchDiagramMs(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The reference: an area per table holding, per row, what a node's row holds (a text, a box, a
// port at each side), and plain links between ports.
double bareObjects(const std::vector<int>& rowsPerTable, int links) {
    CGoDocument doc;
    CGoGridView view;
    view.SetDocument(&doc);
    const Clock::time_point start = Clock::now();
    std::vector<CGoPort*> ports;
    int x = 50;
    for (const int rows : rowsPerTable) {
        auto* area = new CGoArea();
        for (int r = 0; r < rows; ++r) {
            auto* text = new CGoText(QPoint(x, -50 - r * 55), QSize(0, 0), QStringLiteral("C%1 INTEGER").arg(r));
            area->AddChildAtTail(text);
            area->AddChildAtTail(new CGoRectangle(GoRect{x - 20, -50 - r * 55, x - 6, -64 - r * 55}));
            for (const int side : {-30, 150}) {
                auto* port = new CGoPort();
                port->SetLocation(QPoint(x + side, -50 - r * 55));
                area->AddChildAtTail(port);
                ports.push_back(port);
            }
        }
        doc.AddObjectAtTail(area);
        x += 250;
    }
    for (int l = 0; l < links && ports.size() > 1; ++l) {
        auto* link = new CGoLink(ports[static_cast<std::size_t>(l) % ports.size()],
                                 ports[(static_cast<std::size_t>(l) * 7 + 3) % ports.size()]);
        doc.AddObjectAtTail(link);
    }
    benchDiagramRender(view.canvas());
    return benchDiagramMs(start);
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench offscreen(argc, argv);

    double wide = 1e9;
    double wideBare = 1e9;
    double joined = 1e9;
    double joinedBare = 1e9;
    std::size_t links = 0;
    for (int run = 0; run < kRuns; ++run) {
        {
            BenchDiagramHost host;
            const int index = benchDiagramTable(host.parser, "dbo.Wide", kWideColumns);
            CSQLTableDoc doc;
            CSQLTableView view;
            view.SetDocument(&doc);
            view.SetOwner(&host);
            const Clock::time_point start = Clock::now();
            view.AddTable(index, false);
            benchDiagramRender(view.canvas());
            wide = std::min(wide, benchDiagramMs(start));
        }
        wideBare = std::min(wideBare, bareObjects({kWideColumns + 3}, 0));
        {
            BenchDiagramHost host;
            std::vector<int> tables;
            for (int t = 0; t < kTables; ++t) {
                tables.push_back(benchDiagramTable(host.parser, "Sales.T" + std::to_string(t), kTableColumns));
            }
            benchDiagramKeys(host.parser, tables);
            CSQLTableDoc doc;
            CSQLTableView view;
            view.SetDocument(&doc);
            view.SetOwner(&host);
            view.canvas().resize(1600, 1000);
            const Clock::time_point start = Clock::now();
            for (const int index : tables) {
                view.AddTable(index, false);
            }
            benchDiagramRender(view.canvas());
            joined = std::min(joined, benchDiagramMs(start));
            links = 0;
            for (GoPosition pos = doc.GetFirstObjectPos(); pos;) {
                links += dynamic_cast<CRecordLink*>(doc.GetNextObjectAtTop(pos)) != nullptr ? 1 : 0;
            }
        }
        joinedBare = std::min(joinedBare, bareObjects(std::vector<int>(kTables, kTableColumns + 3), kKeys));
    }
    std::printf("a %d-column table added and rendered: %.1f ms; as many bare kit objects: %.1f ms (%.2fx)\n",
                kWideColumns, wide, wideBare, wide / std::max(wideBare, 0.001));
    std::printf("%d tables with %d foreign keys (%zu joins drawn) added and rendered: %.1f ms; bare: %.1f ms (%.2fx)\n",
                kTables, kKeys, links, joined, joinedBare, joined / std::max(joinedBare, 0.001));
    const bool met = wide < 300.0 && wide / std::max(wideBare, 0.001) <= 3.0;
    std::printf("goal: the %d-column node under 300 ms and within 3x of the bare objects: %s\n", kWideColumns,
                met ? "met" : "missed");
    bench::tableRow("SQL diagram: a 500-column table / bare kit objects", wide, wideBare, "ms",
                    "under 300 ms, ratio within 3");
    bench::tableRow("SQL diagram: 30 tables and 40 joins / bare kit objects", joined, joinedBare, "ms", "");
    return 0;
}
