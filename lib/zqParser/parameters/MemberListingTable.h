// The table behind a parameter collection's member index: which groups list a member name, by the
// name's folded hash; internal to the parameter sources and their tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CParameter;

namespace parameter_groups {

// One entry per listing, a hash and a group, several entries under one hash; the same pair may
// stand twice (a listing counted twice), and each removal takes one away. Entries live in one
// block with open addressing: linear probing, a power-of-two size, at most half full, a removal
// shifting the rest of its run back so that no slot is ever marked deleted. Listing a member
// therefore allocates nothing but the block's growth, and a lookup reads one run of slots.
class MemberListingTable {
public:
    // Growth allocates the new block first: std::bad_alloc leaves the table as it was.
    void add(std::uint64_t hash, CParameter* group) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            grow();
        }
        place(hash, group);
        ++m_used;
    }

    // Adds every pair, the block grown once for all of them rather than doubling on the way; the
    // same std::bad_alloc guarantee. False when a hash of entries already stood in the table or
    // came twice among them, which placing finds for nothing: entries of one hash share their run.
    bool addAll(const std::vector<std::pair<std::uint64_t, CParameter*>>& entries) {
        std::size_t size = m_slots.empty() ? kFirstSlots : m_slots.size();
        while ((m_used + entries.size()) * 2 > size) {
            size *= 2;
        }
        if (size != m_slots.size()) {
            growTo(size);
        }
        bool allNew = true;
        for (const auto& entry : entries) {
            allNew = place(entry.first, entry.second) && allNew;
        }
        m_used += entries.size();
        return allNew;
    }

    // Takes one entry of the pair away; false when there is none.
    bool remove(std::uint64_t hash, const CParameter* group) {
        if (m_used == 0) {
            return false;
        }
        for (std::size_t i = homeOf(hash); m_slots[i].group != nullptr; i = nextOf(i)) {
            if (m_slots[i].hash == hash && m_slots[i].group == group) {
                eraseAt(i);
                return true;
            }
        }
        return false;
    }

    // Appends every group entered under the hash, once per entry, in no particular order.
    void find(std::uint64_t hash, std::vector<CParameter*>& groups) const {
        if (m_used == 0) {
            return;
        }
        for (std::size_t i = homeOf(hash); m_slots[i].group != nullptr; i = nextOf(i)) {
            if (m_slots[i].hash == hash) {
                groups.push_back(m_slots[i].group);
            }
        }
    }

    // Empty, keeping the block for the next filling.
    void clear() {
        for (Slot& slot : m_slots) {
            slot = Slot();
        }
        m_used = 0;
    }

    std::size_t size() const { return m_used; }

private:
    // A null group marks a free slot.
    struct Slot {
        std::uint64_t hash = 0;
        CParameter* group = nullptr;
    };
    static constexpr std::size_t kFirstSlots = 8;

    std::size_t homeOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (m_slots.size() - 1); }
    std::size_t nextOf(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    // False when an entry of the same hash stood in the run.
    bool place(std::uint64_t hash, CParameter* group) {
        bool firstOfHash = true;
        std::size_t i = homeOf(hash);
        while (m_slots[i].group != nullptr) {
            firstOfHash = firstOfHash && m_slots[i].hash != hash;
            i = nextOf(i);
        }
        m_slots[i].hash = hash;
        m_slots[i].group = group;
        return firstOfHash;
    }

    void grow() { growTo(m_slots.empty() ? kFirstSlots : m_slots.size() * 2); }

    void growTo(std::size_t size) {
        std::vector<Slot> bigger(size);
        bigger.swap(m_slots);
        for (const Slot& slot : bigger) {
            if (slot.group != nullptr) {
                place(slot.hash, slot.group);
            }
        }
    }

    // Each later entry of the run whose home does not lie after the freed slot (cyclically, up to
    // its own place) moves back into it, so that every entry stays reachable from its home.
    void eraseAt(std::size_t freed) {
        for (std::size_t i = nextOf(freed); m_slots[i].group != nullptr; i = nextOf(i)) {
            const std::size_t home = homeOf(m_slots[i].hash);
            const bool staysBehindFreed = freed <= i ? (freed < home && home <= i) : (freed < home || home <= i);
            if (!staysBehindFreed) {
                m_slots[freed] = m_slots[i];
                freed = i;
            }
        }
        m_slots[freed] = Slot();
        --m_used;
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

}  // namespace parameter_groups
