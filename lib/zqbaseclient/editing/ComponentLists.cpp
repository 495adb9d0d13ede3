// ComponentLists and ComponentReach.
#include "zqbaseclient/ComponentLists.h"

#include <algorithm>

using kestrel::BitsetValue;

void ComponentLists::reset(std::uint32_t count) {
    m_lists.assign(count, List());
}

void ComponentLists::finish() {
    for (List& list : m_lists) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
}

void ComponentLists::insert(std::uint32_t at, std::uint32_t member) {
    List& list = m_lists[at];
    const auto place = std::lower_bound(list.begin(), list.end(), member);
    if (place == list.end() || *place != member) {
        list.insert(place, member);
    }
}

bool ComponentLists::contains(std::uint32_t at, std::uint32_t member) const {
    return std::binary_search(m_lists[at].begin(), m_lists[at].end(), member);
}

bool ComponentLists::noneIn(std::uint32_t at, const BitsetValue& set) const {
    return std::none_of(m_lists[at].begin(), m_lists[at].end(), [&](std::uint32_t member) {
        return member < set.getNumBits() && set.isOn(member);
    });
}

BitsetValue ComponentLists::operator[](std::uint32_t at) const {
    BitsetValue set(size());
    for (const std::uint32_t member : m_lists[at]) {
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
