// Small steps that the text readers and converters of kestrelCore share.
#pragma once

#include <cstdint>

namespace kestrel::detail {

// The largest count of units a converter asks a string to reserve at once.
inline constexpr std::uint64_t kLargestRequest = 0xFFFFFFFF;

// Where a reader stopped, for callers that asked (`end` may be null).
template <class Unit>
void setEnd(const Unit** end, const Unit* at) {
    if (end != nullptr) {
        *end = at;
    }
}

// An ASCII digit 0-9, in narrow or UTF-16 text.
template <class Unit>
bool isDigitUnit(Unit unit) {
    return unit >= '0' && unit <= '9';
}

}  // namespace kestrel::detail
