#pragma once
// The mouse buttons on the canvas. A press of the left button is followed through Qt's press (or
// double-click), move and release events, without a loop of its own: a marquee, a resize by a
// handle, or the start of a note drag; an undragged release is a click or the second click of a
// double click. A press of another button (the middle one, typically) over the visible board grabs
// the board and drags it; a right click asks the delegate for the contextual menu. Positions are
// canvas pixels over the scale, board points. Nothing here changes the model: resizing goes through
// the delegate's bracket and the data source, a note drag to the drag-and-drop code, a click to the
// selection.
#include <QPointF>

#include <memory>

class QContextMenuEvent;
class QMenu;
class QMouseEvent;
class QObject;
class QWidget;
class QWindow;

namespace tdr {

class TDRThoughtGroupView;

class TDRCanvasMousePress {
public:
    explicit TDRCanvasMousePress(TDRThoughtGroupView& view);
    ~TDRCanvasMousePress();
    TDRCanvasMousePress(const TDRCanvasMousePress&) = delete;
    TDRCanvasMousePress& operator=(const TDRCanvasMousePress&) = delete;

    // ---- The left button (TDRCanvasMousePress.cpp)
    // Qt's press (clickCount 1) or double-click event (2, the press of a second click): starts
    // following a press of the left button. False, the event left to the widget, for other
    // buttons, during a press under way and on a static preview.
    bool pressed(const QMouseEvent& event, int clickCount);
    // A move: one step of the press under way (a release the canvas never saw, the grab having
    // gone elsewhere, ends it); without one a free move goes to the hover. False, the event left to
    // the widget, for a move with a button held that belongs to a press handled elsewhere (a drag
    // scroll, a handed-over drag).
    bool moved(QMouseEvent* event);
    // The left button's release ends the press under way; false for anything else.
    bool released(const QMouseEvent& event);
    // A left-button press is being followed (from its press to its release or its drag's start).
    bool isTrackingMousePress() const { return m_press != nullptr; }

    // ---- Other buttons (TDRCanvasMousePressOtherButtons.cpp)
    // Watches, application-wide, the presses of buttons other than the left and right ones where
    // the window system delivers them; the filter never consumes one. Made when the canvas is set
    // up, taken away first at its teardown.
    void installOtherMouseDownMonitor();
    void removeOtherMouseDownMonitor();
    // A press of another button in the canvas's active window over the visible board enters
    // drag-scroll mode and drags the board; nothing on a canvas for printing or a static preview.
    void otherMouseDown(const QMouseEvent& event, const QWindow* eventWindow);

    // ---- The contextual menu (TDRCanvasMousePressMenu.cpp)
    // The menu of a right click: unless on a static preview, a note under the click that is not
    // selected becomes the selection alone (the empty board keeps the selection); then the
    // delegate's menu for the selection, none without a delegate or an answer.
    std::unique_ptr<QMenu> menuForEvent(const QContextMenuEvent& event);
    // Qt's contextual-menu event: taken whether or not a menu comes (the board shows no other);
    // a menu is shown through the canvas's popUpContextMenu.
    void showContextMenu(QContextMenuEvent& event);

private:
    struct MousePress;
    void beginMousePress(const QMouseEvent& event, int clickCount);
    void trackMousePress(const QMouseEvent& event);
    void finishMousePress(const QMouseEvent& currentEvent);
    // Scrolls the scroll view by as much as the pointer lies outside its visible area.
    void autoscroll(const QMouseEvent& event);
    // Passes a press, move or release on to the editor's text (canvas pixels mapped into it).
    void forwardToNoteEditor(const QMouseEvent& event, QWidget* target);

    TDRThoughtGroupView& m_view;
    // Null outside a press. Shared: a step keeps its press alive while the press may be finished
    // under it (autoscroll, the delegate).
    std::shared_ptr<MousePress> m_press;
    // Application-wide filter for presses of the other mouse buttons; a child of the canvas.
    QObject* m_otherMouseDownLocalEventMonitor = nullptr;
};

} // namespace tdr
