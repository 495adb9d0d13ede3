// Fuzz harness: property-list files read by the small parser into its name-to-text map.
//
// The whole input is the file.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "Xylem/XMLTinyParser.h"
#include "kestrel/ObjPtr.h"

namespace {

// The private file the parser reads, in a folder made on first use and removed at exit. Never
// destroyed, so that the exit handler still finds it.
const std::string& inputPath() {
    static const std::string* const path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vlt-fuzz-tiny-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        static const std::string folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return new std::string(pattern + "/values.xml");
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = inputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    const std::u16string widePath = vltfuzz::wideText(path, false);
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<CXMLTinyParser> parser(CXMLTinyParser::newInstance());
        kestrel::HashMapNoCase<kestrel::WideString, kestrel::iXMLTinyParserValue> values(31);
        kestrel::WideString text;
        (void)parser->DoParse(widePath.c_str(), u"name", &values, text);
    });
    return 0;
}
