// Distributing the selection along one axis with equal gaps between the notes.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Agnostic.h"
#include "Platform/Responder.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tdr {

namespace {

// A position of which one coordinate may not be known yet; as a point, (0, 0) unless both are.
struct PartialPosition {
    std::optional<double> x;
    std::optional<double> y;

    QPointF point() const { return x && y ? QPointF(*x, *y) : QPointF(0, 0); }
};

struct NoteForDistribution {
    qint64 index = 0;
    PartialPosition position;
};

// Marks the pending coordinate as not set yet: any value below 0 keeps a note's own coordinate.
constexpr double pendingNotSet = -100.0;

struct DistributedPositions {
    std::vector<QPointF> positions; // ascending index order
    IndexSet indexes;               // the notes that received one
};

// The new position of each selected note, in ascending index order: sorted by the near edge, the
// first stays, each next one starts the gap after the far edge of the one before.
DistributedPositions newPositionsOfOrderedNotes(TDRCoordinator::Orientation distributed, const IndexSet& selection,
                                                const TDRThoughtGroupViewCoordinatorInterface& canvas,
                                                const DataStore& store)
{
    const bool horizontally = distributed == TDRCoordinator::Orientation::horizontally;
    std::vector<NoteForDistribution> records;
    std::optional<QRectF> unionRect;
    double total = 0.0;
    for (qint64 index : selection) {
        const QRectF f = canvas.rectOfNoteAtIndex(index);
        unionRect = unionRect ? unionRect->united(f) : f;
        total += horizontally ? f.width() : f.height();
        NoteForDistribution record{.index = index, .position = {}};
        if (horizontally)
            record.position.x = f.left();
        else
            record.position.y = f.top();
        records.push_back(record);
    }
    const auto key = [horizontally](const NoteForDistribution& record) {
        return horizontally ? *record.position.x : *record.position.y;
    };
    std::stable_sort(records.begin(), records.end(),
                     [&key](const NoteForDistribution& a, const NoteForDistribution& b) { return key(a) < key(b); });

    // One note has no gap to share (0 / 0).
    const qint64 n = qint64(records.size());
    const double extent = unionRect ? (horizontally ? unionRect->width() : unionRect->height()) : 0.0;
    const double gap = n >= 2 ? (extent - total) / double(n - 1) : 0.0;

    std::vector<NoteForDistribution> placed;
    double pending = pendingNotSet;
    for (const NoteForDistribution& record : records) {
        const QRectF f = canvas.rectOfNoteAtIndex(record.index);
        const std::shared_ptr<TDRNote> note = store.noteAt(record.index);
        if (!note)
            continue;
        QPointF p = note->position();
        if (pending >= 0) {
            if (horizontally)
                p.setX(pending);
            else
                p.setY(pending);
        }
        const double along = horizontally ? p.x() : p.y();
        // std::round takes halves away from zero.
        placed.push_back(NoteForDistribution{
            .index = record.index,
            .position = horizontally ? PartialPosition{std::round(along), p.y()}
                                     : PartialPosition{p.x(), std::round(along)}});
        pending = along + (horizontally ? f.width() : f.height()) + gap;
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const NoteForDistribution& a, const NoteForDistribution& b) { return a.index < b.index; });
    DistributedPositions result;
    result.positions.reserve(placed.size());
    for (const NoteForDistribution& record : placed) {
        result.positions.push_back(record.position.point());
        result.indexes.insert(record.index);
    }
    return result;
}

} // namespace

void TDRCoordinator::distributeSelectedNotes(const CommandSender* sender)
{
    const std::optional<qint64> tag = sender ? sender->itemTag() : std::nullopt;
    if (tag == 0)
        distributeSelectedNotes(false);
    else if (tag == 1)
        distributeSelectedNotes(true);
}

void TDRCoordinator::distributeSelectedNotes(bool vertically)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const DistributedPositions distributed = newPositionsOfOrderedNotes(
        vertically ? Orientation::vertically : Orientation::horizontally, selection, *canvas, *store);
    // Paired with the notes that got a position, so a selected index without a note cannot make
    // the counts disagree (which would empty the undo stack).
    moveNotesIncludingEnclosedItems(distributed.positions, distributed.indexes);
}

} // namespace tdr
