#pragma once
// Reading and writing preferences by TDRPref::DefaultKey on any store (callers pass
// TDRPref::defaults()). Each turns the key into its text and makes one call to the store, so a key
// that holds nothing reads as false, 0, 0.0 or none.
//
// Colours and fonts are stored as keyed-archive bytes: read them with dataForTDRKey and
// unarchive<Color> / unarchive<QFont> (Extensions/Archivable.h). colorForTDRKey and
// objectForTDRKey do not unarchive.
#include "Classes/Preferences/TDRPref.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace tdr {

class Color;
class UserDefaults;

bool boolForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);
double doubleForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);
qint64 integerForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);
std::optional<QByteArray> dataForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);
// The stored value as it is: a stored archive comes back as bytes.
std::optional<QVariant> objectForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);
std::optional<QString> stringForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);
// Only a value that is itself a Color; archive bytes give none.
std::optional<Color> colorForTDRKey(const UserDefaults& defaults, TDRPref::DefaultKey key);

// Stores the user's value; none removes it, so the registered value, if any, shows again.
void setValueForTDRKey(UserDefaults& defaults, const std::optional<QVariant>& value, TDRPref::DefaultKey key);

// Removes every value the user has stored for the application (the standard store's domain,
// named after the application); registered values stay. Does nothing without an application
// name. Nothing in the program calls it.
void resetDefaults();

} // namespace tdr
