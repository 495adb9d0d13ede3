// LiveNodeTable: the addresses of the nodes that exist, each with its serial number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Which addresses hold a node that still exists, and the serial number each was given, so that a
// pointer kept across user actions can be asked about without being looked into. The entries live
// in one block with open addressing: linear probing, a power-of-two size, at most half full, a
// removal shifting the rest of its run back so that no entry is ever marked deleted. A node's
// entry and its leaving therefore touch one place of that block, where a node-based set allocates,
// finds and frees a list node of its own: when a large diagram closes every node leaves in turn,
// and each list node, long out of the cache, cost a miss or more. The block goes when the last
// node leaves.
class LiveNodeTable {
public:
    // Enters the address (not null) with its serial (not 0), or gives an entered one the new serial.
    void insert(const void* address, std::uint64_t serial);
    // Removes the address's entry, if it has one.
    void erase(const void* address);
    // The serial entered with the address, or 0 when it has no entry.
    std::uint64_t serialAt(const void* address) const;
    std::size_t size() const { return m_used; }
    // Asks for the line where the address's look-up (and its removal) starts, before a walk of many
    // nodes reaches it; reads nothing and changes nothing.
    void askForPlaceOf(const void* address) const;

private:
    struct Entry {
        std::uintptr_t address = 0;  // 0 marks a free entry
        std::uint64_t serial = 0;
    };

    std::size_t homeOf(std::uintptr_t address) const;
    std::size_t nextOf(std::size_t index) const { return (index + 1) & m_mask; }
    // The entry of the address, or the free entry that ends its run. Needs a block.
    std::size_t placeOf(std::uintptr_t address) const;
    void rebuild(std::size_t capacity);

    std::unique_ptr<Entry[]> m_entries;
    std::size_t m_mask = 0;   // the block's size - 1; 0 without a block
    unsigned m_shift = 64;    // 64 - log2 of the block's size
    std::size_t m_used = 0;
};
