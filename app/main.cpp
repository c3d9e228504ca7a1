// Tandrel: opens each board file named on the command line in a window of its own, or one new,
// untitled board when none is named.
#include "Application/ORLAppDelegate.h"
#include "Application/ORLApplication.h"
#include "Application/ORLDocumentController.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/WindowController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

int main(int argc, char** argv)
{
    using namespace tdr;
    ORLApplication application(argc, argv);
    ORLAppDelegate::initialize();
    ORLAppDelegate appDelegate;

    ORLDocumentController documentController;
    DocumentController::setShared(&documentController);
    WindowController::setApplicationResponders([&application, &documentController, &appDelegate] {
        return std::vector<Responder*>{&application, &documentController, &appDelegate};
    });

    const QStringList files = application.arguments().mid(1);
    if (files.isEmpty()) {
        documentController.openUntitledDocumentAndDisplay();
    } else {
        for (const QString& file : files)
            documentController.openDocumentWithContentsOfFile(file);
    }
    // Every file named failed to open (each said why): nothing is left to show.
    if (documentController.documents().empty())
        return 1;

    const int status = application.exec();
    documentController.closeAllDocuments();
    // The closed windows go while the application is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DocumentController::setShared(nullptr);
    WindowController::setApplicationResponders(nullptr);
    return status;
}
