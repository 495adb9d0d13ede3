// resetSlot: how a container clears an element it keeps constructed but no longer uses.
//
// Arrays keep every slot up to their capacity constructed, and hash maps keep removed nodes for
// reuse, so an element that leaves use is reset rather than destroyed. Each element kind says how
// by an overload of resetSlot found by argument-dependent lookup: plain data here, strings here,
// counted pointers beside Ptr, value objects beside their classes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kestrel/BaseString.h"

namespace kestrel {

// Emptied strings up to this capacity keep their buffer for the next text; larger ones give it back
// so that one long text does not pin its memory in a slot.
inline constexpr std::uint32_t kReusedStringCapacity = 1000;

// Numbers, raw pointers and plain records become zero.
template <class T>
    requires std::is_trivially_copyable_v<T>
void resetSlot(T& slot) {
    slot = T();
}

template <class U>
void resetSlot(BaseString<U>& slot) {
    if (slot.getCapacity() <= kReusedStringCapacity) {
        slot.reserve(0);
    } else {
        slot = BaseString<U>();
    }
}

// True when elements of T can be reset; hash maps reset recycled values only then and otherwise
// leave them for the next assignment.
template <class T>
concept ResettableSlot = requires(T& slot) { resetSlot(slot); };

}  // namespace kestrel
