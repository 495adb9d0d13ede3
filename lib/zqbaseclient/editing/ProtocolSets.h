// The members of a component or connection set of the protocol snapshot, visited word by word.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BitsetValue.h"

namespace protocol_sets {

// Calls visit(position) for every position that is on, ascending. The set's own getNext tests one
// position at a time; the snapshot walks sets of thousands of positions many times over, so it
// skips the empty words instead.
template <class Visit>
void forEachMember(const kestrel::BitsetValue& set, Visit&& visit) {
    const kestrel::Array<unsigned int>& words = set.getArray();
    for (std::uint32_t w = 0; w < words.getSize(); ++w) {
        for (unsigned int bits = words[w]; bits != 0; bits &= bits - 1) {
            visit(w * 32 + static_cast<std::uint32_t>(std::countr_zero(bits)));
        }
    }
}

// The same over a set held as bare words, 32 positions a word.
template <class Visit>
void forEachBitOn(std::span<const unsigned int> words, Visit&& visit) {
    for (std::uint32_t w = 0; w < words.size(); ++w) {
        for (unsigned int bits = words[w]; bits != 0; bits &= bits - 1) {
            visit(w * 32 + static_cast<std::uint32_t>(std::countr_zero(bits)));
        }
    }
}

// The same over a sorted list of positions.
template <class Visit>
void forEachMember(std::span<const std::uint32_t> members, Visit&& visit) {
    for (const std::uint32_t member : members) {
        visit(member);
    }
}

// The same over an ascending array of positions.
template <class Visit>
void forEachMember(const kestrel::Array<std::uint32_t>& members, Visit&& visit) {
    for (std::uint32_t k = 0; k < members.getSize(); ++k) {
        visit(members[k]);
    }
}

// A list of positions as a set of count positions, for the traces that print sets.
inline kestrel::BitsetValue setOf(std::span<const std::uint32_t> members, std::uint32_t count) {
    kestrel::BitsetValue set(count);
    for (const std::uint32_t member : members) {
        set.setOn(member);
    }
    return set;
}

// The lowest position that is on, -1 for an empty set.
inline int lowestMember(const kestrel::BitsetValue& set) {
    const kestrel::Array<unsigned int>& words = set.getArray();
    for (std::uint32_t w = 0; w < words.getSize(); ++w) {
        if (words[w] != 0) {
            return static_cast<int>(w * 32 + static_cast<std::uint32_t>(std::countr_zero(words[w])));
        }
    }
    return -1;
}

}  // namespace protocol_sets
