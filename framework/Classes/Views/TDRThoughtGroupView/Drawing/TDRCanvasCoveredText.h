#pragma once
// The text a notes pass need not draw: where a note drawn later in the same pass fills every pixel
// with one opaque colour, nothing drawn there before it shows, so the lines of text wholly inside
// such a fill are left out (a note pasted again over its copy, a stack). The picture is the same
// to the pixel: only what is painted over before anyone sees it is skipped.
//
// Kept in device pixels, and only for raster painting (a print, a PDF or a picture recording keeps
// everything drawn). A line counts as inside a fill when its ink, grown by two pixels for smoothed
// edges, lies within the fill less its smoothed edge.
#include "Extensions/SpatialRectIndex.h"

#include <QRectF>
#include <QtGlobal>

#include <vector>

class QPainter;

namespace tdr {

class TDRCanvasCoveredText {
public:
    // Fills for a pass over `painter`; none is kept unless it paints pixels of a raster device
    // through a transform that only moves and scales.
    explicit TDRCanvasCoveredText(const QPainter& painter);
    TDRCanvasCoveredText(const TDRCanvasCoveredText&) = delete;
    TDRCanvasCoveredText& operator=(const TDRCanvasCoveredText&) = delete;

    bool isUsable() const { return m_usable; }

    // A fill the note drawn at `place` in the pass makes, in the painter's current coordinates.
    void addFill(int place, const QRectF& area);
    // After the last fill: files them.
    void fileFills();

    // The note at `place` is drawn next, within `bounds` (current coordinates): the fills of later
    // notes that meet it are those its text is tested against.
    void startNote(int place, const QRectF& bounds);
    void endNote() { m_later.clear(); }

    // Whether everything drawn inside `area`, in the painter's current coordinates, is painted
    // over by a later note's fill.
    bool covers(const QPainter& painter, const QRectF& area) const;

    // Counts a line the text drawing left out, and answers how many this thread left out so far.
    static void countLineLeftOut();
    static quint64 linesLeftOut();
    // While one lives, passes on this thread keep every line (to compare their pictures with).
    class KeepingEveryLine {
    public:
        KeepingEveryLine();
        ~KeepingEveryLine();
        KeepingEveryLine(const KeepingEveryLine&) = delete;
        KeepingEveryLine& operator=(const KeepingEveryLine&) = delete;

    private:
        bool m_previous;
    };

    // The fills the text drawing on this thread consults, if any.
    static const TDRCanvasCoveredText* current();
    class CurrentScope {
    public:
        explicit CurrentScope(const TDRCanvasCoveredText* fills);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        const TDRCanvasCoveredText* m_previous;
    };

private:
    const QPainter* m_painter = nullptr;
    bool m_usable = false;
    std::vector<QRectF> m_fills; // in device pixels, less their smoothed edge
    std::vector<int> m_places;   // of the note that makes each
    SpatialRectIndex m_index;
    std::vector<size_t> m_later; // the fills the note being drawn is tested against
};

} // namespace tdr
