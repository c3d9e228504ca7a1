#include "Extensions/ConnectionCount.h"

#include <algorithm>
#include <numeric>

namespace tdr {

namespace {

// The notes that hold an id first, by id: the ids alone, ascending, so a search reads few lines of
// memory, and beside them the note each names.
struct NotesByID {
    std::vector<qint64> ids;
    std::vector<size_t> notes;
    // Where each note's own id lies among the ids.
    std::vector<size_t> positionOf;

    explicit NotesByID(const std::vector<ConnectionEnds>& ends)
    {
        std::vector<size_t> order(ends.size());
        std::iota(order.begin(), order.end(), size_t(0));
        const auto byID = [&ends](size_t a, size_t b) { return ends[a].id < ends[b].id; };
        // Kept in the notes' order where ids repeat, so the first holder of each stays first.
        if (!std::is_sorted(order.begin(), order.end(), byID))
            std::stable_sort(order.begin(), order.end(), byID);
        ids.reserve(ends.size());
        notes.reserve(ends.size());
        positionOf.resize(ends.size());
        for (const size_t k : order) {
            if (ids.empty() || ids.back() != ends[k].id) {
                ids.push_back(ends[k].id);
                notes.push_back(k);
            }
            positionOf[k] = ids.size() - 1;
        }
    }

    // The slice of the ids within the run, searched from `near` (an index into the ids): a set
    // mostly names notes whose ids lie near its own note's, so the search gallops out from there.
    std::pair<size_t, size_t> namedBy(const IndexSet::Range& run, size_t near) const
    {
        const size_t from = firstAtLeast(run.first, near);
        // Most runs name one note or none: the next few ids settle it before a search.
        size_t to = from;
        for (int looked = 0; to < ids.size() && ids[to] <= run.last && looked < 8; ++looked)
            ++to;
        if (to < ids.size() && ids[to] <= run.last)
            to = size_t(std::upper_bound(ids.begin() + qsizetype(to), ids.end(), run.last) - ids.begin());
        return {from, to};
    }

    // The index of the first id at least `id` (the count of ids when none is), found by steps
    // doubling away from `near` and a binary search within the last step.
    size_t firstAtLeast(qint64 id, size_t near) const
    {
        const size_t count = ids.size();
        size_t low = 0; // every id before it is below `id`
        size_t high = count; // the id there, if any, is at least `id`
        if (near < count && ids[near] < id) {
            low = near + 1;
            size_t step = 1;
            while (low + step <= count && ids[low + step - 1] < id) {
                low += step;
                step *= 2;
            }
            high = std::min(count, low + step);
        } else {
            high = std::min(near, count);
            size_t step = 1;
            while (step <= high && ids[high - step] >= id) {
                high -= step;
                step *= 2;
            }
            low = step <= high ? high - step : 0;
        }
        return size_t(std::lower_bound(ids.begin() + qsizetype(low), ids.begin() + qsizetype(high), id) - ids.begin());
    }
};

} // namespace

bool connectionsExceed(const std::vector<ConnectionEnds>& notes, qint64 limit)
{
    if (limit < 0)
        return !notes.empty();
    const NotesByID byID(notes);
    std::vector<bool> namable(notes.size(), false);
    for (const size_t k : byID.notes)
        namable[k] = true;
    const auto namesItself = [&](size_t k) { return namable[k] && notes[k].connected->contains(notes[k].id); };

    // Each note named by a set, once from each note that names it: every connection is counted
    // once or twice.
    const quint64 most = quint64(limit);
    quint64 ends = 0;
    for (size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k].connected || notes[k].connected->isEmpty())
            continue;
        size_t near = byID.positionOf[k];
        for (const IndexSet::Range& run : notes[k].connected->ranges()) {
            const auto [from, to] = byID.namedBy(run, near);
            ends += quint64(to - from);
            near = to;
        }
        if (namesItself(k))
            --ends;
        if (ends > 2 * most)
            return true;
    }
    if (ends <= most)
        return false;
    // Between the two: the connections both notes name were counted twice. Each is met from its
    // note that comes first.
    quint64 both = 0;
    for (size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k].connected || !namable[k])
            continue;
        size_t near = byID.positionOf[k];
        for (const IndexSet::Range& run : notes[k].connected->ranges()) {
            const auto [from, to] = byID.namedBy(run, near);
            near = to;
            for (size_t entry = from; entry != to; ++entry) {
                const ConnectionEnds& other = notes[byID.notes[entry]];
                if (byID.notes[entry] > k && other.connected && other.connected->contains(notes[k].id))
                    ++both;
            }
        }
    }
    return ends - both > most;
}

} // namespace tdr
