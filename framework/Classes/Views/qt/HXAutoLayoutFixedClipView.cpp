/*
 * Decides whether a clip view should react when its document's frame changes. Once the ignore flag
 * is raised, queries answer false until a layout request, an explicit call or the timer lowers it.
 * Raising the flag starts no timer; the first ignored change does.
 */
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"

#include <QEvent>
#include <QTimer>

namespace tdr {

HXAutoLayoutFixedClipView::HXAutoLayoutFixedClipView(QWidget* parent)
    : QWidget(parent)
    , m_resetTimer(new QTimer(this))
{
    m_resetTimer->setSingleShot(true);
    // With no interval the timer fires from the event loop, so changes arriving within one run of
    // code are all ignored.
    m_resetTimer->setInterval(0);
    connect(m_resetTimer, &QTimer::timeout, this, &HXAutoLayoutFixedClipView::resetIgnoreNextDocViewFrameChange);
}

void HXAutoLayoutFixedClipView::setIgnoresNextDocumentViewFrameChange(bool ignores)
{
    m_ignoresNextDocumentViewFrameChange = ignores;
}

void HXAutoLayoutFixedClipView::resetIgnoreNextDocViewFrameChange()
{
    m_ignoresNextDocumentViewFrameChange = false;
}

bool HXAutoLayoutFixedClipView::shouldReflectDocumentViewFrameChange(QPointF boundsOrigin)
{
    if (m_ignoresNextDocumentViewFrameChange) {
        // Restarting keeps exactly one reset pending however many changes arrive.
        m_resetTimer->start();
        return false;
    }
    // Only a view scrolled away from the top left may have to move to stay inside the document.
    return boundsOrigin.x() > 0 || boundsOrigin.y() > 0;
}

bool HXAutoLayoutFixedClipView::isResetPending() const
{
    return m_resetTimer->isActive();
}

bool HXAutoLayoutFixedClipView::event(QEvent* event)
{
    // The base class goes first, so a query made while it handles the request still finds the flag
    // raised.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        m_ignoresNextDocumentViewFrameChange = false;
    return handled;
}

void setIgnoresNextDocumentViewFrameChange(QWidget* clipView, bool ignores)
{
    // The cast yields null for a null pointer or another widget class, and the call then does
    // nothing.
    if (auto* fixedClipView = qobject_cast<HXAutoLayoutFixedClipView*>(clipView))
        fixedClipView->setIgnoresNextDocumentViewFrameChange(ignores);
}

} // namespace tdr
