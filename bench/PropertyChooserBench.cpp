// The property chooser's table at its limits: a preview of 1024 properties and 1001 records (about
// 10 MB of text) read and shown, and a keep list naming all 1024 properties in reverse applied to
// it. Beside it, the same text split into a standard item model under a bare table view: the ratio
// is the table's cost over the plain view's.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "dialogs/model/PropertyChooserRules.h"
#include "dialogs/ui/PropertyChooserListCtrl.h"

namespace {

constexpr int kProperties = 1024;
constexpr int kRecordLines = 1001;

// The header line and the keep list both take their names from here, so they match exactly.
// Widening char by char is enough because the names are plain ASCII.
std::u16string propertyName(int column) {
    const std::string name = "Property" + std::to_string(column);
    return std::u16string(name.begin(), name.end());
}

// A header line and record lines of values about 9 characters wide.
const std::u16string& previewText() {
    // The lambda runs once, on the first call; later calls return a reference to the same text, so
    // the control and the bare view read identical input.
    static const std::u16string text = [] {
        std::u16string out;
        for (int column = 0; column < kProperties; ++column) {
            // Tabs go between the names only. A trailing one would add an empty 1025th column when
            // the line is split.
            if (column != 0) {
                out += u'\t';
            }
            out += propertyName(column);
        }
        out += u"\n";
        for (int row = 0; row < kRecordLines; ++row) {
            for (int column = 0; column < kProperties; ++column) {
                if (column != 0) {
                    out += u'\t';
                }
                // Values do not repeat, since column stays below 100003: row 2, column 3 gives
                // 200009. The largest, 1000 * 100003 + 1023 = 100004023, still fits an int.
                const std::string value = std::to_string(row * 100003 + column);
                out.append(value.begin(), value.end());
            }
            out += u"\n";
        }
        return out;
    }();
    return text;
}

const std::u16string& reversedKeepList() {
    static const std::u16string text = [] {
        std::u16string out;
        // Counts down to give "Property1023,Property1022" and so on to "Property0", the full
        // reverse of the header, so that every column has to change its place.
        for (int column = kProperties - 1; column >= 0; --column) {
            if (!out.empty()) {
                out += u',';
            }
            out += propertyName(column);
        }
        return out;
    }();
    return text;
}

void Preview_Control(benchmark::State& state) {
    CPropertyChooserListCtrl table;
    table.resize(800, 400);
    // The widget must be visible, or processEvents in the loop would have no painting to do and
    // the time would cover the update alone.
    table.show();
    for (auto _ : state) {
        table.UpdatePropertyDisplay(previewText(), u"", propertychooser::kRecordLimit);
        // Handles the events the update has posted, such as repaints, inside the iteration that
        // caused them.
        QApplication::processEvents();
    }
    state.counters["records"] = table.recordCount();
}

void KeepList_Control(benchmark::State& state) {
    CPropertyChooserListCtrl table;
    table.resize(800, 400);
    table.show();
    for (auto _ : state) {
        table.UpdatePropertyDisplay(previewText(), reversedKeepList(), propertychooser::kRecordLimit);
        QApplication::processEvents();
    }
    // Checked once after the timed loop, so it costs the measurement nothing. Property1023 is
    // kProperties - 1 written out and must follow that constant; a failure reports the run as an
    // error instead of a time.
    if (table.visibleColumnAt(0) == nullptr || table.visibleColumnAt(0)->caption() != QStringLiteral("Property1023")) {
        state.SkipWithError("the keep list was not applied");
    }
}

// The plain view: the same lines split at tabs into a standard item model shown by a table view,
// reordered by the same list through its header.
void fillBare(QStandardItemModel& model, QTableView& view, bool reorder) {
    // Deletes the items of the previous iteration, which the model owns since appendRow, so each
    // pass fills an empty model.
    model.clear();
    const QString text = QString::fromStdU16String(previewText());
    const QStringList lines = text.split(QLatin1Char('\n'));
    model.setHorizontalHeaderLabels(lines.front().split(QLatin1Char('\t')));
    int shown = 0;
    for (int line = 1; line < lines.size() && shown < static_cast<int>(propertychooser::kRecordLimit); ++line, ++shown) {
        // The text ends with a newline, so the split leaves an empty last piece that is not a
        // record.
        if (lines[line].isEmpty()) {
            continue;
        }
        QList<QStandardItem*> row;
        for (const QString& value : lines[line].split(QLatin1Char('\t'))) {
            row.append(new QStandardItem(value));
        }
        model.appendRow(row);
    }
    if (reorder) {
        for (int position = 0; position < kProperties; ++position) {
            const int logical = kProperties - 1 - position;
            // The current visual index is looked up each time because every move shifts the other
            // sections. From the natural order, moving 1023 to position 0 pushes 1022 to visual
            // index 1023, from where it then goes to position 1.
            view.horizontalHeader()->moveSection(view.horizontalHeader()->visualIndex(logical), position);
        }
    }
}

void Preview_Bare(benchmark::State& state) {
    QStandardItemModel model;
    QTableView view;
    // The view does not own the model; declared second, it is destroyed first and never outlives
    // what it shows.
    view.setModel(&model);
    view.resize(800, 400);
    view.show();
    for (auto _ : state) {
        fillBare(model, view, false);
        QApplication::processEvents();
    }
}

void KeepList_Bare(benchmark::State& state) {
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(800, 400);
    view.show();
    for (auto _ : state) {
        fillBare(model, view, true);
        QApplication::processEvents();
    }
}

BENCHMARK(Preview_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepList_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepList_Bare)->Unit(benchmark::kMillisecond);

void printChooserRatios(const bench::RatioReporter& reporter) {
    std::printf("\nThe property table's time over a bare table view's (goal: within 2):\n");
    for (const char* work : {"Preview", "KeepList"}) {
        // The names are put together from the work and a suffix, so the four benchmark functions
        // must keep the pattern Preview_Control, Preview_Bare and so on. A pair with a time
        // missing is passed over.
        const auto control = reporter.value(std::string(work) + "_Control");
        const auto bare = reporter.value(std::string(work) + "_Bare");
        if (control && bare) {
            std::printf("  %-9s %9.2f ms  %9.2f ms  ratio %.2f\n", work, *control * 1000, *bare * 1000, *control / *bare);
            bench::timeRow(std::string("property chooser ") + work + " / a bare table view", *control, *bare,
                           "ratio within 2");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while it is constructed;
    // offscreen lets the widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printChooserRatios);
}
