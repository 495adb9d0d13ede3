// Preloaded into a program by its tests: when the program's libraries are initialised (this
// library's own initialiser, which runs before the program's main routine and beside the other
// libraries' static initialisers), the process's command line as other users see it in /proc is
// copied to the file that ARGUMENT_PROBE_OUTPUT names.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

[[gnu::constructor]] void copyCommandLine() {
    const char* target = std::getenv("ARGUMENT_PROBE_OUTPUT");
    if (target == nullptr) {
        return;
    }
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
