/*
 * Passes a URL to one process-wide hook if set, otherwise to the desktop.
 */
#include "Platform/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace tdr {

namespace {
std::function<bool(const QUrl&)>& openURLHook()
{
    // Built on first use, so callers during static initialisation find it ready.
    static std::function<bool(const QUrl&)> hook;
    return hook;
}
} // namespace

bool Workspace::openURL(const QUrl& url)
{
    if (const auto& hook = openURLHook())
        return hook(url);
    return QDesktopServices::openUrl(url);
}

void Workspace::setOpenURLHook(std::function<bool(const QUrl&)> hook) { openURLHook() = std::move(hook); }

} // namespace tdr
