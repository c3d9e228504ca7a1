// The Help menu: the about panel, the two guides and the web pages.
#include "Application/MainMenuDefinitions.h"

namespace tdr::mainmenu {

MainMenuDefinition helpMenuDefinition()
{
    return {QStringLiteral("Help"),
            {
                item("showAboutPanel:", "About Tandrel"),
                separator(),
                item("showUserGuide:", "Tandrel User Manual"),
                item("showQuickStartGuide:", "Quick Start Guide"),
                separator(),
                item("goToTandrelWebPage:", "Tandrel Overview"),
                item("goToHomePage:", "Home Page"),
                item("goToSupportPage:", "Support"),
                item("goToUserForums:", "User Forums"),
            }};
}

} // namespace tdr::mainmenu
