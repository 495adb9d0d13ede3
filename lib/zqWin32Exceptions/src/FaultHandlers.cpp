// The fault signal handlers, their alternate stacks and the fault reporter.
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "kestrelCore/SignalSafeLog.h"
#include "zqWin32Exceptions/Win32Exceptions.h"

namespace zqWin32Exceptions {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// Room for the handler and a reporter, generous because the sanitizer builds use larger frames.
constexpr std::size_t kAlternateStackSize = 256 * 1024;

std::atomic<FaultReporter> g_reporter{nullptr};

std::uintptr_t stackPointerOf(void* context) {
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.sp);
#else
    (void)user;
    return 0;
#endif
}

// The fault's message in narrow text without allocating: the table's texts are ASCII.
void formatMessage(std::uint32_t code, char* out, std::size_t size) {
    std::size_t length = 0;
    auto put = [&](char c) {
        if (length + 1 < size) {
            out[length++] = c;
        }
    };
    if (const char16_t* text = FaultCodeText(code)) {
        for (; *text != 0; ++text) {
            put(static_cast<char>(*text));
        }
    } else {
        for (const char* p = "Unknown severe error: 0x"; *p != 0; ++p) {
            put(*p);
        }
        bool started = false;
        for (int shift = 28; shift >= 0; shift -= 4) {
            const unsigned digit = (code >> shift) & 0xF;
            if (digit != 0 || started || shift == 0) {
                put("0123456789ABCDEF"[digit]);
                started = true;
            }
        }
    }
    out[length] = 0;
}


void onFault(int signal, siginfo_t* info, void* context) {
    const std::uint32_t code = FaultCodeOfSignal(signal, info->si_code, reinterpret_cast<std::uintptr_t>(info->si_addr),
                                                 stackPointerOf(context));
    char message[64];
    formatMessage(code, message, sizeof message);
    if (const FaultReporter reporter = g_reporter.load()) {
        reporter(message);
    } else {
        // The line the translated error would write, without making it: a signal handler may
        // not allocate.
        kestrel::LogErrorFromSignal(message);
    }
    std::abort();
}

// An alternate stack for the calling thread, unless it has one. Its memory stays with the thread.
void giveThreadAlternateStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return;
    }
    void* memory = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    stack_t alternate{};
    alternate.ss_sp = memory;
    alternate.ss_size = kAlternateStackSize;
    if (::sigaltstack(&alternate, nullptr) != 0) {
        ::munmap(memory, kAlternateStackSize);
    }
}

void installHandlers() {
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFaultSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void SetFaultReporter(FaultReporter reporter) { g_reporter.store(reporter); }

}  // namespace zqWin32Exceptions

extern "C" void InitWin32ExceptionLibrary() {
    zqWin32Exceptions::giveThreadAlternateStack();
    zqWin32Exceptions::installHandlers();
}

namespace {

// Loading the library covers the program from then on, before its own call.
[[maybe_unused]] const bool installedAtLoad = [] {
    InitWin32ExceptionLibrary();
    return true;
}();

}  // namespace
