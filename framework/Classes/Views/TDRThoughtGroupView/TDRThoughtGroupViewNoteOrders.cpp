// Orders of notes read from their laid-out frames: along a direction (and the furthest note, its
// last), by distance from one note, and cluster by cluster along the connections.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>
#include <unordered_set>

namespace tdr {

namespace {

struct Note {
    qint64 index;
    double originX;
    double originY;
    double maxX;
    double maxY;
};

// One sort key: an edge and whether larger values come first.
struct Key {
    double Note::*edge;
    bool descending;

    // -1, 0 or 1 as a comes before, with, or after b.
    int compare(const Note& a, const Note& b) const
    {
        const double x = a.*edge;
        const double y = b.*edge;
        if (x == y)
            return 0;
        return (x < y) != descending ? -1 : 1;
    }
};

// The two keys of a direction; the index is the last key of every direction.
struct DirectionKeys {
    Key primary;
    Key secondary;

    bool comesBefore(const Note& a, const Note& b) const
    {
        if (const int first = primary.compare(a, b))
            return first < 0;
        if (const int second = secondary.compare(a, b))
            return second < 0;
        return a.index < b.index;
    }
};

// None for `none`, which keeps index order.
std::optional<DirectionKeys> keysFor(TDRThoughtGroupView::TextDirection direction, bool rightToLeft)
{
    using Direction = TDRThoughtGroupView::TextDirection;
    // The leading edge of the writing direction.
    double Note::*const x = rightToLeft ? &Note::maxX : &Note::originX;
    switch (direction) {
    case Direction::left: return DirectionKeys{Key{x, true}, Key{&Note::maxY, false}};
    case Direction::right: return DirectionKeys{Key{x, false}, Key{&Note::originY, true}};
    case Direction::top:
        return DirectionKeys{Key{&Note::originY, true},
                             rightToLeft ? Key{&Note::originX, false} : Key{&Note::maxX, true}};
    case Direction::bottom:
        return DirectionKeys{Key{&Note::originY, false},
                             rightToLeft ? Key{&Note::maxX, true} : Key{&Note::originX, false}};
    case Direction::none: break;
    }
    return std::nullopt;
}

// Calls `visit` for each member of the set, ascending, that names a note or a laid-out frame; a
// note not laid out yet is read as the zero rectangle. A set naming every index there is costs
// no more than the board.
template <typename Visit>
void forEachMember(const TDRThoughtGroupView& view, const IndexSet& indexes, Visit&& visit)
{
    const qint64 limit = std::max(view.numberOfNotes(), qint64(view.allNoteRects().size()));
    for (const IndexSet::Range& range : indexes.ranges()) {
        if (range.first >= limit)
            return;
        for (qint64 index = std::max<qint64>(range.first, 0); index <= range.last && index < limit; ++index)
            visit(index);
    }
}

} // namespace

std::vector<qint64> TDRThoughtGroupView::indexArray(const IndexSet& indexes, TextDirection direction) const
{
    std::vector<Note> notes;
    forEachMember(*this, indexes, [&](qint64 index) {
        const QRectF frame = rectOfNoteAtIndex(index);
        notes.push_back(Note{index, frame.left(), frame.top(), frame.right(), frame.bottom()});
    });
    if (const std::optional<DirectionKeys> keys = keysFor(direction, m_usesRightToLeftTextDirection)) {
        // Stable, so even frames whose edges compare as nothing keep their places.
        std::stable_sort(notes.begin(), notes.end(),
                         [&keys](const Note& a, const Note& b) { return keys->comesBefore(a, b); });
    }

    std::vector<qint64> ordered;
    ordered.reserve(notes.size());
    for (const Note& note : notes)
        ordered.push_back(note.index);
    return ordered;
}

qint64 TDRThoughtGroupView::furthestNoteIndex(TextDirection direction, const IndexSet& within) const
{
    // The last of the direction order, found in one pass.
    const std::optional<DirectionKeys> keys = keysFor(direction, m_usesRightToLeftTextDirection);
    std::optional<Note> furthest;
    forEachMember(*this, within, [&](qint64 index) {
        const QRectF frame = rectOfNoteAtIndex(index);
        const Note note{index, frame.left(), frame.top(), frame.right(), frame.bottom()};
        if (!furthest || !keys || keys->comesBefore(*furthest, note))
            furthest = note;
    });
    return furthest ? furthest->index : qint64(NSNotFound);
}

qint64 TDRThoughtGroupView::leftMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::left, fromNotesAt);
}

qint64 TDRThoughtGroupView::rightMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::right, fromNotesAt);
}

qint64 TDRThoughtGroupView::topMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::top, fromNotesAt);
}

qint64 TDRThoughtGroupView::bottomMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::bottom, fromNotesAt);
}

std::vector<qint64> TDRThoughtGroupView::noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const
{
    struct NoteDistance {
        qint64 index;
        double distanceFromProximalNote;
    };
    const QPointF target = rectOfNoteAtIndex(orderedByProximityToNoteAt).topLeft();
    std::vector<NoteDistance> distances;
    forEachMember(*this, indexes, [&](qint64 index) {
        if (index == orderedByProximityToNoteAt)
            return;
        const QPointF corner = rectOfNoteAtIndex(index).topLeft();
        const double dx = corner.x() - target.x();
        const double dy = corner.y() - target.y();
        distances.push_back(NoteDistance{index, std::sqrt(dx * dx + dy * dy)});
    });
    std::stable_sort(distances.begin(), distances.end(), [](const NoteDistance& a, const NoteDistance& b) {
        return a.distanceFromProximalNote < b.distanceFromProximalNote;
    });

    std::vector<qint64> ordered;
    ordered.reserve(distances.size());
    for (const NoteDistance& distance : distances)
        ordered.push_back(distance.index);
    return ordered;
}

std::optional<IndexSet> TDRThoughtGroupView::indexesOfNotesConnectedToNote(qint64 index) const
{
    if (!m_dataSource)
        return std::nullopt;
    return m_dataSource->connectionsForNoteAtIndex(asked(), index);
}

std::vector<qint64> TDRThoughtGroupView::indexArrayOfNotesOrdered(const IndexSet& byClusters) const
{
    // Both lists are linked, so taking a note to the insertion point costs the same anywhere.
    using Position = std::list<qint64>::iterator;
    std::list<qint64> working;
    std::unordered_map<qint64, Position> inWorking;
    for (const qint64 index : indexArray(byClusters, TextDirection::bottom))
        inWorking.emplace(index, working.insert(working.end(), index));
    std::list<qint64> result;
    std::unordered_map<qint64, Position> inResult;

    // One pass per note, each taking the entry at its position at that moment: connected notes
    // moved up behind it come next.
    for (Position current = working.begin(); current != working.end(); ++current) {
        const qint64 note = *current;
        Position insertionPoint = result.end();
        if (const auto listed = inResult.find(note); listed != inResult.end())
            insertionPoint = std::next(listed->second);
        else
            inResult.emplace(note, result.insert(result.end(), note));

        const std::optional<IndexSet> connected = indexesOfNotesConnectedToNote(note);
        if (!connected)
            continue;
        Position moveTo = std::next(current);
        for (const qint64 neighbour : noteIndexes(*connected, note)) {
            const auto standing = inWorking.find(neighbour);
            if (standing == inWorking.end() || inResult.contains(neighbour))
                continue; // outside the set, or listed already
            // Before the insertion point, which stays on the note after it: the next neighbour
            // follows this one.
            inResult.emplace(neighbour, result.insert(insertionPoint, neighbour));
            if (standing->second == moveTo)
                ++moveTo;
            else
                working.splice(moveTo, working, standing->second);
        }
    }

    std::vector<qint64> ordered(result.begin(), result.end());
    if (m_dataSource) {
        std::vector<qint64> regrouped = m_dataSource->shouldUseTopToBottomNoteIndexOrder(asked(), ordered);
        if (!regrouped.empty())
            return regrouped;
    }
    return ordered;
}

} // namespace tdr
