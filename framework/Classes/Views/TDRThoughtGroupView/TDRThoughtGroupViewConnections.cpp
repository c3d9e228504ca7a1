// Connection lines between notes, their arrow heads and their labels.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ArrowHeads.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/BezierPathShapes.h"
#include "Extensions/GeometryUtilities.h"
#include "Extensions/PathUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/BezierPath.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPainter>
#include <QSet>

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
    const auto fadedByDelegate = [this](qint64 index) {
        return m_delegate && m_delegate->fadeNoteAtIndex(*this, index);
    };
    const bool aByDelegate = fadedByDelegate(a);
    const bool bByDelegate = fadedByDelegate(b);
    if (aByDelegate && bByDelegate)
        return true;
    // A note meeting a faded shape counts as faded too; the shapes are asked only when needed.
    const std::vector<BackgroundShapeInfo> info = backgroundShapeInfo({a, b});
    return (aByDelegate || info[0].isFaded) && (bByDelegate || info[1].isFaded);
}

void TDRThoughtGroupView::drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect,
                                                      QPointF drawingOffset,
                                                      NoteConnectionDrawingMethod drawingConnectionType,
                                                      bool maskShapes)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || !m_dataSource)
        return;
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(m_allNoteRects.size()));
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
            const QRectF rectA = boundsForNote(a, m_allNoteRects[size_t(a)]);
            const bool shapeA = noteType(a) == NoteType::backgroundShape;

            for (const auto& [connectedFirst, connectedLast] : connections->ranges()) {
                for (qint64 b = std::max<qint64>(connectedFirst, 0); b <= connectedLast && b < count; ++b) {
                    if (!indexes.contains(b))
                        continue;
                    if (b > a)
                        metFromLower.insert({a, b});
                    else if (metFromLower.contains({b, a}))
                        continue;
                    const QRectF rectB = boundsForNote(b, m_allNoteRects[size_t(b)]);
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
    const qint64 count = qint64(m_allNoteRects.size());
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    const std::optional<AttributedString> label = m_dataSource->attributedLabelForConnectionFromNoteIndex(*this, a, b);
    if (!label || label->length() == 0)
        return;
    AttributedString text = *label;
    setForegroundColor(text, preferredDefaultTextColor().value_or(adjustedForegroundColorForLabel()).withAlpha(labelAlpha));

    // The part of the line that shows between the two notes.
    const QRectF rectA = boundsForNote(a, m_allNoteRects[size_t(a)]);
    const QRectF rectB = boundsForNote(b, m_allNoteRects[size_t(b)]);
    const auto [start, end] = connectingPoints(rectA, rectB);
    QPointF p1 = intersectionPoint(rectA, end, start);
    QPointF p2 = intersectionPoint(rectB, p1, end);
    p1 -= drawingOffset;
    p2 -= drawingOffset;

    const QPointF middle = (p1 + p2) / 2.0;
    const double room = distance(p2, p1) - labelRoomMargin;
    const double width = std::min(widthForDrawing(text, false, false), room);
    if (!(width > 0.0))
        return;
    const double height = heightForDrawing(text, widthForDrawing(text, false, false), false, false);
    // Centred on the middle, standing on the line.
    const QRectF box(middle.x() - width / 2.0, middle.y() - height, width, height);

    painter->save();
    painter->translate(middle);
    painter->rotate(connectionLabelAngle(p1, p2));
    painter->translate(-middle);
    // The text is drawn by the same rules it was measured by, and kept within its box.
    painter->setClipRect(box, Qt::IntersectClip);
    drawNoteUsingCustomLayoutManager(text, box);
    painter->restore();
}

} // namespace tdr
