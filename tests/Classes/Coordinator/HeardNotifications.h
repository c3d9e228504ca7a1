#pragma once
// Observers of the coordinator's notifications for coordinator tests: each keeps the user
// information of every notification of its name the coordinator posts.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Platform/NotificationCenter.h"

#include <QVariantMap>

#include <vector>

namespace tdrtest {

struct HeardNotifications {
    HeardNotifications(const tdr::TDRCoordinator& coordinator, QLatin1String name)
        : token(tdr::NotificationCenter::defaultCenter().observe(
              name, static_cast<const void*>(&coordinator),
              [this](const tdr::Notification& notification) { received.push_back(notification.userInfo); }))
    {
    }
    std::vector<QVariantMap> received;
    tdr::NotificationCenter::Token token;
};

// The style notifications, with their user information.
struct StyleNotifications : HeardNotifications {
    explicit StyleNotifications(const tdr::TDRCoordinator& coordinator)
        : HeardNotifications(coordinator, tdr::TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotificationName)
    {
    }
};

} // namespace tdrtest
