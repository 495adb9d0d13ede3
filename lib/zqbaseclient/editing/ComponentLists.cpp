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
    // The members already in place join what was appended; then a counting sort by component
    // puts every list in its place, and each list is sorted and rid of repeats where it lies.
    for (std::uint32_t at = 0; at < m_count; ++at) {
        for (const std::uint32_t member : of(at)) {
            m_appended.emplace_back(at, member);
        }
    }
    m_starts.assign(m_count + 1, 0);
    for (const auto& [at, member] : m_appended) {
        ++m_starts[at + 1];
    }
    for (std::uint32_t at = 0; at < m_count; ++at) {
        m_starts[at + 1] += m_starts[at];
    }
    m_members.resize(m_appended.size());
    {
        std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
        for (const auto& [at, member] : m_appended) {
            m_members[next[at]++] = member;
        }
    }
    m_appended.clear();
    std::uint32_t kept = 0;
    for (std::uint32_t at = 0; at < m_count; ++at) {
        const auto begin = m_members.begin() + m_starts[at];
        const auto end = m_members.begin() + m_starts[at + 1];
        std::sort(begin, end);
        const auto last = std::unique(begin, end);
        m_starts[at] = kept;
        kept = static_cast<std::uint32_t>(std::copy(begin, last, m_members.begin() + kept) - m_members.begin());
    }
    m_starts[m_count] = kept;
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
