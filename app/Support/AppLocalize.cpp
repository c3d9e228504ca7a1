/*
 * Passes the English key to TDRLocalize's main table lookup.
 */
#include "Support/AppLocalize.h"

#include "Platform/TDRLocalize.h"

namespace tdr {

QString appLocalized(const char* english) { return TDRLocalize::mainTableString(english); }

} // namespace tdr
