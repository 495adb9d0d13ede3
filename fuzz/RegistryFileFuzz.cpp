// Fuzz harness: registration files of the component registry, read by the registration-file reader
// from a private classes folder. Only the reading is exercised: nothing read is ever loaded.
//
// The whole input is the file.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "kestrel/ClassRegistryFile.h"
#include "kestrel/RegistryFolders.h"

namespace {

constexpr const char* kClassName = "Veltrane.Fuzz.1";

// The private classes folder, made on first use and removed at exit; the registry reads from it.
// Never destroyed, so that the exit handler still finds it.
const std::string& classesFolder() {
    static const std::string* const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vlt-fuzz-classes-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        kestrel::setClassesFolder(pattern.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(classesFolder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = classesFolder() + "/" + kClassName + ".xml";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    vltfuzz::refusedIsFine([&] {
        kestrel::CClassRegistryFile registration;
        if (registration.ImportDataFile(kClassName)) {
            (void)registration.getProgID().getLength();
            (void)registration.getServerPath().getLength();
            (void)registration.getDescription().getLength();
        }
    });
    return 0;
}
