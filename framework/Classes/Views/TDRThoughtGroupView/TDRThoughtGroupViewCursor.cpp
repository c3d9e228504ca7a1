// The cursor over the canvas: Qt's side resize cursors, two diagonal ones drawn from the
// framework's pictures, and the arrow. A cursor set on a widget stays until it is set again, so
// where nothing may be chosen the cursor is left as it is.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/SpatialRectIndex.h"

#include <QPixmap>

#include <algorithm>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// Where the framework's cursor pictures live in its resources.
QString cursorImagePath(const QString& imageName)
{
    return QStringLiteral(":/tandkit/cursors/") + imageName + QStringLiteral(".png");
}

} // namespace

std::optional<QCursor> TDRThoughtGroupView::resizeCursorFromImage(const QString& imageName)
{
    const QPixmap picture(cursorImagePath(imageName));
    if (picture.isNull()) {
        logger.error(QStringLiteral("Could not initialise cursor image"));
        return std::nullopt;
    }
    // The hot spot at the middle of the arrow, where the picture's two heads meet.
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

std::optional<QCursor> TDRThoughtGroupView::resizeTopLeftBottomRightCursor() const
{
    if (!m_resizeTopLeftBottomRightCursor)
        m_resizeTopLeftBottomRightCursor.emplace(resizeCursorFromImage(QStringLiteral("tl_brResizeCursor")));
    return *m_resizeTopLeftBottomRightCursor;
}

std::optional<QCursor> TDRThoughtGroupView::resizeTopRightBottomLeftCursor() const
{
    if (!m_resizeTopRightBottomLeftCursor)
        m_resizeTopRightBottomLeftCursor.emplace(resizeCursorFromImage(QStringLiteral("tr_blResizeCursor")));
    return *m_resizeTopRightBottomLeftCursor;
}

void TDRThoughtGroupView::updateMouseCursor(QPointF point)
{
    if (m_isStaticPreview || m_isDragScrolling || !m_isEditable)
        return;

    QCursor chosen(Qt::ArrowCursor);
    const auto diagonal = [](const std::optional<QCursor>& cursor) { return cursor.value_or(QCursor(Qt::ArrowCursor)); };
    // Every zone lies in its note's mouse area, so only the notes the spatial index finds that near
    // the point are looked at, in ascending order as the walk over all notes would meet them.
    const double reachX = std::max(0.0, m_textNotePadding.width()) + mouseAreaBorderAllowance;
    const double reachY = std::max(0.0, m_textNotePadding.height());
    const QRectF near(point.x() - reachX, point.y() - reachY, 2.0 * reachX, 2.0 * reachY);
    bool sideFound = false;
    for (const qint64 note : noteRectIndex().intersecting(near)) {
        if (sideFound || !holdsIndex(laidOutRects(), note))
            break;
        for (const ResizeType type : {ResizeType::left, ResizeType::right, ResizeType::top, ResizeType::bottom,
                                      ResizeType::topLeft, ResizeType::topRight, ResizeType::bottomLeft,
                                      ResizeType::bottomRight}) {
            if (!rectContainsPoint(resizingHandleRectForNote(type, note), point))
                continue;
            switch (type) {
            case ResizeType::left:
            case ResizeType::right:
                chosen = QCursor(Qt::SizeHorCursor);
                sideFound = true;
                break;
            case ResizeType::top:
            case ResizeType::bottom:
                chosen = QCursor(Qt::SizeVerCursor);
                sideFound = true;
                break;
            case ResizeType::topLeft:
            case ResizeType::bottomRight:
                chosen = diagonal(resizeTopLeftBottomRightCursor());
                break;
            case ResizeType::topRight:
            case ResizeType::bottomLeft:
                chosen = diagonal(resizeTopRightBottomLeftCursor());
                break;
            case ResizeType::none:
                break;
            }
            // The first zone of a note that holds the point is the only one looked at.
            break;
        }
    }
    setCursor(chosen);
}

} // namespace tdr
