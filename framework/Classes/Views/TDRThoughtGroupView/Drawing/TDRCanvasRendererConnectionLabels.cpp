// Where a connection's label lies along its line and how it is turned: the drawing and the hit
// test of labels share it, with the labels' measures kept between drawings, and the arrow heads'
// length.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/GeometryUtilities.h"
#include "Extensions/RectRelations.h"
#include "Extensions/TextEstimate.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/TextTruncation.h"
#include "Platform/AttributedString.h"

#include <QHash>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace tdr {

namespace {

constexpr double labelRoomMargin = 10.0;

} // namespace

// Labels as they were measured, by their text: the room a label takes unlimited, its height there,
// and the last cut of it to a narrower room with the cut's height. Measuring is a function of the
// text alone, so an answer kept is the one laying the text out again would give; a repaint then
// knows where a label lies without laying it out. Bounded: the memo starts afresh when full.
struct TDRCanvasRenderer::MeasuredLabels {
    struct Cut {
        double width = 0;
        AttributedString text;
        double height = 0;
    };
    struct Measured {
        AttributedString text;
        double naturalWidth = 0;
        double height = 0;
        std::optional<Cut> cut;
    };
    static constexpr size_t keptLabels = 1024;
    std::unordered_multimap<size_t, Measured> byText;

    Measured& measured(const AttributedString& label)
    {
        const size_t key = qHash(label.string());
        const auto [first, last] = byText.equal_range(key);
        for (auto found = first; found != last; ++found) {
            if (found->second.text == label)
                return found->second;
        }
        if (byText.size() >= keptLabels)
            byText.clear();
        const double naturalWidth = widthForDrawing(label, false, false);
        const double height = heightForDrawing(label, naturalWidth, false, false);
        return byText.emplace(key, Measured{label, naturalWidth, height, std::nullopt})->second;
    }
};

double TDRCanvasRenderer::connectionArrowLength(double distance)
{
    // std::round rounds halves away from zero.
    return std::round(std::clamp(distance / 2.0 - 6.0, 1.0, 8.0));
}

double TDRCanvasRenderer::connectionLabelAngle(QPointF p1, QPointF p2)
{
    double angle = std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) * 180.0 / std::numbers::pi;
    if (angle < 0.0)
        angle += 360.0;
    if (angle > 90.0 && angle < 270.0)
        angle -= 180.0;
    return angle;
}

TDRCanvasRenderer::ConnectionLabelGeometry TDRCanvasRenderer::connectionLabelGeometry(const QRectF& boundsA,
                                                                                      const QRectF& boundsB,
                                                                                      const AttributedString& label,
                                                                                      QPointF drawingOffset) const
{
    // The part of the line that shows between the two notes.
    const auto [start, end] = m_view.connectingPoints(boundsA, boundsB);
    ConnectionLabelGeometry geometry;
    geometry.start = intersectionPoint(boundsA, end, start);
    geometry.end = intersectionPoint(boundsB, geometry.start, end);
    geometry.start -= drawingOffset;
    geometry.end -= drawingOffset;

    geometry.middle = (geometry.start + geometry.end) / 2.0;
    const double room = distance(geometry.end, geometry.start) - labelRoomMargin;
    double width = 0;
    double height = 0;
    if (m_view.m_noteDrawing->showsAsTextBars(label, false)) {
        // Too small to be read: its one line estimated, shown as far as the line leaves room.
        width = std::min(estimatedTextWidth(label), room);
        height = estimatedLineHeight(largestFontSizeIn(label), LineHeightPolicy::exact);
        geometry.text = label;
    } else {
        if (!m_measuredLabels)
            m_measuredLabels = std::make_shared<MeasuredLabels>();
        MeasuredLabels::Measured& measured = m_measuredLabels->measured(label);
        width = std::min(measured.naturalWidth, room);
        if (width > 0.0 && width < measured.naturalWidth) {
            // A label longer than the line shows is cut with an ellipsis when its style says so
            // (the data source's labels do), so it stays one line.
            if (!measured.cut || measured.cut->width != width) {
                AttributedString cut = textTruncatedToWidth(label, width);
                const double cutHeight = heightForDrawing(cut, widthForDrawing(cut, false, false), false, false);
                measured.cut = MeasuredLabels::Cut{width, std::move(cut), cutHeight};
            }
            geometry.text = measured.cut->text;
            height = measured.cut->height;
        } else {
            geometry.text = label;
            height = measured.height;
        }
    }
    // Centred on the middle, standing on the line.
    geometry.box = QRectF(geometry.middle.x() - width / 2.0, geometry.middle.y() - height, width, height);
    geometry.angle = connectionLabelAngle(geometry.start, geometry.end);
    return geometry;
}

QTransform TDRCanvasRenderer::connectionLabelTransform(QPointF centre, double angle)
{
    return QTransform().translate(centre.x(), centre.y()).rotate(angle).translate(-centre.x(), -centre.y());
}

bool TDRCanvasRenderer::connectionLabelHolds(const QRectF& boundsA, const QRectF& boundsB,
                                             const AttributedString& label, QPointF point) const
{
    const ConnectionLabelGeometry geometry = connectionLabelGeometry(boundsA, boundsB, label);
    // The label is drawn turned by its angle about the middle; the point is turned back.
    const double back = 360.0 - geometry.angle;
    const QPointF turned = connectionLabelTransform(geometry.middle, back < 0.0 ? back + 360.0 : back).map(point);
    return rectContainsPoint(geometry.box, turned);
}

} // namespace tdr
