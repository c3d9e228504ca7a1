// The sizes of the preview and the thumbnail, and the scale a picture is drawn at within a bound.
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <algorithm>
#include <cmath>

namespace tdr {

// Sizes grow outward from the notes' rectangle: the preview adds a margin, the thumbnail builds on
// the preview's size, and a scale shrinks a picture into a bound. The final sizes come from the
// canvas's laid-out rectangles, so they need a prepared canvas; the extent before layout uses only
// the positions, widths and shape heights this controller answers with.
double QLThoughtGroupViewController::scaleToFit(QSizeF size, QSizeF bound)
{
    // Starting at 1 means a picture is never enlarged; a zero side sets no limit. 400 by 300
    // within 200 by 200 gives 0.5.
    double scale = 1.0;
    if (bound.width() > 0 && size.width() > 0)
        scale = std::min(scale, bound.width() / size.width());
    if (bound.height() > 0 && size.height() > 0)
        scale = std::min(scale, bound.height() / size.height());
    return scale;
}

QSizeF QLThoughtGroupViewController::previewSizeFor(const QRectF& notes)
{
    // Ten points on each side, matching the (10, 10) origin the preview is drawn at.
    return QSizeF(notes.width() + 20, notes.height() + 20);
}

QSizeF QLThoughtGroupViewController::thumbnailSizeFor(const QRectF& notes)
{
    const QSizeF preview = previewSizeFor(notes);
    const double width = preview.width();
    const double height = preview.height();
    // Either way the result is 4:3 with room to spare: a 200 by 100 preview gives 250 by 187.5.
    return height / width <= 0.75 ? QSizeF(width + 50, (width + 50) * 0.75) : QSizeF((height + 50) / 0.75, height + 50);
}

void QLThoughtGroupViewController::computeSizes()
{
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    m_notesRect = notesCount() == 0 ? QRectF() : canvas.rectForNotes(canvas.allNoteIndexes());
    m_previewSize = previewSizeFor(m_notesRect);
    m_thumbnailSize = thumbnailSizeFor(m_notesRect);
}

QRectF QLThoughtGroupViewController::extentBeforeLayout()
{
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    // As the canvas places them: origins at whole points, none left of or above the board's edge.
    const auto placed = [](double origin) { return std::max(std::round(origin), 0.0); };
    double left = 0, top = 0, right = 0, bottom = 0;
    for (qint64 index = 0; index < notesCount(); ++index) {
        const QPointF position = positionOfNoteAtIndex(canvas, index);
        const double x = placed(position.x());
        const double y = placed(position.y());
        // A note's text height is unknown until layout, so it counts as zero.
        const double height = isBackgroundShapeAtIndex(canvas, index) ? heightOfBackgroundShapeAtIndex(canvas, index) : 0.0;
        left = index == 0 ? x : std::min(left, x);
        top = index == 0 ? y : std::min(top, y);
        right = std::max(right, x + widthOfNoteAtIndex(canvas, index));
        bottom = std::max(bottom, y + std::max(height, 0.0));
    }
    return QRectF(left, top, right - left, bottom - top);
}

} // namespace tdr
