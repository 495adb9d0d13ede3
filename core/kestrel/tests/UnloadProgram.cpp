// Loads a component library that uses kestrel by path, uses it, unloads it, and does so twice; then,
// after kestrel's own exit-time unload, asks the library whether converters still register.
//
// kestrel holds GNU unique symbols (the statics of inline functions), so the loader keeps it mapped
// once loaded: dlclose releases the program's handle and the unload of kestrel's registrations runs
// with the process's exit, in reverse order of the load. The probe stays mapped for the same reason
// (it is linked not to be deleted), so it can be asked after that unload.
//
// Exit status 0 when every check passed; the sanitizers report leaks and bad accesses on their own.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

using ProbeFunction = int (*)();

// Built before main, so destroyed after everything that kestrel's load registered for the exit: its
// destructor runs once kestrel's unload is over.
class AfterUnloadCheck {
public:
    ProbeFunction probe = nullptr;

    ~AfterUnloadCheck() {
        if (probe == nullptr) {
            return;
        }
        if (probe() != 0) {
            std::fputs("after unload: FAILED\n", stderr);
            std::abort();
        }
        std::puts("after unload: registrations and withdrawals do nothing");
    }
};

AfterUnloadCheck afterUnload;

int loadUseUnload(const char* path, int round) {
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "round %d: %s\n", round, ::dlerror());
        return 1;
    }
    auto use = reinterpret_cast<ProbeFunction>(::dlsym(library, "kestrelUnloadProbeUse"));
    auto after = reinterpret_cast<ProbeFunction>(::dlsym(library, "kestrelUnloadProbeAfterUnload"));
    if (use == nullptr || after == nullptr) {
        std::fprintf(stderr, "round %d: probe functions missing\n", round);
        ::dlclose(library);
        return 1;
    }
    const int failures = use();
    afterUnload.probe = after;
    if (::dlclose(library) != 0) {
        std::fprintf(stderr, "round %d: %s\n", round, ::dlerror());
        return 1;
    }
    std::printf("round %d: loaded, used and unloaded, %d failures\n", round, failures);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kestrelUnloadProgram <probe library>\n", stderr);
        return 2;
    }
    int failures = 0;
    for (int round = 1; round <= 2; ++round) {
        failures += loadUseUnload(argv[1], round);
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
