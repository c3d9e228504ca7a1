// The selection questions whose answer depends on the board's stacks and connected rows: which
// notes a Shift-click inside a stack selects, and which note an arrow key goes to. Anything else
// is answered "no preference" (none or -1), and the canvas applies its own geometric rule.
//
// Stacks are the store's (found from the coordinator's canvas frames); orders, extreme notes and
// frames are the asking canvas's. Nothing changes, nothing is undone.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/NSRange.h"

#include <algorithm>

namespace tdr {

namespace {

using TextDirection = TDRThoughtGroupViewConstants::TextDirection;

// The gap at which a connected note is placed beside another.
constexpr double connectedNoteGap = 35.0;

bool isNoteIndex(qint64 index) { return index >= 0 && index != qint64(NSNotFound); }

// One side of the clicked note: the selection run from the nearest selected note of that side
// to the clicked note. `part` is the selection on that side, `side` every note stacked there.
IndexSet indexesToSelect(const TDRThoughtGroupView& view, qint64 clicked, const IndexSet& selection,
                         const IndexSet& part, const IndexSet& side, bool above)
{
    const qint64 anchor = above ? view.bottomMostNoteIndex(part) : view.topMostNoteIndex(part);
    // Both orders run from the far end of the stack towards the clicked note.
    const std::vector<qint64> ordered = view.indexArray(side, above ? TextDirection::bottom : TextDirection::top);
    IndexSet result = selection;
    const auto from = std::find(ordered.begin(), ordered.end(), anchor);
    for (auto it = from == ordered.end() ? ordered.begin() : from; it != ordered.end(); ++it)
        result.insert(*it);
    result.insert(clicked);

    // A Shift-click on a note already selected drops the selected run at the top of that side.
    if (!part.isEmpty() && selection.contains(clicked)) {
        for (qint64 index : view.indexArray(side, TextDirection::bottom)) {
            if (!part.contains(index))
                break;
            result.remove(index);
        }
    }
    return result;
}

} // namespace

std::optional<IndexSet> TDRCoordinator::shiftClickSelectionForClickOnNoteAtIndex(TDRThoughtGroupView& view,
                                                                                 qint64 index)
{
    const IndexSet selection = view.selectedNoteIndexes();
    const std::shared_ptr<DataStore> store = dataStore();
    if (selection.isEmpty() || !store)
        return std::nullopt;
    const IndexSet above = store->indexesOfNotesStackedAboveNote(index, IndexSet());
    const IndexSet below = store->indexesOfNotesStackedBelowNote(index);
    if (above.isEmpty() && below.isEmpty())
        return std::nullopt;
    const IndexSet selectedAbove = selection.intersected(above);
    const IndexSet selectedBelow = selection.intersected(below);
    if (selectedAbove.isEmpty() && selectedBelow.isEmpty())
        return std::nullopt;
    // A selection on both sides extends upwards.
    if (!selectedAbove.isEmpty())
        return indexesToSelect(view, index, selection, selectedAbove, above, true);
    return indexesToSelect(view, index, selection, selectedBelow, below, false);
}

qint64 TDRCoordinator::nextNoteToSelectInDirection(TDRThoughtGroupView& view, TextDirection direction)
{
    const IndexSet selection = view.selectedNoteIndexes();
    const std::shared_ptr<DataStore> store = dataStore();
    if (selection.isEmpty() || !store)
        return -1;

    switch (direction) {
    case TextDirection::bottom: {
        const qint64 bottom = view.bottomMostNoteIndex(selection);
        if (!isNoteIndex(bottom))
            return -1;
        const IndexSet below = store->indexesOfNotesStackedBelowNote(bottom);
        return below.isEmpty() ? -1 : view.topMostNoteIndex(below);
    }
    case TextDirection::top: {
        const qint64 top = view.topMostNoteIndex(selection);
        if (!isNoteIndex(top))
            return -1;
        const IndexSet above = store->indexesOfNotesStackedAboveNote(top, IndexSet());
        return above.isEmpty() ? -1 : view.bottomMostNoteIndex(above);
    }
    case TextDirection::left:
    case TextDirection::right: {
        const bool left = direction == TextDirection::left;
        const qint64 extreme = left ? view.leftMostNoteIndex(selection) : view.rightMostNoteIndex(selection);
        if (!isNoteIndex(extreme))
            return -1;
        const QRectF frame = view.rectOfNote(extreme);
        // Sides only, which a note still being measured already has where they stay: the rectangles are read as they
        // stand, and nothing waits for the rest of the board. Only notes with a laid-out frame: an index past the
        // layout has no edge to compare.
        view.layoutIfNeeded();
        const BlockList<QRectF>& rects = view.layout().rects();
        const qint64 count = std::min(qint64(store->notes().size()), qint64(rects.size()));
        for (qint64 index = 0; index < count; ++index) {
            if (index == extreme)
                continue;
            const QRectF& other = rects[size_t(index)];
            // Exact: a note moved by hand by any amount is no longer in the row.
            if (left ? other.right() + connectedNoteGap == frame.left()
                     : other.left() - connectedNoteGap == frame.right())
                return index;
        }
        return -1;
    }
    default:
        return -1;
    }
}

} // namespace tdr
