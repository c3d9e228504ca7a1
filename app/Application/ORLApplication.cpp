#include "Application/ORLApplication.h"

#include "DocumentArchitecture/DocumentController.h"
#include "Document/ORLMainDocument.h"

#include <QIcon>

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

} // namespace tdr
