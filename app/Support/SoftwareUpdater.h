#pragma once
// The self-update settings without a self-updater: the program never downloads or installs
// anything itself (the system's package manager updates it). Whether to check automatically and
// how often (in seconds) are kept in the preferences, so the preferences window's two controls
// keep and show what the user chose.
#include <QLatin1String>
#include <QtGlobal>

namespace tdr {

class SoftwareUpdater {
public:
    static constexpr QLatin1String automaticallyChecksForUpdatesKey{"ORLAutomaticallyChecksForUpdates"};
    static constexpr QLatin1String updateCheckIntervalKey{"ORLUpdateCheckInterval"};
    static constexpr qint64 defaultUpdateCheckInterval = 86400; // a day

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool checks);
    // Seconds; the default when nothing usable is stored.
    qint64 updateCheckInterval() const;
    void setUpdateCheckInterval(qint64 seconds);
};

} // namespace tdr
