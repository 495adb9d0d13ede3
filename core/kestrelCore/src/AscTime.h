// The asctime text form without the catch protocol, for the error log, which must never throw
// into itself while stamping a line.
#pragma once

#include <cstddef>
#include <ctime>

namespace kestrel::detail {

// Room for the 24 characters, the line feed and the terminator.
constexpr std::size_t kAscTimeSize = 26;

// Writes "Tue Dec 15 02:11:41 2026\n" and a terminator into `buffer` (kAscTimeSize characters);
// false, with nothing written, when a field is out of range.
bool formatAscTime(const std::tm& time, char* buffer);

// The current local time; false when the system cannot convert it.
bool currentLocalTime(std::tm& time);

}  // namespace kestrel::detail
