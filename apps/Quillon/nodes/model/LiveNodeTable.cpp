// LiveNodeTable: the addresses of the nodes that exist, each with its serial number.
#include "nodes/model/LiveNodeTable.h"

#include <utility>

namespace {

constexpr std::size_t kFirstCapacity = 64;

std::uintptr_t keyOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

}  // namespace

// Fibonacci hashing: the top bits of the address times 2^64 / phi. Nodes allocated one after
// another lie at nearby addresses; the multiplication spreads them over the whole block.
std::size_t LiveNodeTable::homeOf(std::uintptr_t address) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

std::size_t LiveNodeTable::placeOf(std::uintptr_t address) const {
    std::size_t i = homeOf(address);
    while (m_entries[i].address != 0 && m_entries[i].address != address) {
        i = nextOf(i);
    }
    return i;
}

void LiveNodeTable::rebuild(std::size_t capacity) {
    std::unique_ptr<Entry[]> old = std::exchange(m_entries, std::make_unique<Entry[]>(capacity));
    const std::size_t oldCapacity = m_mask + 1;
    const bool hadBlock = old != nullptr;
    m_mask = capacity - 1;
    m_shift = 64;
    for (std::size_t size = capacity; size > 1; size >>= 1) {
        --m_shift;
    }
    for (std::size_t i = 0; hadBlock && i < oldCapacity; ++i) {
        if (old[i].address != 0) {
            m_entries[placeOf(old[i].address)] = old[i];
        }
    }
}

void LiveNodeTable::insert(const void* address, std::uint64_t serial) {
    const std::uintptr_t key = keyOf(address);
    if (m_entries == nullptr) {
        rebuild(kFirstCapacity);
    } else if ((m_used + 1) * 2 > m_mask + 1) {
        rebuild((m_mask + 1) * 2);
    }
    Entry& entry = m_entries[placeOf(key)];
    if (entry.address == 0) {
        entry.address = key;
        ++m_used;
    }
    entry.serial = serial;
}

void LiveNodeTable::erase(const void* address) {
    const std::uintptr_t key = keyOf(address);
    if (m_used == 0 || key == 0) {
        return;
    }
    std::size_t hole = placeOf(key);
    if (m_entries[hole].address == 0) {
        return;
    }
    // Each later entry of the run moves back into the hole unless its home lies after the hole:
    // it must stay where a search from its home still reaches it.
    for (std::size_t j = nextOf(hole); m_entries[j].address != 0; j = nextOf(j)) {
        const std::size_t home = homeOf(m_entries[j].address);
        if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
            m_entries[hole] = m_entries[j];
            hole = j;
        }
    }
    m_entries[hole] = Entry{};
    if (--m_used == 0) {
        m_entries.reset();
        m_mask = 0;
        m_shift = 64;
    }
}

void LiveNodeTable::askForPlaceOf(const void* address) const {
    if (m_entries != nullptr) {
        __builtin_prefetch(&m_entries[homeOf(keyOf(address))]);
    }
}

std::uint64_t LiveNodeTable::serialAt(const void* address) const {
    const std::uintptr_t key = keyOf(address);
    if (m_used == 0 || key == 0) {
        return 0;
    }
    return m_entries[placeOf(key)].serial;
}
