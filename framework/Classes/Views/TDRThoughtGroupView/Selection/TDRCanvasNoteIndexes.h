#pragma once
// Where the laid-out notes lie, filed so a question costs what lies near the area asked about:
// the notes' spatial index over the layout's rectangles, the connections filed by the union of
// their notes' rectangles, and the rectangle questions answered through them (items meeting or
// inside a rectangle, the frame around notes, text and hover areas). Both indexes
// are filed with every layout of the whole board and kept up to date by the layouts of a few
// notes; the rectangles themselves are the layout's (TDRCanvasBoardLayout.h).
#include "Platform/IndexSet.h"
#include "Protocols/TDRTGVConstants.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace tdr {

class SpatialRectIndex;
class TDRThoughtGroupView;

class TDRCanvasNoteIndexes {
public:
    using NoteType = TDRThoughtGroupViewConstants::NoteType;

    explicit TDRCanvasNoteIndexes(TDRThoughtGroupView& view);
    ~TDRCanvasNoteIndexes();
    TDRCanvasNoteIndexes(const TDRCanvasNoteIndexes&) = delete;
    TDRCanvasNoteIndexes& operator=(const TDRCanvasNoteIndexes&) = delete;

    // ---- The notes' spatial index (TDRThoughtGroupViewTiling.cpp) --------------------------------

    // The spatial index over the laid-out rectangles, after any layout still waiting; filed again
    // when the rectangles were replaced.
    const SpatialRectIndex& noteRectIndex() const;
    // The index when it matches the rectangles, else null (it is filed again when next asked).
    SpatialRectIndex* liveNoteRectIndex() const { return m_noteRectIndexIsStale ? nullptr : m_noteRectIndex.get(); }
    // One note's rectangle changed: filed at once into a live index, else left for the next filing;
    // the shapes' own filing (TDRCanvasBackgroundShapes) follows a shape's.
    void noteRectChanged(qint64 index, const QRectF& rect);
    // The rectangles changed in a way the index did not follow: filed again when next asked.
    void markNoteRectIndexStale() { m_noteRectIndexIsStale = true; }
    // A board without notes to file: the index empty and up to date.
    void fileNoNotes();

    // ---- The connection index (TDRCanvasNoteIndexesConnections.cpp) -----------------------------
    // The connections filed by the union of their notes' rectangles: filed with every layout of the
    // whole board, kept up to date by the layouts of a few notes, and built when a paint asks after
    // rectangles were given rather than laid out.

    // After a layout of the whole board: its rectangles into the spatial index and its connections
    // into the connection index, the two filed at once.
    void fileLaidOutNotes();
    // The same after a layout that moved notes and nothing else (a provisional board made exact):
    // the connections are filed anew from the pairs the index holds, the data source not asked.
    // Without a connection index, fileLaidOutNotes().
    void fileMovedNotes();
    // Both ends of every connection whose notes' rectangles, grown by `allowance`, meet the area;
    // none when the board cannot be filed.
    std::optional<IndexSet> notesOfConnectionsNear(const QRectF& area, double allowance);
    // The connections of the notes filed again at their notes' present rectangles.
    void updateConnectionIndex(const IndexSet& notes);
    // The connection index without the notes at `removed` (indexes before), or with places opened
    // at `inserted`; the pairs of `connections` filed anew from the data source.
    void eraseFromConnectionIndex(const IndexSet& removed);
    void openInConnectionIndex(const IndexSet& inserted);
    void fileConnectionsAnew(const IndexSet& notes);
    // Dropped; built again when a paint asks.
    void dropConnectionIndex();

    // ---- Geometry queries (TDRThoughtGroupViewGeometryQueries.cpp) -------------------------------
    // All read the laid-out rectangles through the spatial index; an index without a laid-out
    // rectangle takes no part.

    // The note rectangle less the text padding, its width rounded up to a whole point.
    QRectF textRect(const QRectF& noteRect) const;
    // The laid-out rectangle grown by the text padding, and 10 more at each side for jagged and
    // cloud borders; the zero rectangle without one.
    QRectF trackingAreaForNote(qint64 index) const;
    // Items of the kinds whose rectangle meets `rect` (edges count; a zero-sized rectangle is a
    // point); with the flag, background shapes holding all of `rect` are left out.
    IndexSet indexesOfItems(const QRectF& rect, NoteType itemTypes, bool excludeShapesRectIsInside = false) const;
    // (rect(forNotesAt:), named like its published form, since QWidget has a rect().) The
    // rectangle around the notes' drawn bounds, 5 points above and 7 below, its top clamped at 0,
    // then 1 point larger on every side when scaled; the zero rectangle for no laid-out note.
    QRectF rectForNotes(const IndexSet& indexes) const;
    // The text notes whose rectangle meets `intersecting` (indexesOfItems for text alone); pictures
    // and background shapes never count.
    IndexSet indexesOfNotes(const QRectF& intersecting) const;
    // Items of any kind lying wholly inside `rect`; touching its edges, or equal to it, counts.
    IndexSet indexesOfNotesInsideRect(const QRectF& rect) const;

private:
    struct ConnectionIndex;
    std::shared_ptr<ConnectionIndex> buildConnectionIndex() const;

    TDRThoughtGroupView& m_view;
    // Filed again on the first question after the rectangles changed.
    mutable std::shared_ptr<SpatialRectIndex> m_noteRectIndex;
    mutable bool m_noteRectIndexIsStale = true;
    std::shared_ptr<ConnectionIndex> m_connectionIndex;
};

} // namespace tdr
