// Boards opened while they are read on threads of their own: the window shows at once with the
// reading's progress, and a board that cannot be read says why and goes once its reading ends. A
// launch waits for its boards' readings before it names those it could not open.
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/DocumentControllerLaunch.h"

#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/WindowController.h"
#include "DocumentArchitecture/WindowPlacement.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/SimpleLogger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace tdr {

std::shared_ptr<Document> DocumentController::beginOpeningDocumentWithContentsOfFile(const QString& path,
                                                                                     OpeningDone done)
{
    // Nothing more opens once the program is ending: nobody would see it, and it could only delay
    // the end.
    if (isEnding()) {
        done(nullptr, std::nullopt);
        return nullptr;
    }
    if (Document* open = documentForFile(path)) {
        open->showWindows();
        const std::shared_ptr<Document> document = open->shared_from_this();
        done(document, std::nullopt);
        return document;
    }
    std::shared_ptr<Document> document = m_factory();
    if (!document) {
        done(nullptr, std::nullopt);
        return nullptr;
    }
    std::optional<Error> error;
    const std::weak_ptr<Document> weakDocument = document;
    const bool begun = document->beginReadingFromFile(
        path,
        [this, weakDocument, done](bool read, const std::optional<Error>& failure) {
            const std::shared_ptr<Document> read_ = weakDocument.lock();
            if (!read_)
                return;
            if (!read) {
                dropUnreadDocument(*read_);
                done(nullptr, failure);
                return;
            }
            noteNewRecentDocumentPath(read_->filePath());
            done(read_, std::nullopt);
        },
        &error);
    if (!begun) {
        done(nullptr, error);
        return nullptr;
    }
    if (!asksToOpenAnyway(*document)) {
        document->abandonReading();
        done(nullptr, std::nullopt);
        return nullptr;
    }
    addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    placeKeptChangesBeside(*document);
    return document;
}

bool DocumentController::isReadingDocuments() const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [](const std::shared_ptr<Document>& document) { return document->isBeingRead(); });
}

void DocumentController::dropUnreadDocument(Document& document)
{
    const std::shared_ptr<Document> keepAlive = document.shared_from_this();
    // As if it had never opened: the session's list forgets it, even as the last board.
    const std::function<void()> lastClosed = std::exchange(m_lastDocumentClosed, nullptr);
    document.close();
    m_lastDocumentClosed = lastClosed;
    saveSessionState();
    // A launch decides itself what follows when none of its boards opened.
    if (m_documents.empty() && m_launch.expired() && m_lastDocumentClosed)
        m_lastDocumentClosed();
}

void DocumentController::openAtLaunchInBackground(const QString& path, const std::shared_ptr<Launch>& launch)
{
    ++launch->reading;
    // The document, once known, while the launch waits for it.
    const auto waited = std::make_shared<const Document*>(nullptr);
    const auto ended = std::make_shared<bool>(false);
    const std::shared_ptr<Document> document = beginOpeningDocumentWithContentsOfFile(
        path, [this, path, launch, waited, ended](const std::shared_ptr<Document>& opened, const std::optional<Error>& error) {
            *ended = true;
            launch->stopWaitingFor(*waited);
            if (opened)
                launch->opened = true;
            if (error)
                refuseAtLaunch(path, *error, launch->refusals);
            --launch->reading;
            finishLaunchWhenRead(launch);
        });
    if (document && !*ended) {
        *waited = document.get();
        launch->beingRead.push_back(document.get());
    }
}

void DocumentController::documentReadingAbandoned(const Document& document)
{
    const std::shared_ptr<Launch> launch = m_launch.lock();
    if (!launch || std::find(launch->beingRead.begin(), launch->beingRead.end(), &document) == launch->beingRead.end())
        return;
    launch->stopWaitingFor(&document);
    // The user saw it: this launch is no launch that opened nothing.
    launch->opened = true;
    --launch->reading;
    // Not in the middle of the closing: the alert naming the refused boards could show there.
    QTimer::singleShot(0, QCoreApplication::instance(), [launch] {
        if (launch->controller)
            launch->controller->finishLaunchWhenRead(launch);
    });
}

void DocumentController::reopenAutosavedInBackground(std::unique_ptr<AutosaveClaim> claim,
                                                     const std::shared_ptr<Launch>& launch)
{
    const QString path = claim->path();
    const QString boardFile = claim->boardFileTie();
    std::shared_ptr<Document> document = m_factory();
    if (!document)
        return;
    const std::weak_ptr<Document> weakDocument = document;
    const Document* waited = document.get();
    ++launch->reading;
    std::optional<Error> error;
    const bool begun = document->beginReadingFromAutosavedContents(
        std::move(claim),
        [this, weakDocument, waited, path, launch](bool read, const std::optional<Error>& failure) {
            launch->stopWaitingFor(waited);
            if (const std::shared_ptr<Document> document = weakDocument.lock()) {
                if (read) {
                    launch->opened = true;
                    // Beside the board as it is on disk, so the user can compare and choose.
                    if (Document* board = document->isKeptChangesOfFile() ? documentForFile(document->filePath()) : nullptr)
                        placeKeptChangesBeside(*board);
                } else {
                    dropUnreadDocument(*document);
                    if (failure) {
                        // Kept for a later version that reads it, never deleted unread.
                        logger.error(QStringLiteral("An autosaved board could not be read: ") + path + QStringLiteral(": ")
                                     + failure->localizedFailureReason.value_or(QString()));
                        launch->refusals.addKeptChanges(path, *failure);
                    }
                }
            }
            --launch->reading;
            finishLaunchWhenRead(launch);
        },
        &error);
    if (!begun) {
        --launch->reading;
        logger.error(QStringLiteral("An autosaved board could not be read: ") + path + QStringLiteral(": ")
                     + (error ? error->localizedFailureReason.value_or(QString()) : QString()));
        launch->refusals.addKeptChanges(path, error.value_or(Error()));
        return;
    }
    if (boardFile.isEmpty())
        document->setUntitledNumber(++m_lastUntitledNumber);
    addDocument(document);
    launch->beingRead.push_back(waited);
    document->makeWindowControllers();
    document->showWindows();
    // Beside them the board as it is on disk, so the user can compare and choose.
    if (!boardFile.isEmpty() && QFileInfo::exists(boardFile))
        openAtLaunchInBackground(boardFile, launch);
}

void DocumentController::finishLaunchWhenRead(const std::shared_ptr<Launch>& launch)
{
    if (!launch->begun || launch->reading > 0 || launch->finished)
        return;
    launch->finished = true;
    if (m_launch.lock() == launch)
        m_launch.reset();
    // Once every board that opens is open: none waits for the user to read about another.
    if (!launch->refusals.isEmpty())
        presentError(launch->refusals.error());
    if (m_launchFinished)
        m_launchFinished(launch->opened || !m_documents.empty());
}

} // namespace tdr
