// Applying a scale and the zoom commands. The canvas lays out and draws in board points; the scale
// sizes the widget (board frame times scale), maps board points to widget pixels and is the
// enclosing scroll view's magnification.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Platform/Agnostic.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tdr {

void TDRThoughtGroupView::setScaleFactor(double scale, bool maintainLimits, bool maintainCentre)
{
    if (m_isStaticPreview)
        return;
    if (m_isForPrinting) {
        m_scaleFactor = scale;
        return;
    }
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView) {
        // Zoom lives in the scroll view. A canvas taken out of one while zoomed goes back to its
        // board's own size, so the widget stays its board times the scale.
        if (m_scaleFactor != 1.0) {
            m_scaleFactor = 1.0;
            const bool wasScaling = m_isScaling;
            m_isScaling = true;
            sizeToBoardFrame();
            m_isScaling = wasScaling;
        }
        Agnostic::refuseToComply();
        return;
    }
    if (maintainLimits)
        scale = std::max(std::min(scale, m_maximumScaleFactor), m_minimumScaleFactor);
    const QPointF centre = maintainCentre ? visibleRect().center() : QPointF();
    // A scale that is not a positive number cannot size the board.
    if (!(scale > 0.0) || !std::isfinite(scale) || scale == m_scaleFactor)
        return;

    if (m_editedNoteIndex > -1)
        endEditingByTakingFocus();

    m_scaleFactor = scale;
    // The editor shows its text at the zoom, over the same board points.
    if (m_noteEditor)
        m_noteEditor->setDisplayScale(scale);
    const bool wasScaling = m_isScaling;
    m_isScaling = true;
    scrollView->setMagnification(scale);
    sizeToBoardFrame();
    m_isScaling = wasScaling;
    followScale();
    post(scaleDidChangeNotification);

    if (maintainCentre) {
        const QSizeF size = visibleRect().size();
        const QPointF origin(std::max(0.0, centre.x() - size.width() / 2.0),
                             std::max(0.0, centre.y() - size.height() / 2.0));
        scrollBoardRectToVisible(QRectF(origin, size));
    }
}

void TDRThoughtGroupView::followScale()
{
    // The layout is in board points and does not depend on the scale: only the frame (at least
    // the visible area, which the scale changes) and the mapping to pixels follow it.
    if (needsLayout() || m_hasProvisionalLayout || !m_dataSource || qint64(m_allNoteRects.size()) != numberOfNotes()) {
        reloadData();
        return;
    }
    m_accessibilityElements.reset();
    if (isScaled())
        setIgnoresNextDocumentViewFrameChange(parentWidget(), numberOfNotes() > 0);
    fitBoardFrameToNotes();
    updateTrackingAreas();
    update();
}

void TDRThoughtGroupView::scrollBoardRectToVisible(const QRectF& rect)
{
    if (MQDraggableScrollView* scrollView = enclosingScrollView())
        scrollView->scrollRectToVisible(QRectF(rect.topLeft() * m_scaleFactor, rect.size() * m_scaleFactor));
}

bool TDRThoughtGroupView::scaleMatchesCurrentScaleFactor(double scale) const
{
    return std::round(scale * 1000.0) == std::round(m_scaleFactor * 1000.0);
}

// ---- Commands ----------------------------------------------------------------------------------------

void TDRThoughtGroupView::changeScaleFactor(std::optional<double> sliderValue)
{
    if (sliderValue)
        setScaleFactor(*sliderValue, true, false);
}

void TDRThoughtGroupView::resetScaleFactor(const ValidatedUserInterfaceItem*)
{
    setScaleFactor(1.0, true, true);
}

void TDRThoughtGroupView::zoomToActualSize(const ValidatedUserInterfaceItem* sender)
{
    resetScaleFactor(sender);
}

void TDRThoughtGroupView::zoomIn(const ValidatedUserInterfaceItem*)
{
    if (m_scaleFactor >= m_maximumScaleFactor) {
        Agnostic::refuseToComply();
        return;
    }
    setScaleFactor(m_scaleFactor + defaultZoomScaleQuantity(), true, true);
}

void TDRThoughtGroupView::zoomOut(const ValidatedUserInterfaceItem*)
{
    if (m_scaleFactor <= m_minimumScaleFactor) {
        Agnostic::refuseToComply();
        return;
    }
    setScaleFactor(m_scaleFactor - defaultZoomScaleQuantity(), true, true);
}

void TDRThoughtGroupView::zoomToFit(const ValidatedUserInterfaceItem*)
{
    // Measured in unscaled points.
    setScaleFactor(1.0, true, false);
    const QRectF notes = rectForNotes(allNoteIndexes());
    const MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    double width = scrollView->width();
    double height = scrollView->height();
    if (scrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= scrollView->verticalScrollBar()->sizeHint().width();
    if (scrollView->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height -= scrollView->horizontalScrollBar()->sizeHint().height();
    // From the board's origin to the furthest note; an empty board divides by 0 and takes the
    // largest scale.
    setScaleFactor(std::min(width / notes.right(), height / notes.bottom()), true, false);
    const QRectF visible = visibleRect();
    scrollBoardRectToVisible(QRectF(0, 0, visible.width(), visible.height()));
}

void TDRThoughtGroupView::zoomToFitSelection(const ValidatedUserInterfaceItem*)
{
    if (m_selectedNoteIndexes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    setScaleFactor(1.0, true, false);
    QRectF notes = rectForNotes(m_selectedNoteIndexes).adjusted(3.0, 3.0, -3.0, -3.0);
    notes = notes.intersected(QRectF(QPointF(0, 0), m_boardFrame.size()));
    scaleAndCenter(notes);
}

void TDRThoughtGroupView::scaleAndCenter(const QRectF& rect)
{
    const QRectF visible = visibleRect();
    setScaleFactor(std::min(visible.width() / rect.width(), visible.height() / rect.height()), true, false);
    const QRectF scaled = visibleRect();
    scrollBoardRectToVisible(QRectF(rect.x() - (scaled.width() - rect.width()) / 2.0,
                                    rect.y() - (scaled.height() - rect.height()) / 2.0, scaled.width(),
                                    scaled.height()));
}

} // namespace tdr
