// The child program of the fault tests: installs a reporter like Cadence's main handler (unless
// asked not to) and commits the fault its argument names.
//
// Arguments: the fault ("null", "divide", "recursion", "signal"), then optionally "default" to keep
// the default reporter, with the error log file as the third argument and, as the fourth, "armed"
// to fail the next allocation of the faulting thread (the report must need none).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"
#include "zqWin32Exceptions/Win32Exceptions.h"

namespace {

// Cadence's lines for an error that reaches its main routine, and its exit code.
void reportLikeCadence(const char* message) {
    std::fflush(stdout);
    const char head[] = "ERROR: kestrel::Exception in Main\n\t";
    [[maybe_unused]] ssize_t written = ::write(1, head, sizeof head - 1);
    written = ::write(1, message, std::strlen(message));
    written = ::write(1, "\n", 1);
    ::_exit(1);
}

volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;
volatile bool g_deeper = true;

// The sanitizers would report these faults themselves; the point is the processor's fault.
__attribute__((no_sanitize_undefined)) int readNull() { return *g_null; }

__attribute__((no_sanitize_undefined)) int divideByZero() { return 7 / g_zero; }

__attribute__((noinline)) int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    const int below = g_deeper ? recurse(depth + 1) : 0;
    return below + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const bool keepDefault = argc >= 4 && std::strcmp(argv[2], "default") == 0;
    if (keepDefault) {
        kestrel::Exception::SetErrorLogLocation(argv[3], 0);
    } else {
        zqWin32Exceptions::SetFaultReporter(reportLikeCadence);
    }
    // The program's own call after the load-time one, as Cadence makes it from a static initialiser.
    InitWin32ExceptionLibrary();
    std::printf("started\n");
    std::fflush(stdout);
    if (keepDefault && argc >= 5 && std::strcmp(argv[4], "armed") == 0) {
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(1);
    }
    const char* fault = argv[1];
    if (std::strcmp(fault, "null") == 0) {
        return readNull();
    }
    if (std::strcmp(fault, "divide") == 0) {
        return divideByZero();
    }
    if (std::strcmp(fault, "recursion") == 0) {
        return recurse(0);
    }
    if (std::strcmp(fault, "signal") == 0) {
        ::raise(SIGTRAP);
        return 0;
    }
    return 2;
}
