#include "Application/ApplicationMain.h"

#include "Application/ORLAppDelegate.h"
#include "Application/ORLApplication.h"
#include "Application/ORLDocumentController.h"
#include "Application/TerminationSignal.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/WindowController.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/ColorPanel.h"
#include "Platform/FontPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace tdr {

namespace {

// The event loop ended without a quit that kept the changes (the desktop ended the session, or
// SIGTERM came): nothing is asked now, but nothing changed is dropped either.
void keepChangesOfOpenDocuments(DocumentController& controller)
{
    ORLApplication::cleanUpDocumentsBeforeQuitting(controller);
    for (const std::shared_ptr<Document>& document : std::vector(controller.documents())) {
        std::optional<Error> error;
        if (document->isDocumentEdited() && !document->autosaveDocumentAndWait(&error))
            logger.error(QStringLiteral("Changes could not be kept at exit: ") + document->displayName() + QLatin1Char(' ') +
                         (error ? error->localizedFailureReason.value_or(QString()) : QString()));
    }
    controller.setSessionStateFrozen(true);
}

} // namespace

int runApplication(ORLApplication& application, ORLDocumentController& documentController, const QStringList& files,
                   const std::function<void()>& didFinishLaunching)
{
    // Before any window: a SIGTERM while boards open is taken once the event loop runs.
    quitOnTerminationSignal(application);
    // The delegate answers last in every window's chain (the about panel).
    ORLAppDelegate appDelegate;
    DocumentController::setShared(&documentController);
    WindowController::setApplicationResponders([&application, &documentController, &appDelegate] {
        return std::vector<Responder*>{&application, &documentController, &appDelegate};
    });
    // The colour panel's "changeColor:" and the font panel's "changeFont:" go to the board window
    // that was active before the panel.
    const auto chainOfWindow = [&documentController](QWidget* window) {
        for (const std::shared_ptr<Document>& document : documentController.documents())
            for (const std::shared_ptr<WindowController>& controller : document->windowControllers())
                if (window && controller->windowIfLoaded() == window)
                    return controller->responderChain();
        return ResponderChain();
    };
    ColorPanel::setResponderChainProvider(chainOfWindow);
    FontPanel::setResponderChainProvider(chainOfWindow);

    documentController.reopenDocumentsAtLaunch(true, files.isEmpty());
    if (files.isEmpty()) {
        if (documentController.documents().empty())
            documentController.openUntitledDocumentAndDisplay();
    } else {
        for (const QString& file : files)
            documentController.openDocumentWithContentsOfFile(file);
    }
    // Every file named failed to open (each said why): nothing is left to show.
    int status = 1;
    if (!documentController.documents().empty()) {
        if (didFinishLaunching)
            didFinishLaunching();
        status = application.exec();
        keepChangesOfOpenDocuments(documentController);
    }
    documentController.closeAllDocuments();
    QThreadPool::globalInstance()->waitForDone();
    // The closed windows go while the application is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DocumentController::setShared(nullptr);
    WindowController::setApplicationResponders(nullptr);
    ColorPanel::setResponderChainProvider(nullptr);
    FontPanel::setResponderChainProvider(nullptr);
    return status;
}

} // namespace tdr
