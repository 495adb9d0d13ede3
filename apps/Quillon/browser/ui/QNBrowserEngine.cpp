// CQNBrowserEngine: the engine's switches, remote debugging and schemes, set before it starts.
#include "QNBrowserEngine.h"

#include <cstdio>
#include <cstdlib>

#include "QNCefApp.h"
#include "RegistryKeys.h"
#include "kestrelCore/Exception.h"
#include "webview/BrowserEngine.h"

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
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", app.OnBeforeCommandLineProcessing(flags != nullptr ? flags : "").c_str(), 1);
    const std::string debugging = CQNCefApp::RemoteDebuggingAddress(settings.remoteDebuggingPort);
    if (!debugging.empty()) {
        ::setenv("QTWEBENGINE_REMOTE_DEBUGGING", debugging.c_str(), 1);
    }
    webview::BrowserEngine::registerSchemes();
}
