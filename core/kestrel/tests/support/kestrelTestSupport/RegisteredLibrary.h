// A component library registered for a test as the registration tool registers it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TempFolder.h"

namespace kestrel::test {

// While it lives, the registry reads a classes folder of the test's own, into which the library's
// own DllRegisterServer has written its registration files. The entry point runs in a child
// process, as the registration tool runs apart from the programs: this process has not loaded the
// library yet, and creation by tag loads it through those files, as in a program. Once loaded, the
// library stays loaded for the rest of the process. A registration that fails fails the test.
class RegisteredLibrary {
public:
    // library: the file name of a library of the build ("libXylem.so").
    explicit RegisteredLibrary(const char* library);
    ~RegisteredLibrary();
    RegisteredLibrary(const RegisteredLibrary&) = delete;
    RegisteredLibrary& operator=(const RegisteredLibrary&) = delete;

    const std::filesystem::path& classesFolder() const { return m_classes; }

private:
    TempFolder m_folder;
    std::filesystem::path m_classes;
};

// The names of the files in a folder (a classes folder, say), sorted; none for a missing folder.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

}  // namespace kestrel::test
