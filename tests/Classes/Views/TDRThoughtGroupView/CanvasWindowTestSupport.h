#pragma once
// Canvases in shown windows: inside a drag-scroll view or straight in a window, with a delegate
// that records the editor's height reports, and mouse presses delivered the way the window system
// delivers them (to the window first).
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

namespace tdrtest {

class EditorHeightRecorder : public CountingBoardSource {
public:
    using CountingBoardSource::CountingBoardSource;

    void noteEditorDidChangeHeightAtIndex(View&, qint64 index, double baselineChange) override
    {
        reports.emplace_back(index, baselineChange);
    }

    std::vector<std::pair<qint64, double>> reports;
};

// A window holding a drag-scroll view (no frame, no scroll bars) at (10, 10) whose document is a
// canvas showing a row of notes wider and taller than the viewport, shown and active.
struct ScrolledCanvasWindow {
    explicit ScrolledCanvasWindow(QRectF board = QRectF(0, 0, 1000, 800), QSize viewport = QSize(300, 200))
        : source(std::make_shared<CountingBoardSource>(storeWithNotes(6)))
    {
        window.resize(viewport.width() + 120, viewport.height() + 60);
        scrollView = new tdr::MQDraggableScrollView(&window);
        scrollView->setFrameShape(QFrame::NoFrame);
        scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollView->setGeometry(QRect(QPoint(10, 10), viewport));
        canvas = new tdr::TDRThoughtGroupView(board);
        scrollView->setDocumentView(canvas);
        canvas->setDataSource(source);
        window.show();
        window.activateWindow();
    }

    // Shown, active, and every pending resize delivered.
    bool ready()
    {
        const bool shown = QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
        QCoreApplication::processEvents();
        return shown;
    }

    std::shared_ptr<CountingBoardSource> source;
    QWidget window;
    tdr::MQDraggableScrollView* scrollView = nullptr;
    tdr::TDRThoughtGroupView* canvas = nullptr;
};

// A press as the window system delivers it: to the window, at a place in its coordinates; Qt then
// hands it to the widget under that place.
inline void pressInWindow(QWidget& window, QPointF inWindow, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, inWindow, inWindow, window.mapToGlobal(inWindow), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &press);
}

inline void releaseInWindow(QWidget& window, QPointF inWindow, Qt::MouseButton button)
{
    QMouseEvent release(QEvent::MouseButtonRelease, inWindow, inWindow, window.mapToGlobal(inWindow), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &release);
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

    int count = 0;

private:
    QEvent::Type m_type;
};

} // namespace tdrtest
