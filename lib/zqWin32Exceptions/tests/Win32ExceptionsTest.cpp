// The fault codes and their texts, and faults of child programs reported through the handlers.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqWin32Exceptions/Win32Exceptions.h"

namespace {

using zqWin32Exceptions::FaultCodeOfSignal;
using zqWin32Exceptions::FaultMessage;

// Checks the fault translation at two levels. The FaultCodes tests call the mapping functions
// directly with tables of inputs and expected results. The FaultReports tests commit real faults,
// which end the process, so runFaultProgram starts a separate program for each and returns its
// output and wait status. There the message comes from the signal handler's own formatter rather
// than from FaultMessage, so both ways of building the text are covered.
std::string messageOf(std::uint32_t code) { return kestrel::test::narrow(FaultMessage(code).c_str()); }

TEST(FaultCodes, EachCodeHasItsTextAndOthersTheFallbackWithTheCode) {
    const struct {
        std::uint32_t code;
        const char* message;
    } cases[] = {
        {0xC0000005, "Memory access violation error"},  // the first row
        {0xC0000094, "Integer divide by zero error"},
        {0x80000002, "Datatype misalignment error"},
        {0xC0000090, "Floating point invalid operation"},  // the one text without "error"
        {0xC00000FD, "Stack overflow error"},              // the last row
        {0xC0000001, "Unknown severe error: 0xC0000001"},  // upper-case digits
        {0x5FFFA, "Unknown severe error: 0x5FFFA"},        // no leading zeros
        {0, "Unknown severe error: 0x0"},
    };
    for (const auto& c : cases) {
        // std::hex makes a failure name the code in the notation of the table.
        EXPECT_EQ(messageOf(c.code), c.message) << std::hex << c.code;
    }
}

TEST(FaultCodes, SignalsMapToTheCodesOfTheSameMeaning) {
    // One stack pointer serves all rows, and the stack rows give their address relative to it. 200
    // KiB below lies within the 256 KiB that still count as stack growth; 0 and 0x1000 lie far
    // outside.
    const std::uintptr_t sp = 0x7ffd00000000;
    const struct {
        int signal;
        int code;
        std::uintptr_t address;
        std::uint32_t expected;
        const char* what;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, 0xC0000005, "a null read"},
        {SIGSEGV, SEGV_ACCERR, 0x1000, 0xC0000005, "a protected page far from the stack"},
        {SIGSEGV, SEGV_MAPERR, sp - 8, 0xC00000FD, "a push into the guard below the stack"},
        {SIGSEGV, SEGV_MAPERR, sp - 200 * 1024, 0xC00000FD, "a large frame's probe"},
        {SIGFPE, FPE_INTDIV, 0, 0xC0000094, "integer division by zero"},
        {SIGFPE, FPE_INTOVF, 0, 0xC0000095, "integer overflow"},
        {SIGFPE, FPE_FLTDIV, 0, 0xC000008E, "floating-point division by zero"},
        {SIGILL, ILL_ILLOPC, 0, 0xC000001D, "an illegal opcode"},
        {SIGILL, ILL_PRVOPC, 0, 0xC0000096, "a privileged opcode"},
        {SIGBUS, BUS_ADRALN, 0, 0x80000002, "misalignment"},
        {SIGBUS, BUS_ADRERR, 0, 0xC0000006, "a page that cannot be read"},
        {SIGTRAP, TRAP_BRKPT, 0, 0x80000003, "a breakpoint"},
        {SIGTRAP, TRAP_TRACE, 0, 0x80000004, "a single step"},
        {SIGTRAP, SI_TKILL, 0, 0x5FFFA, "a trap another thread sent: no fault"},
        {SIGSEGV, SI_USER, 0, 0xB0000, "a segmentation signal another process sent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaultCodeOfSignal(c.signal, c.code, c.address, sp), c.expected) << c.what;
    }
}

struct ChildResult {
    std::string output;
    // The raw value from waitpid, to be taken apart with WIFEXITED, WIFSIGNALED and their
    // companions; it is not the exit code itself.
    int status = 0;
};

// Runs the fault program with the arguments and collects its standard output and wait status.
ChildResult runFaultProgram(const std::vector<std::string>& arguments) {
    const std::string program = kestrel::test::buildFile("Win32FaultProgram");
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // execv takes pointers to non-const characters but does not change the strings, so the
        // casts are sound. The strings belong to program and arguments, which outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ChildResult result;
    char buffer[512];
    // Ends when no write end of the pipe is open any more, which is why the parent closes its own
    // copy first. Reading comes before waitpid, since a child blocked on a full pipe would never
    // exit.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    ::waitpid(child, &result.status, 0);
    return result;
}

TEST(FaultReports, FaultsReachTheProgramsReporterWithTheirTexts) {
    const struct {
        const char* fault;
        const char* message;
    } cases[] = {
        {"null", "Memory access violation error"},
        {"divide", "Integer divide by zero error"},
        {"recursion", "Stack overflow error"},
        {"signal", "Unknown severe error: 0x5FFFA"},  // raised, not a fault of the processor
    };
    for (const auto& c : cases) {
        const ChildResult result = runFaultProgram({c.fault});
        // The exact comparison also shows that the program got past its start before the fault,
        // and that the reporter ran once. For "signal", raise() sends SIGTRAP with si_code -6,
        // hence 0x5FFFA.
        EXPECT_EQ(result.output, std::string("started\nERROR: kestrel::Exception in Main\n\t") + c.message + "\n")
            << c.fault;
        // Exit code 1 comes from the reporter's _exit; had the reporter returned, the handler
        // would have aborted and the status would show a signal.
        EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 1) << c.fault << " " << result.status;
    }
}

// The line is written inside the signal handler without allocating: with the faulting thread's next
// allocation armed to fail, it still holds the fault's text.
TEST(FaultReports, WithoutAReporterTheFaultIsLoggedAndTheProgramAborts) {
    for (const char* armed : {"", "armed"}) {
        SCOPED_TRACE(armed);
        // A new folder for each round, so that the log cannot hold the line of the round before.
        kestrel::test::TempFolder folder;
        const std::string log = (folder.path() / "errors.txt").string();
        // "default" keeps the program from installing its reporter, so the handler takes the error
        // log branch and writes to the file named next.
        const ChildResult result = runFaultProgram({"null", "default", log, armed});
        EXPECT_EQ(result.output, "started\n");
        // The process dies of the handler's abort, not of the original SIGSEGV.
        EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGABRT) << result.status;
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        // "[Tue Dec 15 02:11:41 2026 UTC] host.pid.tid: Kestrel Error: Memory access violation error"
        const std::regex line(R"(\[[A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4} UTC\] [^ ]*\.\d+\.\d+: )"
                              R"(Kestrel Error: Memory access violation error\n)");
        // Searches instead of matching the whole text, because time, host, process and thread vary
        // and the log may hold other text around the line.
        EXPECT_TRUE(std::regex_search(text.str(), line)) << text.str();
    }
}

}  // namespace
