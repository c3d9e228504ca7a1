/*
 * Picks the screen for a restored window by its saved name, and separately fits a saved frame to
 * an area.
 */
#include "MainWindow/RestoredWindowScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tdr {

QScreen* screenForRestoredWindow(const std::optional<QString>& savedName)
{
    if (!savedName || savedName->isEmpty())
        return nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == *savedName)
            return screen;
    return QGuiApplication::primaryScreen();
}

QRect frameKeptOnArea(const QRect& frame, const QRect& area)
{
    if (area.isEmpty() || area.contains(frame.center()))
        return frame;
    // A 2500x900 frame on a 1920x1080 area becomes 1920x900: each side is limited on its own.
    QRect kept(QPoint(), frame.size().boundedTo(area.size()));
    kept.moveCenter(area.center());
    return kept;
}

} // namespace tdr
