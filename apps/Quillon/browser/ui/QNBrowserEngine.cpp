// CQNBrowserEngine: the engine's switches, remote debugging and schemes, set before it starts.
#include "browser/ui/QNBrowserEngine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/model/QNCefApp.h"
#include "core/model/RegistryKeys.h"
#include "core/model/TestUtils.h"
#include "kestrelCore/Exception.h"
#include "webview/BrowserEngine.h"
#include "zqcore/File.h"
#include "appframe/Text.h"

bool CQNBrowserEngine::RefusesProcess(const std::vector<std::string>& arguments) {
    if (CQNCefApp::GetProcessType(arguments) == CQNCefApp::RendererProcess) {
        std::fputs("Render process is invalid in Quillon.exe\n", stderr);
        return true;
    }
    return false;
}

void CQNBrowserEngine::Start() {
    CQNCefApp::Settings settings;
    try {
        settings = CQNCefApp::ReadSettings(CQNRegistryKeys::GetInstance().GetMainKey().c_str());
    } catch (kestrel::Exception& e) {
        // The engine starts with its defaults; the store's own error is logged.
        e.catchClass(u"CQNBrowserEngine", u"Start");
    }
    CQNCefApp app;
    app.SetRendererProcessLimit(settings.maxRendererProcesses);
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string switches = app.OnBeforeCommandLineProcessing(flags != nullptr ? flags : "");
    // The engine's own log lies beside the error log, at the severity the debug targets ask for.
    const int severity = CQNCefApp::LogSeverity([](const char16_t* name) { return kestrel::Exception::isDebugTargetActive(name); });
    const std::filesystem::path folder = std::filesystem::path(CQNTestUtils::GetProfilingDataFile()).parent_path();
    for (const std::string& logging : CQNCefApp::LoggingSwitches(severity, (folder / CQNCefApp::kLogFileName).string())) {
        // The error log's own folder, the user's alone: the engine's log names the pages shown.
        zqFile::MakeDirectory(appframe::toWideString(QString::fromStdString(folder.string())).c_str(), 0700);
        switches += " " + logging;
    }
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", switches.c_str(), 1);
    const std::string debugging = CQNCefApp::RemoteDebuggingAddress(settings.remoteDebuggingPort);
    if (!debugging.empty()) {
        ::setenv("QTWEBENGINE_REMOTE_DEBUGGING", debugging.c_str(), 1);
    }
    webview::BrowserEngine::registerSchemes();
}
