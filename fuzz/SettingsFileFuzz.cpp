// Fuzz harness: the text form of the settings store. A file that reads must write back to the same
// settings, and those must write the same bytes again.
//
// The whole input is the file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "zqcore/SettingsData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zqSettingsData settings;
    std::string error;
    if (!zqSettingsData::fromText(text, settings, error)) {
        return 0;
    }
    const std::string written = settings.toText();
    zqSettingsData again;
    if (!zqSettingsData::fromText(written, again, error) || !(again == settings) || again.toText() != written) {
        std::fprintf(stderr, "settings written do not read back: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
