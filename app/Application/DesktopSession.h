#pragma once
// Whether the program can reach a desktop to show its windows on. Without one, Qt stops the
// process with an abort; the program says why in a sentence instead.
#include <QString>

namespace tdr {

// Empty when a window system is named (QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY); otherwise
// the sentence to print before leaving.
QString whyNoDesktopSession();

} // namespace tdr
