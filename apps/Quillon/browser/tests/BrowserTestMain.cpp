// The main routine of the designer's browser tests: the engine starts as quillon starts it (its
// switches, the "res" scheme) against settings of the run's own, offscreen without its sandbox
// and the GPU, before the shared main routine makes the application object.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "browser/ui/QNBrowserEngine.h"
#include "appframeTestSupport/GuiTestRun.h"

// Under AddressSanitizer: objects of the engine's own that it frees through a base of another size,
// and that it, its certificate database and the font library leave at exit, belong to the engine
// (as in the kit's tests).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libnss3.so\n";
}
#endif

int main(int argc, char** argv) {
    std::string config = (std::filesystem::temp_directory_path() / "vlt-browser-test-XXXXXX").string();
    if (::mkdtemp(config.data()) == nullptr) {
        return 2;
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (std::string(flags ? flags : "") + " --no-sandbox --disable-gpu").c_str(), 1);
    const int result = appframe::test::runGuiTests(argc, argv, [] { CQNBrowserEngine::Start(); });
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
