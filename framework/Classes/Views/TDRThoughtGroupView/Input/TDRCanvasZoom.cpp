// Applying a scale and the zoom commands. The canvas lays out and draws in board points; the scale
// sizes the widget (board frame times scale), maps board points to widget pixels and is the
// enclosing scroll view's magnification.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasZoom.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Platform/Agnostic.h"

#include <QCursor>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tdr {

TDRCanvasZoom::TDRCanvasZoom(TDRThoughtGroupView& view) : m_view(view) {}

// The order here matters: what depends on the old scale (the centre, an edit in progress) is dealt
// with before the new one is stored, and the layout and subscribers follow once the widget has its
// new size.
void TDRCanvasZoom::setScaleFactor(double scale, bool maintainLimits, bool maintainCentre)
{
    if (m_view.isStaticPreview())
        return;
    // A canvas for printing takes the scale as given: no limits, no resize, no notification.
    if (m_view.isForPrinting()) {
        m_view.m_scaleFactor = scale;
        return;
    }
    MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    if (!scrollView) {
        // Zoom lives in the scroll view. A canvas taken out of one while zoomed goes back to its
        // board's own size, so the widget stays its board times the scale.
        if (m_view.scaleFactor() != 1.0) {
            m_view.m_scaleFactor = 1.0;
            resizeForScale();
        }
        Agnostic::refuseToComply();
        return;
    }
    // Infinity from a fit that divided by 0 becomes the maximum here, while NaN passes through
    // both comparisons and is turned away below. With crossed limits the minimum wins.
    if (maintainLimits)
        scale = std::max(std::min(scale, m_view.maximumScaleFactor()), m_view.minimumScaleFactor());
    // Read before the scale changes, since the same scroll position covers other board points
    // afterwards.
    const QPointF centre = maintainCentre ? m_view.visibleRect().center() : QPointF();
    // A scale that is not a positive number cannot size the board.
    if (!(scale > 0.0) || !std::isfinite(scale) || scale == m_view.scaleFactor())
        return;

    if (m_view.editedNoteIndex() > -1)
        m_view.endEditingByTakingFocus();

    m_view.m_scaleFactor = scale;
    // The editor shows its text at the zoom, over the same board points.
    if (TDRNoteEditor* editor = m_view.noteEditor())
        editor->setDisplayScale(scale);
    // The earlier value is put back instead of false, so a caller that raised the flag itself
    // still finds it raised.
    const bool wasScaling = m_isScaling;
    m_isScaling = true;
    scrollView->setMagnification(scale);
    m_view.sizeToBoardFrame();
    m_isScaling = wasScaling;
    m_view.layout().followScale();
    m_view.post(TDRThoughtGroupView::scaleDidChangeNotification);

    // The visible area is measured again at the new scale. A centre of (400, 300) with 400 x 200
    // points now visible gives the origin (200, 200); a centre at x = 50 would give -150 and is
    // held at 0.
    if (maintainCentre) {
        const QSizeF size = m_view.visibleRect().size();
        const QPointF origin(std::max(0.0, centre.x() - size.width() / 2.0),
                             std::max(0.0, centre.y() - size.height() / 2.0));
        scrollBoardRectToVisible(QRectF(origin, size));
    }
}

// Resizes only: no layout follow-up and no notification, unlike setScaleFactor.
void TDRCanvasZoom::resizeForScale()
{
    const bool wasScaling = m_isScaling;
    m_isScaling = true;
    m_view.sizeToBoardFrame();
    m_isScaling = wasScaling;
}

// The scroll view works in widget pixels. At scale 1.5 the board rectangle (100, 50) of 200 x 100
// becomes (150, 75) of 300 x 150.
void TDRCanvasZoom::scrollBoardRectToVisible(const QRectF& rect)
{
    const double scale = m_view.scaleFactor();
    if (MQDraggableScrollView* scrollView = m_view.enclosingScrollView())
        scrollView->scrollRectToVisible(QRectF(rect.topLeft() * scale, rect.size() * scale));
}

std::optional<QSizeF> TDRCanvasZoom::scrollViewContentSize() const
{
    const MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    if (!scrollView)
        return std::nullopt;
    // The bars count by policy, not by whether they show at the moment: a bar shown as needed is
    // subtracted even while hidden, so a fit does not depend on the scroll state it starts from.
    QSizeF size(scrollView->size());
    if (scrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        size.rwidth() -= scrollView->verticalScrollBar()->sizeHint().width();
    if (scrollView->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        size.rheight() -= scrollView->horizontalScrollBar()->sizeHint().height();
    return size;
}

// Against a scale of 1, 1.0004 rounds to 1000 and matches, while 1.0006 rounds to 1001 and does
// not. applyGestureScale uses this to skip changes too small to matter.
bool TDRCanvasZoom::scaleMatchesCurrentScaleFactor(double scale) const
{
    return std::round(scale * 1000.0) == std::round(m_view.scaleFactor() * 1000.0);
}

// ---- Commands ----------------------------------------------------------------------------------------

void TDRCanvasZoom::changeScaleFactor(std::optional<double> sliderValue)
{
    if (sliderValue)
        setScaleFactor(*sliderValue, true, false);
}

void TDRCanvasZoom::resetScaleFactor()
{
    setScaleFactor(1.0, true, true);
}

void TDRCanvasZoom::zoomIn()
{
    if (m_view.scaleFactor() >= m_view.maximumScaleFactor()) {
        Agnostic::refuseToComply();
        return;
    }
    // A step past the limit is clamped, not refused: 1.95 plus 0.1 under a maximum of 2 gives 2,
    // and only the next call beeps.
    setScaleFactor(m_view.scaleFactor() + m_view.defaultZoomScaleQuantity(), true, true);
}

void TDRCanvasZoom::zoomOut()
{
    if (m_view.scaleFactor() <= m_view.minimumScaleFactor()) {
        Agnostic::refuseToComply();
        return;
    }
    setScaleFactor(m_view.scaleFactor() - m_view.defaultZoomScaleQuantity(), true, true);
}

void TDRCanvasZoom::zoomToFit()
{
    // Measured in unscaled points.
    setScaleFactor(1.0, true, false);
    // The fit divides by the right and bottom edges, not the width and height, because the view
    // starts at the origin. Notes reaching (1600, 900) in an area of 800 x 600 give min(0.5, 0.67)
    // = 0.5.
    const QRectF notes = m_view.rectForNotes(m_view.allNoteIndexes());
    const std::optional<QSizeF> available = scrollViewContentSize();
    if (!available)
        return;
    // From the board's origin to the furthest note; an empty board divides by 0 and takes the
    // largest scale.
    setScaleFactor(std::min(available->width() / notes.right(), available->height() / notes.bottom()), true, false);
    const QRectF visible = m_view.visibleRect();
    scrollBoardRectToVisible(QRectF(0, 0, visible.width(), visible.height()));
}

void TDRCanvasZoom::zoomToFitSelection()
{
    const IndexSet selection = m_view.selectedNoteIndexes();
    if (selection.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    // scaleAndCenter takes its ratio as an absolute scale, which holds only when the visible area
    // is measured at 1. Measured at 2, an 800 pixel view would count as 400 points and the result
    // would be half of what fits.
    setScaleFactor(1.0, true, false);
    QRectF notes = m_view.rectForNotes(selection).adjusted(3.0, 3.0, -3.0, -3.0);
    notes = notes.intersected(QRectF(QPointF(0, 0), m_view.boardFrame().size()));
    scaleAndCenter(notes);
}

void TDRCanvasZoom::scaleAndCenter(const QRectF& rect)
{
    // A rectangle at (300, 200) of 400 x 200 in a visible 800 x 600 gives scale 2. The area then
    // shows 400 x 300 points, so the view starts at (300, 150), with 50 points spare above and
    // below.
    const QRectF visible = m_view.visibleRect();
    setScaleFactor(std::min(visible.width() / rect.width(), visible.height() / rect.height()), true, false);
    const QRectF scaled = m_view.visibleRect();
    scrollBoardRectToVisible(QRectF(rect.x() - (scaled.width() - rect.width()) / 2.0,
                                    rect.y() - (scaled.height() - rect.height()) / 2.0, scaled.width(),
                                    scaled.height()));
}

// ---- Quick zoom ------------------------------------------------------------------------------------

void TDRCanvasZoom::startQuickZoomIfPossible()
{
    // The second condition keeps a repeated start from overwriting the recorded view with the
    // zoomed-out one.
    if (!(m_view.scaleFactor() > m_view.minimumScaleFactor()) || m_view.isQuickZooming())
        return;
    const qint64 count = m_view.numberOfNotes();
    if (count <= 0)
        return;
    // Nothing to show when every note is wholly in view already.
    if (qint64(m_view.indexesOfNotesInsideRect(m_view.visibleRect()).count()) >= count)
        return;

    // Recorded before the scale goes to 1, as endQuickZoom returns to these values.
    m_view.setPreQuickZoomScaleFactor(m_view.scaleFactor());
    m_view.setPreQuickZoomVisibleRect(m_view.visibleRect());
    m_view.setIsQuickZooming(true);
    setScaleFactor(1.0, true, false);

    // The margin widens only the right and bottom edges: notes at (50, 40) of 1000 x 500 reach
    // (1070, 560).
    QRectF notes = m_view.rectForNotes(m_view.allNoteIndexes());
    notes.setWidth(notes.width() + 20.0);
    notes.setHeight(notes.height() + 20.0);
    const QSizeF available = scrollViewContentSize().value_or(m_view.visibleRect().size());
    // From the board's origin to the far corner of the notes, the margin included.
    const double scale = std::min(available.width() / notes.right(), available.height() / notes.bottom());
    setScaleFactor(scale, true, false);
    // The board's top-left corner.
    m_view.scrollPoint(QPointF(0, 0));
}

void TDRCanvasZoom::endQuickZoom()
{
    // Taken while the zoomed-out scale still applies; this is the board point the user is aiming
    // at.
    const QPointF before = windowMouseLocation();
    const QRectF visible = m_view.visibleRect();
    const std::optional<double> scale = m_view.preQuickZoomScaleFactor();
    if (!visible.contains(before)) {
        if (scale)
            setScaleFactor(*scale, true, false);
        // The exact earlier view: its origin, not the least scroll that shows it.
        if (const std::optional<QRectF> earlier = m_view.preQuickZoomVisibleRect())
            m_view.scrollPoint(earlier->topLeft());
    } else {
        if (scale)
            setScaleFactor(*scale, true, false);
        // The board point under the pointer stays under it.
        const QPointF after = windowMouseLocation();
        const QRectF now = m_view.visibleRect();
        // If the pointer was over (600, 400) and is over (300, 200) once the scale is restored,
        // the view moves on by (300, 200).
        m_view.scrollPoint(QPointF(now.x() + before.x() - after.x(), now.y() + before.y() - after.y()));
    }
    // Cleared last, so the scale change and the scroll above still run as part of the quick zoom.
    m_view.setIsQuickZooming(false);
}

QPointF TDRCanvasZoom::windowMouseLocation() const
{
    const QWidget* window = m_view.window();
    if (!window || !window->isVisible() || !window->windowHandle())
        return QPointF(0, 0);
    // mapFromGlobal gives widget pixels, so 600 pixels at scale 1.5 are 400 board points. The
    // result can lie outside the visible area, which endQuickZoom tests for.
    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    return QPointF(m_view.mapFromGlobal(QCursor::pos(window->screen()))) / scale;
}

// ---- The canvas's zoom, forwarded ------------------------------------------------------------------

void TDRThoughtGroupView::setScaleFactor(double scale, bool maintainLimits, bool maintainCentre)
{
    m_zoom->setScaleFactor(scale, maintainLimits, maintainCentre);
}

void TDRThoughtGroupView::changeScaleFactor(std::optional<double> sliderValue)
{
    m_zoom->changeScaleFactor(sliderValue);
}

void TDRThoughtGroupView::resetScaleFactor(const ValidatedUserInterfaceItem*)
{
    m_zoom->resetScaleFactor();
}

// Takes the same path as resetScaleFactor, so both commands keep the centre and the limits.
void TDRThoughtGroupView::zoomToActualSize(const ValidatedUserInterfaceItem*)
{
    m_zoom->resetScaleFactor();
}

void TDRThoughtGroupView::zoomIn(const ValidatedUserInterfaceItem*)
{
    m_zoom->zoomIn();
}

void TDRThoughtGroupView::zoomOut(const ValidatedUserInterfaceItem*)
{
    m_zoom->zoomOut();
}

void TDRThoughtGroupView::zoomToFit(const ValidatedUserInterfaceItem*)
{
    m_zoom->zoomToFit();
}

void TDRThoughtGroupView::zoomToFitSelection(const ValidatedUserInterfaceItem*)
{
    m_zoom->zoomToFitSelection();
}

void TDRThoughtGroupView::scaleAndCenter(const QRectF& rect)
{
    m_zoom->scaleAndCenter(rect);
}

bool TDRThoughtGroupView::scaleMatchesCurrentScaleFactor(double scale) const
{
    return m_zoom->scaleMatchesCurrentScaleFactor(scale);
}

bool TDRThoughtGroupView::isScaling() const
{
    return m_zoom->isScaling();
}

// A plain store; a value raised here survives a setScaleFactor call, and the caller has to lower
// it again.
void TDRThoughtGroupView::setIsScaling(bool scaling)
{
    m_zoom->setIsScaling(scaling);
}

double TDRThoughtGroupView::pinchZoomFactor() const
{
    return m_zoom->pinchZoomFactor();
}

// A pinch multiplies into this value, and its begin and end events put it back to 1.
void TDRThoughtGroupView::setPinchZoomFactor(double factor)
{
    m_zoom->setPinchZoomFactor(factor);
}

} // namespace tdr
