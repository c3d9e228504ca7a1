// The repair after loading: fit the recorded auto-fitted notes again where the canvas no longer
// finds them fitted, and lay the recorded stacks out again with 6-point gaps. Both read the notes
// as they are stored (the canvas's storedRectOfNoteAtIndex), not a layout that may be provisional.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/DataManager/DataStore/ShapeFitFinder.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Extensions/SimpleLogger.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tdr {

namespace {

// One member of a recorded stack with its stored frame.
struct StackMember {
    std::shared_ptr<TDRNote> note;
    QRectF frame;
};

// The members at the note indexes, topmost first, equal tops in ascending index order.
std::vector<StackMember> membersTopDown(const DataStore& store, const TDRThoughtGroupViewInterface& canvas,
                                        const IndexSet& noteIndexes)
{
    std::vector<StackMember> members;
    for (IndexSet::Index index : noteIndexes) {
        if (std::shared_ptr<TDRNote> note = store.noteAt(index))
            members.push_back({std::move(note), canvas.storedRectOfNoteAtIndex(index).normalized()});
    }
    // A frame without a usable top sorts last rather than breaking the order.
    const auto sortTop = [](const StackMember& member) {
        return std::isnan(member.frame.top()) ? std::numeric_limits<double>::infinity() : member.frame.top();
    };
    std::stable_sort(members.begin(), members.end(),
                     [&](const StackMember& a, const StackMember& b) { return sortTop(a) < sortTop(b); });
    return members;
}

// How far a member may lie from the top of the member above plus its height and the gap, and
// still be where a stack puts it. The layout shows a note at its position rounded to a whole
// point, and a note placed under another as shown (a new note, a stack laid out in a session) is
// placed from that: up to half a point from the exact sum. The file keeps each of the two
// positions to a tenth. A stack laid out by any of those is left as it stands, so a board saved
// again after it is opened keeps its bytes; one farther off (heights from another font or size)
// is laid out again.
constexpr double placementSlack = 0.5 + 2 * 0.05 + 1e-9;

// Lays the members out under the top one, gap by gap; true when a note moved.
bool layOutStack(const std::vector<StackMember>& members)
{
    bool moved = false;
    double nextTop = members.front().frame.bottom() + StackFinder::stackLayoutGap;
    // Where a member in place lies, by the stored top of the member above.
    double placeBelow = members.front().note->position().y() + members.front().frame.height()
        + StackFinder::stackLayoutGap;
    for (auto member = members.begin() + 1; member != members.end(); ++member) {
        QRectF frame = member->frame;
        double top = member->note->position().y();
        if (!(std::abs(top - placeBelow) <= placementSlack)) {
            frame.moveTop(nextTop);
            top = nextTop;
            member->note->setPosition(QPointF(frame.left(), nextTop)); // vertical moves only, either direction
            moved = true;
        }
        nextTop = frame.bottom() + StackFinder::stackLayoutGap;
        placeBelow = top + frame.height() + StackFinder::stackLayoutGap;
    }
    return moved;
}

} // namespace

std::optional<IndexSet> DataStore::notesMeasuredByStackRepair() const
{
    const NoteFittingAdjustments& record = m_noteFittingAdjustments;
    std::vector<IndexSet::Range> notes;
    for (IndexSet::Index index : indexesOfNotes(record.autoFittedIDs())) {
        const std::shared_ptr<TDRNote> note = noteAt(index);
        if (note && note->itemType() == TDRNote::NoteType::shape)
            return std::nullopt;
        notes.push_back({index, index});
    }
    for (const IndexSet& stack : record.stacks()) {
        if (stack.count() >= 2)
            forEachIndexedID(stack, [&notes](qint64, qint64 index) { notes.push_back({index, index}); });
    }
    return IndexSet::fromRanges(std::move(notes));
}

void DataStore::fixUpStackedAndSingleLineNotes()
{
    TDRThoughtGroupViewInterface* canvas = thoughtGroupView();
    if (!canvas) {
        logger.error(QStringLiteral("The data store has no canvas to lay out stacks on"));
        return;
    }
    // A copy: fitting goes through the canvas's data source, which may write to this store.
    const NoteFittingAdjustments record = m_noteFittingAdjustments;

    std::vector<IndexSet::Range> notesToFit;
    std::vector<IndexSet::Range> recordedShapes;
    for (IndexSet::Index index : indexesOfNotes(record.autoFittedIDs())) {
        const std::shared_ptr<TDRNote> note = noteAt(index);
        if (note && note->itemType() == TDRNote::NoteType::shape)
            recordedShapes.push_back({index, index});
        else if (!canvas->isAutoFittedItemAtIndex(index))
            notesToFit.push_back({index, index});
    }
    // The shapes all at once, over one reading of the stored frames and the stacks among them:
    // when the canvas answers for shapes by the stored frames alone, found here as a save finds
    // them (copies of a shape standing at one point cost what they cost spread out), else asked.
    IndexSet shapesToFit = IndexSet::fromRanges(std::move(recordedShapes));
    if (!shapesToFit.isEmpty()) {
        std::vector<QRectF> frames;
        std::vector<bool> canBeMember;
        std::vector<std::uint8_t> kinds;
        std::vector<IndexSet::Range> allShapes;
        frames.reserve(m_notes.size());
        canBeMember.reserve(m_notes.size());
        kinds.reserve(m_notes.size());
        for (size_t index = 0; index < m_notes.size(); ++index) {
            const TDRNote* note = m_notes[index].get();
            const bool isShape = note && note->itemType() == TDRNote::NoteType::shape;
            frames.push_back(canvas->storedRectOfNoteAtIndex(qint64(index)));
            canBeMember.push_back(note && !isShape);
            kinds.push_back(note ? ShapeFitFinder::note | (isShape ? ShapeFitFinder::shape : 0) : 0);
            if (isShape)
                allShapes.push_back({qint64(index), qint64(index)});
        }
        auto stackFinder = std::make_shared<StackFinder>(frames, canBeMember, rightToLeft());
        if (const std::optional<std::vector<qint64>> drawingOrder =
                canvas->storedShapeDrawingOrder(IndexSet::fromRanges(std::move(allShapes)))) {
            shapesToFit.remove(ShapeFitFinder(frames, kinds, *drawingOrder, *stackFinder).fitted(shapesToFit));
        } else {
            const StackFinderScope stacks(*this, std::move(stackFinder));
            shapesToFit.remove(canvas->autoFittedShapes(shapesToFit, frames));
        }
    }
    if (!notesToFit.empty())
        canvas->autoFitNotesAtIndexes(IndexSet::fromRanges(std::move(notesToFit)), 0.0);

    bool aNoteHasMoved = false;
    for (const IndexSet& stack : record.stacks()) {
        if (stack.count() < 2)
            continue;
        // The record holds unique ids, as the document does; ids of notes that are gone drop out.
        std::vector<IndexSet::Range> noteIndexes;
        qint64 idsOfNotes = 0;
        forEachIndexedID(stack, [&](qint64, qint64 index) {
            noteIndexes.push_back({index, index});
            ++idsOfNotes;
        });
        if (idsOfNotes < stack.count()) // one line for the stack, however many ids are gone
            logger.error(QStringLiteral("Could not find stacked note in index"));
        const std::vector<StackMember> members = membersTopDown(*this, *canvas, IndexSet::fromRanges(std::move(noteIndexes)));
        if (members.size() >= 2 && layOutStack(members))
            aNoteHasMoved = true;
    }
    if (aNoteHasMoved)
        canvas->reloadData();

    // Shapes last, around the notes where they now lie.
    if (!shapesToFit.isEmpty())
        canvas->autoFitNotesAtIndexes(shapesToFit, 0.0);
}

} // namespace tdr
