// The stable sort of (metric, number) pairs by their metric.
#include "zqbaseclient/MetricOrder.h"

#include <algorithm>
#include <array>

namespace metric_order {

namespace {

// Up to this many, the pairs are sorted in place: the stack of a network has a few members, and
// the library's stable sort asks the heap for a buffer even for two.
constexpr std::size_t kInsertedUpTo = 16;
// Below this a comparison sort is as quick and needs no counts.
constexpr std::size_t kCountedFrom = 256;
constexpr std::uint32_t kBytes = 8;

// The metric as an unsigned number of the same order.
std::uint64_t orderedBits(std::int64_t metric) {
    return static_cast<std::uint64_t>(metric) ^ (std::uint64_t{1} << 63);
}

std::uint32_t byteOf(std::int64_t metric, std::uint32_t byte) {
    return static_cast<std::uint32_t>(orderedBits(metric) >> (8 * byte)) & 0xFFu;
}

}  // namespace

void sortByMetric(std::vector<Keyed>& keyed) {
    std::vector<Keyed> spare;
    sortByMetric(keyed, spare);
}

void sortByMetric(std::vector<Keyed>& keyed, std::vector<Keyed>& spare) {
    const std::size_t n = keyed.size();
    if (n <= kInsertedUpTo) {
        // Each pair moves up past the larger metrics before it, never past an equal one.
        for (std::size_t i = 1; i < n; ++i) {
            const Keyed k = keyed[i];
            std::size_t j = i;
            for (; j > 0 && k.first < keyed[j - 1].first; --j) {
                keyed[j] = keyed[j - 1];
            }
            keyed[j] = k;
        }
        return;
    }
    if (n < kCountedFrom) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
        return;
    }
    // Every byte's counts in one pass.
    std::array<std::array<std::uint32_t, 256>, kBytes> counts{};
    for (const Keyed& k : keyed) {
        const std::uint64_t bits = orderedBits(k.first);
        for (std::uint32_t byte = 0; byte < kBytes; ++byte) {
            ++counts[byte][(bits >> (8 * byte)) & 0xFFu];
        }
    }
    std::vector<Keyed>& other = spare;
    other.resize(n);
    std::vector<Keyed>* from = &keyed;
    std::vector<Keyed>* to = &other;
    for (std::uint32_t byte = 0; byte < kBytes; ++byte) {
        std::array<std::uint32_t, 256>& starts = counts[byte];
        if (starts[byteOf(keyed[0].first, byte)] == n) {
            continue;
        }
        std::uint32_t at = 0;
        for (std::uint32_t& start : starts) {
            const std::uint32_t count = start;
            start = at;
            at += count;
        }
        for (const Keyed& k : *from) {
            (*to)[starts[byteOf(k.first, byte)]++] = k;
        }
        std::swap(from, to);
    }
    if (from != &keyed) {
        keyed.swap(other);
    }
}

}  // namespace metric_order
