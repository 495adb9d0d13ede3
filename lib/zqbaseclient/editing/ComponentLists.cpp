// ComponentLists and ComponentReach.
#include "zqbaseclient/ComponentLists.h"

#include <algorithm>

using kestrel::BitsetValue;

void ComponentLists::reset(std::uint32_t count) {
    m_count = count;
    m_starts.assign(count + 1, 0);
    m_members.clear();
    m_appended.clear();
}

void ComponentLists::finish() {
    if (m_appended.empty()) {
        return;
    }
    // The members already in place join what was appended; then two stable counting sorts, by
    // member and then by component, put the pairs in the order of the lists, each list ascending,
    // and one pass drops the repeats. Nothing in it branches on the members: a comparison sort of
    // every short list would mispredict on lists it has not met before. Pairs appended in the
    // members' order already need only the second sort: a large protocol's lists are walked
    // beyond the cache at every pass.
    if (!m_members.empty()) {
        for (std::uint32_t at = 0; at < m_count; ++at) {
            for (const std::uint32_t member : of(at)) {
                m_appended.emplace_back(at, member);
            }
        }
    }
    std::uint32_t members = 0;
    bool inMemberOrder = true;
    for (const auto& [at, member] : m_appended) {
        inMemberOrder &= member + 1 >= members;
        members = std::max(members, member + 1);
    }
    m_sorted.resize(m_appended.size());
    const auto countingSort = [](const std::vector<Pair>& from, std::vector<Pair>& to, std::vector<std::uint32_t>& starts,
                                 std::uint32_t keys, auto&& keyOf) {
        starts.assign(keys + 1, 0);
        for (const Pair& pair : from) {
            ++starts[keyOf(pair) + 1];
        }
        for (std::uint32_t key = 0; key < keys; ++key) {
            starts[key + 1] += starts[key];
        }
        for (const Pair& pair : from) {
            to[starts[keyOf(pair)]++] = pair;
        }
    };
    const auto byComponent = [](const Pair& pair) { return pair.first; };
    if (inMemberOrder) {
        countingSort(m_appended, m_sorted, m_starts, m_count, byComponent);
        keepLists(m_sorted);
    } else {
        countingSort(m_appended, m_sorted, m_starts, members, [](const Pair& pair) { return pair.second; });
        countingSort(m_sorted, m_appended, m_starts, m_count, byComponent);
        keepLists(m_appended);
    }
    m_appended.clear();
}

void ComponentLists::keepLists(const std::vector<Pair>& sorted) {
    // Each kept pair counts for its component's list.
    m_starts.assign(m_count + 1, 0);
    m_members.resize(sorted.size());
    std::uint32_t kept = 0;
    Pair previous{m_count, 0};
    for (const Pair& pair : sorted) {
        const bool fresh = pair != previous;
        m_members[kept] = pair.second;
        kept += fresh ? 1 : 0;
        m_starts[pair.first + 1] += fresh ? 1 : 0;
        previous = pair;
    }
    for (std::uint32_t at = 0; at < m_count; ++at) {
        m_starts[at + 1] += m_starts[at];
    }
    m_members.resize(kept);
}

bool ComponentLists::contains(std::uint32_t at, std::uint32_t member) const {
    const Members list = of(at);
    return std::binary_search(list.begin(), list.end(), member);
}

bool ComponentLists::noneIn(std::uint32_t at, const BitsetValue& set) const {
    const Members list = of(at);
    return std::none_of(list.begin(), list.end(), [&](std::uint32_t member) {
        return member < set.getNumBits() && set.isOn(member);
    });
}

BitsetValue ComponentLists::operator[](std::uint32_t at) const {
    BitsetValue set(size());
    for (const std::uint32_t member : of(at)) {
        set.setOn(member);
    }
    return set;
}

BitsetValue ComponentReach::operator[](std::uint32_t from) const {
    BitsetValue reached(m_steps->size());
    std::vector<std::uint32_t> work(1, from);
    while (!work.empty()) {
        const std::uint32_t at = work.back();
        work.pop_back();
        for (const std::uint32_t next : m_steps->of(at)) {
            if (!reached.isOn(next)) {
                reached.setOn(next);
                work.push_back(next);
            }
        }
    }
    return reached;
}
