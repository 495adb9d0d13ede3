// The table of fault codes and texts, and the codes of the fault signals.
#include <signal.h>

#include <cstddef>

#include "kestrel/FormatArgs.h"
#include "kestrelCore/Format.h"
#include "zqWin32Exceptions/Win32Exceptions.h"

namespace zqWin32Exceptions {

namespace {

// Turns a fault signal into a structured-exception code, and such a code into its text.
// FaultCodeOfSignal picks the code from the signal and its si_code, and for a segmentation fault
// also from the distance between address and stack pointer. FaultCodeText looks the code up in the
// constant table, and FaultMessage adds the fallback text for codes without a row. Nothing here
// keeps state between calls.
struct FaultRow {
    std::uint32_t code;
    const char16_t* text;
};

// Searched in this order; the first row of a code wins.
constexpr FaultRow kFaultTable[] = {
    {0xC0000005, u"Memory access violation error"},
    {0xC000008C, u"Array bounds exceeded error"},
    {0x80000003, u"Breakpoint error"},
    {0x80000002, u"Datatype misalignment error"},
    {0xC000008D, u"Floating point denormal operand error"},
    {0xC000008E, u"Floating point divide by zero error"},
    {0xC000008F, u"Floating point inexact result error"},
    {0xC0000090, u"Floating point invalid operation"},
    {0xC0000091, u"Floating point overflow error"},
    {0xC0000092, u"Floating point stack check error"},
    {0xC0000093, u"Floating point underflow error"},
    {0x80000001, u"Guarded memory page error"},
    {0xC000001D, u"Illegal instruction error"},
    {0xC0000006, u"Memory page read error"},
    {0xC0000094, u"Integer divide by zero error"},
    {0xC0000095, u"Integer overflow error"},
    {0xC0000026, u"Invalid disposition error"},
    {0xC0000025, u"Noncontinuable exception error"},
    {0xC0000096, u"Private instruction execution error"},
    {0x80000004, u"Single step error"},
    {0xC00000FD, u"Stack overflow error"},
};

// How far below the stack pointer a faulting access still counts as the stack growing into its
// guard: a frame may touch its red zone or probe its new frame before the pointer moves.
constexpr std::uintptr_t kStackReach = 256 * 1024;

std::uint32_t unknownCode(int signal, int signalCode) {
    // The mask keeps a negative si_code from overwriting the signal number with its sign bits:
    // SIGTRAP (5) with SI_TKILL (-6) gives 0x50000 | 0xFFFA = 0x5FFFA.
    return static_cast<std::uint32_t>(signal) << 16 | (static_cast<std::uint32_t>(signalCode) & 0xFFFF);
}

std::uint32_t segmentationCode(std::uintptr_t address, std::uintptr_t stackPointer) {
    // Both bounds are written as sums, because address - kStackReach would wrap around for a small
    // address. With the stack pointer at 0x7ffd00000000, an access 200 KiB below it is near, while
    // a null read is not.
    const bool nearStack = address <= stackPointer + kStackReach && address + kStackReach >= stackPointer;
    // A stack pointer of 0 means that it is not known; without this test a null read would then
    // count as a stack overflow.
    return stackPointer != 0 && nearStack ? kStackOverflow : kAccessViolation;
}

std::uint32_t floatingPointCode(int signal, int signalCode) {
    switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return unknownCode(signal, signalCode);
    }
}

}  // namespace

const char16_t* FaultCodeText(std::uint32_t code) {
    for (const FaultRow& row : kFaultTable) {
        if (row.code == code) {
            return row.text;
        }
    }
    // Null tells the caller to build the fallback text itself, as FaultMessage and the signal
    // handler's own formatter do; the two wordings must stay alike.
    return nullptr;
}

kestrel::WideString FaultMessage(std::uint32_t code) {
    if (const char16_t* text = FaultCodeText(code)) {
        return kestrel::WideString(text);
    }
    char16_t buffer[64];
    // The bound counts characters, not bytes. The longest result, with eight digits, has 32
    // characters and fits with its terminator.
    kestrel::formatBounded(buffer, sizeof buffer / sizeof buffer[0], u"%ls: 0x%X",
                           kestrel::formatArgs(u"Unknown severe error", code));
    return kestrel::WideString(buffer);
}

std::uint32_t FaultCodeOfSignal(int signal, int signalCode, std::uintptr_t address, std::uintptr_t stackPointer) {
    // Must come before the switch: a sent signal carries no faulting address, so judging it by
    // address would be meaningless.
    if (signalCode <= 0) {
        return unknownCode(signal, signalCode);
    }
    switch (signal) {
        case SIGSEGV: return segmentationCode(address, stackPointer);
        case SIGBUS:
            return signalCode == BUS_ADRALN ? 0x80000002 : signalCode == BUS_ADRERR || signalCode == BUS_OBJERR
                                                                ? 0xC0000006
                                                                : unknownCode(signal, signalCode);
        case SIGFPE: return floatingPointCode(signal, signalCode);
        // Unlike the other signals here, SIGILL has no fallback to unknownCode: whatever is not a
        // privileged opcode or register counts as an illegal instruction.
        case SIGILL: return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
        case SIGTRAP:
            return signalCode == TRAP_BRKPT ? 0x80000003
                   : signalCode == TRAP_TRACE ? 0x80000004
                                              : unknownCode(signal, signalCode);
        default: return unknownCode(signal, signalCode);
    }
}

}  // namespace zqWin32Exceptions
