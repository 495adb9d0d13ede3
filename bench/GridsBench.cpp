// The grid controls at the sizes of large designer panes: a property grid of 2,000 rows (20
// categories of 100) and a report of 100,000 rows in 5 columns, filled, sorted and scrolled through
// page by page with each page painted. Beside each, the same work on a bare tree view over a standard
// item model: the ratio is the control's cost over the plain view's.
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "grids/PropertyGrid.h"
#include "grids/PropertyGridItem.h"
#include "grids/ReportControl.h"
#include "grids/ReportRecord.h"

namespace {

constexpr int kCategories = 20;
constexpr int kRowsPerCategory = 100;
constexpr int kReportRows = 100000;
constexpr int kColumns = 5;
constexpr int kScrollPages = 50;

// The cell text of a report row: columns sort differently (ascending, descending, grouped).
QString cellText(int row, int column) {
    // Zero padding makes text order match row order: row 42 gives "Job 000042". Without it a
    // string comparison would put "Job 10" before "Job 9".
    switch (column) {
        case 0: return QString("Job %1").arg(row, 6, 10, QChar('0'));
        case 1: return QString::number(kReportRows - row);
        // Only 37 different texts, so a sort on this column meets about 2,700 equal cells for each
        // of them.
        case 2: return QString("Group %1").arg(row % 37);
        // Scatters the numbers: row 12 gives 95028 and row 13 gives 2944. The two factors share no
        // divisor and there are fewer rows than 100003, so no value repeats. The largest product,
        // 99999 * 7919, is about 792 million and still fits an int; many more rows would overflow
        // it.
        case 3: return QString("%1 ms").arg((row * 7919) % 100003);
        default: return QString("owner%1").arg(row % 11);
    }
}

void fillGrid(grids::PropertyGrid& grid) {
    grid.beginUpdate();
    for (int c = 0; c < kCategories; ++c) {
        grids::PropertyGridItem* category = grid.addCategory(QString("Category %1").arg(c));
        for (int r = 0; r < kRowsPerCategory; ++r) {
            category->addChildItem(
                std::make_unique<grids::PropertyGridItem>(QString("Parameter %1").arg(r), QString::number(r * 3)));
        }
    }
    grid.endUpdate();
}

void fillBareGrid(QStandardItemModel& model) {
    // clear() also drops the columns, so the count has to be set again after it; otherwise the
    // model would have only the category's column and the view would not show the values.
    model.clear();
    model.setColumnCount(2);
    for (int c = 0; c < kCategories; ++c) {
        auto* category = new QStandardItem(QString("Category %1").arg(c));
        for (int r = 0; r < kRowsPerCategory; ++r) {
            category->appendRow({new QStandardItem(QString("Parameter %1").arg(r)), new QStandardItem(QString::number(r * 3))});
        }
        // The category joins the model with its children already in it, so the view is told of 20
        // insertions rather than 2,000. The model owns the items from here on.
        model.appendRow(category);
    }
}

// Starts by emptying the report, so it can run once per iteration without rows piling up; each
// record is handed over to the report.
void fillReport(grids::ReportControl& report) {
    report.resetContent();
    for (int row = 0; row < kReportRows; ++row) {
        auto record = std::make_unique<grids::ReportRecord>();
        for (int column = 0; column < kColumns; ++column) {
            record->addItem(cellText(row, column));
        }
        report.addRecord(std::move(record));
    }
    report.populate();
}

void fillBareReport(QStandardItemModel& model) {
    // Removes the rows but keeps the columns that BareReport set, which clear() would drop. On the
    // first call there are no rows and nothing happens.
    model.removeRows(0, model.rowCount());
    for (int row = 0; row < kReportRows; ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < kColumns; ++column) {
            items.append(new QStandardItem(cellText(row, column)));
        }
        model.appendRow(items);
    }
}

void scrollThrough(QTreeView& view) {
    QScrollBar* bar = view.verticalScrollBar();

    for (int page = 0; page <= kScrollPages; ++page) {
        // Multiplying before dividing keeps the steps even and lands exactly on the end: a maximum
        // of 1000 gives 0, 20, 40 and so on to 1000, 51 stops in all.
        bar->setValue(bar->maximum() * page / kScrollPages);
        // repaint() paints at once. update() would only queue a paint, and no event loop runs here
        // to carry it out.
        view.viewport()->repaint();
    }
}

std::unique_ptr<grids::ReportControl> shownReport() {
    auto report = std::make_unique<grids::ReportControl>();
    for (int column = 0; column < kColumns; ++column) {
        report->addColumn(QString("Column %1").arg(column), 120);
    }
    // The same size as the view in BareReport, so that both sides paint the same area.
    report->resize(700, 500);
    report->show();
    return report;
}

struct BareReport {
    BareReport() {
        model.setColumnCount(kColumns);
        view.setModel(&model);
        view.setRootIsDecorated(false);
        // Lets the view take one row's height for all of them instead of measuring each of the
        // 100,000.
        view.setUniformRowHeights(true);
        view.resize(700, 500);
        view.show();
    }
    // Declared before the view so that it is destroyed after it: the view does not own the model
    // it shows.
    QStandardItemModel model;
    QTreeView view;
};

void GridFill_Control(benchmark::State& state) {
    grids::PropertyGrid grid;
    grid.resize(400, 600);
    grid.show();
    for (auto _ : state) {
        fillGrid(grid);
    }
}

void GridFill_Bare(benchmark::State& state) {
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    view.resize(400, 600);
    view.show();
    for (auto _ : state) {
        fillBareGrid(model);
        // Resetting the model makes the view forget what was expanded, so the new categories start
        // closed; opening them is part of the timed work.
        view.expandAll();
    }
}

// From the second iteration on, the time includes discarding the 100,000 rows of the one before,
// as it does in the bare twin.
void ReportFill_Control(benchmark::State& state) {
    auto report = shownReport();
    for (auto _ : state) {
        fillReport(*report);
    }
}

void ReportFill_Bare(benchmark::State& state) {
    BareReport bare;
    for (auto _ : state) {
        fillBareReport(bare.model);
    }
}

void ReportSort_Control(benchmark::State& state) {
    auto report = shownReport();
    fillReport(*report);
    int turn = 0;
    for (auto _ : state) {
        // The column changes every turn and the direction every five: turn 7 sorts column 2 with
        // the flag false. The bare twin follows the same sequence, and each sort starts from the
        // order the last one left.
        report->setSortColumn(turn % kColumns, (turn / kColumns) % 2 == 0);
        report->populate();
        ++turn;
    }
}

void ReportSort_Bare(benchmark::State& state) {
    BareReport bare;
    fillBareReport(bare.model);
    int turn = 0;
    for (auto _ : state) {
        bare.model.sort(turn % kColumns, (turn / kColumns) % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        ++turn;
    }
}

void ReportScroll_Control(benchmark::State& state) {
    auto report = shownReport();
    fillReport(*report);
    QApplication::processEvents();  // the view lays its rows and scroll bar out
    if (report->view()->verticalScrollBar()->maximum() == 0) {
        // No return is needed: once an error is set, the benchmark library does not enter the loop
        // below.
        state.SkipWithError("the report has nothing to scroll");
    }
    for (auto _ : state) {
        scrollThrough(*report->view());
    }
}

void ReportScroll_Bare(benchmark::State& state) {
    BareReport bare;
    fillBareReport(bare.model);
    QApplication::processEvents();
    if (bare.view.verticalScrollBar()->maximum() == 0) {
        state.SkipWithError("the view has nothing to scroll");
    }
    for (auto _ : state) {
        scrollThrough(bare.view);
    }
}

// printRatios builds these names from a work name plus "_Control" or "_Bare", so a renamed
// function must be renamed there too, or its ratio is silently left out.
BENCHMARK(GridFill_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFill_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportFill_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportFill_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportSort_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportSort_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportScroll_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportScroll_Bare)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nThe controls' time over a bare tree view's (goal: within 2):\n");
    for (const char* work : {"GridFill", "ReportFill", "ReportSort", "ReportScroll"}) {
        const auto control = reporter.value(std::string(work) + "_Control");
        const auto bare = reporter.value(std::string(work) + "_Bare");
        // A benchmark without a result, for instance one filtered out on the command line, drops
        // its whole row. The goal is only printed; nothing here enforces it.
        if (control && bare) {
            std::printf("  %-13s %9.2f ms  %9.2f ms  ratio %.2f\n", work, *control * 1000, *bare * 1000, *control / *bare);
            bench::timeRow(std::string("grid ") + work + " / a bare tree view", *control, *bare, "ratio within 2");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin as it is built. Offscreen
    // needs no display, and this replaces any value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before any widget, and so before the benchmarks run. It takes out the arguments
    // Qt recognises and leaves the rest for the benchmark library.
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
