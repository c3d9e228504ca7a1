#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/DataManager/UISettings/SavedWindowFrame.h"
#include "Extensions/SpatialRectIndex.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/SpatialRectIndex.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// A length the widget can take: whole pixels, within Qt's largest widget size.
int widgetLength(double length)
{
    if (!(length > 0.0))
        return 0;
    return int(std::lround(std::min(length, maximumBoardCoordinate)));
}

} // namespace

void TDRThoughtGroupView::post(const QString& name, const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(name, notificationSender(), userInfo);
}

QWidget* TDRCanvasFrameFollowing::hostWindow() const
{
    QWidget* window = m_view.window();
    return window == &m_view ? nullptr : window;
}

MQDraggableScrollView* TDRThoughtGroupView::enclosingScrollView() const
{
    QWidget* viewport = parentWidget();
    auto* scrollView = qobject_cast<MQDraggableScrollView*>(viewport ? viewport->parentWidget() : nullptr);
    return scrollView && scrollView->documentView() == this ? scrollView : nullptr;
}

// ---- Properties computed from the data source ------------------------------------------------------

qint64 TDRThoughtGroupView::numberOfNotes() const
{
    if (!m_dataSource)
        return 0;
    return m_dataSource->numberOfNotesInThoughtGroupView(const_cast<TDRThoughtGroupView&>(*this));
}

IndexSet TDRThoughtGroupView::allNoteIndexes() const
{
    const qint64 count = numberOfNotes();
    return count < 1 ? IndexSet() : IndexSet::fromRange(0, count - 1);
}

bool TDRThoughtGroupView::hasImages() const
{
    if (!m_dataSource)
        return false;
    auto& self = const_cast<TDRThoughtGroupView&>(*this);
    const qint64 count = numberOfNotes();
    for (qint64 index = 0; index < count; ++index) {
        if (m_dataSource->isImageNoteAtIndex(self, index))
            return true;
    }
    return false;
}

// ---- Board frame -------------------------------------------------------------------------------------

// The board's extent in board points; the widget is its size times the scale. Setting stores the
// frame (lengths within the board's limits) and resizes the widget, with isTiling raised.
void TDRThoughtGroupView::setBoardFrame(const QRectF& frame)
{
    m_boardFrame = QRectF(clampedBoardCoordinate(frame.x()), clampedBoardCoordinate(frame.y()),
                          clampedBoardLength(frame.width()), clampedBoardLength(frame.height()));
    const bool wasTiling = m_isTiling;
    m_isTiling = true;
    sizeToBoardFrame();
    m_isTiling = wasTiling;
}

void TDRThoughtGroupView::sizeToBoardFrame()
{
    resize(widgetLength(m_boardFrame.width() * m_scaleFactor), widgetLength(m_boardFrame.height() * m_scaleFactor));
}

// ---- What the model asks -------------------------------------------------------------------------------

QRectF TDRThoughtGroupView::rectOfNoteAtIndex(qint64 index) const
{
    // A note measured exactly needs no other note settled first.
    if (m_layout->hasProvisionalLayout() && !m_layout->needsLayout() && holdsIndex(m_layout->rects(), index)
        && !m_layout->isProvisional(index))
        return m_layout->rects()[size_t(index)];
    if (!holdsIndex(laidOutRects(), index))
        return QRectF();
    return laidOutRects()[size_t(index)];
}

// From the spatial index of the laid-out frames: the column of its cells between top and bottom. On a
// board still being measured, only the notes that may reach that stretch of the line are laid out
// exactly first (a stack's search reads a few notes near its own), not the whole board.
std::optional<std::vector<qint64>> TDRThoughtGroupView::indexesOfNotesReachingX(double x, double top, double bottom) const
{
    const auto within = [](double y) {
        constexpr double far = std::numeric_limits<double>::max() / 4.0;
        return std::isnan(y) ? 0.0 : std::clamp(y, -far, far);
    };
    const double from = within(top);
    const double to = within(bottom);
    const QRectF stretch(QPointF(within(x), std::min(from, to)), QPointF(within(x), std::max(from, to)));
    const TDRCanvasBoardLayout::ReadingExactArea reading(*m_layout, stretch);
    return noteRectIndex().reachingX(x, top, bottom);
}

// The unique ids the provider answers (the coordinator sets its store's); none without one.
IndexSet TDRThoughtGroupView::usedUniqueIDs() const
{
    return m_usedUniqueIDsProvider ? m_usedUniqueIDsProvider() : IndexSet();
}

QRectF TDRThoughtGroupView::visibleRect() const
{
    QRectF visible;
    if (const MQDraggableScrollView* scrollView = enclosingScrollView())
        visible = scrollView->documentVisibleRect().intersected(QRectF(rect()));
    else
        visible = QRectF(visibleRegion().boundingRect());
    if (!(m_scaleFactor > 0.0))
        return visible;
    return QRectF(visible.topLeft() / m_scaleFactor, visible.size() / m_scaleFactor);
}

std::optional<QString> TDRThoughtGroupView::windowSavedFrame() const
{
    const QWidget* window = m_frameFollowing->hostWindow();
    if (!window)
        return std::nullopt;
    // A maximised or full-screen window comes back from the frame it had before.
    const bool normal = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    return savedFrameString(QRectF(normal ? window->geometry() : window->normalGeometry()));
}

bool TDRThoughtGroupView::windowIsFullScreen() const
{
    const QWidget* window = m_frameFollowing->hostWindow();
    return window && window->isFullScreen();
}

bool TDRThoughtGroupView::windowIsMaximized() const
{
    const QWidget* window = m_frameFollowing->hostWindow();
    return window && window->isMaximized();
}

std::optional<QString> TDRThoughtGroupView::windowScreenName() const
{
    const QWidget* window = m_frameFollowing->hostWindow();
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen || screen->name().isEmpty())
        return std::nullopt;
    return screen->name();
}

// ---- Drag scrolling ------------------------------------------------------------------------------------

// Enters drag-scroll mode in a MQDraggableScrollView (open hand, hover areas refreshed); does
// nothing while in it or outside such a scroll view.
void TDRThoughtGroupView::prepareForDragScroll()
{
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (m_isDragScrolling || !scrollView)
        return;
    m_isDragScrolling = true;
    // Cursors belong to the hover areas here, so refreshing those refreshes the cursors.
    updateTrackingAreas();
    scrollView->setDocumentCursor(Qt::OpenHandCursor);
}

void TDRThoughtGroupView::endDragScroll()
{
    if (!m_isDragScrolling)
        return;
    m_isDragScrolling = false;
    updateTrackingAreas();
    if (MQDraggableScrollView* scrollView = enclosingScrollView())
        scrollView->setDocumentCursor(Qt::ArrowCursor);
}

} // namespace tdr
