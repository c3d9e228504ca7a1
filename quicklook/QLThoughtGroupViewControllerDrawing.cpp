// The preview and the thumbnail: the background over the whole picture, then the board through
// the canvas's one drawing routine.
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/GraphicsContext.h"

#include <QPainter>

namespace tdr {

void QLThoughtGroupViewController::drawDocumentPreviewInContext(QPainter& painter)
{
    draw(painter, m_previewSize, false);
}

void QLThoughtGroupViewController::drawDocumentThumbnailInContext(QPainter& painter)
{
    draw(painter, m_thumbnailSize, true);
}

void QLThoughtGroupViewController::draw(QPainter& painter, QSizeF size, bool centred)
{
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    const QRectF& notes = m_notesRect;
    painter.save();
    const Color background = canvas.backgroundColor();
    // A pattern lies over white, as on the board.
    if (background.isPattern())
        painter.fillRect(QRectF(QPointF(), size), Qt::white);
    painter.fillRect(QRectF(QPointF(), size), GraphicsContext::brush(background));
    if (!notesCount() == 0) {
        const QPointF origin = centred ? QPointF((size.width() - notes.width()) / 2, (size.height() - notes.height()) / 2)
                                       : QPointF(10, 10);
        painter.translate(origin - notes.topLeft());
        canvas.drawBoard(painter, notes,
                         TDRThoughtGroupView::DrawingOptions{centred ? TDRThoughtGroupView::DrawingOptions::Output::thumbnail
                                                                     : TDRThoughtGroupView::DrawingOptions::Output::image});
    }
    painter.restore();
}

} // namespace tdr
