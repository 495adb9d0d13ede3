// regent: registers the component libraries named on its command line (or, after "-u", removes
// their registration) by calling their entry points DllRegisterServer and DllUnregisterServer,
// which write or remove the registration files in the classes folder beside libkestrel.so. It
// links nothing of the system: each library is loaded by its path, with what it links itself.
// The exit code is the number of libraries that failed.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using EntryPoint = std::int32_t (*)();

// True when the library was loaded and its entry point answered 0. Several component libraries
// export the same entry point names, so each is looked up through the library's own handle. The
// library stays loaded: its registration may have made objects that live to the end of the process.
bool runEntryPoint(const char* library, bool registering) {
    const char* const name = registering ? "DllRegisterServer" : "DllUnregisterServer";
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        std::fprintf(stderr, "regent: %s cannot be loaded: %s\n", library, reason != nullptr ? reason : "");
        return false;
    }
    auto entry = reinterpret_cast<EntryPoint>(::dlsym(handle, name));
    if (entry == nullptr) {
        std::fprintf(stderr, "regent: %s has no %s\n", library, name);
        return false;
    }
    const std::int32_t result = entry();
    if (result != 0) {
        std::fprintf(stderr, "regent: %s of %s failed: 0x%08X\n", name, library, static_cast<unsigned>(result));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool registering = true;
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        registering = false;
        first = 2;
    }
    int failures = 0;
    for (int i = first; i < argc; ++i) {
        failures += runEntryPoint(argv[i], registering) ? 0 : 1;
    }
    // An exit status holds no more than 255.
    return failures > 255 ? 255 : failures;
}
