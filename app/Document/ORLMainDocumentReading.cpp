// Reading a board from bytes, writing it back, and what a document does before it closes.
#include "Document/ORLMainDocument.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/SimpleLogger.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/ReadingStop.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"
#include "Support/TandrelError.h"
#include "Support/UITesting.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <exception>

namespace tdr {

namespace {

// A board file read by the data manager's reader on the reading thread, taken on the main one.
class BoardReader final : public Document::ContentsReader {
public:
    explicit BoardReader(ORLMainDocument& document) : m_document(document) {}

    void read(QFile& file, const OpenedFileStatus& status, const QString& path, const Document::ReadingHooks& hooks) override
    {
        m_path = path;
        TDRDataManager::ReadingControl control;
        control.stops = hooks.stops;
        control.bytesRead = hooks.bytesRead;
        control.rereads = hooks.rereads;
        m_read = TDRDataManager::readDocumentFile(file, status, path, control);
    }

    bool apply(std::optional<Error>* error) override
    {
        if (const std::optional<QString>& failure = m_read.fileFailure(); failure && !readingStopRequested()) {
            if (error)
                *error = Document::fileCouldNotBeOpenedError(m_path, *failure);
            return false;
        }
        return m_document.takeReadDocument(std::move(m_read), error);
    }

private:
    ORLMainDocument& m_document;
    QString m_path;
    TDRDataManager::ReadDocument m_read;
};

} // namespace

std::unique_ptr<Document::ContentsReader> ORLMainDocument::makeContentsReader()
{
    return std::make_unique<BoardReader>(*this);
}

bool ORLMainDocument::readFromData(const QByteArray& data, const QString&, std::optional<Error>* error)
{
    return takeReadDocument(TDRDataManager::readDocument(data), error);
}

bool ORLMainDocument::takeReadDocument(TDRDataManager::ReadDocument read, std::optional<Error>* error)
{
    m_dataManager->update(std::move(read));
    // The program is ending and asked that reading stop (the parse stopped part way, or the
    // request came as the board was filled in): the board is not opened, nor laid out, and nobody
    // is told, as for a board the launch had not begun yet. It had no changes.
    if (readingStopRequested())
        return false;
    if (m_dataManager->documentReadErrorString()) {
        // The data manager's own message is for the log; the user gets ours, with the parser's
        // reason where it gave one (a refused nesting names its limit).
        const std::optional<QString>& parseFailure = m_dataManager->documentParseFailure();
        if (error)
            *error = tandrelErrorWithDescription(appLocalized("There was a problem loading the file."),
                                                 parseFailure ? std::optional(asSentence(*parseFailure)) : std::nullopt,
                                                 appLocalized("The XML data could not be read from disk."));
        return false;
    }
    undoManager()->disableUndoRegistration();
    setPrintInfo(m_dataManager->dataStore()->printInfoBridged());
    const QVariantMap settings = m_dataManager->uiSettingsAsBridgedDict();
    if (!settings.isEmpty())
        m_initialUISettings = settings;
    undoManager()->enableUndoRegistration();
    // A window that shows the board already lays it out again; one still waiting for it wires it
    // once the reading is done (didReadInBackground).
    if (m_mainWindowController && m_mainWindowController->isShowingBoard())
        m_mainWindowController->reloadAllAndResetUndoManager();
    return true;
}

void ORLMainDocument::didReadInBackground()
{
    if (m_mainWindowController)
        m_mainWindowController->boardDidArrive();
    m_initialUISettings.reset();
}

std::optional<QByteArray> ORLMainDocument::dataOfType(const QString&, std::optional<Error>* error)
{
    settleBoardBeforeSaving();
    std::optional<QByteArray> data;
    try {
        const std::shared_ptr<TDRDocumentWriter> writer = m_dataManager->writer();
        data = writer->xmlData();
        if (writer->carriesTextBeingEdited())
            contentsTakenWithEditInProgress();
    } catch (const std::exception& exception) {
        logger.error(QStringLiteral("Saving failed: ") + QString::fromUtf8(exception.what()));
    } catch (...) {
        logger.error(QStringLiteral("Saving failed"));
    }
    if (data)
        return data;
    if (error)
        *error = tandrelErrorWithDescription(appLocalized("The file could not be saved."),
                                             appLocalized("There was a problem creating the XML data."));
    return std::nullopt;
}

bool ORLMainDocument::waitsForSettledContents(std::function<void()> settled)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas || !canvas->hasProvisionalLayout())
        return false;
    const QPointer<TDRThoughtGroupView> watched(canvas);
    m_settlingWatch = NotificationCenter::defaultCenter().observe(
        TDRThoughtGroupViewConstants::didReloadNotification, canvas->notificationSender(),
        [this, watched, settled = std::move(settled)](const Notification&) {
            if (!watched || watched->hasProvisionalLayout())
                return;
            m_settlingWatch.reset();
            // Once the layout's work and the window's own answer to it (its stacks repaired) are
            // done, in a pass of the event loop of its own.
            QMetaObject::invokeMethod(QCoreApplication::instance(), settled, Qt::QueuedConnection);
        });
    return true;
}

void ORLMainDocument::stopWaitingForSettledContents() { m_settlingWatch.reset(); }

void ORLMainDocument::settleBoardBeforeSaving()
{
    // A board just opened is saved as it is once its layout is exact and its window has repaired
    // its stacks from the measured heights, as every later save finds it.
    if (TDRThoughtGroupView* canvas = thoughtGroupView())
        canvas->completeLayout();
}

std::shared_ptr<TDRDocumentWriter> ORLMainDocument::writerWithSnapshot()
{
    settleBoardBeforeSaving();
    const std::shared_ptr<TDRDocumentWriter> writer = m_dataManager->writer();
    bool taken = false;
    try {
        taken = writer->takeSnapshot();
        if (taken && writer->carriesTextBeingEdited())
            contentsTakenWithEditInProgress();
    } catch (const std::exception& exception) {
        logger.error(QStringLiteral("Saving failed: ") + QString::fromUtf8(exception.what()));
    } catch (...) {
        logger.error(QStringLiteral("Saving failed"));
    }
    return taken ? writer : nullptr;
}

Document::DataMaker ORLMainDocument::dataMakerOfType(const QString&)
{
    const QString description = appLocalized("The file could not be saved.");
    const QString suggestion = appLocalized("There was a problem creating the XML data.");
    return [writer = writerWithSnapshot(), description, suggestion](std::optional<Error>* error) {
        std::optional<QByteArray> data;
        if (writer) {
            try {
                data = writer->xmlData();
            } catch (const std::exception& exception) {
                logger.error(QStringLiteral("Saving failed: ") + QString::fromUtf8(exception.what()));
            } catch (...) {
                logger.error(QStringLiteral("Saving failed"));
            }
        }
        if (!data && error)
            *error = tandrelErrorWithDescription(description, suggestion);
        return data;
    };
}

Document::DataWriter ORLMainDocument::dataWriterOfType(const QString&)
{
    const QString description = appLocalized("The file could not be saved.");
    const QString suggestion = appLocalized("There was a problem creating the XML data.");
    // The bytes go to the sink as the notes are written, a batch at a time: a large board's file
    // never waits whole in memory, and neither do the copies of its notes.
    return [writer = writerWithSnapshot(), description, suggestion](const ByteSink& sink, std::optional<Error>* error) {
        bool whole = false;
        bool refused = false;
        if (writer) {
            try {
                whole = writer->writeXmlData([&](QByteArrayView bytes) {
                    refused = !sink(bytes);
                    return !refused;
                });
            } catch (const std::exception& exception) {
                logger.error(QStringLiteral("Saving failed: ") + QString::fromUtf8(exception.what()));
            } catch (...) {
                logger.error(QStringLiteral("Saving failed"));
            }
        }
        if (!whole && !refused && error)
            *error = tandrelErrorWithDescription(description, suggestion);
        return whole;
    };
}

bool ORLMainDocument::canAsynchronouslyWriteToFile(const QString&, const QString&, SaveOperation) const { return true; }

bool ORLMainDocument::autosavesInPlace() { return !UITesting::isTesting(); }

bool ORLMainDocument::canCloseDocument()
{
    if (!isInSynchronousWaitingActivity())
        cleanUpBeforeClose();
    return Document::canCloseDocument();
}

void ORLMainDocument::commitEditInProgress()
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas || canvas->editedNoteIndex() < 0 || !m_mainWindowController)
        return;
    m_mainWindowController->commitEditing();
    // The stored text is a change now, not once control returns to the event loop: the save, close
    // or quit under way asks whether the board changed before that, and would leave it out.
    undoManager()->closeEventGroup();
}

void ORLMainDocument::commitEditingBeforeSaving() { commitEditInProgress(); }

void ORLMainDocument::discardEditingBeforeReverting()
{
    if (m_mainWindowController)
        m_mainWindowController->discardEditing();
}

void ORLMainDocument::cleanUpBeforeClose()
{
    // A board still being read, or dropped as it was laid out, has nothing to commit, and its
    // window's state was never shown: the state file stays as the board left it.
    if (!hasBoard())
        return;
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (canvas && canvas->editedNoteIndex() >= 0) {
        commitEditInProgress();
        if (!filePath().isEmpty())
            saveDocument();
    }
    saveInterfaceState();
}

bool ORLMainDocument::hasBoard() const
{
    return !isBeingRead() && !(m_mainWindowController && m_mainWindowController->droppedBoard());
}

void ORLMainDocument::saveInterfaceState()
{
    if (hasBoard())
        m_dataManager->saveInterfaceUISettings();
}

} // namespace tdr
