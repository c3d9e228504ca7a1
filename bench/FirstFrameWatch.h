#pragma once
// Waiting for a window's canvas to finish painting its first frame, as the benchmarks that open a
// board into the program's window do: the paint event is handled in full inside the watch, so the
// wait ends when the frame is drawn, not when it begins.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <functional>

namespace tdrbench {

class FirstFrameWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inPaint)
            return false;
        m_inPaint = true;
        watched->event(event);
        m_inPaint = false;
        painted = true;
        return true;
    }

private:
    bool m_inPaint = false;
};

// Shows the window (`show`) and runs the event loop until `canvas` has painted a frame, or until
// `since` reaches `timeoutMs`. Whether it painted.
inline bool showAndWaitForFirstFrame(QObject& canvas, const std::function<void()>& show, const QElapsedTimer& since,
                                     qint64 timeoutMs)
{
    FirstFrameWatch watch;
    canvas.installEventFilter(&watch);
    show();
    while (!watch.painted && since.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    canvas.removeEventFilter(&watch);
    return watch.painted;
}

} // namespace tdrbench
