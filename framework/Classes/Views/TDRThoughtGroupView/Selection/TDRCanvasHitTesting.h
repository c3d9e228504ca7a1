#pragma once
// What lies under a point: the front-most note, a note's resize handle and the connection whose
// line or label is hit (TDRThoughtGroupViewHitTesting.cpp, ...ConnectionHitTesting.cpp). Points are
// board points. A point lies in a rectangle as rectContainsPoint (RectRelations.h) says: the left
// and top edges belong to it, the right and bottom edges do not, and an empty rectangle holds
// none. Indexes without a laid-out rectangle are never found or read. No state of its own.
// The view's header is needed for ConnectionHit, which the view's own forms return too.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QPointF>
#include <QRectF>

namespace tdr {

class TDRCanvasHitTesting {
public:
    using ConnectionElement = TDRThoughtGroupView::ConnectionElement;
    using ConnectionHit = TDRThoughtGroupView::ConnectionHit;
    using ResizeType = TDRThoughtGroupView::ResizeType;

    explicit TDRCanvasHitTesting(TDRThoughtGroupView& view);
    TDRCanvasHitTesting(const TDRCanvasHitTesting&) = delete;
    TDRCanvasHitTesting& operator=(const TDRCanvasHitTesting&) = delete;

    // ---- Notes and handles (TDRThoughtGroupViewHitTesting.cpp) ------------------------------------

    // The front-most item holding the point in its mouse area (trackingAreaForNote) or, without
    // the flag, its laid-out rectangle: every text or image note before every background shape,
    // and within each the later-drawn first. -1 for none. Only the items the spatial index finds
    // near the point are looked at.
    qint64 indexOfNote(QPointF point, bool checkMouseTrackingArea = false) const;
    // The handle of the note under the point, tried as left, right, then (image notes and
    // shapes) top, bottom, then (shapes) topLeft, topRight, bottomLeft, bottomRight; none
    // otherwise.
    ResizeType resizingTypeForNote(qint64 index, QPointF point) const;
    // One handle of a note, laid in its mouse area: side strips twice the horizontal padding wide
    // and as tall as the area, top and bottom strips twice the vertical padding tall and as wide;
    // corners min(W / 2, 16) by min(H / 2, 16) of the laid-out size W × H. A shape's strips stop
    // where its corners begin. The zero rectangle for none and for a handle the kind of note
    // lacks (text notes have the sides, image notes the sides, top and bottom).
    QRectF resizingHandleRectForNote(ResizeType type, qint64 index) const;

    // ---- Connections (TDRCanvasHitTestingConnections.cpp) ---------------------------------

    // The first connection, walking the notes and then their connections in ascending order (each
    // pair once), whose line or label holds the point; only pairs whose laid-out rectangles'
    // union holds it are tested. A line is hit within 2 points of its drawn segment, or within 5
    // points across (sideways for a vertical line, vertically otherwise) of the whole straight
    // line; a label where it is drawn. Nothing without a data source.
    ConnectionHit indexesOfNotes(QPointF point, ConnectionElement element) const;

private:
    TDRThoughtGroupView& m_view;
};

} // namespace tdr
