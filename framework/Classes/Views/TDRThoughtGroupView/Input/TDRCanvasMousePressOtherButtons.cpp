// A press of another mouse button (the middle one, typically) over the visible board in the
// active window grabs the board and drags it. The press always goes on to the widgets as usual.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasMousePress.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/RectRelations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace tdr {

namespace {

// Sees every press where the window system delivers it to a window, before any widget does, so
// each press is seen once.
class OtherMouseDownMonitor : public QObject {
public:
    OtherMouseDownMonitor(TDRThoughtGroupView& canvas, TDRCanvasMousePress& presses)
        : QObject(&canvas), m_presses(presses)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            if (mouse.button() != Qt::LeftButton && mouse.button() != Qt::RightButton)
                m_presses.otherMouseDown(mouse, static_cast<const QWindow*>(watched));
        }
        return false;
    }

private:
    TDRCanvasMousePress& m_presses;
};

} // namespace

void TDRCanvasMousePress::installOtherMouseDownMonitor()
{
    m_otherMouseDownLocalEventMonitor = new OtherMouseDownMonitor(m_view, *this);
    QCoreApplication::instance()->installEventFilter(m_otherMouseDownLocalEventMonitor);
}

void TDRCanvasMousePress::removeOtherMouseDownMonitor()
{
    // A canvas kept past the application (a program's static) has no filter left to remove.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(m_otherMouseDownLocalEventMonitor);
    delete m_otherMouseDownLocalEventMonitor;
    m_otherMouseDownLocalEventMonitor = nullptr;
}

void TDRCanvasMousePress::otherMouseDown(const QMouseEvent& event, const QWindow* eventWindow)
{
    if (m_view.isForPrinting() || m_view.isStaticPreview())
        return;
    QWidget* window = m_view.window();
    if (!eventWindow || window->windowHandle() != eventWindow)
        return;
    if (!window->isActiveWindow())
        return;
    // Window coordinates to the canvas's pixels, then to board points.
    const QPointF inCanvas = m_view.mapFrom(window, event.position());
    const double scale = m_view.scaleFactor();
    if (!(scale > 0.0) || !rectContainsPoint(m_view.visibleRect(), inCanvas / scale))
        return;

    m_view.prepareForDragScroll();
    MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    if (m_view.isDragScrolling() && scrollView)
        scrollView->dragDocument(&event, m_view.scaleFactor());
}

} // namespace tdr
