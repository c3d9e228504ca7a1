/*
 * Forwards reads and writes by preference key to a user defaults store and keeps no state of its
 * own; the caller picks the store for these, while the reset at the end acts on the standard store
 * alone.
 */
#include "Classes/Preferences/TDRPrefTypedAccess.h"

#include "Platform/Color.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

namespace tdr {

bool boolForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    return defaults.boolForKey(rawValue(key));
}

double doubleForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    return defaults.doubleForKey(rawValue(key));
}

qint64 integerForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    return defaults.integerForKey(rawValue(key));
}

std::optional<QByteArray> dataForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    return defaults.dataForKey(rawValue(key));
}

std::optional<QVariant> objectForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    return defaults.objectForKey(rawValue(key));
}

std::optional<QString> stringForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    return defaults.stringForKey(rawValue(key));
}

std::optional<Color> colorForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key)
{
    // The type is compared exactly before converting, because value<Color>() on a QVariant of an
    // unrelated type gives a default-constructed Color, which a caller could not tell from a
    // stored one.
    const std::optional<QVariant> value = defaults.objectForKey(rawValue(key));
    if (!value || value->metaType() != QMetaType::fromType<Color>())
        return std::nullopt;
    return value->value<Color>();
}

void setValueForTDRKey(UserDefaults& defaults, const std::optional<QVariant>& value, TDRPref::DefaultKey key)
{
    defaults.setValue(value, rawValue(key));
}

void resetDefaults()
{
    // The application's name stands for the platform's bundle identifier: it names the domain.
    if (!QCoreApplication::instance())
        return;
    // The name is read at the time of the call, so the application's name must be set before this
    // runs.
    UserDefaults::standardUserDefaults().removePersistentDomain(QCoreApplication::applicationName());
}

} // namespace tdr
