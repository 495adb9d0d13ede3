// CIPResolver: questions about this machine's network interfaces.
#pragma once

class CIPResolver {
public:
    // Whether a network interface of this machine has the hardware address: six bytes in two
    // hexadecimal digits each, separated by ":" or "-" or not at all, in either case. A text of
    // another form is no address of this machine.
    static bool IsHWAddressOnLocalMachine(const char16_t* address);
};
