#include "Application/ORLAppDelegate.h"

#include "Classes/Preferences/TDRPref.h"

namespace tdr {

void ORLAppDelegate::initialize() { TDRPref::initializeDefaultPreferences(); }

} // namespace tdr
