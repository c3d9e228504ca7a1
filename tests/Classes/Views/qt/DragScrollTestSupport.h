#pragma once
// A stand-in canvas and event helpers for the scroll view tests.
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Protocols/DragScrollClient.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tdrtest {

class FakeCanvas : public QWidget, public tdr::DragScrollClient {
public:
    bool dragScrolling = false;
    int endDragScrollCalls = 0;
    int mouseMovesSeen = 0;

    bool scrollShouldSetCursorWhenTiling() const override { return dragScrolling; }
    void endDragScroll() override
    {
        ++endDragScrollCalls;
        dragScrolling = false;
    }

protected:
    void mouseMoveEvent(QMouseEvent*) override { ++mouseMovesSeen; }
};

// Gives the view a 200 x 150 viewport (no frame, no scroll bars) over a 1000 x 800 canvas.
inline FakeCanvas* prepareScrollView(tdr::MQDraggableScrollView& view)
{
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(200, 150);
    auto* canvas = new FakeCanvas;
    canvas->resize(1000, 800);
    view.setDocumentView(canvas);
    return canvas;
}

// A mouse event at a place in the receiver's window; the scroll view reads only that place.
inline QMouseEvent mouseEvent(QEvent::Type type, QPointF inWindow, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, inWindow, inWindow, inWindow, button, buttons, Qt::NoModifier);
}

inline void sendMouse(QWidget* receiver, QEvent::Type type, QPointF inWindow, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event = mouseEvent(type, inWindow, button, buttons);
    QApplication::sendEvent(receiver, &event);
}

inline void dragTo(QWidget* receiver, QPointF inWindow, Qt::MouseButtons held = Qt::LeftButton)
{
    sendMouse(receiver, QEvent::MouseMove, inWindow, Qt::NoButton, held);
}

inline void release(QWidget* receiver, QPointF inWindow, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(receiver, QEvent::MouseButtonRelease, inWindow, button, Qt::NoButton);
}

} // namespace tdrtest
