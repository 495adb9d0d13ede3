// A component library registered for a test by its own entry point, in a child process.
#include "kestrelTestSupport/RegisteredLibrary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace kestrel::test {

RegisteredLibrary::RegisteredLibrary(const char* library) : m_classes(m_folder.path() / "classes") {
    kestrel::setClassesFolder(m_classes.c_str());
    const std::string path = std::filesystem::canonical(buildFile(std::string("../lib/") + library)).string();
    const pid_t child = ::fork();
    if (child == 0) {
        LoadedLibrary loaded(path.c_str());
        const EntryPoint registerServer = loaded.isOpen() ? loaded.entryPoint("DllRegisterServer") : nullptr;
        ::_exit(registerServer != nullptr && registerServer() == kestrel::RegistrationSucceeded ? 0 : 1);
    }
    int status = -1;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    EXPECT_TRUE(waited && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "registering " << path;
}

RegisteredLibrary::~RegisteredLibrary() { kestrel::setClassesFolder(nullptr); }

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrel::test
