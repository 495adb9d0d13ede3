// (metric, number) pairs sorted by a 64-bit metric, ties in the order they came: execution order,
// and every list kept in order of location.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace metric_order {

using Keyed = std::pair<std::int64_t, std::uint32_t>;

// Stable by metric. A large list is sorted by its metric's bytes, least significant first, each
// byte a stable counting pass, and a byte that every metric shares is passed over: the cost is a
// few passes of each pair whatever the order it comes in. A comparison sort of a list of
// thousands, its order new to it, mispredicts one comparison in two on every level.
void sortByMetric(std::vector<Keyed>& keyed);
// The same, with the counting passes' second buffer given (its contents are left undefined), so
// that a caller that sorts again and again keeps its room.
void sortByMetric(std::vector<Keyed>& keyed, std::vector<Keyed>& spare);

}  // namespace metric_order
