// The main routine of the sandbox test: the engine starts as a program's would, with the sandbox
// settled by the library's own rule (off only as root), not switched off as the other tests do.
#include "appframeTestSupport/GuiTestRun.h"
#include "webview/BrowserEngine.h"

#if defined(__SANITIZE_ADDRESS__)
// As in the other browser tests: the engine's own objects, not ours.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv) {
    return appframe::test::runGuiTests(argc, argv, [] { webview::BrowserEngine::registerSchemes(); });
}
