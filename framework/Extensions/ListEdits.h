#pragma once
// Elements put in and taken out of a list at given positions, moving only what follows the first
// change, one stretch at a time, or, in a block list, what the places' blocks hold: the store's
// notes and labels, the canvas's rectangles and the slot tables of its indexes are edited this way
// rather than rebuilt. The new elements are all made before any element moves: a make that throws
// leaves the list as it was.
#include "Extensions/BlockList.h"
#include "Platform/IndexSet.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tdr::listedits {

namespace detail {

// Moves the elements [from, from + count) of the list to [to, to + count) as objects (the stretches
// may overlap); the places left behind hold moved-from elements.
template <typename Element>
void slide(std::vector<Element>& list, size_t from, size_t count, size_t to)
{
    if (to > from) {
        std::move_backward(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(from + count),
                           list.begin() + std::ptrdiff_t(to + count));
    } else {
        std::move(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(from + count),
                  list.begin() + std::ptrdiff_t(to));
    }
}

// made(0), made(1), … made(count - 1), in that order.
template <typename Element, typename Make>
std::vector<Element> makeAll(size_t count, Make& made)
{
    std::vector<Element> elements;
    elements.reserve(count);
    for (size_t k = 0; k < count; ++k)
        elements.push_back(made(k));
    return elements;
}

} // namespace detail

// Opens places at the positions in the list that results (ascending, each at most the list's
// size before the call plus its rank) and fills each with made(k), moving only the elements from
// the first position on.
template <typename Element, typename Make>
void insertInto(std::vector<Element>& list, const std::vector<size_t>& positions, Make made)
{
    std::vector<Element> fresh = detail::makeAll<Element>(positions.size(), made);
    size_t from = list.size(); // the old elements not yet moved are [0, from)
    list.resize(list.size() + positions.size());
    for (size_t k = positions.size(); k-- > 0;) {
        const size_t before = positions[k] - k; // the old element it goes in front of
        if (from > before) {
            detail::slide(list, before, from - before, before + k + 1);
            from = before;
        }
        list[positions[k]] = std::move(fresh[k]);
    }
}

// Takes out the elements at the positions (all within the list), closing the gaps from the
// first on.
template <typename Element>
void eraseFrom(std::vector<Element>& list, const IndexSet& positions)
{
    if (positions.isEmpty() || size_t(*positions.first()) >= list.size())
        return;
    const std::vector<IndexSet::Range>& runs = positions.ranges();
    // The elements kept between runs of positions move down one stretch at a time.
    size_t to = size_t(*positions.first());
    for (size_t run = 0; run < runs.size() && size_t(runs[run].last) + 1 < list.size(); ++run) {
        const size_t keptFrom = size_t(runs[run].last) + 1;
        const size_t keptEnd = run + 1 < runs.size() ? std::min(size_t(runs[run + 1].first), list.size()) : list.size();
        detail::slide(list, keptFrom, keptEnd - keptFrom, to);
        to += keptEnd - keptFrom;
    }
    list.erase(list.begin() + std::ptrdiff_t(to), list.end());
}

// The same edits of a block list: place by place where that moves less than building it again.
template <typename Element, typename Make>
void insertInto(BlockList<Element>& list, const std::vector<size_t>& positions, Make made)
{
    std::vector<Element> fresh = detail::makeAll<Element>(positions.size(), made);
    if (list.editsInPlace(positions.size())) {
        for (size_t k = 0; k < positions.size(); ++k)
            list.insert(positions[k], std::move(fresh[k]));
        return;
    }
    std::vector<Element> all;
    all.reserve(list.size() + positions.size());
    size_t old = 0;
    for (size_t k = 0; k < positions.size(); ++k) {
        while (all.size() < positions[k])
            all.push_back(std::move(list[old++]));
        all.push_back(std::move(fresh[k]));
    }
    while (old < list.size())
        all.push_back(std::move(list[old++]));
    list.assign(std::move(all));
}

template <typename Element>
void eraseFrom(BlockList<Element>& list, const IndexSet& positions)
{
    const IndexSet within = positions.intersected(IndexSet::fromRange(0, qint64(list.size()) - 1));
    if (within.isEmpty())
        return;
    if (list.editsInPlace(size_t(within.count()))) {
        for (auto index = within.last(); index; index = within.integerLessThan(*index))
            list.erase(size_t(*index));
        return;
    }
    std::vector<Element> kept;
    kept.reserve(list.size() - size_t(within.count()));
    size_t from = 0;
    for (const IndexSet::Range& run : within.ranges()) {
        for (; from < size_t(run.first); ++from)
            kept.push_back(std::move(list[from]));
        from = size_t(run.last) + 1;
    }
    for (; from < list.size(); ++from)
        kept.push_back(std::move(list[from]));
    list.assign(std::move(kept));
}

} // namespace tdr::listedits
