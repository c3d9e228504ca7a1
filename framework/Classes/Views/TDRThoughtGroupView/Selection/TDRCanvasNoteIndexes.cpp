// The indexes' making, and the canvas's forms of them.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"

#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/SpatialRectIndex.h"

namespace tdr {

TDRCanvasNoteIndexes::TDRCanvasNoteIndexes(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasNoteIndexes::~TDRCanvasNoteIndexes() = default;

// The index must not be negative: the cast to size_t below would turn -1 into a huge position.
void TDRCanvasNoteIndexes::noteRectChanged(qint64 index, const QRectF& rect)
{
    // Only a live index is patched. Patching a stale one would correct this entry and leave the
    // others old, so a missing or stale index is just marked and waits for the next full filing.
    if (m_noteRectIndex && !m_noteRectIndexIsStale)
        m_noteRectIndex->update(size_t(index), rect);
    else
        m_noteRectIndexIsStale = true;
    // Told in both cases, because the shapes keep a filing of their own that does not depend on
    // whether this index is stale.
    m_view.backgroundShapes().noteRectChanged(index, rect);
}

void TDRCanvasNoteIndexes::fileNoNotes()
{
    // Made even for an empty board, so that liveNoteRectIndex() answers an empty index rather than
    // null and later changes can be filed into it.
    if (!m_noteRectIndex)
        m_noteRectIndex = std::make_shared<SpatialRectIndex>();
    m_noteRectIndex->clear();
    m_noteRectIndexIsStale = false;
}

void TDRCanvasNoteIndexes::dropConnectionIndex()
{
    // Leaves the spatial index and its stale mark as they are.
    m_connectionIndex.reset();
}

// ---- The canvas's forms -------------------------------------------------------------------------------

TDRCanvasNoteIndexes& TDRThoughtGroupView::noteIndexes() const
{
    // A const view still hands out a changeable object, since constness does not pass through the
    // pointer. There is no null check, so m_noteIndexes must be set before this or the forms below
    // are called.
    return *m_noteIndexes;
}

const SpatialRectIndex& TDRThoughtGroupView::noteRectIndex() const
{
    return m_noteIndexes->noteRectIndex();
}

QRectF TDRThoughtGroupView::textRect(const QRectF& noteRect) const
{
    return m_noteIndexes->textRect(noteRect);
}

QRectF TDRThoughtGroupView::trackingAreaForNote(qint64 index) const
{
    return m_noteIndexes->trackingAreaForNote(index);
}

IndexSet TDRThoughtGroupView::indexesOfItems(const QRectF& rect, NoteType itemTypes,
                                             bool excludeShapesRectIsInside) const
{
    return m_noteIndexes->indexesOfItems(rect, itemTypes, excludeShapesRectIsInside);
}

QRectF TDRThoughtGroupView::rectForNotes(const IndexSet& indexes) const
{
    return m_noteIndexes->rectForNotes(indexes);
}

IndexSet TDRThoughtGroupView::indexesOfNotes(const QRectF& intersecting) const
{
    return m_noteIndexes->indexesOfNotes(intersecting);
}

IndexSet TDRThoughtGroupView::indexesOfNotesInsideRect(const QRectF& rect) const
{
    return m_noteIndexes->indexesOfNotesInsideRect(rect);
}

} // namespace tdr
