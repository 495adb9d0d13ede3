// appframe::RegisteredMessages: window message numbers registered by name, the same for one name.
#pragma once

#include <cstdint>

namespace appframe {

// Units that exchange a message by name ask for its number when they load; every unit that asks for
// one name gets the same number, from 0xC000 up in the order names first arrive. Names are compared
// exactly, all of their units counted (a trailing TAB makes another name). An empty name has the
// number 0. Any thread.
class RegisteredMessages {
public:
    static std::uint32_t Register(const char16_t* name);
};

}  // namespace appframe
