#pragma once
// The notifications the application's controls post on the default centre, with the control as
// sender and no user info. Each name is its own value.
#include <QLatin1String>

namespace tdr {

// An HXMouseDownNotifyingButton: just before it tracks a press, and just after, however it ended.
inline constexpr QLatin1String HXButtonDidStartMouseTrackingNotification{"HXButtonDidStartMouseTrackingNotification"};
inline constexpr QLatin1String HXButtonDidEndMouseTrackingNotification{"HXButtonDidEndMouseTrackingNotification"};
// An HXColorWell: just before it becomes active.
inline constexpr QLatin1String HXColorWellWillActivateNotification{"HXColorWellWillActivateNotification"};

} // namespace tdr
