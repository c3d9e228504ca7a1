#include "Application/ApplicationMain.h"

#include "Application/LastBoardEnding.h"
#include "Application/ORLAppDelegate.h"
#include "Application/ORLApplication.h"
#include "Application/ORLDocumentController.h"
#include "Application/TerminationSignal.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/WindowController.h"
#include "Platform/ColorPanel.h"
#include "Platform/FontPanel.h"
#include "Platform/QtDialogSettings.h"
#include "Platform/SpellChecker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace tdr {

int runApplication(ORLApplication& application, ORLDocumentController& documentController, const QStringList& files,
                   const std::function<void()>& didFinishLaunching)
{
    // Before any window: a SIGTERM while boards open is taken once an event loop runs (an alert's
    // during the launch, else the main one).
    quitOnTerminationSignal(application);
    // Before any dialog: Qt's own settings never open the user's file, a FIFO or a device there.
    QtDialogSettings::stage();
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

    // Reading the spelling dictionary takes up to a second or more: it is read beside the opening
    // of the boards, so the first edit finds it there.
    SpellChecker::shared().startLoading();

    // A signal that comes while boards open stops the launch between two of them, before its
    // window events are even sent.
    documentController.setEndAskedQuery([&application] { return takePendingTerminationSignal(application); });
    // Each board's window shows at once, with the reading's progress, whatever the board's size.
    documentController.setReadsInBackground(true);
    // What follows once every board of the launch is read or refused: at once when none is read,
    // else from the event loop.
    bool launchFinished = false;
    bool inEventLoop = false;
    documentController.setLaunchFinishedHandler([&](bool opened) {
        launchFinished = true;
        if (!inEventLoop || application.isTerminatingUnattended())
            return;
        if (documentController.documents().empty() && !opened) {
            // Every board refused (each said why): a new board, or, with files named, the end.
            if (!files.isEmpty()) {
                QCoreApplication::exit(1);
                return;
            }
            documentController.openUntitledDocumentAndDisplay();
        }
        if (didFinishLaunching)
            didFinishLaunching();
    });
    // One alert names every file the launch could not open, once each has been read.
    documentController.reopenDocumentsAtLaunch(true, files.isEmpty(), files);
    // One that came after the last board, with no event sent since.
    takePendingTerminationSignal(application);
    if (launchFinished && files.isEmpty() && documentController.documents().empty() && !application.isTerminatingUnattended())
        documentController.openUntitledDocumentAndDisplay();
    // From here on, the program ends with its last board.
    const LastBoardEnding lastBoardEnding(application, documentController);
    int status = 1;
    if (application.isTerminatingUnattended()) {
        // A signal came while the boards opened (inside an alert's loop): the event loop it ended
        // has not even begun.
        status = 0;
    } else if (!launchFinished) {
        // Boards are still being read: the launch ends in the event loop.
        inEventLoop = true;
        status = application.exec();
    } else if (!documentController.documents().empty()) {
        // Otherwise every file named failed to open (each said why): nothing is left to show.
        if (didFinishLaunching)
            didFinishLaunching();
        // A signal taken inside a loop that ran there has nothing left to end: the main loop
        // would never end if it began now.
        status = application.isTerminatingUnattended() ? 0 : application.exec();
    }
    inEventLoop = false;
    documentController.setLaunchFinishedHandler(nullptr);
    // Documents still open here (SIGTERM, the desktop ending the session) keep their changes with
    // nobody asked; a quit has closed them already. Changes lost are not a clean end.
    if (!ORLApplication::closeDocumentsUnattended(documentController) && status == 0)
        status = 1;
    // Readings abandoned by the closing stop within a piece of their file.
    Document::waitForBackgroundReadings();
    QThreadPool::globalInstance()->waitForDone();
    // The closed windows go while the application is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    documentController.setEndAskedQuery(nullptr);
    DocumentController::setShared(nullptr);
    WindowController::setApplicationResponders(nullptr);
    ColorPanel::setResponderChainProvider(nullptr);
    FontPanel::setResponderChainProvider(nullptr);
    // What the last dialogs wrote, should one have ended unseen.
    QtDialogSettings::writeBack();
    return status;
}

} // namespace tdr
