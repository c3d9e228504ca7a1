#pragma once
// The canvas's zoom: applying a scale, the zoom commands, the quick zoom, touchpad pinches and Alt
// with the wheel. The scale, its limits and the quick zoom's record stay the canvas's published
// properties; this keeps only what zooming needs while it runs.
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

    // What TDRThoughtGroupView's setScaleFactor and zoom commands promise (see there).
    void setScaleFactor(double scale, bool maintainLimits, bool maintainCentre);
    void changeScaleFactor(std::optional<double> sliderValue);
    void resetScaleFactor();
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void zoomToFitSelection();
    void scaleAndCenter(const QRectF& rect);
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
