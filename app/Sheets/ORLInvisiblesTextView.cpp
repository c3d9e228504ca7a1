/*
 * Lets QTextEdit paint the text, then draws the symbols on the same viewport, limited to the
 * region being repainted.
 */
#include "Sheets/ORLInvisiblesTextView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace tdr {

ORLInvisiblesTextView::ORLInvisiblesTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    m_layoutManager.setView(viewport());
}

void ORLInvisiblesTextView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    // Scrolling 30 down puts the document's top at y -30.
    const QPointF origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    m_layoutManager.drawInvisibles(painter, *document(), origin, palette());
}

} // namespace tdr
