/*
 * Turns Qt's application-state changes into two notifications, one for becoming active and one for
 * ceasing to be, through a single connection that install makes.
 */
#include "Platform/ApplicationActivation.h"

#include "Platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <atomic>

namespace tdr {

const void* ApplicationActivation::notificationSender()
{
    return static_cast<const void*>(QCoreApplication::instance());
}

void ApplicationActivation::install()
{
    static std::atomic_bool installed = false;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The application is tested first, so a call made before it exists does not use up the one
    // installation.
    if (!application || installed.exchange(true))
        return;
    QMetaObject::invokeMethod(
        application,
        [application] {
            // Read on the application's thread, just before connecting, as the state to compare
            // the first change with.
            auto wasActive = std::make_shared<bool>(QGuiApplication::applicationState() == Qt::ApplicationActive);
            QObject::connect(application, &QGuiApplication::applicationStateChanged, application,
                             [wasActive](Qt::ApplicationState state) {
                                 const bool active = state == Qt::ApplicationActive;
                                 // Only crossing the active boundary counts: going from inactive
                                 // to hidden posts nothing.
                                 if (active == *wasActive)
                                     return;
                                 *wasActive = active;
                                 NotificationCenter::defaultCenter().post(
                                     active ? didBecomeActiveNotificationName : willResignActiveNotificationName,
                                     notificationSender());
                             });
        },
        Qt::AutoConnection);
}

} // namespace tdr
