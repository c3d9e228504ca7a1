// Closing a document and keeping its changes when the application quits, asked or unattended:
// what each takes, and the question of saving or discarding.
#include "DocumentArchitecture/Document.h"

#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/WindowController.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace tdr {

Document::CloseStep Document::closeStep() const
{
    if (!isDocumentEdited())
        return CloseStep::close;
    // A file another program changed is not written over by closing: the user chooses.
    if (!m_filePath.isEmpty() && documentAutosavesInPlace() && !m_fileChangedElsewhere)
        return CloseStep::saveInPlace;
    return CloseStep::ask;
}

bool Document::canCloseDocument()
{
    // The sheet belongs to this document's window, and its end may still change the board.
    if (isInSynchronousWaitingActivity()) {
        QApplication::beep();
        return false;
    }
    // A Save waiting for the contents to settle is made first, as it would have been already.
    finishRunningSave();
    switch (closeStep()) {
    case CloseStep::close:
        discardAutosavedContents();
        return true;
    case CloseStep::saveInPlace: {
        std::optional<Error> error;
        if (saveAndWait(m_filePath, SaveOperation::autosaveInPlace, &error))
            return true;
        return askToSaveChanges(error);
    }
    case CloseStep::ask:
        break;
    }
    return askToSaveChanges(m_fileChangedElsewhere ? std::optional<Error>(fileChangedError()) : std::nullopt);
}

bool Document::preserveChangesBeforeQuitting()
{
    if (isInSynchronousWaitingActivity())
        return false;
    finishRunningSave();
    if (!isDocumentEdited()) {
        discardAutosavedContents();
        return true;
    }
    if (!documentAutosavesInPlace())
        return askToSaveChanges(std::nullopt);
    std::optional<Error> error;
    if (autosaveDocumentAndWait(&error))
        return true;
    return askToSaveChanges(error);
}

bool Document::keepChangesUnattended(std::optional<Error>* error)
{
    m_unattended = true;
    // Cancelled as Escape would cancel them: their end may not change the board any more.
    for (const std::shared_ptr<WindowController>& controller : std::vector(m_windowControllers)) {
        DocumentWindow* window = controller->windowIfLoaded();
        if (!window)
            continue;
        std::vector<QPointer<QDialog>> sheets;
        for (QDialog* sheet : window->findChildren<QDialog*>())
            sheets.emplace_back(sheet);
        for (const QPointer<QDialog>& sheet : sheets)
            if (sheet && sheet->isVisible())
                sheet->reject();
    }
    // A sheet that went without finishing no longer holds the saves back either.
    if (m_synchronousWaitingActivities > 0) {
        logger.warning(QStringLiteral("A sheet was still open at exit: ") + displayName());
        m_synchronousWaitingActivities = 0;
    }
    commitEditingBeforeSaving();
    // No event loop runs any more to close the last action's undo group, and only a closed group
    // counts as a change.
    m_undoManager->closeEventGroup();
    finishRunningSave();
    return autosaveDocumentAndWait(error);
}

bool Document::askToSaveChanges(const std::optional<Error>& failure)
{
    if (m_unattended)
        return false;
    // A failed save is offered a new place; an untitled board needs one anyway.
    const bool choosesFile = failure || m_filePath.isEmpty();
    QString title;
    QString message;
    if (failure) {
        title = failure->localizedDescription.value_or(appLocalized("The document “%1” could not be saved.").arg(displayName()));
        if (failure->localizedFailureReason && !failure->localizedFailureReason->isEmpty())
            message = *failure->localizedFailureReason + QStringLiteral("\n\n");
        if (failure->localizedRecoverySuggestion && !failure->localizedRecoverySuggestion->isEmpty())
            message += *failure->localizedRecoverySuggestion + QStringLiteral("\n\n");
        message += appLocalized("Your changes will be lost if you close the document without saving them elsewhere.");
    } else {
        title = appLocalized("Do you want to save the changes made to the document “%1”?").arg(displayName());
        message = appLocalized("Your changes will be lost if you don't save them.");
    }
    const int answer = HXRunAlertPanel(title, message, choosesFile ? appLocalized("Save As…") : appLocalized("Save"),
                                       appLocalized("Cancel"), appLocalized("Don't Save"));
    switch (answer) {
    case NSAlertFirstButtonReturn:
        if (!(choosesFile ? saveDocumentAs() : saveDocument()))
            return false;
        discardAutosavedContents();
        return true;
    case NSAlertThirdButtonReturn:
        discardAutosavedContents();
        return true;
    default:
        return false;
    }
}

void Document::close()
{
    const std::shared_ptr<Document> keepAlive = shared_from_this();
    // A board still being read had no changes: its reading stops and nothing of it is kept.
    const bool wasBeingRead = isBeingRead();
    abandonReading();
    finishRunningSave();
    cancelAutosave();
    // A closed document saves nothing more: its autosave file, if it kept one, is free for the
    // next launch.
    m_autosaveClaim.reset();
    while (!m_windowControllers.empty())
        removeWindowController(*m_windowControllers.back());
    if (DocumentController* controller = m_documentController) {
        controller->removeDocument(*this);
        if (wasBeingRead)
            controller->documentReadingAbandoned(*this);
    }
}

} // namespace tdr
