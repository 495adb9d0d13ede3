// The type-ahead combo of the list cells over 10,000 suggestions: each keystroke narrows the hits by
// prefix and refills the pop-up. Beside it the reference: a QCompleter over the same texts, sorted
// without case, given the same prefixes and showing its pop-up. Its main prints the time per
// keystroke of both, their ratio (goal: within 2x) and ours against the 5 ms goal.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <QtCore/QStringListModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "lists/ui/InPlaceComboList.h"
#include "lists/ui/ListCtrlBase.h"

namespace {

constexpr int kSuggestions = 10000;

// Names over three letters and a tail, so that one letter narrows to a few hundred hits.
QString suggestion(int i) {
    QString name;
    for (int n = i, letters = 0; letters < 3; ++letters, n /= 26) {
        name.prepend(QChar(u'a' + n % 26));
    }
    return name + QStringLiteral("_metadata_%1").arg(i);
}

// Typing "bcd" and deleting it again, from an empty cell.
const QString kKeystrokes[] = {QStringLiteral("b"), QStringLiteral("bc"), QStringLiteral("bcd"),
                               QStringLiteral("bc"), QStringLiteral("b"), QString()};

void BM_TypeAheadCombo(benchmark::State& state) {
    kestrel::Array<kestrel::WideString> suggestions;
    for (int i = 0; i < kSuggestions; ++i) {
        const QString text = suggestion(i);
        kestrel::WideString wide;
        wide.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::uint32_t>(text.size()));
        suggestions.add(wide);
    }
    CListCtrlBase list;
    list.resize(400, 300);
    list.InsertColumn(0, QStringLiteral("Name"), 200);
    list.InsertItem(0, kestrel::WideString(u""));
    list.show();
    CInPlaceComboList* combo = list.ShowInPlaceComboBox(0, 0, suggestions, kestrel::WideString(u""), nullptr);
    std::size_t stroke = 0;
    for (auto _ : state) {
        combo->setText(kKeystrokes[stroke++ % std::size(kKeystrokes)]);
        benchmark::DoNotOptimize(combo->DropDown()->count());
    }
}
BENCHMARK(BM_TypeAheadCombo)->Unit(benchmark::kMillisecond);

void BM_QCompleterReference(benchmark::State& state) {
    QStringList texts;
    for (int i = 0; i < kSuggestions; ++i) {
        texts << suggestion(i);
    }
    texts.sort(Qt::CaseInsensitive);
    QStringListModel model(texts);
    QLineEdit edit;
    edit.resize(200, 20);
    edit.show();
    QCompleter completer(&model);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    completer.setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    completer.setWidget(&edit);
    std::size_t stroke = 0;
    for (auto _ : state) {
        completer.setCompletionPrefix(kKeystrokes[stroke++ % std::size(kKeystrokes)]);
        completer.complete();
        benchmark::DoNotOptimize(completer.completionCount());
    }
}
BENCHMARK(BM_QCompleterReference)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_TypeAheadCombo");
    const auto reference = reporter.value("BM_QCompleterReference");
    if (!ours || !reference) {
        return;
    }
    std::printf("\ntype-ahead combo per keystroke: %.3f ms (goal: under 5 ms)\n", *ours * 1e3);
    std::printf("QCompleter per keystroke:       %.3f ms\n", *reference * 1e3);
    std::printf("ratio: %.2fx (goal: within 2x)\n", *ours / *reference);
    bench::timeRow("type-ahead combo, a keystroke / QCompleter", *ours, *reference, "ratio within 2, under 5 ms");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
