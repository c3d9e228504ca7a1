#pragma once
// Elements put in and taken out of a list at given positions, moving only what follows the first
// change, one stretch at a time (a memmove for plain elements): the store's notes and labels, the
// canvas's rectangles and the slot tables of its indexes are edited this way rather than rebuilt.
#include "Platform/IndexSet.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tdr::listedits {

// Opens places at the positions in the list that results (ascending, each at most the list's
// size before the call plus its rank) and fills each with made(k), moving only the elements from
// the first position on.
template <typename Element, typename Make>
void insertInto(std::vector<Element>& list, const std::vector<size_t>& positions, Make made)
{
    size_t from = list.size(); // the old elements not yet moved are [0, from)
    list.resize(list.size() + positions.size());
    for (size_t k = positions.size(); k-- > 0;) {
        const size_t before = positions[k] - k; // the old element it goes in front of
        if (from > before) {
            std::move_backward(list.begin() + std::ptrdiff_t(before), list.begin() + std::ptrdiff_t(from),
                               list.begin() + std::ptrdiff_t(from + k + 1));
            from = before;
        }
        list[positions[k]] = made(k);
    }
}

// Takes out the elements at the positions (all within the list), closing the gaps from the
// first on.
template <typename Element>
void eraseFrom(std::vector<Element>& list, const IndexSet& positions)
{
    if (positions.isEmpty() || size_t(*positions.first()) >= list.size())
        return;
    // The elements kept between runs of positions move down one stretch at a time.
    auto to = list.begin() + *positions.first();
    const std::vector<IndexSet::Range>& runs = positions.ranges();
    for (size_t run = 0; run < runs.size() && size_t(runs[run].last) + 1 < list.size(); ++run) {
        const size_t keptFrom = size_t(runs[run].last) + 1;
        const size_t keptEnd = run + 1 < runs.size() ? std::min(size_t(runs[run + 1].first), list.size()) : list.size();
        to = std::move(list.begin() + keptFrom, list.begin() + keptEnd, to);
    }
    list.erase(to, list.end());
}

} // namespace tdr::listedits
