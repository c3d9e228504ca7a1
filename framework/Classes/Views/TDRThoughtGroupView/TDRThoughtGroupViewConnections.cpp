// Connection lines between notes, their arrow heads and their labels.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ArrowHeads.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/BezierPathShapes.h"
#include "Extensions/GeometryUtilities.h"
#include "Extensions/PathUtilities.h"
#include "Extensions/TextEstimate.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/TextTruncation.h"
#include "Platform/AttributedString.h"
#include "Platform/BezierPath.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPainter>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tdr {

namespace {

constexpr double arrowTipOutset = 2.0;  // a head's tip lies this far outside the note's bounds
constexpr double lineEndOutset = 3.0;   // a line ending in a head stops this far outside
constexpr double arrowLineWidth = 4.0;  // sizes the heads
constexpr double maskCornerRadius = 11.0;
constexpr double labelAlpha = 0.5;
constexpr double labelRoomMargin = 10.0;

QRectF grown(const QRectF& rect, double by) { return rect.adjusted(-by, -by, by, by); }

} // namespace

double TDRThoughtGroupView::connectionArrowLength(double distance)
{
    // std::round rounds halves away from zero.
    return std::round(std::clamp(distance / 2.0 - 6.0, 1.0, 8.0));
}

double TDRThoughtGroupView::connectionLabelAngle(QPointF p1, QPointF p2)
{
    double angle = std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) * 180.0 / std::numbers::pi;
    if (angle < 0.0)
        angle += 360.0;
    if (angle > 90.0 && angle < 270.0)
        angle -= 180.0;
    return angle;
}

bool TDRThoughtGroupView::isConnectionFaded(qint64 a, qint64 b)
{
    // A note meeting a faded shape counts as faded too; the shapes are asked only when needed,
    // and not at all on a board none of whose shapes is faded.
    const auto faded = [this](qint64 index) {
        if (m_delegate && m_delegate->fadeNoteAtIndex(*this, index))
            return true;
        return mayAnyBackgroundShapeBeFaded() && backgroundShapeInfoForNote(index).isFaded;
    };
    return faded(a) && faded(b);
}

void TDRThoughtGroupView::drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect,
                                                      QPointF drawingOffset,
                                                      NoteConnectionDrawingMethod drawingConnectionType,
                                                      bool maskShapes)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || !m_dataSource)
        return;
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(laidOutRects().size()));
    // Shapes behind notes are found once for all the lines (a drag image draws without a pass).
    DrawingPassScope pass(*this);
    // Each pair once, from the note met first; every test below gives the same answer from either
    // end, so a pair is settled at its first meeting, drawn or not. Notes are walked in ascending
    // order: a pair can come up again only from its higher note, so only pairs met from the lower
    // one are kept, as (lower, higher).
    QSet<std::pair<qint64, qint64>> metFromLower;

    for (const auto& [first, last] : indexes.ranges()) {
        for (qint64 a = std::max<qint64>(first, 0); a <= last && a < count; ++a) {
            const std::optional<IndexSet> connections = m_dataSource->connectionsForNoteAtIndex(*this, a);
            if (!connections || connections->isEmpty())
                continue;
            const QRectF rectA = boundsForNote(a, laidOutRects()[size_t(a)]);
            const bool shapeA = noteType(a) == NoteType::backgroundShape;

            for (const auto& [connectedFirst, connectedLast] : connections->ranges()) {
                for (qint64 b = std::max<qint64>(connectedFirst, 0); b <= connectedLast && b < count; ++b) {
                    if (!indexes.contains(b))
                        continue;
                    if (b > a)
                        metFromLower.insert({a, b});
                    else if (metFromLower.contains({b, a}))
                        continue;
                    const QRectF rectB = boundsForNote(b, laidOutRects()[size_t(b)]);
                    const bool shapeB = noteType(b) == NoteType::backgroundShape;
                    switch (drawingConnectionType) {
                    case NoteConnectionDrawingMethod::betweenAll:
                        break;
                    case NoteConnectionDrawingMethod::betweenShapesOnly:
                        if (!(shapeA && shapeB))
                            continue;
                        break;
                    case NoteConnectionDrawingMethod::betweenNotesAndNotesAndShapes:
                        if (shapeA && shapeB)
                            continue;
                        break;
                    }
                    if (!rectA.united(rectB).intersects(clipRect))
                        continue;
                    if ((shapeA && rectA.contains(rectB)) || (shapeB && rectB.contains(rectA)))
                        continue;

                    // End points, then the heads' tips and the line's ends moved out of the notes.
                    auto [start, end] = connectingPoints(rectA, rectB);
                    QPointF headA = start;
                    QPointF headB = end;
                    const ArrowStyle styleA =
                        m_delegate ? m_delegate->arrowStyleForLineFromNoteAtIndex(*this, b, a) : ArrowStyle::none;
                    const ArrowStyle styleB =
                        m_delegate ? m_delegate->arrowStyleForLineFromNoteAtIndex(*this, a, b) : ArrowStyle::none;
                    if (styleA != ArrowStyle::none)
                        headA = intersectionPoint(grown(rectA, arrowTipOutset), end, start);
                    if (styleB != ArrowStyle::none)
                        headB = intersectionPoint(grown(rectB, arrowTipOutset), start, end);
                    if (styleA != ArrowStyle::none)
                        start = intersectionPoint(grown(rectA, lineEndOutset), end, start);
                    if (styleB != ArrowStyle::none)
                        end = intersectionPoint(grown(rectB, lineEndOutset), start, end);
                    start -= drawingOffset;
                    end -= drawingOffset;
                    headA -= drawingOffset;
                    headB -= drawingOffset;

                    BezierPath line;
                    if (styleA == ArrowStyle::none && styleB == ArrowStyle::none && m_usesDashesForLinesWithoutArrows)
                        standardLineDash(line);
                    const bool faded = isConnectionFaded(a, b);
                    Color color = adjustedForegroundColorForLine(a, b);
                    if (faded)
                        color = color.withAlpha(1.0 - m_fadeFactor);
                    line.moveTo(start);
                    line.lineTo(end);

                    const bool masking = maskShapes && (shapeA || shapeB);
                    if (masking) {
                        painter->save();
                        for (const auto& [shapeIndex, isShape, bounds] :
                             {std::tuple{a, shapeA, rectA}, std::tuple{b, shapeB, rectB}}) {
                            if (!isShape)
                                continue;
                            const QRectF maskRect = bounds.translated(-drawingOffset);
                            const NoteBorderStyle border = m_delegate
                                ? m_delegate->borderTypeForNoteAtIndex(*this, shapeIndex)
                                : NoteBorderStyle::rounded;
                            const bool rounded = border == NoteBorderStyle::rounded || border == NoteBorderStyle::cloud;
                            addInverseClip(rounded ? pathWithRoundedRect(maskRect, maskCornerRadius)
                                                   : BezierPath::withRect(maskRect));
                        }
                    }
                    line.stroke(*painter, GraphicsContext::brush(color));
                    drawLabelBetweenNotes(a, b, drawingOffset);
                    if (masking)
                        painter->restore();
                    // Heads are never masked.
                    drawArrowsIfNeeded(*painter, headA, headB, styleA, styleB, faded, color);
                }
            }
        }
    }
}

void TDRThoughtGroupView::drawArrowsIfNeeded(QPainter& painter, QPointF headA, QPointF headB, ArrowStyle startStyle,
                                             ArrowStyle endStyle, bool faded, const Color& color)
{
    if (startStyle == ArrowStyle::none && endStyle == ArrowStyle::none)
        return;
    // A faded connection never has filled heads.
    if (faded) {
        if (startStyle != ArrowStyle::none)
            startStyle = ArrowStyle::open;
        if (endStyle != ArrowStyle::none)
            endStyle = ArrowStyle::open;
    }
    const double length = connectionArrowLength(distance(headA, headB));
    const auto rounded = [](QPointF point) { return QPointF(std::round(point.x()), std::round(point.y())); };
    const ArrowHeads heads =
        arrowHeadsForLine(rounded(headA), rounded(headB), startStyle, endStyle, arrowLineWidth, length);
    const QBrush brush = GraphicsContext::brush(color);
    for (const auto& [style, head] : {std::pair{startStyle, &heads.head}, std::pair{endStyle, &heads.tail}}) {
        if (style == ArrowStyle::none || !*head)
            continue;
        if (style == ArrowStyle::open)
            (*head)->stroke(painter, brush);
        else
            (*head)->fill(painter, brush);
    }
}

void TDRThoughtGroupView::drawLabelBetweenNotes(qint64 a, qint64 b, QPointF drawingOffset)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || !m_dataSource)
        return;
    const qint64 count = qint64(laidOutRects().size());
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    const std::optional<AttributedString> label = m_dataSource->attributedLabelForConnectionFromNoteIndex(*this, a, b);
    if (!label || label->length() == 0)
        return;
    AttributedString text = *label;
    setForegroundColor(text, preferredDefaultTextColor().value_or(adjustedForegroundColorForLabel()).withAlpha(labelAlpha));

    const QRectF rectA = boundsForNote(a, laidOutRects()[size_t(a)]);
    const QRectF rectB = boundsForNote(b, laidOutRects()[size_t(b)]);
    const ConnectionLabelGeometry geometry = connectionLabelGeometry(rectA, rectB, text, drawingOffset);
    if (!(geometry.box.width() > 0.0))
        return;

    painter->save();
    painter->setTransform(connectionLabelTransform(geometry.middle, geometry.angle), true);
    // The text is drawn by the same rules it was measured by, and kept within its box.
    painter->setClipRect(geometry.box, Qt::IntersectClip);
    drawNoteUsingCustomLayoutManager(geometry.text, geometry.box);
    painter->restore();
}

TDRThoughtGroupView::ConnectionLabelGeometry TDRThoughtGroupView::connectionLabelGeometry(const QRectF& boundsA,
                                                                                          const QRectF& boundsB,
                                                                                          const AttributedString& label,
                                                                                          QPointF drawingOffset) const
{
    // The part of the line that shows between the two notes.
    const auto [start, end] = connectingPoints(boundsA, boundsB);
    ConnectionLabelGeometry geometry;
    geometry.start = intersectionPoint(boundsA, end, start);
    geometry.end = intersectionPoint(boundsB, geometry.start, end);
    geometry.start -= drawingOffset;
    geometry.end -= drawingOffset;

    geometry.middle = (geometry.start + geometry.end) / 2.0;
    const double room = distance(geometry.end, geometry.start) - labelRoomMargin;
    double width = 0;
    double height = 0;
    if (showsAsTextBars(label, false)) {
        // Too small to be read: its one line estimated, shown as far as the line leaves room.
        width = std::min(estimatedTextWidth(label), room);
        height = estimatedLineHeight(largestFontSizeIn(label), LineHeightPolicy::exact);
        geometry.text = label;
    } else {
        const double naturalWidth = widthForDrawing(label, false, false);
        width = std::min(naturalWidth, room);
        // A label longer than the line shows is cut with an ellipsis when its style says so (the
        // data source's labels do), so it stays one line.
        geometry.text = width > 0.0 && width < naturalWidth ? textTruncatedToWidth(label, width) : label;
        height = heightForDrawing(geometry.text, widthForDrawing(geometry.text, false, false), false, false);
    }
    // Centred on the middle, standing on the line.
    geometry.box = QRectF(geometry.middle.x() - width / 2.0, geometry.middle.y() - height, width, height);
    geometry.angle = connectionLabelAngle(geometry.start, geometry.end);
    return geometry;
}

QTransform TDRThoughtGroupView::connectionLabelTransform(QPointF centre, double angle)
{
    return QTransform().translate(centre.x(), centre.y()).rotate(angle).translate(-centre.x(), -centre.y());
}

} // namespace tdr
