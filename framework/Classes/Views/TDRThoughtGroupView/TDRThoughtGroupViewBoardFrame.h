#pragma once
// How far the board frame reaches past its notes, shared by the canvas's layout passes. Private to
// the canvas's files.
#include <QRectF>

#include <cmath>
#include <vector>

namespace tdr::canvasframe {

// Beyond the right-most and the bottom-most note, on screen: 30 points and a default note.
inline double frameMargin(double defaultNoteWidth)
{
    return 30.0 + defaultNoteWidth;
}

// The larger of the two, rounded to a whole point (halves away from zero); a length that is not
// a number leaves the other.
inline double grownLength(double length, double edge)
{
    return std::round(edge > length ? edge : length);
}

// Whether a note's rectangle counts in the frame's size: moved or taken away, it may leave the
// frame larger than a fit over every note makes it.
inline bool reachesFarEdge(const QRectF& frame, const QRectF& rect, double margin)
{
    return !(std::round(rect.right() + margin) < frame.width()) || !(std::round(rect.bottom() + margin) < frame.height());
}

// The frame's size grown to hold the rectangles, as a fit over every note grows it.
inline QSizeF grownAround(QSizeF size, const std::vector<QRectF>& rects, double margin)
{
    for (const QRectF& rect : rects) {
        size.setWidth(grownLength(size.width(), rect.right() + margin));
        size.setHeight(grownLength(size.height(), rect.bottom() + margin));
    }
    return size;
}

} // namespace tdr::canvasframe
