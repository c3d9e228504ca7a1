#pragma once
// The clip view (scroll viewport) of the board. It can be told to ignore the document's next frame
// changes, so that the board re-laying itself out never makes the visible area jump.
#include <QPointF>
#include <QWidget>

class QTimer;

namespace tdr {

class HXAutoLayoutFixedClipView : public QWidget {
    Q_OBJECT
public:
    explicit HXAutoLayoutFixedClipView(QWidget* parent = nullptr);

    bool ignoresNextDocumentViewFrameChange() const { return m_ignoresNextDocumentViewFrameChange; }
    // Armed, the flag covers every frame change until the next turn of the event loop or the end of
    // the clip view's next layout pass, whichever comes first.
    void setIgnoresNextDocumentViewFrameChange(bool ignores);
    void resetIgnoreNextDocViewFrameChange();

    // Asked by the scroll view when the document changed size, with the scroll position
    // (the top left of the visible area in document coordinates). True: the scroll view may keep
    // the visible area inside the new document, moving it if need be. False: the visible area stays
    // where it is.
    bool shouldReflectDocumentViewFrameChange(QPointF boundsOrigin);

    // Whether a reset of the flag waits for the event loop.
    bool isResetPending() const;

protected:
    bool event(QEvent* event) override;

private:
    bool m_ignoresNextDocumentViewFrameChange = false;
    QTimer* m_resetTimer;
};

// Arms or clears the flag when `clipView` is a HXAutoLayoutFixedClipView; any other widget, or
// none, ignores the request, so a sender need not know which clip view holds it.
void setIgnoresNextDocumentViewFrameChange(QWidget* clipView, bool ignores);

} // namespace tdr
