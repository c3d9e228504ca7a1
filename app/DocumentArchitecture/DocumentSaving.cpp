// Reading and writing a document's files: the saves the user asks for, autosaves, reverting, and
// the save jobs under them.
#include "DocumentArchitecture/Document.h"

#include "Classes/DataManager/DocumentFileReading.h"
#include "Classes/DataManager/PerUserFolders.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/OpenBoardLock.h"
#include "DocumentArchitecture/SaveJob.h"
#include "DocumentArchitecture/WindowController.h"
#include "Platform/DataSizeText.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/RegularFileReading.h"
#include "Platform/RegularFileWriting.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tdr {

namespace {

Document::SavePanel& savePanel()
{
    static Document::SavePanel panel;
    return panel;
}

std::optional<QString> runSaveDialog(const Document& document)
{
    QWidget* parent = nullptr;
    if (!document.windowControllers().empty())
        parent = document.windowControllers().front()->windowIfLoaded();
    const QString folder = document.filePath().isEmpty() ? QDir::homePath() : QFileInfo(document.filePath()).absolutePath();
    const QString proposed = QDir(folder).filePath(QFileInfo(document.displayName()).completeBaseName() +
                                                   QStringLiteral(".tand"));
    const QString path = QFileDialog::getSaveFileName(parent, appLocalized("Save As"), proposed,
                                                      appLocalized("Tandrel Board (*.tand)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The board extension on a chosen name that has none.
QString withBoardExtension(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".tand") : path;
}

// Whether this process may write there now, by its effective rights (a read-only mount, a
// permission the superuser's override was given up for).
bool mayWrite(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Why the file at `path` could not be written, in our words and naming it: the writer's own text
// (the toolkit's names the whole path, the system's is a bare phrase) only where the folder and
// the file allow writing. The tie of kept changes sits beside their file, so that file is named.
QString writeFailureReason(const QString& path, const QString& writerReason)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString name = file.fileName();
    if (!folder.isDir())
        return appLocalized("The folder that should hold “%1” is not there.").arg(name);
    if (file.exists() && !mayWrite(path))
        return appLocalized("The file “%1” is not writable.").arg(name);
    if (!mayWrite(folder.absoluteFilePath()))
        return appLocalized("The folder “%1”, which holds “%2”, is not writable.").arg(folder.fileName(), name);
    if (writerReason.isEmpty())
        return appLocalized("The file “%1” could not be written.").arg(name);
    // Inside our sentence: "No space left on device" reads on in lower case, "I/O error" stays.
    QString why = writerReason;
    if (why.size() > 1 && why[1].isLower())
        why[0] = why[0].toLower();
    return asSentence(appLocalized("The file “%1” could not be written: %2").arg(name, why));
}

} // namespace

// ---- The save job ------------------------------------------------------------------------------------

void SaveJob::run()
{
    std::optional<Error> failure;
    bool bytesAsked = false; // the file was made and the bytes asked for
    bool madeWhole = false; // every byte was made and handed on
    bool sinkRefused = false; // the file refused a piece
    qint64 size = 0;
    DocumentFileStamp::Hasher hasher;
    // The bytes go to the file as they are made, counted and hashed on the way; past the limit
    // they are only counted, so the message can say how large the board would be.
    const auto writeBytes = [&](const Document::ByteSink& file) {
        bytesAsked = true;
        size = 0;
        hasher = DocumentFileStamp::Hasher();
        const Document::ByteSink sink = [&](QByteArrayView bytes) {
            size += bytes.size();
            if (size > maximumBytes)
                return true;
            hasher.add(bytes);
            if (!file(bytes))
                sinkRefused = true;
            return !sinkRefused;
        };
        try {
            madeWhole = writer && writer(sink, &failure);
        } catch (const std::exception& exception) {
            logger.error(QStringLiteral("Saving failed: ") + QString::fromUtf8(exception.what()));
            madeWhole = false;
        } catch (...) {
            logger.error(QStringLiteral("Saving failed"));
            madeWhole = false;
        }
        return madeWhole && size <= maximumBytes;
    };
    const auto tooLarge = [&] {
        return Error{.domain = QStringLiteral("QFileDevice"),
                     .code = 0,
                     .localizedDescription = writeFailureDescription,
                     .localizedFailureReason
                     = appLocalized("The board would take %1, more than the %2 a board may take to be opened again.")
                           .arg(dataSizeText(size), dataSizeText(maximumBytes))};
    };
    const auto notMade = [&] {
        return failure.value_or(
            Error{.domain = QStringLiteral("QFileDevice"),
                  .localizedDescription = writeFailureDescription,
                  .localizedFailureReason = appLocalized("The board could not be made into the bytes of a file.")});
    };

    bool written = false;
    bool changedElsewhere = false;
    std::shared_ptr<const DocumentFileStamp> stamp;
    std::optional<OpenBoardLock::WriteTurn> turn;
    const auto changedSinceKnown = [&] {
        changedElsewhere = expectedStamp && expectedStamp->check(path) == DocumentFileStamp::Check::changed;
        return changedElsewhere;
    };
    QString reason;
    bool tieFailed = false;
    // Once every byte is on disk, right before the file is replaced: the turn among copies saving
    // the same board, the check as late as can be, and the tie (changes on disk without it would
    // come back as an untitled board).
    const auto lastCheck = [&] {
        if (operation != Document::SaveOperation::autosaveElsewhere)
            turn.emplace(path);
        if (changedSinceKnown())
            return false;
        tieFailed = !keepsChangesOf.isEmpty() && !AutosavedContents::writeBoardFileTie(path, keepsChangesOf, &reason);
        return !tieFailed;
    };
    // Checked before the bytes are made too: a file known changed is not written at all.
    if (!changedSinceKnown()) {
        // Changes kept aside are the user's alone, whoever else may read their board.
        const bool keptAside = operation == Document::SaveOperation::autosaveElsewhere;
        // The autosave folder may have gone since the document claimed its file there.
        if (keptAside)
            PerUserFolders::makeFolderPath(QFileInfo(path).absolutePath(), PerUserFolders::FolderAccess::ownerOnly);
        written = writeDocumentFile(path, writeBytes, &reason,
                                    keptAside ? WrittenFileAccess::ownerOnly : WrittenFileAccess::asBefore, lastCheck);
        if (written) {
            if (std::optional<DocumentFileStamp> made = DocumentFileStamp::withHash(path, hasher.result()))
                stamp = std::make_shared<const DocumentFileStamp>(std::move(*made));
            // What a save of this board killed midway left beside it.
            removeLeftoverNewFiles(path);
        } else if (changedElsewhere) {
            // Told below.
        } else if (bytesAsked && !tieFailed && !madeWhole && !sinkRefused) {
            failure = notMade();
        } else if (bytesAsked && !tieFailed && madeWhole && size > maximumBytes) {
            failure = tooLarge();
        } else {
            // The tie sits beside the file it ties, in the same folder: that file names the trouble.
            failure = Error{.domain = QStringLiteral("QFileDevice"),
                            .code = 0,
                            .localizedDescription = writeFailureDescription,
                            .localizedFailureReason = writeFailureReason(path, reason)};
        }
    }
    if (changedElsewhere) {
        failure = Error{.domain = Document::fileChangedErrorDomain,
                        .code = Document::fileChangedErrorCode,
                        .localizedDescription = writeFailureDescription,
                        .localizedFailureReason = appLocalized("The file has been changed by another application since "
                                                               "it was opened or last saved.")};
    }
    const std::lock_guard lock(m_mutex);
    succeeded = written;
    error = std::move(failure);
    fileChangedElsewhere = changedElsewhere;
    if (changedElsewhere)
        unwrittenData = writer;
    writtenStamp = std::move(stamp);
    m_finished = true;
    m_done.notify_all();
}

void SaveJob::wait()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished; });
}

bool Document::revertDocumentToSaved()
{
    if (m_filePath.isEmpty())
        return false;
    const int answer = HXRunAlertPanel(
        appLocalized("Do you want to revert to the most recently saved version of the document “%1”?").arg(displayName()),
        appLocalized("Your current changes will be lost."), appLocalized("Revert"), appLocalized("Cancel"));
    if (answer != NSAlertFirstButtonReturn)
        return false;
    std::optional<Error> error;
    if (revertToContentsOfFile(m_filePath, &error))
        return true;
    if (error)
        presentError(*error);
    return false;
}

// ---- Writing ---------------------------------------------------------------------------------------------

Document::DataMaker Document::dataMakerOfType(const QString& typeName)
{
    std::optional<Error> error;
    std::optional<QByteArray> data = dataOfType(typeName, &error);
    return [data = std::move(data), error = std::move(error)](std::optional<Error>* slot) {
        if (!data && slot)
            *slot = error;
        return data;
    };
}

Document::DataWriter Document::dataWriterOfType(const QString& typeName)
{
    return [maker = dataMakerOfType(typeName)](const ByteSink& sink, std::optional<Error>* error) {
        const std::optional<QByteArray> data = maker(error);
        return data && sink(*data);
    };
}

bool Document::canAsynchronouslyWriteToFile(const QString&, const QString&, SaveOperation) const { return false; }

std::shared_ptr<SaveJob> Document::makeSaveJob(const QString& path, SaveOperation operation, bool overwritesChanges)
{
    auto job = std::make_shared<SaveJob>();
    job->path = path;
    job->operation = operation;
    const QString name = operation == SaveOperation::autosaveElsewhere ? displayName() : QFileInfo(path).fileName();
    job->writeFailureDescription = appLocalized("The document “%1” could not be saved.").arg(name);
    job->generation = m_changeGeneration;
    // Only the document's own file is checked: a file chosen in the save panel was agreed to.
    const bool toOwnFile = operation == SaveOperation::save || operation == SaveOperation::autosaveInPlace;
    if (toOwnFile && !overwritesChanges && path == m_filePath)
        job->expectedStamp = m_fileStamp;
    if (operation == SaveOperation::autosaveElsewhere && m_autosaveClaim && m_autosaveClaim->boardFileTie() != m_filePath)
        job->keepsChangesOf = m_filePath;
    return job;
}

void Document::launchSave(const std::shared_ptr<SaveJob>& job, bool mayRunElsewhere)
{
    job->runsElsewhere = mayRunElsewhere && canAsynchronouslyWriteToFile(job->path, boardDocumentType, job->operation)
                         && QCoreApplication::instance();
    if (!job->runsElsewhere) {
        job->run();
        return;
    }
    m_runningSave = job;
    const std::weak_ptr<Document> weakSelf = weak_from_this();
    QThreadPool::globalInstance()->start([job, weakSelf] {
        job->run();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job, weakSelf] {
                if (const std::shared_ptr<Document> self = weakSelf.lock())
                    self->finishSave(job);
            },
            Qt::QueuedConnection);
    });
}

std::shared_ptr<SaveJob> Document::startSave(const QString& path, SaveOperation operation, bool mayRunElsewhere,
                                             bool overwritesChanges, bool keepsChangesAsideOnConflict)
{
    const std::shared_ptr<SaveJob> job = makeSaveJob(path, operation, overwritesChanges);
    job->keepsChangesAsideOnConflict = keepsChangesAsideOnConflict;
    try {
        job->writer = dataWriterOfType(boardDocumentType);
    } catch (...) {
        logger.error(QStringLiteral("Saving failed"));
        job->writer = [](const ByteSink&, std::optional<Error>*) { return false; };
    }
    launchSave(job, mayRunElsewhere);
    return job;
}

void Document::finishSave(const std::shared_ptr<SaveJob>& job)
{
    if (!job || job->taken)
        return;
    job->wait();
    job->taken = true;
    if (m_runningSave == job)
        m_runningSave.reset();
    const bool askedByUser = job->operation == SaveOperation::save || job->operation == SaveOperation::saveAs;

    if (job->succeeded) {
        m_autosaveFailureShown = false;
        if (job->operation == SaveOperation::autosaveElsewhere) {
            m_autosavedGeneration = job->generation;
            if (!job->keepsChangesOf.isEmpty() && m_autosaveClaim && m_autosaveClaim->path() == job->path)
                m_autosaveClaim->setBoardFileTie(job->keepsChangesOf);
            if (job->tellsChangesKept)
                tellFileChangedElsewhereOnce(std::nullopt);
        } else {
            m_restoredUnsavedContents = false;
            if (job->operation == SaveOperation::saveAs)
                setFilePath(job->path);
            m_fileStamp = job->writtenStamp;
            if (m_changeGeneration == job->generation) {
                m_undoManager->markSaved();
                m_autosavedGeneration = m_changeGeneration;
            } else {
                // The file holds a state the document has moved on from; no undo gets back to it.
                m_autosavedGeneration = job->generation;
                m_undoManager->markSavedStateUnreachable();
            }
            // Saved under a name, or over a file another program had changed: the changes kept in
            // the autosave file are in the file now.
            if (job->operation == SaveOperation::saveAs || m_fileChangedElsewhere) {
                m_fileChangedElsewhere = false;
                m_fileChangeTold = false;
                discardAutosavedContents();
            }
        }
        updateWindowTitles();
        if (job->operation != SaveOperation::autosaveElsewhere && m_documentController)
            m_documentController->documentDidWriteFile(*this);
    } else if (job->fileChangedElsewhere) {
        m_fileChangedElsewhere = true;
        if (job->keepsChangesAsideOnConflict)
            keepChangesAside(job);
        else if (askedByUser && job->runsElsewhere)
            askAboutFileChangedElsewhere(false);
    } else if (job->tellsChangesKept && !m_fileChangeTold) {
        m_autosaveFailureShown = true;
        tellFileChangedElsewhereOnce(job->error.value_or(Error{}));
    } else if (job->runsElsewhere && job->error && askedByUser) {
        presentError(*job->error);
    } else if ((job->runsElsewhere || job->tellsChangesKept) && job->error && !m_autosaveFailureShown) {
        // Shown once: the next autosaves of the same trouble would say it again every few seconds.
        m_autosaveFailureShown = true;
        presentError(*job->error);
    }

    if (m_autosaveWaiting && !isInSynchronousWaitingActivity()) {
        m_autosaveWaiting = false;
        autosaveDocument();
    } else if (job->succeeded) {
        scheduleAutosave();
    }
}

bool Document::saveAndWait(const QString& path, SaveOperation operation, std::optional<Error>* error)
{
    // A board still being read has no contents to save yet.
    if (isInSynchronousWaitingActivity() || isBeingRead())
        return false;
    finishRunningSave();
    cancelAutosave();
    const std::shared_ptr<SaveJob> job = startSave(path, operation, false);
    finishSave(job);
    if (!job->succeeded && error)
        *error = job->error;
    return job->succeeded;
}

void Document::finishRunningSave()
{
    // Taking a result may start the save that follows from it (changes kept aside, an autosave
    // that waited): that too.
    for (;;) {
        makeWaitingSave();
        const std::shared_ptr<SaveJob> running = m_runningSave;
        if (!running)
            break;
        finishSave(running);
    }
}

bool Document::hasUnfinishedSave() const
{
    return m_runningSave != nullptr || m_autosaveWaiting || m_waitingSave != WaitingSave::none;
}

bool Document::waitForSettledContents(WaitingSave save)
{
    if (m_waitingSave == WaitingSave::none) {
        const std::weak_ptr<Document> weakSelf = weak_from_this();
        const bool waits = waitsForSettledContents([weakSelf] {
            const std::shared_ptr<Document> self = weakSelf.lock();
            if (!self || self->m_waitingSave == WaitingSave::none)
                return;
            // The changes made meanwhile count before the save takes them, not once control goes
            // back to the event loop: the document is saved with them.
            self->m_undoManager->closeEventGroup();
            self->m_waitingSaveSettled = true;
            self->makeWaitingSave();
        });
        if (!waits)
            return false;
        m_waitingSaveSettled = false;
    }
    m_waitingSave = std::max(m_waitingSave, save);
    return true;
}

void Document::makeWaitingSave()
{
    if (m_waitingSave == WaitingSave::none || isInSynchronousWaitingActivity())
        return;
    const WaitingSave save = std::exchange(m_waitingSave, WaitingSave::none);
    m_waitingSaveSettled = false;
    stopWaitingForSettledContents();
    if (save == WaitingSave::autosave) {
        autosave(false);
        return;
    }
    // The Save asked for, as it would have been made then; an edit begun since stays open, its
    // text taken as an autosave takes it.
    if (isBeingRead() || m_filePath.isEmpty())
        return;
    if (m_fileChangedElsewhere)
        askAboutFileChangedElsewhere(false);
    else
        saveByUser(m_filePath, SaveOperation::save, false, false);
}

bool Document::writeToFile(const QString& path, std::optional<Error>* error)
{
    const SaveOperation operation = !m_filePath.isEmpty() && path == m_filePath ? SaveOperation::save : SaveOperation::saveAs;
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return saveAndWait(target, operation, error);
}

bool Document::saveByUser(const QString& path, SaveOperation operation, bool waits, bool overwritesChanges)
{
    if (isInSynchronousWaitingActivity() || isBeingRead())
        return false;
    finishRunningSave();
    cancelAutosave();
    const std::shared_ptr<SaveJob> job = startSave(path, operation, !waits, overwritesChanges);
    if (job->runsElsewhere)
        return true;
    finishSave(job);
    if (job->succeeded)
        return true;
    if (job->fileChangedElsewhere)
        return askAboutFileChangedElsewhere(waits);
    if (job->error)
        presentError(*job->error);
    return false;
}

bool Document::saveAsByUser(bool waits)
{
    if (isBeingRead())
        return false;
    commitEditingBeforeSaving();
    const std::optional<QString> path = savePanel() ? savePanel()(*this) : runSaveDialog(*this);
    if (!path || path->isEmpty())
        return false;
    const QString target = QDir::cleanPath(QFileInfo(withBoardExtension(*path)).absoluteFilePath());
    return saveByUser(target, SaveOperation::saveAs, waits, false);
}

bool Document::saveDocumentByUser(bool waits)
{
    if (isBeingRead())
        return false;
    commitEditingBeforeSaving();
    if (m_filePath.isEmpty())
        return saveAsByUser(waits);
    // Known changed (kept changes brought back have nothing to check the file against): the
    // user chooses before anything is written.
    if (m_fileChangedElsewhere)
        return askAboutFileChangedElsewhere(waits);
    // The menu's Save does not hold the window while the contents settle: it is made once they have.
    if (!waits && !isInSynchronousWaitingActivity() && waitForSettledContents(WaitingSave::byUser))
        return true;
    return saveByUser(m_filePath, SaveOperation::save, waits, false);
}

bool Document::saveDocument() { return saveDocumentByUser(true); }

bool Document::saveDocumentAs() { return saveAsByUser(true); }

bool Document::saveDocumentInBackground() { return saveDocumentByUser(false); }

bool Document::saveDocumentAsInBackground() { return saveAsByUser(false); }

// ---- A file another program changed ----------------------------------------------------------------

Error Document::autosaveFolderError(const QString& failure) const
{
    QString reason = appLocalized("The folder for autosaved documents, “%1”, could not be used")
                         .arg(AutosavedContents::folder().value_or(QString()));
    if (!failure.isEmpty())
        reason += QStringLiteral(": ") + failure;
    return Error{.domain = QStringLiteral("QFileDevice"),
                 .localizedDescription = appLocalized("The document “%1” could not be saved.").arg(displayName()),
                 .localizedFailureReason = asSentence(reason)};
}

Error Document::fileChangedError() const
{
    return Error{.domain = fileChangedErrorDomain,
                 .code = fileChangedErrorCode,
                 .localizedDescription = appLocalized("The document “%1” could not be saved.").arg(displayName()),
                 .localizedFailureReason = appLocalized("The file has been changed by another application since it "
                                                        "was opened or last saved.")};
}

bool Document::isFileChangedError(const std::optional<Error>& error) const
{
    return error && error->domain == fileChangedErrorDomain && error->code == fileChangedErrorCode;
}

bool Document::askAboutFileChangedElsewhere(bool waits)
{
    if (m_unattended)
        return false;
    m_fileChangeTold = true;
    const int answer = HXRunAlertPanel(
        appLocalized("The file “%1” has been changed by another application.").arg(fileName()),
        appLocalized("It changed after you opened or last saved it. Saving now would replace those changes with "
                     "yours. Save your version as another file, or overwrite the file?"),
        appLocalized("Save As…"), appLocalized("Cancel"), appLocalized("Overwrite"));
    switch (answer) {
    case NSAlertFirstButtonReturn:
        return saveAsByUser(waits);
    case NSAlertThirdButtonReturn:
        return saveByUser(m_filePath, SaveOperation::save, waits, true);
    default:
        return false;
    }
}

void Document::tellFileChangedElsewhereOnce(const std::optional<Error>& keepFailure)
{
    if (m_fileChangeTold)
        return;
    m_fileChangeTold = true;
    QString kept = appLocalized("Your changes were not written over it: they are kept in Tandrel's Autosave folder, "
                                "and the window shows them as unsaved.");
    if (keepFailure) {
        kept = appLocalized("Your changes were not written over it, and they could not be kept in Tandrel's Autosave "
                            "folder either: the window alone holds them.");
        if (keepFailure->localizedFailureReason && !keepFailure->localizedFailureReason->isEmpty())
            kept += QLatin1Char(' ') + *keepFailure->localizedFailureReason;
    }
    presentError(Error{
        .domain = fileChangedErrorDomain,
        .code = fileChangedErrorCode,
        .localizedDescription = appLocalized("The file “%1” has been changed by another application.").arg(fileName()),
        .localizedFailureReason = kept,
        .localizedRecoverySuggestion = appLocalized("Choose Save to decide between overwriting the file and saving "
                                                    "your version as another file, or Revert to Saved to take the "
                                                    "file as it is now.")});
}

void Document::keepChangesAside(const std::shared_ptr<SaveJob>& conflicted)
{
    // The user hears of it once the changes are where the message says they are.
    QString failure;
    if (!conflicted->unwrittenData || !ensureAutosaveClaim(&failure)) {
        m_autosaveFailureShown = true;
        tellFileChangedElsewhereOnce(autosaveFolderError(failure));
        return;
    }
    const std::shared_ptr<SaveJob> job = makeSaveJob(m_autosaveClaim->path(), SaveOperation::autosaveElsewhere, false);
    job->generation = conflicted->generation;
    job->tellsChangesKept = true;
    job->writer = conflicted->unwrittenData;
    launchSave(job, conflicted->runsElsewhere);
    if (!job->runsElsewhere)
        finishSave(job);
}

void Document::setSavePanel(SavePanel panel) { savePanel() = std::move(panel); }

// ---- Other documents of the same file ----------------------------------------------------------------

void Document::fileWrittenByAnotherDocument()
{
    if (m_filePath.isEmpty() || isKeptChangesOfFile() || isBeingRead())
        return;
    // Text still being typed is a change of this window's own, counted once its group closes.
    commitEditingBeforeSaving();
    m_undoManager->closeEventGroup();
    if (isDocumentEdited() || hasUnfinishedSave() || isInSynchronousWaitingActivity())
        return;
    std::optional<Error> error;
    if (!revertToContentsOfFile(m_filePath, &error))
        logger.error(QStringLiteral("A board written by another window could not be read again: ") + m_filePath + QLatin1Char(' ')
                     + (error ? error->localizedFailureReason.value_or(QString()) : QString()));
}

// ---- Autosave --------------------------------------------------------------------------------------------

bool Document::hasUnautosavedChanges() const
{
    return m_changeGeneration != m_autosavedGeneration
        && (isDocumentEdited() || m_editInProgressGeneration > m_autosavedGeneration);
}

bool Document::isAutosaveScheduled() const { return m_autosaveTimer && m_autosaveTimer->isActive(); }

QString Document::autosavedContentsPath() const { return m_autosaveClaim ? m_autosaveClaim->path() : QString(); }

void Document::undoManagerDidChange()
{
    // Every step done, undone or redone moves the count; names, emptied stacks and a save's own
    // marks leave the board as it was.
    if (m_undoManager->changeCount() != m_lastChangeCount) {
        m_lastChangeCount = m_undoManager->changeCount();
        ++m_changeGeneration;
    }
    updateWindowTitles();
    scheduleAutosave();
}

void Document::editInProgressDidChange()
{
    m_editInProgressGeneration = ++m_changeGeneration;
    scheduleAutosave();
}

void Document::editInProgressDidEnd()
{
    // Stored, the text is a change of the document's own; thrown away or undone, it must leave the
    // file too.
    if (!std::exchange(m_editInProgressTaken, false))
        return;
    m_editEndedGeneration = ++m_changeGeneration;
    updateWindowTitles();
    scheduleAutosave();
}

void Document::scheduleAutosave()
{
    if (!documentAutosavesInPlace() || !hasUnautosavedChanges() || m_autosaveWaiting || isAutosaveScheduled())
        return;
    if (!m_autosaveTimer) {
        m_autosaveTimer = std::make_unique<QTimer>();
        m_autosaveTimer->setSingleShot(true);
        QObject::connect(m_autosaveTimer.get(), &QTimer::timeout, [this] { autosaveDocument(); });
    }
    // Not restarted by later changes: no change waits longer than the delay.
    m_autosaveTimer->start(autosaveDelay);
}

void Document::cancelAutosave()
{
    if (m_autosaveTimer)
        m_autosaveTimer->stop();
    m_autosaveWaiting = false;
}

bool Document::ensureAutosaveClaim(QString* failure)
{
    // Another program put something else where the changes were kept (a FIFO, a folder, ...): it
    // is not the board's to write into or remove, so the changes move to a new file (tied to the
    // board file again, if they were).
    QString replaced;
    if (m_autosaveClaim && m_autosaveClaim->occupant() == AutosaveClaim::Occupant::other) {
        replaced = m_autosaveClaim->path();
        m_autosaveClaim->abandonReplacedFile();
        m_autosaveClaim.reset();
    }
    if (!m_autosaveClaim)
        m_autosaveClaim = AutosavedContents::claimNewFile(uniqueIdentifier(), failure);
    if (!replaced.isEmpty())
        logger.warning(QStringLiteral("What stands at %1 is no longer the file that kept the changes of %2: it is left as "
                                      "it is, and the changes go to %3")
                           .arg(replaced, displayName(),
                                m_autosaveClaim ? m_autosaveClaim->path() : QStringLiteral("no new file")));
    return m_autosaveClaim != nullptr;
}

bool Document::ensureAutosaveClaimOrSayOnce()
{
    QString failure;
    if (ensureAutosaveClaim(&failure))
        return true;
    if (!m_autosaveFailureShown) {
        m_autosaveFailureShown = true;
        presentError(autosaveFolderError(failure));
    }
    return false;
}

void Document::autosaveDocument() { autosave(true); }

void Document::autosave(bool mayWait)
{
    if (m_autosaveTimer)
        m_autosaveTimer->stop();
    // A board still being read has nothing of its own yet: nothing may go over its file.
    if (!documentAutosavesInPlace() || !hasUnautosavedChanges() || isBeingRead())
        return;
    if (isInSynchronousWaitingActivity() || m_runningSave) {
        m_autosaveWaiting = true;
        return;
    }
    m_autosaveWaiting = false;
    if (mayWait && waitForSettledContents(WaitingSave::autosave))
        return;
    // An untitled board, and one whose file another program changed, go to the autosave file.
    const bool keptAside = m_filePath.isEmpty() || m_fileChangedElsewhere;
    if (keptAside && !ensureAutosaveClaimOrSayOnce())
        return;
    std::shared_ptr<SaveJob> job;
    if (keptAside) {
        job = startSave(m_autosaveClaim->path(), SaveOperation::autosaveElsewhere, true);
    } else {
        job = startSave(m_filePath, SaveOperation::autosaveInPlace, true, false, true);
    }
    if (!job->runsElsewhere)
        finishSave(job);
}

bool Document::autosaveDocumentAndWait(std::optional<Error>* error)
{
    if (!documentAutosavesInPlace())
        return !isDocumentEdited();
    // Nothing to keep: the file, or the autosave file being read, holds it all.
    if (isBeingRead())
        return true;
    finishRunningSave();
    bool conflictFound = false;
    std::optional<Error> refusal;
    if (!m_filePath.isEmpty() && !m_fileChangedElsewhere) {
        if (!isDocumentEdited())
            return true;
        std::optional<Error> failure;
        if (saveAndWait(m_filePath, SaveOperation::autosaveInPlace, &failure))
            return true;
        // With nobody to choose another place, changes the file refused are kept aside too.
        if (isFileChangedError(failure)) {
            conflictFound = true;
        } else if (m_unattended) {
            refusal = failure.value_or(Error{});
        } else {
            if (error)
                *error = failure;
            return false;
        }
    }
    // Kept already, in the claimed file: so long as that is still there as it was written.
    if (!isDocumentEdited()
        || (!hasUnautosavedChanges() && m_autosaveClaim && m_autosaveClaim->occupant() == AutosaveClaim::Occupant::file))
        return true;
    // With nobody to tell, the log is all there is: it names each place tried, and why it failed.
    const auto notKeptUnattended = [&](const QString& place, const QString& why) {
        if (!error || !m_unattended)
            return;
        QString reason =
            QStringLiteral("Not kept in %1%2: %3").arg(place, refusal ? QStringLiteral(" either") : QString(), why);
        if (refusal)
            reason = QStringLiteral("Not written to %1: %2 ").arg(m_filePath, refusal->reasonOrDescription()) + reason;
        error->emplace(
            Error{.domain = QStringLiteral("QFileDevice"),
                  .localizedDescription = appLocalized("The document “%1” could not be saved.").arg(displayName()),
                  .localizedFailureReason = reason});
    };
    QString claimFailure;
    if (!ensureAutosaveClaim(&claimFailure)) {
        if (error)
            *error = autosaveFolderError(claimFailure);
        notKeptUnattended(AutosavedContents::folder().value_or(QStringLiteral("the Autosave folder")), claimFailure);
        return false;
    }
    std::optional<Error> failure;
    bool kept = saveAndWait(m_autosaveClaim->path(), SaveOperation::autosaveElsewhere, &failure);
    // Replaced by another program between the look and the write: once more, under a new name.
    if (!kept && m_autosaveClaim->occupant() == AutosaveClaim::Occupant::other) {
        if (ensureAutosaveClaim(&claimFailure))
            kept = saveAndWait(m_autosaveClaim->path(), SaveOperation::autosaveElsewhere, &failure);
        else
            failure = autosaveFolderError(claimFailure);
    }
    if (!kept) {
        if (error)
            *error = failure;
        notKeptUnattended(m_autosaveClaim ? m_autosaveClaim->path() : AutosavedContents::folder().value_or(QString()),
                          failure ? failure->reasonOrDescription() : claimFailure);
        return false;
    }
    // Said once the changes are kept, never before.
    if (conflictFound)
        tellFileChangedElsewhereOnce(std::nullopt);
    if (refusal)
        logger.warning(QStringLiteral("Changes to %1 were not written to it: %2 They are kept in %3 and come back at the "
                                      "next launch.")
                           .arg(m_filePath, refusal->reasonOrDescription(), m_autosaveClaim->path()));
    return true;
}

void Document::discardAutosavedContents()
{
    finishRunningSave();
    if (!m_autosaveClaim)
        return;
    m_autosaveClaim->removeFile();
    m_autosaveClaim.reset();
}

} // namespace tdr
