#pragma once
// Which screen a board window saved maximised comes back on, and where its
// frame from before maximising goes there, so that the window fills that screen
// and un-maximising gives the frame the user had.
#include <QRect>
#include <QString>
#include <optional>

class QScreen;

namespace tdr {

// The screen of that name; the primary screen when it is gone. None when no
// name was saved (the frame then says where the window goes) or there is no
// screen at all.
QScreen* screenForRestoredWindow(const std::optional<QString>& savedName);

// The frame as it is when its middle lies in `area`; otherwise moved to the
// middle of the area, and cut down to the area where larger. An empty area
// changes nothing.
QRect frameKeptOnArea(const QRect& frame, const QRect& area);

} // namespace tdr
