// A component library opened by its own path for the registration tests, and the text of the
// registration files it writes.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kestrel::test {

// An entry point of a component library: DllRegisterServer, DllUnregisterServer.
using EntryPoint = std::int32_t (*)();

// The test programs link other component libraries with entry points of the same names, so the
// entry points are looked up through this library's own handle.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : m_handle(::dlopen(path, RTLD_NOW)) {}
    ~LoadedLibrary() {
        if (m_handle != nullptr) {
            ::dlclose(m_handle);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    EntryPoint entryPoint(const char* name) const { return reinterpret_cast<EntryPoint>(::dlsym(m_handle, name)); }

private:
    void* m_handle;
};

// The whole content of a file; empty when it cannot be read.
inline std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace kestrel::test
