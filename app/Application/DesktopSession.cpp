/*
 * Looks for a window system in the environment variables alone, without trying to connect to one.
 */
#include "Application/DesktopSession.h"

#include <QtGlobal>

namespace tdr {

QString whyNoDesktopSession()
{
    // A variable set to nothing counts as unset, so an empty DISPLAY alone still leads to the
    // sentence.
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return {};
    }
    return QStringLiteral("Tandrel needs a desktop session to show its windows, and none was found (DISPLAY and "
                          "WAYLAND_DISPLAY are not set). Start it from a desktop, or under xvfb-run.");
}

} // namespace tdr
