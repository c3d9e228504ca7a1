#pragma once
// The application's user-visible texts: the English text is the key, looked up in the
// application's own table ("Tandrel/Localizable"), apart from the framework's.
#include <QString>

namespace tdr {

QString appLocalized(const char* english);

} // namespace tdr
