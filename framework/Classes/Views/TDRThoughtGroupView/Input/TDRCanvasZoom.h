#pragma once
// The canvas's zoom: applying a scale, the zoom commands, the quick zoom, touchpad pinches and Alt
// with the wheel. The scale, its limits and the quick zoom's record stay the canvas's published
// properties; this keeps only what zooming needs while it runs.
//
// The scroll view's magnification carries the scale the canvas is shown at; the canvas keeps it
// equal to scaleFactor and sizes itself to its board times it. Touchpad pinches and Alt with the
// wheel zoom too (the canvas's event and wheelEvent), with the limits kept and the board point
// under the pointer held where it lies in the visible area; so does a held "z" or "="
// (TDRCanvasKeyboard::keyDown). The scale changes only through setScaleFactor; a new maximum
// below the scale zooms to it, a new minimum above the scale zooms to it; the step of zooming in
// and out is the canvas's defaultZoomScaleQuantity (0.1). The quick zoom records the scale and the
// visible area it started from (preQuickZoomScaleFactor, preQuickZoomVisibleRect), and isZooming
// publishes every assignment to its subscribers before it is stored.
//
// Files: TDRCanvasZoom.cpp (applying a scale, the commands, the quick zoom) and
// TDRCanvasZoomGestures.cpp (pinch, wheel and the pointer anchor).
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QNativeGestureEvent;
class QWheelEvent;

namespace tdr {

class TDRThoughtGroupView;

class TDRCanvasZoom {
public:
    explicit TDRCanvasZoom(TDRThoughtGroupView& view);
    TDRCanvasZoom(const TDRCanvasZoom&) = delete;
    TDRCanvasZoom& operator=(const TDRCanvasZoom&) = delete;

    // Applies a scale: nothing on a static preview; only stored on a canvas for printing; outside
    // a scroll view 1 is stored and the refusal beeps. Else clamped to the limits when
    // `maintainLimits`; a value that is not a positive number, or the scale already applied,
    // changes nothing. Otherwise an edit in progress ends, the scale is stored, given to the
    // scroll view (with isScaling raised) and the widget resized, the canvas reloaded and
    // scaleDidChangeNotification posted. `maintainCentre` keeps the middle of the visible area
    // where it was, never scrolling before the origin.
    void setScaleFactor(double scale, bool maintainLimits, bool maintainCentre);
    // The zoom slider's action: the scale it holds (none for any other sender), limits kept.
    void changeScaleFactor(std::optional<double> sliderValue);
    // Actual size, keeping the centre (the canvas's resetScaleFactor and zoomToActualSize).
    void resetScaleFactor();
    // One step of defaultZoomScaleQuantity up or down, keeping the centre; at the limit the
    // refusal beeps and nothing changes.
    void zoomIn();
    void zoomOut();
    // The board from its origin to the furthest note fitted into the scroll view less its scroll
    // bars, then shown from the top left.
    void zoomToFit();
    // The selected notes' frame, 3 points in on every side and cut to the canvas, fitted into the
    // visible area and centred; the refusal beeps without a selection.
    void zoomToFitSelection();
    // Fits a board rectangle into the visible area and centres it. The visible area is measured at
    // the present scale, so callers apply 1 first.
    void scaleAndCenter(const QRectF& rect);
    // Whether the scale equals scaleFactor in thousandths (halves rounded away from zero).
    bool scaleMatchesCurrentScaleFactor(double scale) const;

    // The quick zoom of a held "z" or "=": starts when every condition holds; ends restoring the
    // view, or zooming back in at the pointer.
    void startQuickZoomIfPossible();
    void endQuickZoom();

    // A touchpad pinch: begin, change and end events. A change gathers its magnification (at most
    // doubling, at most halving) in pinchZoomFactor and applies whole hundredths of scale; the end
    // applies what is left when it is more than 10 % away from 1. Ignored on a static preview.
    void magnify(const QNativeGestureEvent& event);
    // Alt with the wheel zooms (by at most 0.3 an event) and never scrolls; answers false when the
    // event is left to the scroll view instead: without Alt, or on a static preview.
    bool scrollWheel(const QWheelEvent& event);

    // Raised while the scale setter resizes the canvas and its scroll view, so the frame
    // follow-up leaves those resizes to the setter.
    bool isScaling() const { return m_isScaling; }
    void setIsScaling(bool scaling) { m_isScaling = scaling; }
    // The magnification a pinch has gathered.
    double pinchZoomFactor() const { return m_pinchZoomFactor; }
    void setPinchZoomFactor(double factor) { m_pinchZoomFactor = factor; }

private:
    // A board point under the pointer, held there across a scale change when it lies in the
    // visible area.
    struct PointerAnchor {
        QPointF globalPosition;
        QPointF boardPoint;
        bool isInside = false;
    };
    PointerAnchor pointerAnchor(QPointF globalPosition) const;
    void keepPointerAnchor(const PointerAnchor& anchor);
    void applyGestureScale(double scale, QPointF globalPosition);
    void beginGesture();
    void endGesture();

    // Scrolls the scroll view to a board rectangle.
    void scrollBoardRectToVisible(const QRectF& rect);
    // The scroll view's size less the scroll bars it shows; none outside a scroll view.
    std::optional<QSizeF> scrollViewContentSize() const;
    // Sizes the canvas to its board at the present scale, with isScaling raised.
    void resizeForScale();
    // The pointer in board points, (0, 0) when the canvas is in no shown window.
    QPointF windowMouseLocation() const;

    TDRThoughtGroupView& m_view;
    double m_pinchZoomFactor = 1.0;
    bool m_isScaling = false;
};

} // namespace tdr
