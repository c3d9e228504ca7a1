#pragma once
// Makes, opens and keeps the open documents: a new untitled document ("newDocument:"), the open
// panel ("openDocument:", board files), and the files named on the command line. A file already
// open brings its window to the front instead of opening twice. A file that cannot be read shows
// its error and opens no window.
//
// It also keeps, in the program's settings ("Tandrel/Documents.conf", the user's alone, read and
// written through Platform/StagedSettings.h), the boards opened or saved last (Open Recent:
// "openRecentDocument:" with the path as the sender's payload,
// "clearRecentDocuments:") and the files of the open documents, written as they open and close,
// so the next launch can reopen the last session's windows (after a crash too); a quit freezes
// that list before it closes the documents. Boards kept in the "Autosave" folder come back
// through reopenAutosavedDocuments. See DocumentControllerSession.cpp.
//
// One per application (shared()); tests make their own. Main thread only.
#include "DocumentArchitecture/Error.h"
#include "Platform/Responder.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace tdr {

class AutosaveClaim;
class Document;
class LaunchRefusals;

class DocumentController : public ActionTable {
public:
    using DocumentFactory = std::function<std::shared_ptr<Document>()>;

    explicit DocumentController(DocumentFactory factory);
    ~DocumentController() override;
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    // The application's controller, set once it is made; null before.
    static DocumentController* shared();
    static void setShared(DocumentController* controller);

    // In the order they were opened.
    const std::vector<std::shared_ptr<Document>>& documents() const { return m_documents; }
    // The document whose window is active, else the first; null without documents.
    Document* currentDocument() const;
    // The open document of that file (the same absolute path), or null.
    Document* documentForFile(const QString& path) const;

    // A new untitled document, its windows made and, with `display`, shown.
    std::shared_ptr<Document> openUntitledDocumentAndDisplay(bool display = true);
    // The document of the file: the one already open (its windows shown again), or a new one read
    // from the file with its windows made and, with `display`, shown. Null, with the error
    // presented, when the file cannot be read. A file another running copy of the program has
    // open asks first (Open Anyway, Cancel); null when the user cancels, and null while the
    // program ends (endSessionUnattended). Changes kept aside from that file, open already, move
    // where they are seen: beside the new window, not under it (WindowPlacement.h).
    std::shared_ptr<Document> openDocumentWithContentsOfFile(const QString& path, bool display = true);
    // The same without presenting: `error` receives the reason when there is one.
    std::shared_ptr<Document> openDocumentWithContentsOfFile(const QString& path, bool display,
                                                             std::optional<Error>* error);

    // ---- Reading boards in the background (DocumentControllerReading.cpp) ---------------------------

    // Whether the openings the controller makes of its own (Open…, Open Recent, the launch's
    // boards and kept changes, reopening a board) read their boards on threads of their own: each
    // document's windows show at once with the reading's progress, and a board that cannot be
    // read says why once its reading ends, its windows going. Off (the default), each board is
    // read before its windows show. The program turns it on.
    void setReadsInBackground(bool inBackground) { m_readsInBackground = inBackground; }
    bool readsInBackground() const { return m_readsInBackground; }

    // `done` runs once, with the document once it is read, or with none and the error it could
    // not be read for (none either when nobody is to be told: the user cancelled, the program
    // ends).
    using OpeningDone = std::function<void(const std::shared_ptr<Document>& document, const std::optional<Error>& error)>;
    // The document of the file: the one already open (its windows shown again, `done` at once), or
    // a new one whose windows are made and shown at once while its file is read
    // (Document::beginReadingFromFile), `done` following. A file another running copy has open
    // asks first, as openDocumentWithContentsOfFile does. A board that cannot be read is closed,
    // its windows going, before `done` hears why. Null when nothing is being opened (`done` has
    // run then).
    std::shared_ptr<Document> beginOpeningDocumentWithContentsOfFile(const QString& path, OpeningDone done);
    // Whether a document is still being read.
    bool isReadingDocuments() const;
    // The current document, else the first open one; null without documents.
    Document* frontmostDocument() const { return currentDocument(); }
    // Closes the document and opens its file again (DocumentControllerReopening.cpp). Changes not
    // yet saved are saved to the file first; when that fails, or the document has no file, it
    // stays open and an alert says why. A file that cannot be opened again is reported: its error,
    // else "Project could not be opened.".
    void closeAndReloadDocument(Document& document);
    // The open panel, then each file chosen.
    void openDocument();

    void addDocument(std::shared_ptr<Document> document);
    virtual void removeDocument(Document& document);
    // Closes every document, asking none.
    void closeAllDocuments();

    // The program ends with its last document (ApplicationMain.h): `handler` is called each time
    // the last open document goes, and while none is open the list of the session's files is not
    // written, so it keeps naming the boards that were open, as the list a quit freezes does. Null
    // (the default) writes the list as documents come and go, whatever their number.
    void setLastDocumentClosedHandler(std::function<void()> handler) { m_lastDocumentClosed = std::move(handler); }
    // Asked between the boards a launch opens and before each file opens: true when the program is
    // to end now (a signal no event loop has taken yet). From then on the controller ends as
    // endSessionUnattended says: the boards not opened yet stay where they are, untouched.
    void setEndAskedQuery(std::function<bool()> query) { m_endAsked = std::move(query); }
    // Called once the boards a launch opens are all read, refused or closed while read (at once
    // when none is read in the background), after the alert naming the refused ones:
    // reopenDocumentsAtLaunch. `opened` is false when the launch showed no board at all (none to
    // open, or every one refused).
    using LaunchFinished = std::function<void(bool opened)>;
    void setLaunchFinishedHandler(LaunchFinished handler) { m_launchFinished = std::move(handler); }
    // The document was closed while it was read (Document::close): a launch waiting for it waits
    // no more.
    void documentReadingAbandoned(const Document& document);

    // ---- Open Recent and the session (DocumentControllerSession.cpp) --------------------------------

    static constexpr int maximumRecentDocumentCount = 10;
    // The board files opened or saved last, the latest first, whether or not they still exist.
    QStringList recentDocumentPaths() const;
    // Puts the file first in the recent list (absolute, clean path), the oldest falling off.
    void noteNewRecentDocumentPath(const QString& path);
    void clearRecentDocuments();
    // Opens the file from the recent list; a file that is gone is reported and leaves the list.
    std::shared_ptr<Document> openRecentDocument(const QString& path);

    // The files of the documents open when the list was last written, in their order.
    QStringList lastSessionDocumentPaths() const;
    // Writes the files of the open documents as the last session, then the files the launch found
    // missing (reopenDocumentsAtLaunch) that have not been opened since; nothing while frozen.
    void saveSessionState();
    // A quit freezes the list before closing the documents, so it names the windows it closed.
    void setSessionStateFrozen(bool frozen) { m_sessionStateFrozen = frozen; }
    // The program is ending with nobody to answer (SIGTERM): the list is written as it stands
    // (unless frozen: a launch still opening boards keeps the last session's) and stays so,
    // whatever opens or closes after; no more files open, so a launch still opening boards stops;
    // errors are logged instead of shown. For the rest of the controller's life.
    void endSessionUnattended();
    bool isSessionStateFrozen() const { return m_sessionStateFrozen || m_endingUnattended; }
    // Opens the files of the last session that still exist, each in its windows, shown.
    void reopenLastSession();
    // What a launch opens, shown: the boards in the "Autosave" folder (reopenAutosavedDocuments),
    // the files of the last session, then the files named (`files`, on the command line). The
    // list is read before any board opens and written once they all have, so it still names every
    // board of the last session however many open. A file of the list that is not there (its disk
    // not mounted) is not opened and stays in the list (logged); every file that cannot be opened
    // is logged with its reason (one not there at all: "It could not be found.", as a drop says
    // it), and once every board that opens is open (read, when they are read in the background),
    // one alert names them all (LaunchRefusals.h); the launch-finished handler follows. Asked to
    // end meanwhile (setEndAskedQuery), it stops between two boards.
    void reopenDocumentsAtLaunch(bool withAutosavedDocuments, bool withLastSession, const QStringList& files = {});
    // Opens the files in the "Autosave" folder that no running process holds (AutosavedContents.h)
    // with their changes: an untitled board's as an untitled board, and the changes kept from a
    // board file another program changed as kept changes of that file (Document::
    // isKeptChangesOfFile), each followed by the file's own document. A file that cannot be read,
    // or whose tie to its board cannot be, is left there untouched and refused (logged with its
    // reason), never opened as something else. The documents read from the folder, in their
    // order. What was refused goes to `refusals` when given, else is shown in one alert.
    std::vector<std::shared_ptr<Document>> reopenAutosavedDocuments(bool display = true,
                                                                    LaunchRefusals* refusals = nullptr);

    // A document's file changed (Save As): the recent list and the session follow.
    void documentFileDidChange(Document& document);
    // A document wrote its file: the other documents of that file follow
    // (Document::fileWrittenByAnotherDocument).
    void documentDidWriteFile(Document& document);

    // Shows the error to the user (an alert), or hands it to the presenter set.
    void presentError(const Error& error);
    using ErrorPresenter = std::function<void(const Error&)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_errorPresenter = std::move(presenter); }
    // The files the open panel gives; an empty one puts back the file dialog.
    using OpenPanel = std::function<QStringList()>;
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }

private:
    // What the launch still waits for: the boards being read, and what they refused.
    struct Launch;
    // Opens a board the launch brings back; a failure is logged with its reason and refused.
    void openAtLaunch(const QString& path, bool display, LaunchRefusals& refusals);
    void openAtLaunchInBackground(const QString& path, const std::shared_ptr<Launch>& launch);
    // Logs a board the launch could not open and counts it among the refused.
    static void refuseAtLaunch(const QString& path, Error error, LaunchRefusals& refusals);
    // The alert naming the refused, then the launch-finished handler, once the launch waits for
    // nothing more.
    void finishLaunchWhenRead(const std::shared_ptr<Launch>& launch);
    // reopenAutosavedDocuments: each read here, or in the background for the launch given.
    std::vector<std::shared_ptr<Document>> reopenAutosaved(bool display, LaunchRefusals& refused,
                                                           const std::shared_ptr<Launch>& launch);
    void reopenAutosavedInBackground(std::unique_ptr<AutosaveClaim> claim, const std::shared_ptr<Launch>& launch);
    // A document whose reading failed goes as if never opened: its windows, and its place among
    // the documents and in the session's list.
    void dropUnreadDocument(Document& document);
    // "Open Anyway" / "Cancel" for a board another running copy has open; true to open it.
    bool asksToOpenAnyway(const Document& document);
    // Whether the program is ending unattended, or has just been asked to (the end-asked query):
    // nothing more opens then.
    bool isEnding();
    // The windows of the kept changes of the board's file go beside the board's window.
    void placeKeptChangesBeside(const Document& board);

    DocumentFactory m_factory;
    std::vector<std::shared_ptr<Document>> m_documents;
    int m_lastUntitledNumber = 0;
    bool m_sessionStateFrozen = false;
    // Files of the last session that were not there at launch, kept in the list.
    QStringList m_sessionPathsMissingAtLaunch;
    bool m_endingUnattended = false;
    std::function<void()> m_lastDocumentClosed;
    std::function<bool()> m_endAsked;
    LaunchFinished m_launchFinished;
    bool m_readsInBackground = false;
    // A launch still waits for boards being read.
    std::weak_ptr<Launch> m_launch;
    ErrorPresenter m_errorPresenter;
    OpenPanel m_openPanel;
};

} // namespace tdr
