#pragma once
// The application's activation as notifications of the default centre: Qt's application-state
// changes post "NSApplicationDidBecomeActiveNotification" when the application becomes active
// and "NSApplicationWillResignActiveNotification" when it stops being active (Qt tells only once
// it has happened). The sender is the application object.
#include <QString>

namespace tdr {

struct ApplicationActivation {
    ApplicationActivation() = delete;

    static inline const QString didBecomeActiveNotificationName =
        QStringLiteral("NSApplicationDidBecomeActiveNotification");
    static inline const QString willResignActiveNotificationName =
        QStringLiteral("NSApplicationWillResignActiveNotification");

    // The sender of both notifications: the application object (null before there is one).
    static const void* notificationSender();

    // Starts posting them; once per process, later calls do nothing. Without a GUI application
    // nothing is posted. Safe from any thread: the connection is made on the application's thread.
    static void install();
};

} // namespace tdr
