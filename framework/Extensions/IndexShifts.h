#pragma once
// The places edits opened and closed in a list whose elements are known by numbers of their own
// (slots), each holding the index it was last given: the edits are recorded rather than applied,
// an index given before them is followed through them, and they are folded into the indexes (by
// the owner's one pass over the later elements) once they are many, so an edit does not renumber
// every later element. The spatial index and the store's id index keep their positions this way.
// An edit that only undoes the last one (the same places closed that it opened, or opened that it
// closed, with no index given since) takes that one back instead, so undo and redo of a step over
// a large board record nothing and fold nothing.
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tdr {

class IndexShifts {
public:
    // A lookup follows at most this many, and an edit pays a pass over the later slots only once
    // in this many.
    static constexpr size_t most = 8;

    // Records an edit's places, ascending: closed ones in the numbering before it, opened ones in
    // the one after. Answers whether the edits are now to be folded: the owner then gives every
    // element from foldFrom() on its index and calls clear().
    bool record(const std::vector<size_t>& places, bool opened)
    {
        if (places.empty())
            return false;
        if (undoesLast(places, opened)) {
            m_shifts.pop_back();
            // Indexes may have been given after the edit now last.
            m_givenSinceLast = true;
            return false;
        }
        Shift shift;
        shift.places = places;
        shift.opened = opened;
        shift.before.push_back(0);
        for (size_t k = 0; k < places.size();) {
            size_t end = k + 1;
            while (end < places.size() && places[end] == places[end - 1] + 1)
                ++end;
            // An opened run moves the old elements from its first place less the places opened
            // before it.
            shift.thresholds.push_back(qint64(opened ? places[k] - k : places[k]));
            shift.before.push_back(shift.before.back() + qint64(end - k));
            k = end;
        }
        m_shiftedFrom = m_shifts.empty() ? places.front() : std::min(m_shiftedFrom, places.front());
        m_shifts.push_back(std::move(shift));
        m_givenSinceLast = false;
        return m_shifts.size() >= most;
    }

    // No index before this moved since the last fold.
    size_t foldFrom() const { return m_shiftedFrom; }
    void clear() { m_shifts.clear(); }
    // The edits recorded: an index given now is followed from this one on.
    std::uint8_t count() const { return std::uint8_t(m_shifts.size()); }
    // The same, for an index the owner gives now: the last edit then stays, as that index is in
    // the numbering after it.
    std::uint8_t countForIndexGiven()
    {
        m_givenSinceLast = true;
        return count();
    }

    // The index given when `from` edits were recorded, moved through the ones since.
    qint64 follow(qint64 index, std::uint8_t from) const
    {
        for (size_t shift = from; shift < m_shifts.size(); ++shift)
            index = m_shifts[shift](index);
        return index;
    }

private:
    // An edit at the places the last one closed or opened, the other way round, moves every
    // element that both leave in place back where it was.
    bool undoesLast(const std::vector<size_t>& places, bool opened) const
    {
        return !m_shifts.empty() && !m_givenSinceLast && m_shifts.back().opened != opened
               && m_shifts.back().places == places;
    }

    // The places an edit closed or opened, as runs: they move the indexes past them.
    struct Shift {
        std::vector<size_t> places;     // as recorded
        std::vector<qint64> thresholds; // each run's first place, in the numbering before the edit
        std::vector<qint64> before;     // places in the runs before each, one more than the runs
        bool opened = false;
        qint64 operator()(qint64 index) const
        {
            // The runs wholly passed: those whose first place is at or before it.
            const size_t runs =
                size_t(std::upper_bound(thresholds.begin(), thresholds.end(), index) - thresholds.begin());
            return opened ? index + before[runs] : index - before[runs];
        }
    };

    std::vector<Shift> m_shifts; // since the indexes were last folded
    size_t m_shiftedFrom = 0;
    bool m_givenSinceLast = false; // an index was given in the numbering after the last edit
};

} // namespace tdr
