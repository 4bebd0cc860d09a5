#pragma once

#include "model/ComparisonResult.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace velno {

// A stable bottom-up merge sort. Unlike std::sort and std::stable_sort it is
// defined for any comparator, also one that is not a strict weak order (a
// size sort meeting missing items): it only ever compares and moves elements
// of the range, always finishes after O(n log n) comparisons and leaves every
// element in the range exactly once. compare(x, y) answers OrderedDescending
// when y must go before x.
template <typename T, typename Compare> void mergeSort(std::vector<T>& items, Compare compare)
{
    const std::size_t n = items.size();
    if (n < 2) {
        return;
    }
    std::vector<T> buffer;
    buffer.reserve(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        buffer.clear();
        for (std::size_t begin = 0; begin < n; begin += 2 * width) {
            const std::size_t middle = std::min(begin + width, n);
            const std::size_t end = std::min(begin + 2 * width, n);
            std::size_t left = begin;
            std::size_t right = middle;
            while (left < middle && right < end) {
                if (compare(items[left], items[right]) == OrderedDescending) {
                    buffer.push_back(std::move(items[right++]));
                } else {
                    buffer.push_back(std::move(items[left++]));
                }
            }
            while (left < middle) {
                buffer.push_back(std::move(items[left++]));
            }
            while (right < end) {
                buffer.push_back(std::move(items[right++]));
            }
        }
        items.swap(buffer);
    }
}

} // namespace velno
