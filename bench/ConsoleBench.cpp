// The Debug Messages pane's reading: a console file of 10,000 messages of two components (every
// third with a severity) read with the console reader and appended to the pane's page, until the
// page has taken the last line. It prints the time per line; the goal is under 2 s for the file.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QApplication>

#include "browser/ui/QNBrowserEngine.h"
#include "browser/ui/QNCefClient.h"
#include "frame/model/ConsoleRules.h"
#include "frame/ui/ConsolePane.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"
#include "zqbaseclient/ConsoleReader.h"

namespace {

constexpr int kLines = 10000;

// Turns the Qt event loop until done() holds or 120 seconds have passed. It returns the same way
// in both cases, so a caller has to judge by its own result. The condition is tested before any
// event is handled, which lets a condition call ask() and so wait inside a wait.
template <class Done>
void waitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The page's answer to a script, after every call queued before it has run.
QString ask(CBaseHtmlWnd& view, const QString& script) {
    bool answered = false;
    QString text;
    view.GetClient()->GetBrowser()->page()->runJavaScript(script, [&](const QVariant& value) {
        text = value.toString();
        answered = true;
    });
    // The answer is delivered by the event loop, so the loop has to turn here before text can be
    // returned. With no answer in time text is still empty.
    waitFor([&] { return answered; });
    return text;
}

struct Setup {
    // The profile and the dispatcher are declared before the view that is created with them, so
    // they are destroyed after it.
    webview::BrowserProfile profile;
    appframe::UiDispatcher dispatcher;
    CConsoleHtmlView view;
    std::string file;

    explicit Setup(const std::string& folder) : file(folder + "/console.console") {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kLines; ++i) {
            // Even entries come from 12:3 and odd ones from 7:1, while the severity goes by
            // threes: entry 0 is 12:3 with a warning, entry 3 is 7:1 with one. The file is opened
            // as binary so that the line ends stay exactly as written.
            out << "<Entry>\r\nComponentID\t" << (i % 2 == 0 ? "12:3" : "7:1") << "\r\n";
            if (i % 3 == 0) {
                out << "Severity\tWarning\r\n";
            }
            out << "Message\tmessage number " << i << " of the run\r\n</Entry>\r\n";
        }
        view.resize(800, 600);
        view.Create(profile, dispatcher);
        view.show();
        waitFor([&] { return ask(view, QStringLiteral("document.title")) == QStringLiteral("Debug Console"); });
    }
};

// A benchmark function receives only its state, so main hands over the one view through this
// pointer.
Setup* g_setup = nullptr;

void ReadAndAppend(benchmark::State& state) {
    Setup& setup = *g_setup;
    const kestrel::WideString path = appframe::toWideString(QString::fromStdString(setup.file));
    for (auto _ : state) {
        // Without clearing, the second pass would count 20,000 children and fail the check below.
        setup.view.ClearDebugMessages();
        CConsoleReader reader(path.c_str(), 0);
        CConsoleEntry entry;
        // Kept across the entries of one pass and fresh for the next.
        kestrel::WideString breakText;
        while (reader.GetNextEntry(entry)) {
            ConsoleRules::Line line;
            if (ConsoleRules::ReadEntry(entry, line, breakText) == ConsoleRules::EntryKind::Shown) {
                setup.view.Append(line.source, line.colour, line.text);
            }
        }
        // The question is queued behind the appends and asked within the timed loop, so the page's
        // own work is part of the time. An empty answer converts to 0 and fails as well.
        if (ask(setup.view, QStringLiteral("document.body.childElementCount")).toInt() != kLines) {
            state.SkipWithError("the page did not take every line");
        }
    }
}

// The fixed count becomes part of the reported name, and printPerLine looks it up as
// "/iterations:3".
BENCHMARK(ReadAndAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

void printPerLine(const bench::RatioReporter& reporter) {
    if (const auto total = reporter.value("ReadAndAppend/iterations:3")) {
        // The value is in seconds: 1.5 s in all gives 150 us per line.
        std::printf("\n%d console lines read and appended: %.3f s, %.1f us per line (goal: under 2 s in all)\n", kLines,
                    *total, *total * 1e6 / kLines);
        bench::timeRow("10,000 console lines read and appended to the pane", *total, 0, "under 2000 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's settings of a run of its own, offscreen and without the GPU.
    std::string config = (std::filesystem::temp_directory_path() / "vlt-console-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in config, so the later uses of config see the
    // created folder.
    if (::mkdtemp(config.data()) == nullptr) {
        return 2;
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Flags already set by the caller are kept, and the new one is added after them.
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (std::string(flags ? flags : "") + " --disable-gpu").c_str(), 1);
    CQNBrowserEngine::Start();
    int result = 0;
    {
        QApplication application(argc, argv);
        Setup setup(config);
        g_setup = &setup;
        bench::RatioReporter reporter;
        result = bench::runWithRatios(argc, argv, reporter, printPerLine);
        // Cleared before setup goes out of scope, so the pointer never outlives the view.
        g_setup = nullptr;
    }
    std::error_code ignored;
    // Runs after the inner block has destroyed the view and the application. Failing to remove the
    // folder neither throws nor changes the exit code.
    std::filesystem::remove_all(config, ignored);
    return result;
}
