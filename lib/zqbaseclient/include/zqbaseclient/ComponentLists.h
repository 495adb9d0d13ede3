// ComponentLists and ComponentReach: the snapshot's per-component sets of component numbers (the
// neighbours of each kind, the must-be-above rules) as short sorted lists, and the components
// reached over them. A set of n bits per component would make a protocol's snapshot cost the square
// of its size in memory and time, while each list is as long as the component's connections. The
// lists of all components lie one after another in one array, found by where each one starts: a
// walk over the neighbours of many components reads one block of memory rather than a heap block
// per component, and a new snapshot reuses the arrays of the last.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "kestrel/BitsetValue.h"

class ComponentLists {
public:
    using List = std::vector<std::uint32_t>;
    // One component's list, ascending, each member once.
    using Members = std::span<const std::uint32_t>;

    // count empty lists over count components.
    void reset(std::uint32_t count);
    std::uint32_t size() const { return m_count; }
    // Adds a member; the lists read as they were at the last finish() until the next one, which
    // sorts every list and drops repeats.
    void append(std::uint32_t at, std::uint32_t member) { m_appended.emplace_back(at, member); }
    // Room for this many appends before the next finish(), so that the pairs grow in one step.
    void reserve(std::size_t appends) { m_appended.reserve(appends); }
    void finish();

    Members of(std::uint32_t at) const {
        return Members(m_members.data() + m_starts[at], m_starts[at + 1] - m_starts[at]);
    }
    bool contains(std::uint32_t at, std::uint32_t member) const;
    bool isEmpty(std::uint32_t at) const { return m_starts[at + 1] == m_starts[at]; }
    std::uint32_t count(std::uint32_t at) const { return m_starts[at + 1] - m_starts[at]; }
    // Whether no member of the list is on in set.
    bool noneIn(std::uint32_t at, const kestrel::BitsetValue& set) const;
    // A copy of one list as a set of one bit per component, for the callers that combine sets.
    kestrel::BitsetValue operator[](std::uint32_t at) const;

private:
    std::uint32_t m_count = 0;
    // Where each component's list starts in m_members; the last entry is where the last one ends.
    std::vector<std::uint32_t> m_starts{0};
    std::vector<std::uint32_t> m_members;
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    // What was appended since the last finish(), as (component, member).
    std::vector<Pair> m_appended;
    // The pairs between finish()'s two sorts.
    std::vector<Pair> m_sorted;

    // The lists from the pairs in their order, repeats dropped.
    void keepLists(const std::vector<Pair>& sorted);
};

// For each component, the components reached from it by one step or more over the lists (itself
// only when it lies on a loop); worked out when asked, at the cost of what is reached.
class ComponentReach {
public:
    explicit ComponentReach(const ComponentLists& steps) : m_steps(&steps) {}
    ComponentReach(const ComponentReach&) = delete;
    ComponentReach& operator=(const ComponentReach&) = delete;

    kestrel::BitsetValue operator[](std::uint32_t from) const;

private:
    const ComponentLists* m_steps;
};
