// Where a pattern background's tiles start in each output, so the picture lies still under the
// notes: the board's origin as the screen, an exported image or a printed page places it.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPainter>

namespace tdr {

QRectF TDRCanvasRenderer::printingRect(const std::optional<IndexSet>& indexes)
{
    PassScope pass(*this);
    if (!indexes && m_drawingPassMemo->printingRectOfAllNotes)
        return *m_drawingPassMemo->printingRectOfAllNotes;
    QRectF rect = m_view.rectForNotes(indexes ? *indexes : m_view.allNoteIndexes());
    if (m_view.m_delegate) {
        const qint64 count = m_view.numberOfNotes();
        for (qint64 index = 0; index < count; ++index) {
            if (m_view.m_delegate->noteHasShadowAtIndex(m_view, index)) {
                rect.adjust(-20, -20, 20, 20);
                break;
            }
        }
    }
    if (!indexes)
        m_drawingPassMemo->printingRectOfAllNotes = rect;
    return rect;
}

QPointF TDRCanvasRenderer::patternPhaseForCurrentContext()
{
    // An exported image shows the printing rectangle 10 points in from its top-left corner.
    if (m_isDrawingToImage) {
        const QRectF rect = printingRect();
        return QPointF(10.0 - rect.x(), 10.0 - rect.y());
    }
    if (m_view.isPrinting()) {
        const std::optional<GraphicsContext::PrintJob>& job = GraphicsContext::printJob();
        if (!job)
            return QPointF();
        // The page shows its board rectangle from where the job places it, at the canvas's scale
        // (a board fitted to one page is fitted by scaling the canvas).
        return job->printRectLocation - m_view.m_scaleFactor * job->pageRect.topLeft();
    }
    // The screen: the canvas's origin on the device it is drawn into.
    if (const QPainter* painter = GraphicsContext::current())
        return painter->combinedTransform().map(QPointF(0, 0)) / GraphicsContext::deviceUnitsPerPoint();
    return QPointF(m_view.mapTo(m_view.window(), QPoint(0, 0)));
}

} // namespace tdr
