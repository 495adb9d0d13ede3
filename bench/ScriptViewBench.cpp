// The script view on a 1 MB KestrelScript text: putting the text in, a resize that widens the
// scroll range over every line, Replace All of 10,000 matches and a full restyle by our lexer; each
// beside the control's own SCI_SETTEXT of the same text, which is the reference.
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "appframe/MessageBox.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "editors/ui/KestrelScriptView.h"

namespace {

// Serves both as the number of lines that hold "total" and as the count ReplaceAll expects back,
// so each of those lines must keep the word exactly once and the filler must stay free of it.
constexpr int kMatches = 10000;

// About 1 MB of script; "total" stands kMatches times.
const std::string& scriptText() {
    static const std::string text = [] {
        std::string out;
        int line = 0;
        // The size is tested before each line, so the text ends just past the limit. The first
        // 10,000 lines take 428,890 bytes; 10,199 filler lines of 56 bytes then bring it to
        // 1,000,034.
        while (out.size() < 1'000'000) {
            if (line < kMatches) {
                out += "sum = total + @Size * #count; // line " + std::to_string(line) + "\n";
            } else {
                out += "while x < 10 loop x = x + 'step'; end loop /* filler */\n";
            }
            ++line;
        }
        return out;
    }();
    return text;
}

kestrel::WideString wideScript() {
    // utf16() gives zero-terminated 16-bit units that belong to the local QString, so the wide
    // string has to be built before this function returns.
    const QString text = QString::fromUtf8(scriptText().c_str());
    return kestrel::WideString(reinterpret_cast<const char16_t*>(text.utf16()));
}

std::unique_ptr<CKestrelScriptView> newView() {
    auto view = std::make_unique<CKestrelScriptView>();
    view->resize(800, 600);
    view->InitializeEditor(false);
    view->show();
    return view;
}

void ControlSetText(benchmark::State& state) {
    auto view = newView();
    for (auto _ : state) {
        view->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0, scriptText().c_str());
    }
}

void SetText(benchmark::State& state) {
    auto view = newView();
    // Converted ahead of the loop, so the time covers SetText alone and not the step from UTF-8 to
    // wide characters.
    const kestrel::WideString text = wideScript();
    for (auto _ : state) {
        view->SetText(text);
    }
}

void ResizeScrollWidth(benchmark::State& state) {
    auto view = newView();
    view->SetText(wideScript());
    int width = 800;
    for (auto _ : state) {
        // Goes 801, 800, 801 and so on. The view starts at 800, so even the first pass is a real
        // change of size; Qt does nothing for a resize to the size a widget already has.
        width = width == 800 ? 801 : 800;
        view->resize(width, 600);
        view->UpdateScrollWidth(-1);
    }
}

void ReplaceAll(benchmark::State& state) {
    auto view = newView();
    const kestrel::WideString text = wideScript();
    for (auto _ : state) {
        state.PauseTiming();
        // A pass leaves no "total" behind, so the text is put back before the next one, with the
        // clock stopped. Without this the second pass would find 0 matches.
        view->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0, scriptText().c_str());
        state.ResumeTiming();
        const int count = view->Search().ReplaceEverywhere(kestrel::WideString(u"total"), kestrel::WideString(u"sum"),
                                                           true, true, false);
        // A wrong count marks the run as failed, so the time of a partial replacement is not taken
        // for a result.
        if (count != kMatches) {
            state.SkipWithError("not every match was replaced");
        }
    }
}

void Restyle(benchmark::State& state) {
    auto view = newView();
    view->SetText(wideScript());
    for (auto _ : state) {
        // Drops the styles of the pass before, so each pass starts from unstyled text. The end
        // position -1 in the next call means the end of the document.
        view->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        view->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
    }
}

BENCHMARK(ControlSetText)->Unit(benchmark::kMillisecond);
BENCHMARK(SetText)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeScrollWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Restyle)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    // The keys are the names of the benchmark functions, so renaming one means changing its string
    // here too. When the reference was not run, for instance because of a filter, there is nothing
    // to divide by and no table is printed.
    const auto reference = reporter.value("ControlSetText");
    if (!reference) {
        return;
    }
    std::printf("\nEach over the control's own SCI_SETTEXT of the text, %.2f ms (goal: within 3):\n", *reference * 1000);
    for (const char* work : {"SetText", "ResizeScrollWidth", "ReplaceAll", "Restyle"}) {
        if (const auto time = reporter.value(work)) {
            // Values are in seconds, hence the factor 1000. With a reference of 0.004 and a time
            // of 0.010 the row shows 10.00 ms and ratio 2.50.
            std::printf("  %-18s %9.2f ms  ratio %.2f\n", work, *time * 1000, *time / *reference);
            bench::timeRow(std::string("script view ") + work + " of 1 MB / the control's SCI_SETTEXT", *time, *reference,
                           "ratio within 3");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform name while QApplication is being built, so this has to come first. It
    // replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Replace All tells its count in a box, which nobody is here to close.
    appframe::MessageBox::setAnswerer([](QMessageBox&) {});
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
