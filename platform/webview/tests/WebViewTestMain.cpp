// The main routine of the browser tests: the engine's schemes are registered before the shared
// main routine makes the application object.
#include <cstdlib>
#include <string>

#include "appframeTestSupport/GuiTestRun.h"
#include "webview/BrowserEngine.h"

// Under AddressSanitizer: the engine deletes some of its own objects through a base of another size
// (reported as new-delete-type-mismatch inside the engine's library, not ours), and the engine, its
// certificate database and the font library it uses leave objects of their own at exit. Both
// belong to the engine; set here rather than in CTest so that the executable also runs by hand. The
// leak check stays on for the rest.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libnss3.so\n";
}
#endif

int main(int argc, char** argv) {
    // The tests may run as root, where the engine cannot start sandboxed; they switch the sandbox
    // off themselves rather than lean on the library's own rule.
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (std::string(flags ? flags : "") + " --no-sandbox").c_str(), 1);
    return appframe::test::runGuiTests(argc, argv, [] { webview::BrowserEngine::registerSchemes(); });
}
