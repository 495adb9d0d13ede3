// The designer's start-up to its main window against the stand-in: alone, and with five further
// servers of the last run, two of them dead. The further servers are connected on a worker after the
// window is up, so the ratio of the two should stay near 1; the goal is the window within 1 s of the
// log-on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "shell/model/CommandLine.h"
#include "browser/ui/QNBrowserEngine.h"
#include "shell/model/QuillonClasses.h"
#include "PrivateSecretStore.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/ServerLoginMonitor.h"
#include "StandIn/StandIn.h"
#include "shell/ui/WyvNetApp.h"
#include "kestrel/Constants.h"
#include "zqcore/Registry.h"

namespace {

standin::Scenario scenario() {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}};
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}, {"IMPERSONATE", "true"}};
    s.methods = "1;ListMethods;GetEndpoint";
    return s;
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The user's log-on saved for a server, as after a first log-on.
void saveLogOn(const standin::StandIn& server) {
    const std::u16string key = wide("http://127.0.0.1:" + std::to_string(server.port()));  // a plain HTTP server keeps its scheme
    CQNServerLoginMonitor::CreateUserInfoRegistry(key.c_str());
    CQNServerLoginMonitor::SaveUserInfoRegistry(key.c_str(), u"u", u"p", u"");
}

void setFurtherServers(const std::u16string& endpoints) {
    zqRegistry registry;
    registry.Connect(zqRegistry::keyCurrentUser);
    registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
    registry.SetValue(VLT_AdditionalServerEndpoints, endpoints.c_str());
    zqRegistry version;
    version.Connect(zqRegistry::keyCurrentUser);
    version.Create(CQNRegistryKeys::GetInstance().GetVersionKey().c_str(), 0, zqRegistry::AccessAll);
    version.SetValue(u"UserVersion", CQNRegistryKeys::GetInstance().GetShortVersion().c_str());
}

struct Setting {
    standin::StandIn* primary = nullptr;
    std::u16string furtherServers;  // with two dead ones
};
Setting g_setting;

// One start to the main window and the end after it; only the start is timed.
void startToMainWindow(benchmark::State& state, bool withFurtherServers) {
    setFurtherServers(withFurtherServers ? g_setting.furtherServers : std::u16string());
    QuillonCommandLine line;
    line.server = wide("http://127.0.0.1:" + std::to_string(g_setting.primary->port())).c_str();
    line.serverEndpoint = wide(g_setting.primary->url("/veltrane/locator")).c_str();
    for (auto _ : state) {
        auto application = std::make_unique<CWyvNetApp>(QStringList{"quillon"}, line);
        if (!application->InitInstance()) {
            state.SkipWithError("the start failed");
            break;
        }
        state.PauseTiming();
        application->ExitInstance();
        application.reset();
        state.ResumeTiming();
    }
}

void BM_StartupAlone(benchmark::State& state) { startToMainWindow(state, false); }
void BM_StartupWithFiveFurtherServers(benchmark::State& state) { startToMainWindow(state, true); }
BENCHMARK(BM_StartupAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupWithFiveFurtherServers)->Unit(benchmark::kMillisecond)->Iterations(5);

void printRatios(const bench::RatioReporter& reporter) {
    const auto alone = reporter.value("BM_StartupAlone/iterations:5");
    const auto further = reporter.value("BM_StartupWithFiveFurtherServers/iterations:5");
    if (alone && further) {
        std::printf("\nstart-up to the main window: %.0f ms alone, %.0f ms with five further servers (two dead): "
                    "ratio %.2f (goal: below 1 s, ratio near 1)\n",
                    *alone * 1000, *further * 1000, *further / *alone);
        bench::timeRow("designer start-up with five further servers / alone", *further, *alone,
                       "under 1000 ms, ratio near 1");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnPrivateSecretStore(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
        ::setenv(variable, folder.path().toUtf8().constData(), 1);
    }
    // As the program does: the engine's switches and the "res" scheme before the application
    // object, so that the profile's scheme handlers are taken.
    CQNBrowserEngine::Start();
    QApplication application(argc, argv);
    QuillonClasses::Bind();
    standin::StandIn primary(scenario());
    std::vector<std::unique_ptr<standin::StandIn>> further;
    std::u16string endpoints;
    for (int i = 0; i < 3; ++i) {
        further.push_back(std::make_unique<standin::StandIn>(scenario()));
        saveLogOn(*further.back());
        endpoints += wide(further.back()->url("/veltrane/locator")) + u";";
    }
    for (int i = 0; i < 2; ++i) {
        const standin::StandIn stopped;  // gone at once: its port answers nothing
        endpoints += wide(stopped.url("/veltrane/locator")) + u";";
    }
    endpoints.pop_back();
    saveLogOn(primary);
    g_setting = Setting{&primary, endpoints};
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
