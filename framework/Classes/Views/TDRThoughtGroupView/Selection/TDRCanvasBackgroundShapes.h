#pragma once
// Background shapes and what lies on them: the board's shapes (found once and kept until the
// layout changes, filed by their rectangles and patched as the notes are), their drawing order
// (kept beside them for drawing), the items a shape carries, the shapes behind a note and the
// frame a new shape needs around notes (TDRCanvasBackgroundShapes.cpp).
// All of it reads the last layout: an index allNoteRects does not hold answers none, -1 or the
// empty set. A frame overlaps another when they share positive area (touching is not enough), and
// contains another that lies on or inside its edges.
// The view's header is needed for BackgroundShapeInfo, which the view's own queries return too.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/IndexSet.h"

#include <QHash>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class TDRCanvasShapeDrawingOrder;
template <typename T>
class NoteIndexedMemo;

class TDRCanvasBackgroundShapes {
public:
    using BackgroundShapeInfo = TDRThoughtGroupView::BackgroundShapeInfo;

    explicit TDRCanvasBackgroundShapes(TDRThoughtGroupView& view);
    ~TDRCanvasBackgroundShapes();
    TDRCanvasBackgroundShapes(const TDRCanvasBackgroundShapes&) = delete;
    TDRCanvasBackgroundShapes& operator=(const TDRCanvasBackgroundShapes&) = delete;

    // ---- Items stuck to a shape -------------------------------------------------------------------

    // The notes overlapping the shape and the shapes it contains that are drawn after it, as the
    // data source widens them (whole stacks); the empty set for a shape with nothing on it. None
    // for an index that is not a shape, a shape that is not sticky (unless the flag treats every
    // shape as sticky), a board without shapes, or a shape without a laid-out frame. With the flag
    // left out this is also the application's form (none standing for nil).
    std::optional<IndexSet> indexesOfItemsStuckToBackgroundShape(qint64 index, bool treatAllShapesAsSticky = false) const;
    // The set with the items stuck to each of its shapes added, one level deep.
    IndexSet indexesIncludingItemsStuckToShapes(const IndexSet& from, bool treatAllShapesAsSticky = false) const;
    // indexesOfItemsStuckToBackgroundShape with the drawing positions found once for many shapes.
    std::optional<IndexSet> itemsStuckToBackgroundShape(qint64 index, bool treatAllShapesAsSticky,
                                                        std::optional<QHash<qint64, qint64>>& drawingPositions) const;

    // ---- The shapes a note lies on ----------------------------------------------------------------

    // The front-most shape (drawing order) that contains the note when the note is a shape, or
    // overlaps it otherwise; -1 for none.
    qint64 indexOfBackgroundShapeEnclosingNote(qint64 index) const;
    // The shapes behind a text or picture note: those containing or overlapping it, up to the
    // first faded one (backgroundShapeInfo); empty for a shape.
    IndexSet indexesOfBackgroundShapesBehindNote(qint64 index) const;
    // The shapes behind one note, through the pass's memo when a pass is open.
    BackgroundShapeInfo backgroundShapeInfoForNote(qint64 index) const;
    // The renderer opens the memo with its outermost drawing pass and drops it with that pass
    // (TDRCanvasRenderer::PassScope): inside, each note's shapes are found once.
    void openPassMemo();
    void closePassMemo();

    // ---- The board's shapes -----------------------------------------------------------------------

    // The cached shape indexes, found when the cache is empty.
    const IndexSet& backgroundShapeIndexes() const;
    // Every reload and new layout drop the cache, or give the shapes a layout found on its way; the
    // shapes' filing goes with the cache and is made again at the first question after.
    void dropShapeCache();
    void setShapeCache(IndexSet shapes);
    // The note list changed (indexes before the removal, after the insertion): the cache and the
    // filing follow the indexes, a shape put in filed once it is laid out.
    void notesWereRemoved(const IndexSet& removed);
    void notesWereInserted(const IndexSet& inserted);
    // One note's laid-out rectangle changed: a shape's is filed again at once. A note's kind changes
    // only with a layout of the whole board.
    void noteRectChanged(qint64 index, const QRectF& rect);
    // The shapes of the shape cache whose laid-out rectangles meet `rect` (rectsIntersect),
    // ascending: found through the shapes' own filing, at the cost of the shapes near it.
    std::vector<qint64> backgroundShapesMeeting(const QRectF& rect) const;
    // The cached shapes in drawing order (indexesInDrawingOrder for them).
    std::vector<qint64> backgroundShapesInDrawingOrder() const;
    // The same order kept with the cache for drawing passes, with each shape's place in it and
    // whether it names cached shapes only: made at the first pass after the cache is made, dropped
    // with the cache and when notes enter or leave the list (the data source orders the new list),
    // kept through the layouts of a few notes. A pass reads the shapes near its area from it.
    const std::shared_ptr<const TDRCanvasShapeDrawingOrder>& keptDrawingOrder() const;
    // Each shape's place in the shapes' drawing order.
    QHash<qint64, qint64> backgroundShapeDrawingPositions() const;

    // ---- Shapes by rectangle and by position ------------------------------------------------------

    // The shapes whose frame meets the rectangle (edges count).
    IndexSet indexesOfBackgroundShapes(const QRectF& intersecting) const;
    // The laid-out shapes whose position, as the data source reports it, equals the point exactly;
    // none without a data source.
    IndexSet indexesOfBackgroundShapes(QPointF position) const;

    // ---- A new shape around notes -----------------------------------------------------------------

    // The union of the notes' laid-out frames, grown by up to 10 points on each side, never past
    // the board's left or top edge; the zero rectangle for no laid-out note.
    QRectF backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const;
    // The same around a union of frames already made.
    static QRectF backgroundShapeRectAround(const QRectF& enclosing);

private:
    struct ShapeFiling;
    // The filing of the cached shapes, made when there is none.
    const ShapeFiling& shapeFiling() const;

    TDRThoughtGroupView& m_view;
    // The background shapes' indexes, found on first use.
    mutable std::optional<IndexSet> m_backgroundShapeIndicesCache;
    // The cached shapes filed by their laid-out rectangles, kept up to date by the layouts of a few
    // notes and by changes of the note list; none while the cache is none.
    mutable std::unique_ptr<ShapeFiling> m_shapeFiling;
    // The cached shapes' drawing order; none until a pass asks for it after the cache is made.
    mutable std::shared_ptr<const TDRCanvasShapeDrawingOrder> m_keptDrawingOrder;
    // The shapes behind each note asked about in the drawing pass under way; none outside a pass.
    std::unique_ptr<NoteIndexedMemo<BackgroundShapeInfo>> m_passShapeInfo;
};

} // namespace tdr
