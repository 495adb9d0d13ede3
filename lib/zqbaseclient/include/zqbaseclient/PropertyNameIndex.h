// The name index of a property collection's storage; used only by CPropertyCollectionData, which
// holds it in place (one pointer less to follow on every lookup), and its tests.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "kestrel/HashCode.h"
#include "kestrel/Throw.h"

namespace zqb {

// Each folded name at most once, keyed by the text of a held property's own name and mapped to a
// slot. Entries live in one block with open addressing: linear probing, a power-of-two size, at
// most half full, a removal shifting the rest of its run back so that no entry is ever marked
// deleted. Entering a name therefore allocates nothing but the block's growth, and the caller
// hashes a name once for a look-up and the entry that follows it.
class PropertyNameIndex {
public:
    struct Entry {
        const char16_t* name = nullptr;
        std::uint32_t hash = 0;
        // slot + 1; 0 marks a free entry (a missing name is a key like any other).
        std::uint32_t slotAfter = 0;

        std::uint32_t slot() const { return slotAfter - 1; }
    };

    static std::uint32_t hashOf(const char16_t* name) { return kestrel::textHashCodeNoCase(name); }

    // The entry of the name's fold, or null. hash is hashOf(name).
    Entry* find(const char16_t* name, std::uint32_t hash) const {
        if (m_used == 0) {
            return nullptr;
        }
        for (std::uint32_t i = homeOf(hash); m_entries[i].slotAfter != 0; i = nextOf(i)) {
            Entry& entry = m_entries[i];
            if (entry.hash == hash && kestrel::textEqualsNoCase(entry.name, name)) {
                return &entry;
            }
        }
        return nullptr;
    }

    // Asks memory for the entry where a look-up of hash starts; changes nothing.
    [[gnu::always_inline]] void prefetch(std::uint32_t hash) const {
        if (m_size != 0) {
            __builtin_prefetch(&m_entries[homeOf(hash)], 1);
        }
    }

    // Enters a name whose fold has no entry. Growth allocates the new block first: a failure
    // leaves the index as it was.
    void add(const char16_t* name, std::uint32_t hash, std::uint32_t slot) {
        if ((m_used + 1) * 2 > m_size) {
            grow(m_size == 0 ? kFirstSize : m_size * 2);
        }
        place(Entry{name, hash, slot + 1});
        ++m_used;
    }

    // Takes away an entry that find gave.
    void erase(Entry* entry) {
        std::uint32_t freed = static_cast<std::uint32_t>(entry - m_entries.get());
        // Each later entry of the run whose home does not lie after the freed place (cyclically,
        // up to its own place) moves back into it, so that every entry stays reachable from its
        // home.
        for (std::uint32_t i = nextOf(freed); m_entries[i].slotAfter != 0; i = nextOf(i)) {
            const std::uint32_t home = homeOf(m_entries[i].hash);
            const bool staysBehindFreed = freed <= i ? (freed < home && home <= i) : (freed < home || home <= i);
            if (!staysBehindFreed) {
                m_entries[freed] = m_entries[i];
                freed = i;
            }
        }
        m_entries[freed] = Entry();
        --m_used;
    }

    // Empty, with room for count names without growing.
    void clearFor(std::uint32_t count) {
        std::uint32_t size = m_size == 0 ? kFirstSize : m_size;
        while (size / 2 < count) {
            size *= 2;
        }
        if (size != m_size) {
            m_used = 0;
            grow(size);
            return;
        }
        for (std::uint32_t i = 0; i < m_size; ++i) {
            m_entries[i] = Entry();
        }
        m_used = 0;
    }

    void clear() { clearFor(0); }

    // Empty, with its block given back: the next entry allocates a new one.
    void release() { *this = PropertyNameIndex(); }

    std::uint32_t getCount() const { return m_used; }

private:
    static constexpr std::uint32_t kFirstSize = 32;

    // The folded hash of neighbouring names such as "p1", "p2" differs only in its low bits:
    // a multiplicative spread keeps them from forming one long run.
    std::uint32_t homeOf(std::uint32_t hash) const { return (hash * 0x9E3779B9u) >> m_shift; }
    std::uint32_t nextOf(std::uint32_t i) const { return (i + 1) & (m_size - 1); }

    void place(const Entry& entry) {
        std::uint32_t i = homeOf(entry.hash);
        while (m_entries[i].slotAfter != 0) {
            i = nextOf(i);
        }
        m_entries[i] = entry;
    }

    // A block of size entries (a power of two) holding the present ones.
    void grow(std::uint32_t size) {
        std::unique_ptr<Entry[]> bigger(new (std::nothrow) Entry[size]);
        if (bigger == nullptr) {
            kestrel::throwMemoryException(static_cast<int>(size), static_cast<int>(sizeof(Entry)));
        }
        std::unique_ptr<Entry[]> old = std::move(m_entries);
        const std::uint32_t oldSize = m_size;
        m_entries = std::move(bigger);
        m_size = size;
        m_shift = 32;
        for (std::uint32_t s = size; s > 1; s /= 2) {
            --m_shift;
        }
        for (std::uint32_t i = 0; i < oldSize && m_used != 0; ++i) {
            if (old[i].slotAfter != 0) {
                place(old[i]);
            }
        }
    }

    std::unique_ptr<Entry[]> m_entries;
    std::uint32_t m_size = 0;
    std::uint32_t m_shift = 32;
    std::uint32_t m_used = 0;
};

}  // namespace zqb
