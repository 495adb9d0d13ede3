// zqSSL's registration files in a test's own classes folder.
#include "zqSSLTestSupport/RegisteredSsl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace zqssltest {

namespace {

// The library's own DllRegisterServer in a child process, as the registration tool runs it, so
// that this process loads the library only when creation by tag does. True when it succeeded.
bool registerInChild(const std::string& library) {
    const pid_t child = ::fork();
    if (child == 0) {
        void* handle = ::dlopen(library.c_str(), RTLD_NOW);
        void* entry = handle != nullptr ? ::dlsym(handle, "DllRegisterServer") : nullptr;
        std::_Exit(entry != nullptr && reinterpret_cast<std::int32_t (*)()>(entry)() == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

RegisteredSsl::RegisteredSsl() : m_classes(m_folder.path() / "classes") {
    kestrel::setClassesFolder(m_classes.c_str());
    const std::string library = std::filesystem::canonical(kestrel::test::buildFile("../lib/libzqSSL.so")).string();
    if (!registerInChild(library)) {
        ADD_FAILURE() << "zqSSL could not be registered in " << m_classes;
    }
}

RegisteredSsl::~RegisteredSsl() { kestrel::setClassesFolder(nullptr); }

}  // namespace zqssltest
