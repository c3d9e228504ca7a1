/*
 * Reads and writes the preferences on each call and caches nothing here, so a getter follows
 * changes made elsewhere under the same key.
 */
#include "Support/SoftwareUpdater.h"

#include "Classes/Preferences/TDRPref.h"
#include "Platform/UserDefaults.h"

namespace tdr {

bool SoftwareUpdater::automaticallyChecksForUpdates() const
{
    return TDRPref::defaults().boolForKey(automaticallyChecksForUpdatesKey);
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool checks)
{
    TDRPref::defaults().setValue(QVariant(checks), automaticallyChecksForUpdatesKey);
}

qint64 SoftwareUpdater::updateCheckInterval() const
{
    const qint64 stored = TDRPref::defaults().integerForKey(updateCheckIntervalKey);
    // A stored 0 or -5 reads as 86400; 60 is returned as it is.
    return stored > 0 ? stored : defaultUpdateCheckInterval;
}

void SoftwareUpdater::setUpdateCheckInterval(qint64 seconds)
{
    TDRPref::defaults().setValue(QVariant(seconds), updateCheckIntervalKey);
}

} // namespace tdr
