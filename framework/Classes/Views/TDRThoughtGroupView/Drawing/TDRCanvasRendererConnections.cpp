// Connection lines between notes, their arrow heads and their labels.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Extensions/ArrowHeads.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/BezierPathShapes.h"
#include "Extensions/GeometryUtilities.h"
#include "Extensions/PathUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/BezierPath.h"
#include "Platform/GraphicsContext.h"
#include "Platform/ReadingStop.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tdr {

using NoteType = TDRThoughtGroupViewConstants::NoteType;

namespace {

constexpr double arrowTipOutset = 2.0;  // a head's tip lies this far outside the note's bounds
constexpr double lineEndOutset = 3.0;   // a line ending in a head stops this far outside
constexpr double arrowLineWidth = 4.0;  // sizes the heads
constexpr double maskCornerRadius = 11.0;
constexpr double labelAlpha = 0.5;
// Pairs looked at between two questions whether the program is ending: a few milliseconds of the
// longest lines.
constexpr int linesBetweenEndingQuestions = 256;

// How far a line's ink may reach from the segment between its heads' tips (or between its own
// ends): half its width, and heads drawn at tips rounded to whole points, at most 12 long and 4
// to each side, with the miters of their joins.
constexpr double lineInkReach = 24.0;

QRectF grown(const QRectF& rect, double by) { return rect.adjusted(-by, -by, by, by); }

// Board points per device pixel of the painter; none when its transform is not a plain scale
// of a positive size (nothing is then left out for lying outside the area).
std::optional<double> devicePixel(const QPainter& painter)
{
    const QTransform transform = painter.combinedTransform();
    const double scale = std::min(std::hypot(transform.m11(), transform.m12()),
                                  std::hypot(transform.m21(), transform.m22()));
    if (!(scale > 0.0) || !std::isfinite(scale))
        return std::nullopt;
    return 1.0 / scale;
}

// Whether the segment from p to q meets the rectangle (edges count); true for points that are not
// finite, which are left to the painter.
bool segmentMeets(QPointF p, QPointF q, const QRectF& rect)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(q.x()) || !std::isfinite(q.y()))
        return true;
    // Clipped as a parameter range 0 ... 1 against each side in turn.
    double from = 0.0;
    double to = 1.0;
    const double dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    const auto keep = [&](double direction, double room) {
        if (direction == 0.0)
            return room >= 0.0;
        const double t = room / direction;
        if (direction < 0.0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        return from <= to;
    };
    return keep(-dx, p.x() - rect.left()) && keep(dx, rect.right() - p.x()) && keep(-dy, p.y() - rect.top())
        && keep(dy, rect.bottom() - p.y());
}

// Qt's raster engine draws a thin line straight into the pixels only under a clip rectangle of
// the painter's own; with none it hands every step of an antialiased line to its span blender,
// three to four times slower. The two agree pixel for pixel only where a line is one device
// pixel wide (thinner, the direct way scales the colour, the blender the coverage, and they round
// apart): a painter without a clip or opacity that draws a point as one device pixel is given a
// clip that holds its whole device while the lines are drawn, which leaves out nothing it could
// draw. Lines masked by shapes draw under clips of their own, as before.
class LineClip {
public:
    LineClip(QPainter& painter, bool masked) : m_painter(painter)
    {
        QPaintDevice* device = painter.device();
        m_clips = !masked && device && !painter.hasClipping() && painter.paintEngine()
            && painter.paintEngine()->type() == QPaintEngine::Raster
            && painter.deviceTransform().type() <= QTransform::TxTranslate && painter.opacity() == 1.0;
        if (!m_clips)
            return;
        painter.save();
        // A point more on every side: the engine keeps the clip within the device.
        const QRectF whole = painter.deviceTransform().inverted().mapRect(
            QRectF(0, 0, device->width(), device->height()));
        painter.setClipRect(whole.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
    ~LineClip()
    {
        if (m_clips)
            m_painter.restore();
    }
    LineClip(const LineClip&) = delete;
    LineClip& operator=(const LineClip&) = delete;

private:
    QPainter& m_painter;
    bool m_clips = false;
};

} // namespace

void TDRThoughtGroupView::drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect,
                                                      QPointF drawingOffset,
                                                      NoteConnectionDrawingMethod drawingConnectionType,
                                                      bool maskShapes)
{
    m_renderer->drawConnectionsBetweenNotes(indexes, clipRect, drawingOffset, drawingConnectionType, maskShapes);
}

bool TDRCanvasRenderer::isConnectionFaded(qint64 a, qint64 b)
{
    // A note meeting a faded shape counts as faded too. The shapes are asked only when the note
    // itself is not faded, and only those near it (the pass keeps each note's answer, which the
    // line's colour reads too).
    const TDRCanvasBackgroundShapes& shapes = *m_view.m_backgroundShapes;
    const auto faded = [this, &shapes](qint64 index) {
        if (m_view.m_delegate && m_view.m_delegate->fadeNoteAtIndex(m_view, index))
            return true;
        return shapes.backgroundShapeInfoForNote(index).isFaded;
    };
    return faded(a) && faded(b);
}

void TDRCanvasRenderer::drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect,
                                                    QPointF drawingOffset,
                                                    NoteConnectionDrawingMethod drawingConnectionType,
                                                    bool maskShapes)
{
    // The per-note loop below reaches the canvas through one local reference.
    TDRThoughtGroupView& view = m_view;
    QPainter* painter = GraphicsContext::current();
    if (!painter || !view.m_dataSource)
        return;
    const qint64 count = std::min<qint64>(view.numberOfNotes(), qint64(view.laidOutRects().size()));
    // Shapes behind notes are found once for all the lines (a drag image draws without a pass).
    PassScope pass(*this);
    const std::optional<double> pixel = devicePixel(*painter);
    // Where a line's ink can reach into the area, edges' smoothing allowed for.
    const QRectF inkArea = pixel ? grown(clipRect, lineInkReach + 2.0 * *pixel) : QRectF();
    // Each pair once, from the note met first; every test below gives the same answer from either
    // end, so a pair is settled at its first meeting, drawn or not. Notes are walked in ascending
    // order: a pair can come up again only from its higher note, so only pairs met from the lower
    // one are kept, as (lower, higher).
    QSet<std::pair<qint64, qint64>> metFromLower;
    const LineClip lineClip(*painter, maskShapes);
    // A window's paint ends once the program is ending (ReadingStop.h): nobody will see it, and
    // the lines of a dense board would hold the ending for as long as they take. Every other
    // drawing (print, export, thumbnail, drag image) is drawn whole.
    const bool endsWithTheProgram = GraphicsContext::isDrawingToScreen() && !m_isDrawingToImage && !m_isDrawingDragImage
        && !m_isDrawingThumbnailImage;
    int linesSinceAsked = 0;
    // Lines of one colour and dash share one pen: the painter takes up a new pen only when the
    // pen it is given is another one, not an equal copy.
    struct LinePen {
        Color color;
        bool dashed = false;
        QPen pen;
    };
    std::optional<LinePen> lastPen;
    const auto penFor = [&lastPen](const Color& color, bool dashed) -> const QPen& {
        if (!lastPen || lastPen->dashed != dashed || !(lastPen->color == color)) {
            BezierPath style;
            if (dashed)
                standardLineDash(style);
            lastPen = LinePen{color, dashed, style.pen(GraphicsContext::brush(color))};
        }
        return lastPen->pen;
    };

    for (const auto& [first, last] : indexes.ranges()) {
        for (qint64 a = std::max<qint64>(first, 0); a <= last && a < count; ++a) {
            const std::optional<IndexSet> connections = view.m_dataSource->connectionsForNoteAtIndex(view, a);
            if (!connections || connections->isEmpty())
                continue;
            const QRectF rectA = view.boundsForNote(a, view.laidOutRects()[size_t(a)]);
            const bool shapeA = view.noteType(a) == NoteType::backgroundShape;

            for (const auto& [connectedFirst, connectedLast] : connections->ranges()) {
                for (qint64 b = std::max<qint64>(connectedFirst, 0); b <= connectedLast && b < count; ++b) {
                    if (!indexes.contains(b))
                        continue;
                    if (endsWithTheProgram && ++linesSinceAsked == linesBetweenEndingQuestions) {
                        linesSinceAsked = 0;
                        if (readingStopRequested())
                            return;
                    }
                    if (b > a)
                        metFromLower.insert({a, b});
                    else if (metFromLower.contains({b, a}))
                        continue;
                    const QRectF rectB = view.boundsForNote(b, view.laidOutRects()[size_t(b)]);
                    const bool shapeB = view.noteType(b) == NoteType::backgroundShape;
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
                    auto [start, end] = view.connectingPoints(rectA, rectB);
                    QPointF headA = start;
                    QPointF headB = end;
                    const ArrowStyle styleA = view.m_delegate
                        ? view.m_delegate->arrowStyleForLineFromNoteAtIndex(view, b, a)
                        : ArrowStyle::none;
                    const ArrowStyle styleB = view.m_delegate
                        ? view.m_delegate->arrowStyleForLineFromNoteAtIndex(view, a, b)
                        : ArrowStyle::none;
                    if (styleA != ArrowStyle::none)
                        headA = intersectionPoint(grown(rectA, arrowTipOutset), end, start);
                    if (styleB != ArrowStyle::none)
                        headB = intersectionPoint(grown(rectB, arrowTipOutset), start, end);
                    if (styleA != ArrowStyle::none)
                        start = intersectionPoint(grown(rectA, lineEndOutset), end, start);
                    if (styleB != ArrowStyle::none)
                        end = intersectionPoint(grown(rectB, lineEndOutset), start, end);
                    // A line whose notes' bounds meet the area may still pass it by: it, its
                    // colour and its heads only where its ink can reach into the area, its label
                    // only where the label's box can.
                    const bool lineShows =
                        !pixel || segmentMeets(headA, headB, inkArea) || segmentMeets(start, end, inkArea);
                    const std::optional<ConnectionLabelGeometry> label =
                        labelShowingIn(a, b, rectA, rectB, drawingOffset, clipRect, pixel);
                    if (!lineShows && !label)
                        continue;
                    start -= drawingOffset;
                    end -= drawingOffset;
                    headA -= drawingOffset;
                    headB -= drawingOffset;

                    BezierPath line;
                    bool faded = false;
                    bool dashed = false;
                    Color color;
                    if (lineShows) {
                        dashed = styleA == ArrowStyle::none && styleB == ArrowStyle::none
                            && view.m_usesDashesForLinesWithoutArrows;
                        faded = isConnectionFaded(a, b);
                        color = view.m_noteDrawing->adjustedForegroundColorForLine(a, b);
                        if (faded)
                            color = color.withAlpha(1.0 - view.m_fadeFactor);
                        line.moveTo(start);
                        line.lineTo(end);
                    }

                    const bool masking = maskShapes && (shapeA || shapeB);
                    if (masking) {
                        painter->save();
                        for (const auto& [shapeIndex, isShape, bounds] :
                             {std::tuple{a, shapeA, rectA}, std::tuple{b, shapeB, rectB}}) {
                            if (!isShape)
                                continue;
                            const QRectF maskRect = bounds.translated(-drawingOffset);
                            const NoteBorderStyle border = view.m_delegate
                                ? view.m_delegate->borderTypeForNoteAtIndex(view, shapeIndex)
                                : NoteBorderStyle::rounded;
                            const bool rounded = border == NoteBorderStyle::rounded || border == NoteBorderStyle::cloud;
                            addInverseClip(rounded ? pathWithRoundedRect(maskRect, maskCornerRadius)
                                                   : BezierPath::withRect(maskRect));
                        }
                    }
                    if (lineShows)
                        painter->strokePath(line.toQPainterPath(), penFor(color, dashed));
                    if (label)
                        drawLabel(*label);
                    if (masking)
                        painter->restore();
                    // Heads are never masked.
                    if (lineShows)
                        drawArrowsIfNeeded(*painter, headA, headB, styleA, styleB, faded, color);
                }
            }
        }
    }
}

void TDRCanvasRenderer::drawArrowsIfNeeded(QPainter& painter, QPointF headA, QPointF headB, ArrowStyle startStyle,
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

std::optional<TDRCanvasRenderer::ConnectionLabelGeometry>
TDRCanvasRenderer::labelShowingIn(qint64 a, qint64 b, const QRectF& rectA, const QRectF& rectB, QPointF drawingOffset,
                                  const QRectF& clipRect, std::optional<double> pixel)
{
    const std::optional<AttributedString> label
        = m_view.m_dataSource->attributedLabelForConnectionFromNoteIndex(m_view, a, b);
    if (!label || label->length() == 0)
        return std::nullopt;
    AttributedString text = *label;
    TDRCanvasNoteDrawing& noteDrawing = *m_view.m_noteDrawing;
    setForegroundColor(text, noteDrawing.preferredDefaultTextColor()
                                 .value_or(noteDrawing.adjustedForegroundColorForLabel())
                                 .withAlpha(labelAlpha));

    ConnectionLabelGeometry geometry = connectionLabelGeometry(rectA, rectB, text, drawingOffset);
    if (!(geometry.box.width() > 0.0))
        return std::nullopt;
    // The text is kept within its box, turned about the middle: what lies wholly outside the area,
    // edges' smoothing allowed for, shows nothing there.
    if (pixel) {
        const QRectF shown = connectionLabelTransform(geometry.middle, geometry.angle).mapRect(geometry.box);
        if (!grown(shown.translated(drawingOffset), 2.0 * *pixel).intersects(clipRect))
            return std::nullopt;
    }
    return geometry;
}

void TDRCanvasRenderer::drawLabel(const ConnectionLabelGeometry& geometry)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    painter->save();
    painter->setTransform(connectionLabelTransform(geometry.middle, geometry.angle), true);
    // The text is drawn by the same rules it was measured by, and kept within its box.
    painter->setClipRect(geometry.box, Qt::IntersectClip);
    m_view.m_noteDrawing->drawNoteUsingCustomLayoutManager(geometry.text, geometry.box);
    painter->restore();
}

} // namespace tdr
