// Which connection a point hits, on its line or on its label. The end points and the visible ends
// are the drawing's own (connectingPoints), and the drawing answers whether its label holds the
// point (connectionLabelHolds), so what answers a click is what is drawn.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasHitTesting.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/GeometryUtilities.h"
#include "Extensions/RectRelations.h"
#include "Platform/AttributedString.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QLineF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tdr {

using ConnectionElement = TDRThoughtGroupView::ConnectionElement;

namespace {

// The segment test's thickness: isHitting allows half of it, cut to a whole number (2 points).
constexpr double lineHitThickness = 5.0;
// How far across the whole straight line a click may land.
constexpr double lineTolerance = 5.0;

// Within reach of the segment from `start` to `end`, or across the whole line through them.
bool isOnLine(QPointF point, QPointF start, QPointF end)
{
    if (isHitting(point, QLineF(start, end), lineHitThickness))
        return true;
    const double run = end.x() - start.x();
    if (run == 0.0)
        return std::abs(point.x() - start.x()) <= lineTolerance;
    const double slope = (end.y() - start.y()) / run;
    return std::abs((point.y() - start.y()) - slope * (point.x() - start.x())) <= lineTolerance;
}

} // namespace

TDRCanvasHitTesting::ConnectionHit TDRCanvasHitTesting::indexesOfNotes(QPointF point, ConnectionElement element) const
{
    ConnectionHit hit;
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    if (!source)
        return hit;
    // Connections naming an index without a laid-out rectangle are passed over.
    const BlockList<QRectF>& rects = m_view.laidOutRects();
    const qint64 laidOut = std::min(m_view.numberOfNotes(), qint64(rects.size()));
    // Each pair is tested once, from the note met first. Notes are walked in ascending order, so a
    // pair comes up again only from its higher note: the pairs tested from the lower one are kept.
    QSet<std::pair<qint64, qint64>> testedFromLower;

    for (qint64 a = 0; a < laidOut; ++a) {
        const std::optional<IndexSet> connections = source->connectionsForNoteAtIndex(m_view, a);
        if (!connections)
            continue;
        const QRectF rectA = rects[size_t(a)];
        std::optional<QRectF> boundsA; // worked out at the first pair that needs it

        for (const IndexSet::Range& range : connections->ranges()) {
            for (qint64 b = std::max<qint64>(range.first, 0); b <= range.last && b < laidOut; ++b) {
                if (b > a)
                    testedFromLower.insert({a, b});
                else if (testedFromLower.contains({b, a}))
                    continue;
                const QRectF rectB = rects[size_t(b)];
                if (!rectContainsPoint(unitedRect(rectA, rectB), point))
                    continue;
                if (!boundsA)
                    boundsA = m_view.boundsForNote(a, rectA);
                const QRectF boundsB = m_view.boundsForNote(b, rectB);

                if (element == ConnectionElement::line) {
                    const auto [start, end] = m_view.connectingPoints(*boundsA, boundsB);
                    if (!isOnLine(point, start, end))
                        continue;
                    // The note whose border crossing lies nearer; a tie goes to b.
                    const double toA = distance(point, intersectionPoint(*boundsA, end, start));
                    const double toB = distance(point, intersectionPoint(boundsB, start, end));
                    hit.connectedNoteIndexes = IndexSet{a, b};
                    hit.nearestNoteIndex = toB > toA ? a : b;
                    return hit;
                }

                const std::optional<AttributedString> label =
                    source->attributedLabelForConnectionFromNoteIndex(m_view, a, b);
                if (!label || label->length() == 0)
                    continue;
                if (connectionLabelHolds(m_view, *boundsA, boundsB, *label, point)) {
                    hit.connectedNoteIndexes = IndexSet{a, b};
                    return hit;
                }
            }
        }
    }
    return hit;
}

} // namespace tdr
