// kestrel::AddressNumbers: a number for each of a set of addresses, in one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

// A number for each address entered, in one block with open addressing: linear probing, a
// power-of-two size at least twice the most entries it is made for. A walk that numbers thousands
// of objects so allocates once, where a node-based map allocates and frees a cell per entry.
// Entries are never taken out: the table is made again for another set. A table made without a
// size has no block: it finds nothing, and is given its room (reset) before anything is entered.
class AddressNumbers {
public:
    AddressNumbers() = default;
    explicit AddressNumbers(std::size_t most) { reset(most); }

    // Empty, with room for at most `most` entries.
    void reset(std::size_t most) {
        std::size_t size = 16;
        unsigned bits = 4;
        while (size < 2 * most) {
            size *= 2;
            ++bits;
        }
        m_shift = 64 - bits;
        m_slots.assign(size, Slot{});
    }
    // Empty and without a block.
    void release() { m_slots = {}; }

    // Enters the address (not null) with the number, unless it was entered before: an address
    // keeps its first number. True when it is new.
    bool insert(const void* address, int number) {
        Slot& slot = slotOf(address);
        if (slot.address == address) {
            return false;
        }
        slot = Slot{address, number};
        return true;
    }
    // Enters the address (not null) with the number, or gives an entered one the number.
    void assign(const void* address, int number) { slotOf(address) = Slot{address, number}; }
    // The address's number; -1 when it was not entered.
    int find(const void* address) const {
        if (m_slots.empty()) {
            return -1;
        }
        const Slot& slot = const_cast<AddressNumbers*>(this)->slotOf(address);
        return slot.address == address ? slot.number : -1;
    }

private:
    struct Slot {
        const void* address = nullptr;
        int number = -1;
    };
    // The address's slot, or the empty one where it would go: the search runs on from the place
    // the address's bits above its alignment hash to.
    Slot& slotOf(const void* address) {
        const std::size_t mask = m_slots.size() - 1;
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address) >> 4);
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
        while (m_slots[at].address != nullptr && m_slots[at].address != address) {
            at = (at + 1) & mask;
        }
        return m_slots[at];
    }

    std::vector<Slot> m_slots;
    unsigned m_shift = 60;
};

}  // namespace kestrel
