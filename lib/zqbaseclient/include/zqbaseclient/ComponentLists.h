// ComponentLists and ComponentReach: the snapshot's per-component sets of component numbers (the
// neighbours of each kind, the must-be-above rules) as short sorted lists, and the components
// reached over them. A set of n bits per component would make a protocol's snapshot cost the square
// of its size in memory and time, while each list is as long as the component's connections.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BitsetValue.h"

class ComponentLists {
public:
    using List = std::vector<std::uint32_t>;

    // count empty lists over count components.
    void reset(std::uint32_t count);
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_lists.size()); }
    // Appends; finish() then sorts every list and drops repeats.
    void append(std::uint32_t at, std::uint32_t member) { m_lists[at].push_back(member); }
    void finish();
    // Adds in place, keeping the list sorted and each member once.
    void insert(std::uint32_t at, std::uint32_t member);

    // Ascending, each member once.
    const List& of(std::uint32_t at) const { return m_lists[at]; }
    bool contains(std::uint32_t at, std::uint32_t member) const;
    bool isEmpty(std::uint32_t at) const { return m_lists[at].empty(); }
    std::uint32_t count(std::uint32_t at) const { return static_cast<std::uint32_t>(m_lists[at].size()); }
    // Whether no member of the list is on in set.
    bool noneIn(std::uint32_t at, const kestrel::BitsetValue& set) const;
    // A copy of one list as a set of one bit per component, for the callers that combine sets.
    kestrel::BitsetValue operator[](std::uint32_t at) const;

private:
    std::vector<List> m_lists;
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
