#include "Support/AppLocalize.h"

#include <QCoreApplication>

namespace tdr {

QString appLocalized(const char* english) { return QCoreApplication::translate("Tandrel/Localizable", english); }

} // namespace tdr
