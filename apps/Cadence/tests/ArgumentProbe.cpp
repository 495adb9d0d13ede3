// Preloaded into a program by its tests: the first time the program unsets PERL5LIB (the step that
// follows the blanking of passwords in cadence's main), the process's command line as other users
// see it in /proc is copied to the file that ARGUMENT_PROBE_OUTPUT names.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool g_copied = false;

void copyCommandLine() {
    const char* target = std::getenv("ARGUMENT_PROBE_OUTPUT");
    if (target == nullptr || g_copied) {
        return;
    }
    g_copied = true;
    const int from = ::open("/proc/self/cmdline", O_RDONLY);
    const int to = ::open(target, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buffer[4096];
    for (ssize_t n; from >= 0 && to >= 0 && (n = ::read(from, buffer, sizeof buffer)) > 0;) {
        (void)!::write(to, buffer, static_cast<std::size_t>(n));
    }
    if (from >= 0) {
        ::close(from);
    }
    if (to >= 0) {
        ::close(to);
    }
}

}  // namespace

extern "C" int unsetenv(const char* name) {
    if (std::strcmp(name, "PERL5LIB") == 0) {
        copyCommandLine();
    }
    using Unset = int (*)(const char*);
    static const Unset next = reinterpret_cast<Unset>(::dlsym(RTLD_NEXT, "unsetenv"));
    return next != nullptr ? next(name) : -1;
}
