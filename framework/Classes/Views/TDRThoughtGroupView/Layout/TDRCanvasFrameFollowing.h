#pragma once
// The canvas following its frame: the event filter on the canvas and its scroll viewport (resizes,
// moves between parents, window activation), the one registration for the viewport's bounds
// changes, and what follows them: the edited note, the layout and the editor kept in step after a
// resize, the scale kept in step with the scroll view's magnification, the viewport watch moved
// with the canvas. The filter is the first thing teardown takes away (stop()), so nothing it
// hears reaches a canvas being destroyed.
#include "Platform/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

class QObject;

namespace tdr {

class TDRThoughtGroupView;

class TDRCanvasFrameFollowing {
public:
    explicit TDRCanvasFrameFollowing(TDRThoughtGroupView& view);
    ~TDRCanvasFrameFollowing();
    TDRCanvasFrameFollowing(const TDRCanvasFrameFollowing&) = delete;
    TDRCanvasFrameFollowing& operator=(const TDRCanvasFrameFollowing&) = delete;

    // ---- Watching (TDRThoughtGroupViewConstruction.cpp)
    // Installs the filter on the canvas and watches the viewport a canvas made straight into a
    // scroll view is in. Construction calls it once.
    void start();
    // Teardown's first step: the filter deleted, the viewport and its bounds no longer watched.
    void stop();

    // ---- Frame follow-up (TDRThoughtGroupViewFrameFollowUp.cpp)
    // Keeps the edited note, the layout and the editor in step after a resize of the canvas, of
    // its scroll viewport or of its note editor (`sender`); any other sender, or any call while
    // the canvas tiles, changes nothing. The editor's growth goes to the delegate as a height
    // change, then the board reloads unless the editor already sits on its note's text rectangle,
    // and the editor is put back there and sized to its text.
    void frameDidChange(QObject* sender);
    // A bounds change of the scroll viewport (MQDraggableScrollView::viewBoundsDidChangeNotification):
    // a magnification set on the scroll view by anything but the canvas's own scale setter, and not
    // the scale in thousandths, becomes the scale, limits kept. Other senders, or a canvas outside
    // a scroll view, change nothing.
    void clipViewBoundsDidChange(const Notification& notification);

    // ---- Window attachment (TDRCanvasFrameFollowingWindowAttachment.cpp)
    // Watches the scroll viewport the canvas is now in, and no other (the canvas moved).
    void viewDidMoveToSuperview();
    // The canvas has a new parent widget, or none when it was only removed: a new parent ends an
    // edit in progress, then the viewport watch follows.
    void viewDidMoveToParent(QWidget* parent);

    // ---- The canvas's window (TDRThoughtGroupView.cpp)
    // The window the canvas is in; null when it is a window of its own or in none.
    QWidget* hostWindow() const;

private:
    class FrameObserver;

    TDRThoughtGroupView& m_view;
    // Event filter on the canvas, its scroll viewport and its editor (resizes, moves between
    // parents, window activation); a child of the canvas, deleted first at teardown.
    QObject* m_frameDidChangeObserver = nullptr;
    // The scroll viewport m_frameDidChangeObserver watches, if any.
    QPointer<QWidget> m_watchedClipView;
    // The one registration for the bounds changes of that viewport; empty outside a scroll view.
    NotificationCenter::Token m_clipViewBoundsDidChangeObserver;
};

} // namespace tdr
