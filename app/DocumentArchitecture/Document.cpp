/*
 * Ties an open document's path, name, edited state and windows together, and starts the saves a
 * sheet held back. The constructor wires the undo manager and the commands to the document. A new
 * path goes through setFilePath, which swaps the lock of open boards first, then refreshes the
 * titles, then tells the controller. Names are worked out on request from the path, the
 * kept-changes state and the untitled number, so a setter that alters one of these must refresh
 * the titles itself. Begin and end of a sheet's activity must come in pairs, since saves wait on
 * their count.
 */
#include "DocumentArchitecture/Document.h"

#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/OpenBoardLock.h"
#include "DocumentArchitecture/SaveJob.h"
#include "DocumentArchitecture/WindowController.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/PrintInfo.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace tdr {

Document::Document() : m_undoManager(std::make_shared<UndoManager>()), m_printInfo(std::make_shared<PrintInfo>(PrintInfo::shared()))
{
    m_undoManager->setChangeCallback([this] { undoManagerDidChange(); });
    addAction(QStringLiteral("saveDocument:"), [this](const CommandSender&) { saveDocumentInBackground(); });
    addAction(QStringLiteral("saveDocumentAs:"), [this](const CommandSender&) { saveDocumentAsInBackground(); });
    addAction(
        QStringLiteral("revertDocumentToSaved:"), [this](const CommandSender&) { revertDocumentToSaved(); },
        [this](ValidatedUserInterfaceItem&) { return !m_filePath.isEmpty() && isDocumentEdited(); });
}

bool Document::respondsToAction(const QString& action) const
{
    return !isBeingRead() && ActionTable::respondsToAction(action);
}

Document::~Document()
{
    abandonReading();
    // The undo manager is shared and may outlive the document; its callback holds a bare pointer
    // to the document, so it is cut here.
    m_undoManager->setChangeCallback(nullptr);
    // A write under way keeps what it needs; its result has nobody to go to.
    if (m_runningSave)
        m_runningSave->wait();
}

void Document::setFilePath(const QString& path)
{
    const QString previous = m_filePath;
    // Made absolute and cleaned so that two spellings of one path compare equal below:
    // "/a/x/../b.tand" becomes "/a/b.tand". Links are not resolved.
    m_filePath = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The same path with a lock in hand keeps that lock and the answer about other copies; without
    // one, setting the same path tries again to take it.
    if (m_filePath != previous || !m_openBoardLock) {
        m_openBoardLock.reset();
        m_openInAnotherCopy = false;
        if (!m_filePath.isEmpty())
            m_openBoardLock = OpenBoardLock::take(m_filePath, &m_openInAnotherCopy);
    }
    updateWindowTitles();
    if (m_documentController && m_filePath != previous)
        m_documentController->documentFileDidChange(*this);
}

QString Document::fileName() const { return m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).fileName(); }

bool Document::isKeptChangesOfFile() const
{
    return m_restoredUnsavedContents && m_fileChangedElsewhere && !m_filePath.isEmpty();
}

QString Document::displayName() const
{
    if (isKeptChangesOfFile())
        return appLocalized("%1 (Kept Changes)").arg(fileName());
    if (!m_filePath.isEmpty())
        return fileName();
    const QString untitled = appLocalized("Untitled");
    // Number 1 or less gives the bare word, 3 gives "Untitled 3".
    return m_untitledNumber <= 1 ? untitled : untitled + QLatin1Char(' ') + QString::number(m_untitledNumber);
}

void Document::setUntitledNumber(int number)
{
    m_untitledNumber = number;
    updateWindowTitles();
}

bool Document::isDocumentEdited() const
{
    // The last test covers an edit that ended after its text was saved: ended at generation 7 with
    // 6 autosaved counts as edited, until a save brings the autosaved generation to 7.
    return m_undoManager->isEdited() || m_restoredUnsavedContents || m_editEndedGeneration > m_autosavedGeneration;
}

void Document::setPrintInfo(std::shared_ptr<PrintInfo> printInfo)
{
    // Refusing null here keeps the promise that printInfo() is never null.
    if (!printInfo) {
        logger.error(QStringLiteral("A document's print info cannot be none"));
        return;
    }
    m_printInfo = std::move(printInfo);
}

void Document::addWindowController(std::shared_ptr<WindowController> controller)
{
    if (!controller)
        return;
    controller->setDocument(this);
    m_windowControllers.push_back(std::move(controller));
}

void Document::removeWindowController(WindowController& controller)
{
    const auto found = std::find_if(m_windowControllers.begin(), m_windowControllers.end(),
                                    [&controller](const auto& held) { return held.get() == &controller; });
    if (found == m_windowControllers.end())
        return;
    // Released after the list no longer names it: its teardown may ask the document.
    const std::shared_ptr<WindowController> removed = *found;
    m_windowControllers.erase(found);
    // Others may still hold the controller, so its bare pointer to the document is cleared.
    removed->setDocument(nullptr);
}

void Document::showWindows()
{
    for (const std::shared_ptr<WindowController>& controller : m_windowControllers)
        controller->showWindow();
}

void Document::updateWindowTitles()
{
    for (const std::shared_ptr<WindowController>& controller : m_windowControllers)
        controller->synchronizeWindowTitleWithDocumentName();
}

void Document::beginSynchronousWaitingActivity() { ++m_synchronousWaitingActivities; }

void Document::endSynchronousWaitingActivity()
{
    // An end without a begin is ignored, so the count cannot fall below zero.
    if (m_synchronousWaitingActivities == 0)
        return;
    // With two nested activities the first end (2 to 1) starts nothing; the second (1 to 0) does.
    // The flag is cleared before the call so that a new wait set during it is not lost.
    if (--m_synchronousWaitingActivities == 0 && m_autosaveWaiting) {
        m_autosaveWaiting = false;
        autosaveDocument();
    }
    // Settled while the sheet was open.
    if (m_synchronousWaitingActivities == 0 && m_waitingSaveSettled)
        makeWaitingSave();
}

void Document::presentError(const Error& error) const
{
    if (m_documentController) {
        m_documentController->presentError(error);
        return;
    }
    logger.error(error.localizedDescription.value_or(QString()) + QLatin1Char(' ') +
                 error.localizedFailureReason.value_or(QString()) + QLatin1Char(' ') +
                 error.localizedRecoverySuggestion.value_or(QString()));
}

} // namespace tdr
