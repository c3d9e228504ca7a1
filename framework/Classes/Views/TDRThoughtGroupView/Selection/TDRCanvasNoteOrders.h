#pragma once
// Orders of notes read from their laid-out frames: along a direction (and the furthest note, its
// last), by distance from one note, and cluster by cluster along the connections
// (TDRThoughtGroupViewNoteOrders.cpp). Frames are read from rectOfNoteAtIndex: a note not laid out
// yet counts as the zero rectangle at the origin, and members that name neither a note nor a
// laid-out rectangle take no part. Keys compare exactly. The published forms of these members take
// and answer the same values, so they are these members; the direction order's text-movement form
// is indexArrayFromIndexes (bridged face). No state of its own.
#include "Platform/IndexSet.h"
#include "Protocols/TDRTGVConstants.h"

#include <optional>
#include <vector>

namespace tdr {

class TDRThoughtGroupView;

class TDRCanvasNoteOrders {
public:
    using TextDirection = TDRThoughtGroupViewConstants::TextDirection;

    explicit TDRCanvasNoteOrders(TDRThoughtGroupView& view);
    TDRCanvasNoteOrders(const TDRCanvasNoteOrders&) = delete;
    TDRCanvasNoteOrders& operator=(const TDRCanvasNoteOrders&) = delete;

    // The notes ordered for a direction, the furthest in that direction last. X is the left edge,
    // the right edge on a right-to-left board. left: X descending, then bottom ascending; right:
    // X ascending, then top descending; top: top descending, then right descending (right to
    // left: left ascending); bottom (reading order): top ascending, then left ascending (right
    // to left: right descending); none keeps index order. Ties keep index order.
    std::vector<qint64> indexArray(const IndexSet& indexes, TextDirection direction) const;
    // The last note of that order, NSNotFound for none; and its four named forms.
    qint64 furthestNoteIndex(TextDirection direction, const IndexSet& within) const;
    qint64 leftMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 rightMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 topMostNoteIndex(const IndexSet& fromNotesAt) const;
    qint64 bottomMostNoteIndex(const IndexSet& fromNotesAt) const;
    // The notes other than `orderedByProximityToNoteAt`, nearest first by the distance between
    // top-left corners; equal distances keep index order.
    std::vector<qint64> noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const;
    // The data source's connections of the note; none without a data source or an answer.
    std::optional<IndexSet> indexesOfNotesConnectedToNote(qint64 index) const;
    // The notes in reading order, each followed by its connected notes among them, nearest
    // first, and theirs in turn; then as the data source regroups them (its stacks), when it
    // answers any.
    std::vector<qint64> indexArrayOfNotesOrdered(const IndexSet& byClusters) const;

private:
    TDRThoughtGroupView& m_view;
};

} // namespace tdr
