#pragma once
// What the application asks of the desktop about itself (the application category): no sandbox,
// no security-scoped bookmarks and no touch bar here; dark mode from the palette, and a watch on
// its changes. Main thread only.
#include <functional>
#include <memory>

namespace tdr::hx {

inline bool isSandboxed() { return false; }
inline bool supportsSecurityScopedBookmarks() { return false; }
inline bool supportsTouchBar() { return false; }

// Whether the application's window colour is darker than mid grey.
bool usesDarkMode();

// Calls `changed` after every change of the application's palette (the desktop's appearance)
// while the returned observation lives; dropping it is the removal.
class AppearanceObservation {
public:
    virtual ~AppearanceObservation() = default;
};
std::unique_ptr<AppearanceObservation> addEffectiveAppearanceObserver(std::function<void()> changed);

} // namespace tdr::hx
