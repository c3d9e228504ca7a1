/*
 * Keeps one list of open documents and runs opening, closing and error reporting around it. Menu
 * actions lead to a file or an untitled document; a file is first looked up among the open ones,
 * then read, agreed to if another copy has it, added to the list, given windows and shown. Adding
 * and removing are the points where a document gains or loses its link back to the controller and
 * the session list is rewritten. Once the program is ending unattended, opening a file yields
 * nothing and errors go to the log.
 */
#include "DocumentArchitecture/DocumentController.h"

#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentControllerLaunch.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/WindowController.h"
#include "DocumentArchitecture/WindowPlacement.h"
#include "Extensions/SimpleLogger.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

namespace tdr {

namespace {

// Returned by reference so that setShared and the destructor can assign through it. The pointer
// owns nothing: whoever made the controller destroys it.
DocumentController*& sharedController()
{
    static DocumentController* controller = nullptr;
    return controller;
}

void showErrorAlert(const Error& error)
{
    QMessageBox alert(QMessageBox::Warning, QCoreApplication::applicationName(),
                      error.localizedDescription.value_or(appLocalized("The operation could not be completed.")),
                      QMessageBox::Ok, QApplication::activeWindow());
    // Empty or absent parts are skipped, so the joined text has no blank line; with neither part
    // it is empty.
    QStringList details;
    if (error.localizedFailureReason && !error.localizedFailureReason->isEmpty())
        details << *error.localizedFailureReason;
    if (error.localizedRecoverySuggestion && !error.localizedRecoverySuggestion->isEmpty())
        details << *error.localizedRecoverySuggestion;
    alert.setInformativeText(details.join(QLatin1Char('\n')));
    alert.exec();
}

// A cancelled dialog gives an empty list, so openDocument's loop then opens nothing.
QStringList runOpenDialog()
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), appLocalized("Open"), QDir::homePath(),
                                         appLocalized("Tandrel Board (*.tand)"));
}

} // namespace

DocumentController::DocumentController(DocumentFactory factory) : m_factory(std::move(factory))
{
    addAction(QStringLiteral("newDocument:"), [this](const CommandSender&) { openUntitledDocumentAndDisplay(); });
    addAction(QStringLiteral("openDocument:"), [this](const CommandSender&) { openDocument(); });
    addAction(QStringLiteral("openRecentDocument:"),
              [this](const CommandSender& sender) { openRecentDocument(sender.payload.toString()); });
    // The second function validates the item: clearing is available only while the recent list has
    // an entry.
    addAction(
        QStringLiteral("clearRecentDocuments:"), [this](const CommandSender&) { clearRecentDocuments(); },
        [this](ValidatedUserInterfaceItem&) { return !recentDocumentPaths().isEmpty(); });
}

DocumentController::~DocumentController()
{
    // Only its own registration is cleared, so a controller made by a test can go without
    // unsetting the application's.
    if (sharedController() == this)
        sharedController() = nullptr;
    // The launch is held weakly here and may outlive the controller through its other holders;
    // with the pointer nulled it cannot reach a destroyed one.
    if (const std::shared_ptr<Launch> launch = m_launch.lock())
        launch->controller = nullptr;
    for (const std::shared_ptr<Document>& document : m_documents) {
        // Its end would come back to this controller.
        document->abandonReading();
        // Others may still share the document; Document::close checks this pointer before calling
        // back.
        document->setDocumentController(nullptr);
    }
}

DocumentController* DocumentController::shared() { return sharedController(); }

void DocumentController::setShared(DocumentController* controller) { sharedController() = controller; }

Document* DocumentController::currentDocument() const
{
    const QWidget* active = QApplication::activeWindow();
    for (const std::shared_ptr<Document>& document : m_documents)
        for (const std::shared_ptr<WindowController>& controller : document->windowControllers())
            if (active && controller->windowIfLoaded() == active)
                return document.get();
    return m_documents.empty() ? nullptr : m_documents.front().get();
}

Document* DocumentController::documentForFile(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    // Paths are compared as text, so the wanted one is made absolute and clean first:
    // "boards/../a.tand" asked for in /home/u becomes "/home/u/a.tand". Symbolic links are not
    // resolved.
    const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const std::shared_ptr<Document>& document : m_documents)
        if (document->filePath() == wanted && !document->isKeptChangesOfFile())
            return document.get();
    return nullptr;
}

std::shared_ptr<Document> DocumentController::openUntitledDocumentAndDisplay(bool display)
{
    std::shared_ptr<Document> document = m_factory();
    if (!document)
        return nullptr;
    // Counted up before use, so a new controller's first untitled document gets 1. Removing a
    // document does not give its number back.
    document->setUntitledNumber(++m_lastUntitledNumber);
    addDocument(document);
    document->makeWindowControllers();
    if (display)
        document->showWindows();
    return document;
}

std::shared_ptr<Document> DocumentController::openDocumentWithContentsOfFile(const QString& path, bool display)
{
    std::optional<Error> error;
    std::shared_ptr<Document> document = openDocumentWithContentsOfFile(path, display, &error);
    // Null without an error is a normal outcome, as when the user cancels or the program is
    // ending, and shows nothing.
    if (!document && error)
        presentError(*error);
    return document;
}

std::shared_ptr<Document> DocumentController::openDocumentWithContentsOfFile(const QString& path, bool display,
                                                                             std::optional<Error>* error)
{
    // Nothing more opens once the program is ending: nobody would see it, and it could only delay
    // the end.
    if (isEnding())
        return nullptr;
    // Looked up before reading, so a board already open is not read again and its unsaved changes
    // stay as they are.
    if (Document* open = documentForFile(path)) {
        if (display)
            open->showWindows();
        return open->shared_from_this();
    }
    std::shared_ptr<Document> document = m_factory();
    if (!document)
        return nullptr;
    // Until it is added, the new document is held only by this function's pointer: a failed read
    // or a Cancel returns with the document list and the recent files untouched.
    if (!document->readFromFile(path, error))
        return nullptr;
    if (!asksToOpenAnyway(*document))
        return nullptr;
    addDocument(document);
    noteNewRecentDocumentPath(document->filePath());
    document->makeWindowControllers();
    if (display)
        document->showWindows();
    // Comes after makeWindowControllers because it needs the board's window to be loaded.
    placeKeptChangesBeside(*document);
    return document;
}

bool DocumentController::asksToOpenAnyway(const Document& document)
{
    // Two copies editing one board each keep their own changes; the saves never write over the
    // other's unasked (DocumentFileStamp.h), but the user should know before starting.
    if (!document.isOpenInAnotherCopy())
        return true;
    const int answer = HXRunAlertPanel(
        appLocalized("“%1” is already open in another copy of Tandrel.").arg(document.displayName()),
        appLocalized("Changes made in one copy do not appear in the other. Neither copy saves over changes the "
                     "other saved without asking you first."),
        appLocalized("Open Anyway"), appLocalized("Cancel"));
    // Any answer other than the first button counts as Cancel.
    return answer == NSAlertFirstButtonReturn;
}

void DocumentController::placeKeptChangesBeside(const Document& board)
{
    const QWidget* boardWindow = nullptr;
    // The assignment in the condition is intended: the loop stops at the first window that is
    // loaded.
    for (const std::shared_ptr<WindowController>& controller : board.windowControllers())
        if ((boardWindow = controller->windowIfLoaded()))
            break;
    if (!boardWindow)
        return;
    // Restored from the same board, the kept window would open exactly under the board's.
    for (const std::shared_ptr<Document>& document : m_documents) {
        if (document.get() == &board || !document->isKeptChangesOfFile() || document->filePath() != board.filePath())
            continue;
        for (const std::shared_ptr<WindowController>& controller : document->windowControllers())
            if (DocumentWindow* window = controller->windowIfLoaded())
                placeWindowBeside(*window, *boardWindow);
    }
}

void DocumentController::documentDidWriteFile(Document& document)
{
    const QString path = document.filePath();
    // Goes over a copy, which also keeps the documents alive, so the list may change while they
    // react to the write.
    for (const std::shared_ptr<Document>& other : std::vector(m_documents))
        if (other.get() != &document && other->filePath() == path)
            other->fileWrittenByAnotherDocument();
}

bool DocumentController::isEnding()
{
    // Once ending, the query is not asked again: a single true answer holds from then on.
    if (!m_endingUnattended && m_endAsked && m_endAsked())
        endSessionUnattended();
    return m_endingUnattended;
}

void DocumentController::endSessionUnattended()
{
    if (m_endingUnattended)
        return;
    // Must precede the flag, which makes isSessionStateFrozen true and would stop this last write.
    saveSessionState();
    m_endingUnattended = true;
}

void DocumentController::openDocument()
{
    const QStringList paths = m_openPanel ? m_openPanel() : runOpenDialog();
    for (const QString& path : paths) {
        // Read here, each file is finished, its error shown, before the next one starts. In the
        // background the loop only starts the readings, and errors arrive through the callback.
        if (!m_readsInBackground) {
            openDocumentWithContentsOfFile(path);
            continue;
        }
        beginOpeningDocumentWithContentsOfFile(path, [this](const std::shared_ptr<Document>&, const std::optional<Error>& error) {
            if (error)
                presentError(*error);
        });
    }
}

void DocumentController::addDocument(std::shared_ptr<Document> document)
{
    // Null and documents already listed are ignored, so each document is in the list once.
    if (!document || std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end())
        return;
    document->setDocumentController(this);
    m_documents.push_back(std::move(document));
    saveSessionState();
}

void DocumentController::removeDocument(Document& document)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&document](const auto& held) { return held.get() == &document; });
    if (found == m_documents.end())
        return;
    // Erasing may drop the last other reference; this one keeps the document, and the caller's
    // reference to it, valid to the end of the function.
    const std::shared_ptr<Document> removed = *found;
    m_documents.erase(found);
    removed->setDocumentController(nullptr);
    saveSessionState();
    // Called last, when the list is already empty and the document detached, so the handler sees
    // the final state.
    if (m_documents.empty() && m_lastDocumentClosed)
        m_lastDocumentClosed();
}

void DocumentController::closeAllDocuments()
{
    // Document::close normally takes the document off the list through removeDocument, so the last
    // entry is fetched anew each turn.
    while (!m_documents.empty()) {
        const std::shared_ptr<Document> document = m_documents.back();
        document->close();
        // A document that stayed (a subclass kept it) must not stop the loop.
        if (!m_documents.empty() && m_documents.back() == document)
            removeDocument(*document);
    }
}

void DocumentController::presentError(const Error& error)
{
    // Tested before the presenter as well: a modal alert would wait for an answer nobody is there
    // to give.
    if (m_endingUnattended) {
        // One line, a reason of several paragraphs (one a file refused) too.
        logger.error((error.localizedDescription.value_or(QString()) + QLatin1Char(' ')
                      + error.localizedFailureReason.value_or(QString()))
                         .simplified());
        return;
    }
    if (m_errorPresenter)
        m_errorPresenter(error);
    else
        showErrorAlert(error);
}

} // namespace tdr
