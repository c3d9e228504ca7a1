// Tandrel: opens each board file named on the command line in a window of its own, or, with none
// named, the windows of the last session (a new, untitled board when there were none); untitled
// boards kept from an earlier run come back in either case.
#include "Application/ApplicationMain.h"
#include "Application/DesktopSession.h"
#include "Application/ORLAppDelegate.h"
#include "Application/ORLApplication.h"
#include "Application/ORLDocumentController.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace tdr;
    if (const QString why = whyNoDesktopSession(); !why.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    ORLApplication application(argc, argv);
    ORLAppDelegate::initialize();
    ORLDocumentController documentController;
    return runApplication(application, documentController, application.arguments().mid(1));
}
