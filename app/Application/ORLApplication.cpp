#include "Application/ORLApplication.h"

#include "Application/HeldEndingWatch.h"
#include "Classes/DataManager/InterfaceStateFile.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentController.h"
#include "Extensions/SimpleLogger.h"

#include <QIcon>

#include <utility>

namespace tdr {

ORLApplication::ORLApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tandrel"));
    setApplicationDisplayName(QStringLiteral("Tandrel"));
    setApplicationVersion(QStringLiteral(TANDREL_VERSION));
    // The desktop entry's name: the window system matches windows to it (icon, grouping).
    setDesktopFileName(QStringLiteral("tandrel"));
    setWindowIcon(QIcon(QStringLiteral(":/tandrel/tandrel.svg")));
    addAction(QStringLiteral("terminate:"), [this](const CommandSender&) { terminate(); });
}

ORLApplication::~ORLApplication() = default;

void ORLApplication::terminate()
{
    if (DocumentController* controller = DocumentController::shared())
        if (!closeDocumentsForQuitting(*controller))
            return;
    quit();
}

void ORLApplication::cleanUpDocumentsBeforeQuitting(DocumentController& controller)
{
    // A copy: cleaning up may save, and a save may show an error, but never close a document.
    const std::vector<std::shared_ptr<Document>> documents = controller.documents();
    for (const std::shared_ptr<Document>& document : documents)
        if (auto* main = dynamic_cast<ORLMainDocument*>(document.get()))
            main->cleanUpBeforeClose();
}

bool ORLApplication::closeDocumentsForQuitting(DocumentController& controller)
{
    const std::vector<std::shared_ptr<Document>> documents = controller.documents();
    for (const std::shared_ptr<Document>& document : documents) {
        if (document->isInSynchronousWaitingActivity()) {
            document->showWindows();
            QApplication::beep();
            return false;
        }
    }
    cleanUpDocumentsBeforeQuitting(controller);
    for (const std::shared_ptr<Document>& document : documents)
        if (!document->preserveChangesBeforeQuitting())
            return false;
    controller.saveSessionState();
    controller.setSessionStateFrozen(true);
    controller.closeAllDocuments();
    return true;
}

void ORLApplication::terminateUnattended(const QString& cause)
{
    if (std::exchange(m_terminatingUnattended, true))
        return;
    logger.info(QStringLiteral("Quitting on ") + cause);
    // Before anything unwinds: a window closing or a board opening from here on is not the
    // session's doing.
    if (DocumentController* controller = DocumentController::shared())
        controller->endSessionUnattended();
    // Not quit(): Qt's quit closes the windows one by one, and each close may ask its question.
    // Outside any event loop (the launch) this does nothing: runApplication asks the flag.
    QCoreApplication::exit(0);
}

namespace {

// Whether every document's changes are kept.
bool keepDocumentsUnattended(const std::vector<std::shared_ptr<Document>>& documents)
{
    bool allKept = true;
    // One wait for the disk for all the windows' state files, not one each: with hundreds of
    // windows those waits were most of the time the end took. Boards still wait each for its own.
    const InterfaceStateFile::DeferredSync stateFilesSync;
    for (const std::shared_ptr<Document>& document : documents) {
        // A long ending that keeps board after board is not a held one.
        noteMainThreadProgress();
        std::optional<Error> error;
        if (!document->keepChangesUnattended(&error)) {
            allKept = false;
            logger.error(QStringLiteral("Changes could not be kept at exit: ") + document->displayName() + QLatin1Char(' ')
                         + (error ? error->reasonOrDescription() : QString()));
        }
        // The window's state, as closing writes it.
        if (auto* main = dynamic_cast<ORLMainDocument*>(document.get()))
            main->saveInterfaceState();
    }
    return allKept;
}

} // namespace

bool ORLApplication::closeDocumentsUnattended(DocumentController& controller)
{
    controller.endSessionUnattended();
    const bool allKept = keepDocumentsUnattended(controller.documents());
    controller.closeAllDocuments();
    return allKept;
}

} // namespace tdr
