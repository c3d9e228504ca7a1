#include "DocumentArchitecture/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tdr {

namespace {

// One axis: the start and length of a span of `length` beside a span starting at `otherStart`,
// inside the room from `low` on.
std::pair<int, int> spanBeside(int otherStart, int length, int low, int room)
{
    const int high = low + room;
    length = std::min(length, room);
    for (const int start : {otherStart + windowCascadeOffset, otherStart - windowCascadeOffset})
        if (start >= low && start + length <= high)
            return {start, length};
    const int shortest = std::min(length, room / 2);
    const int start = std::min(std::clamp(otherStart, low, high) + windowCascadeOffset, high - shortest);
    return {start, std::min(length, high - start)};
}

} // namespace

QRect frameBeside(const QRect& frame, const QRect& other, const QRect& available)
{
    if (available.isEmpty())
        return frame.translated(other.topLeft() + QPoint(windowCascadeOffset, windowCascadeOffset) - frame.topLeft());
    const auto [x, width] = spanBeside(other.x(), frame.width(), available.x(), available.width());
    const auto [y, height] = spanBeside(other.y(), frame.height(), available.y(), available.height());
    return QRect(x, y, width, height);
}

void placeWindowBeside(QWidget& window, const QWidget& other)
{
    const QScreen* screen = other.screen() ? other.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect frame = window.frameGeometry();
    const QRect placed = frameBeside(frame, other.frameGeometry(), available);
    // The decoration keeps its size: what the frame loses, the window's own area loses.
    if (placed.size() != frame.size())
        window.resize(window.size() - (frame.size() - placed.size()));
    window.move(placed.topLeft());
}

} // namespace tdr
