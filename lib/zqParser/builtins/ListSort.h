// zqSortList: the in-place sort of the sorting built-ins, a quicksort that leaves short ranges to
// one final insertion sort.
#pragma once

#include <cstddef>
#include <utility>

// Sorts count items ascending by `before`, a strict "comes before" test. Ranges of more than
// kZqInsertionRange items are partitioned around the median of their first, middle and last items,
// the smaller part sorted first and the larger one next; what is left is finished by an insertion
// sort over the whole list. Which of two equal items comes first is part of the result scripts
// see: a list of kZqInsertionRange items or fewer keeps equal items in their order, a longer one
// need not. An inconsistent test (a NaN against anything) cannot run an index out of the list:
// every scan is bounded, and a partition that would not split its range leaves it to the
// insertion sort.
inline constexpr std::ptrdiff_t kZqInsertionRange = 16;

namespace zqListSortDetail {

template <class Item, class Before>
Item medianOfThree(const Item& first, const Item& middle, const Item& last, Before& before) {
    const Item* a = &first;
    const Item* b = &middle;
    const Item* c = &last;
    if (before(*b, *a)) {
        std::swap(a, b);
    }
    if (before(*c, *b)) {
        std::swap(b, c);
        if (before(*b, *a)) {
            std::swap(a, b);
        }
    }
    return *b;
}

// Partitions [low, high) around the pivot; the last index of the lower part, or -1 when the
// partition does not split the range in two.
template <class Item, class Before>
std::ptrdiff_t partition(Item* items, std::ptrdiff_t low, std::ptrdiff_t high, Before& before) {
    const std::ptrdiff_t count = high - low;
    const Item pivot = medianOfThree(items[low], items[low + count / 2], items[high - 1], before);
    std::ptrdiff_t left = low - 1;
    std::ptrdiff_t right = high;
    for (;;) {
        do {
            ++left;
        } while (left < high - 1 && before(items[left], pivot));
        do {
            --right;
        } while (right > low && before(pivot, items[right]));
        if (left >= right) {
            break;
        }
        std::swap(items[left], items[right]);
    }
    return right >= low && right < high - 1 ? right : -1;
}

template <class Item, class Before>
void quickPass(Item* items, std::ptrdiff_t low, std::ptrdiff_t high, Before& before) {
    while (high - low > kZqInsertionRange) {
        const std::ptrdiff_t split = partition(items, low, high, before);
        if (split < 0) {
            return;
        }
        if (split + 1 - low < high - (split + 1)) {
            quickPass(items, low, split + 1, before);
            low = split + 1;
        } else {
            quickPass(items, split + 1, high, before);
            high = split + 1;
        }
    }
}

}  // namespace zqListSortDetail

template <class Item, class Before>
void zqSortList(Item* items, std::size_t count, Before before) {
    const auto total = static_cast<std::ptrdiff_t>(count);
    zqListSortDetail::quickPass(items, 0, total, before);
    for (std::ptrdiff_t i = 1; i < total; ++i) {
        Item moving = std::move(items[i]);
        std::ptrdiff_t at = i;
        while (at > 0 && before(moving, items[at - 1])) {
            items[at] = std::move(items[at - 1]);
            --at;
        }
        items[at] = std::move(moving);
    }
}
