#pragma once
// Handing a URL to the desktop: the user's browser, mail program or file's application opens it.
#include <functional>

class QUrl;

namespace tdr {

struct Workspace {
    Workspace() = delete;

    // Opens the URL through QDesktopServices; false when the desktop could not. A hook, when one
    // is set, gets the URL instead (tests watch what would open).
    static bool openURL(const QUrl& url);
    // Null removes the hook.
    static void setOpenURLHook(std::function<bool(const QUrl&)> hook);
};

} // namespace tdr
