#include "DocumentArchitecture/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tdr {

namespace {

// Across: the start and length of a span of `length` beside a span starting at `otherStart`,
// inside the room from `low` on.
std::pair<int, int> spanBeside(int otherStart, int length, int low, int room, int offset)
{
    const int high = low + room;
    length = std::min(length, room);
    for (const int start : {otherStart + offset, otherStart - offset})
        if (start >= low && start + length <= high)
            return {start, length};
    const int shortest = std::min(length, room / 2);
    const int start = std::min(std::clamp(otherStart, low, high) + offset, high - shortest);
    return {start, std::min(length, high - start)};
}

// Down: below the other's start, so the other's title bar shows above the window in front of it;
// where that leaves less than half the room, above the other, ending where the other starts.
std::pair<int, int> spanBelow(int otherStart, int length, int low, int room, int offset)
{
    const int high = low + room;
    length = std::min(length, room);
    const int otherTop = std::clamp(otherStart, low, high);
    const int start = otherTop + offset;
    if (start + length <= high)
        return {start, length};
    if (high - start >= room / 2)
        return {start, high - start};
    const int above = std::min(length, otherTop - low);
    return {otherTop - above, above};
}

void placeNow(QWidget& window, const QWidget& other, bool bringToFront)
{
    const QScreen* screen = other.screen() ? other.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect frame = window.frameGeometry();
    const QRect otherFrame = other.frameGeometry();
    const int offset = offsetShowingTitleBar(other.geometry().top() - otherFrame.top());
    const QRect placed = frameBeside(frame, otherFrame, available, offset);
    // The decoration keeps its size: what the frame loses, the window's own area loses.
    if (placed.size() != frame.size())
        window.resize(window.size() - (frame.size() - placed.size()));
    if (placed.topLeft() != frame.topLeft())
        window.move(placed.topLeft());
    if (bringToFront && window.isVisible()) {
        window.raise();
        window.activateWindow();
    }
}

// Keeps a window beside another while a window manager decorates, places and activates the
// other, for a moment after the other is shown (a window manager may tell the frame it chose
// after it has made the window active); brings it in front of the other when the other is first
// made active. Gone with the window, or after that moment.
class FollowerOfFrame final : public QObject {
public:
    static constexpr QLatin1String name{"FollowerOfFrame"};

    FollowerOfFrame(QWidget& window, QWidget& other) : QObject(&window), m_window(&window), m_other(&other)
    {
        setObjectName(name);
        other.installEventFilter(this);
        QTimer::singleShot(frameFollowingMilliseconds, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_other || !m_window)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placeNow(*m_window, *m_other, false);
            break;
        case QEvent::WindowActivate:
            // The window manager has put the other in front: this one goes in front of it, once;
            // the user's own clicks on the other are left alone.
            placeNow(*m_window, *m_other, !m_broughtToFront);
            m_broughtToFront = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_other;
    bool m_broughtToFront = false;
};

} // namespace

int offsetShowingTitleBar(int titleBarHeight)
{
    return std::max(windowCascadeOffset, titleBarHeight + titleBarMargin);
}

QRect frameBeside(const QRect& frame, const QRect& other, const QRect& available, int offset)
{
    if (available.isEmpty())
        return frame.translated(other.topLeft() + QPoint(offset, offset) - frame.topLeft());
    const auto [x, width] = spanBeside(other.x(), frame.width(), available.x(), available.width(), offset);
    const auto [y, height] = spanBelow(other.y(), frame.height(), available.y(), available.height(), offset);
    return QRect(x, y, width, height);
}

void placeWindowBeside(QWidget& window, const QWidget& other)
{
    placeNow(window, other, true);
    // Placed anew: an earlier follower would pull it back beside the window it followed.
    for (QObject* earlier : window.findChildren<QObject*>(FollowerOfFrame::name, Qt::FindDirectChildrenOnly))
        delete earlier;
    // window() of a top-level widget is itself, to be watched.
    if (QWidget* watched = other.window(); watched && watched->isVisible() && watched != &window)
        new FollowerOfFrame(window, *watched);
}

} // namespace tdr
