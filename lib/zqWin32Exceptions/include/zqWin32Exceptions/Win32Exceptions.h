// The translation of processor faults into the system's error texts: the table of fault codes and
// their texts, and the process-wide fault handlers that InitWin32ExceptionLibrary installs.
//
// On Linux a processor fault is a signal, and an exception thrown from a signal handler is
// undefined behaviour: the faulting frames cannot be unwound into the thread's handlers. So the
// handlers do what the thread's outermost handler would have done with the translated error: they
// name the fault with the text of its code and hand that text to the fault reporter that the
// program has installed (Cadence prints its main handler's lines and ends with exit code 1).
// Without one the text goes to the error log, written with async-signal-safe calls only, and the
// process aborts. A reporter does not return;
// when one does, the process aborts all the same, since the faulting instruction cannot be resumed.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// Installs the fault handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP, and gives the
// calling thread an alternate signal stack (if it has none), on which the handlers run: without it
// a stack overflow could not be reported. Loading the library does the same once by itself. Any
// number of calls, from any thread, behave as one call per thread; a thread of its own that wants
// its stack overflows reported calls it too.
extern "C" void InitWin32ExceptionLibrary();

namespace zqWin32Exceptions {

// The structured-exception codes that name the faults.
inline constexpr std::uint32_t kAccessViolation = 0xC0000005;
inline constexpr std::uint32_t kStackOverflow = 0xC00000FD;

// The text of a code from the table of 21 codes ("Memory access violation error", ...), or null
// for a code the table does not hold.
const char16_t* FaultCodeText(std::uint32_t code);

// The message of a fault: the table's text, or "Unknown severe error: 0x%X" with the code in
// upper-case hexadecimal; the message of the kestrel::Win32Exception that names the fault.
kestrel::WideString FaultMessage(std::uint32_t code);

// The code of a fault signal. signalCode is the si_code of the signal, address the faulting address
// and stackPointer the stack pointer of the faulting thread. A segmentation fault close below or
// at the stack pointer is a stack overflow. A signal that another process or thread sent (si_code
// 0 or below) is no processor fault: it and every signal and code without a row of its own gets
// the code signal << 16 | (si_code & 0xFFFF), which the table does not hold.
std::uint32_t FaultCodeOfSignal(int signal, int signalCode, std::uintptr_t address, std::uintptr_t stackPointer);

// Receives the message of a fault (ASCII, zero-terminated) on the faulting thread, inside the
// signal handler, on the alternate stack: it may only make async-signal-safe calls (write the text
// and end the process with _exit; no allocation, no flush of a stdio stream). Null puts back the
// default: the error log, then abort.
using FaultReporter = void (*)(const char* message);
void SetFaultReporter(FaultReporter reporter);

}  // namespace zqWin32Exceptions
