// Applying a scale. The canvas lays out and draws in board points; the scale only sizes the widget
// (board frame times scale) and maps board points to widget pixels.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <algorithm>

namespace tdr {

void TDRThoughtGroupView::setScaleFactor(double scale, bool maintainLimits, bool maintainCentre)
{
    if (m_isStaticPreview)
        return;
    if (m_isForPrinting) {
        m_scaleFactor = scale;
        return;
    }
    if (maintainLimits)
        scale = std::max(std::min(scale, m_maximumScaleFactor), m_minimumScaleFactor);
    // A scale that is not a positive number cannot size the board.
    if (!(scale > 0.0) || scale == m_scaleFactor)
        return;

    const QRectF visible = visibleRect();
    const QPointF centre = visible.center();
    if (m_editedNoteIndex > -1)
        endEditingByTakingFocus();

    m_scaleFactor = scale;
    // The editor shows its text at the zoom, over the same board points.
    if (m_noteEditor)
        m_noteEditor->setDisplayScale(scale);
    const bool wasScaling = m_isScaling;
    m_isScaling = true;
    sizeToBoardFrame();
    m_isScaling = wasScaling;
    reloadData();
    post(scaleDidChangeNotification);

    if (maintainCentre) {
        MQDraggableScrollView* scrollView = enclosingScrollView();
        if (!scrollView)
            return;
        const QSizeF size = visibleRect().size();
        const QPointF origin(std::max(0.0, centre.x() - size.width() / 2.0),
                             std::max(0.0, centre.y() - size.height() / 2.0));
        scrollView->scrollRectToVisible(QRectF(origin * scale, size * scale));
    }
}

} // namespace tdr
