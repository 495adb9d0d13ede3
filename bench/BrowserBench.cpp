// The embedded browser's answered scripts: 1,000 answered calls through the browser client (the
// wrapper, the walker, the typed JSON and the notice to the host window) and one answer of an
// array of 100,000 integers, beside the same scripts run with the engine's own runJavaScript
// returning plain values (the array as plain JSON). The ratio is the client's cost over the plain
// call's; the goal is within 3.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "browser/ui/QNBrowserEngine.h"
#include "browser/ui/QNCefClient.h"
#include "browser/model/QNCefMessages.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "appframe/UiDispatcher.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

// Times scripts sent through CQNCefClient against the same scripts given to the page's
// runJavaScript, all on one window that main creates and g_window hands to the benchmarks. Answers
// reach the client's side as notices posted to the host window, where handlers count them; the
// plain side counts in its own callbacks. Both sides pump the event loop in waitFor until the
// expected count is reached. The reporter then pairs the results by benchmark name.
constexpr int kCalls = 1000;
const char16_t* const kArrayScript = u"Array.from({length: 100000}, function (_, i) { return i; })";

// One window with its browser on a page of the program's own scheme, for the whole run.
struct Window {
    // The client uses the profile, the dispatcher and the host, so all three are declared before
    // it and outlive it.
    webview::BrowserProfile profile;
    appframe::UiDispatcher dispatcher;
    QWidget host;
    std::unique_ptr<CQNCefClient> client;
    // Counts results and errors over the whole run and is never reset, so a benchmark waits for a
    // value relative to where it started.
    int answers = 0;
    std::size_t lastLength = 0;

    Window() {
        // The handler is registered before the client exists because the client's constructor
        // takes the target it returns.
        const auto target = dispatcher.onPost<qncef::JSRetval>(&host, [this](qncef::JSRetval& answer) {
            ++answers;
            lastLength = answer.result.getLength();
        });
        // A failed script counts as answered too; otherwise one error would hold waitFor until its
        // time limit.
        dispatcher.onPost<qncef::JSError>(&host, [this](qncef::JSError&) { ++answers; });
        int documents = 0;
        dispatcher.onPost<qncef::DocumentComplete>(&host, [&documents](qncef::DocumentComplete&) { ++documents; });
        client = std::make_unique<CQNCefClient>(dispatcher, target, false);
        client->CreateBrowser(profile, &host);
        client->LoadFromString(kestrel::WideString(u"<html><body>bench</body></html>"));
        // Scripts need a page to run in, so the constructor returns only after the document is
        // reported complete or the wait runs out.
        waitFor([&] { return documents > 0; });
    }
    ~Window() { client.reset(); }

    webview::BrowserPage& page() { return *client->GetBrowser()->browserPage(); }

    template <class Done>
    static void waitFor(Done done) {
        // Answers are delivered by this thread's event loop, so waiting has to process events; a
        // plain sleep would block them. After 60 seconds the function returns even if the
        // condition is still false.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
};

// Benchmark functions receive only their state, so the window reaches them through this pointer.
// It is valid only inside the block in main that owns the window.
Window* g_window = nullptr;

void AnsweredCalls_Client(benchmark::State& state) {
    Window& window = *g_window;
    for (auto _ : state) {
        // With 2,000 answers counted so far, the target is 3,000.
        const int target = window.answers + kCalls;
        // All calls are sent before the first wait, so the figure is for a batch of 1,000, not for
        // 1,000 separate round trips.
        for (int i = 0; i < kCalls; ++i) {
            kestrel::WideString id;
            window.client->ExecuteArbitraryJS(kestrel::WideString(u"1+1"), id);
        }
        Window::waitFor([&] { return window.answers >= target; });
    }
}

void AnsweredCalls_Plain(benchmark::State& state) {
    Window& window = *g_window;
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < kCalls; ++i) {
            window.page().runJavaScript(QStringLiteral("1+1"), [&answered](const QVariant&) { ++answered; });
        }
        Window::waitFor([&] { return answered >= kCalls; });
    }
}

void ArrayAnswer_Client(benchmark::State& state) {
    Window& window = *g_window;
    for (auto _ : state) {
        const int target = window.answers + 1;
        kestrel::WideString id;
        window.client->ExecuteArbitraryJS(kestrel::WideString(kArrayScript), id);
        Window::waitFor([&] { return window.answers >= target; });
    }
    // The numbers 0 to 99,999 have 488,890 digits together, so a whole answer is well above this
    // bound. An error leaves lastLength as it was, at 0 or at the short length of a "1+1" answer,
    // and is caught here. The test runs after the loop and sees the last result only.
    if (window.lastLength < 100000) {
        state.SkipWithError("the array did not come back");
    }
}

void ArrayAnswer_Plain(benchmark::State& state) {
    Window& window = *g_window;
    for (auto _ : state) {
        bool answered = false;
        QString json;
        // The page turns the array into text itself, so one string crosses to the program instead
        // of a list of 100,000 values.
        window.page().runJavaScript(QStringLiteral("JSON.stringify(%1)").arg(QString::fromUtf16(kArrayScript)),
                                    [&](const QVariant& value) {
                                        json = value.toString();
                                        answered = true;
                                    });
        Window::waitFor([&] { return answered; });
        benchmark::DoNotOptimize(json);
    }
}

// printRatios finds the results by these function names: a shared stem followed by _Client or
// _Plain. Rename them together.
BENCHMARK(AnsweredCalls_Client)->Unit(benchmark::kMillisecond);
BENCHMARK(AnsweredCalls_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayAnswer_Client)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayAnswer_Plain)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nThe client's answered scripts over the engine's plain runJavaScript (goal: within 3):\n");
    for (const char* work : {"AnsweredCalls", "ArrayAnswer"}) {
        const auto client = reporter.value(std::string(work) + "_Client");
        const auto plain = reporter.value(std::string(work) + "_Plain");
        // A benchmark left out by a command-line filter has no value, and its pair is then
        // skipped.
        if (client && plain) {
            // The reporter's values are in seconds: 0.05 prints as 50.00 ms. timeRow takes seconds
            // and converts them itself.
            std::printf("  %-14s %9.2f ms  %9.2f ms  ratio %.2f\n", work, *client * 1000, *plain * 1000, *client / *plain);
            bench::timeRow(std::string(work) + " / plain runJavaScript", *client, *plain, "ratio within 3");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's settings of a run of its own, offscreen and without the GPU.
    std::string config = (std::filesystem::temp_directory_path() / "vlt-browser-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so config holds the real folder name afterwards.
    if (::mkdtemp(config.data()) == nullptr) {
        return 2;
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Flags already set by the caller are kept and the new one is added behind them.
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (std::string(flags ? flags : "") + " --disable-gpu").c_str(), 1);
    // The environment is complete at this point; settings made after the engine and the
    // application start could come too late.
    CQNBrowserEngine::Start();
    int result = 0;
    {
        // The block destroys the window, then the application, before the settings folder is
        // removed. A QWidget needs a living QApplication, hence the order of the declarations.
        QApplication application(argc, argv);
        Window window;
        g_window = &window;
        bench::RatioReporter reporter;
        result = bench::runWithRatios(argc, argv, reporter, printRatios);
        g_window = nullptr;
    }
    // With an error code remove_all does not throw, so a folder that can't be deleted leaves the
    // benchmark's result unchanged.
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
