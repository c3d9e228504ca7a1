#pragma once
// One open document: the file it was read from or saved to (none for a new, untitled one), its
// undo manager, whose change count is its edited state, its print settings and its window
// controllers. A subclass turns bytes into its contents and back (readFromData, dataOfType) and
// makes its windows (makeWindowControllers); this class reads and writes the files around them.
// Saving is atomic (writeDocumentFile): a save that fails leaves the file on disk as it was.
//
// Saving (DocumentSaving.cpp): what a save needs is taken on the main thread (dataMakerOfType);
// turning it into bytes and writing them runs on a QThreadPool thread for an autosave the
// document allows it for (canAsynchronouslyWriteToFile), and the result comes back to the main
// thread. The menu's Save and Save As write there too, their result (or the failure shown)
// coming back later; the saves of closing, quitting and reverting, and saveDocument() and
// saveDocumentAs(), are finished before they answer. Saves of one document never overlap: each
// waits for the one under way.
//
// Other programs (DocumentFileStamp.h, OpenBoardLock.h): the document remembers what it last read
// from or wrote to its file, and every save to that file checks it first. A file another program
// changed meanwhile is never written over unasked: a save the user asks for asks (Save As…,
// Cancel, Overwrite); an autosave keeps the changes in the document's own file in the "Autosave"
// folder instead, leaves the file alone and tells the user once, and so do the autosaves after
// it until a save the user asks for or a revert; the user is told once the changes are kept there.
// Closing such a document asks; quitting keeps the changes in that autosave file, tied to the
// board file, which the next launch reopens as kept changes beside the file's own document (a
// save of them asks too). A document with a file also
// holds the board's lock of open boards, so that opening a board another running copy has open
// can say so.
//
// Autosave (a document that documentAutosavesInPlace()): a change not yet saved is saved at most
// autosaveDelay after it was made: a document with a file to that file, an untitled one to a file
// of its own in the per-user "Autosave" folder (AutosavedContents.h), which the next launch
// reopens and which goes once the document is saved under a name or its changes are discarded.
// A failed autosave is shown once (until a save succeeds again) and the document stays changed.
// No save starts while the document is in a synchronous-waiting activity (a sheet is open on its
// window): an autosave due meanwhile starts when the last activity ends.
//
// Contents still settling (waitsForSettledContents: a large board just opened, still measured):
// the menu's Save and an autosave do not hold the window while they settle; the save starts once
// they have, and takes them as they are then. Saves asked for meanwhile make that one save.
// Whatever must save now (closing, quitting, reverting, a save through a panel, finishRunningSave)
// makes it at once, the contents settled there and then.
//
// Closing (DocumentClosing.cpp): an unchanged document closes; a changed one with a file that
// autosaves is saved; any other changed one asks to save or discard (HXRunAlertPanel), as does
// one whose save failed. Quitting keeps an untitled board's changes in its autosave file instead
// of asking. Nothing changed is dropped without the user's answer.
//
// Ownership: the document controller holds its documents (std::shared_ptr); a document holds its
// window controllers, each of which holds its document by pointer only.
//
// Commands (a responder after its window controllers): "saveDocument:", "saveDocumentAs:" and
// "revertDocumentToSaved:". Main thread only.
#include "DocumentArchitecture/Error.h"
#include "Platform/Responder.h"

#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QByteArray;
class QFile;
class QTimer;

namespace tdr {

class AutosaveClaim;
class DocumentController;
class DocumentFileStamp;
class OpenBoardLock;
class PrintInfo;
class UndoManager;
class WindowController;
struct OpenedFileStatus;
struct SaveJob;

class Document : public ActionTable, public std::enable_shared_from_this<Document> {
public:
    // The type name handed to readFromData and dataOfType: the board document's MIME type.
    static inline const QString boardDocumentType = QStringLiteral("application/x-tandrel");
    // How long a change waits, at most, before an autosave takes it.
    static constexpr std::chrono::milliseconds autosaveDelay{3000};

    enum class SaveOperation {
        save,              // to the document's file, as the user asked
        saveAs,            // to a file the user chose, which becomes the document's
        autosaveInPlace,   // to the document's file, unasked
        autosaveElsewhere, // an untitled document's autosave file
    };

    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // None while the document is being read: it has nothing yet to save, export or change, so its
    // commands go disabled and a key for one does nothing.
    bool respondsToAction(const QString& action) const override;

    // ---- The file --------------------------------------------------------------------------------

    // Absolute path; empty for a document never read or saved.
    const QString& filePath() const { return m_filePath; }
    void setFilePath(const QString& path);
    // The file's name, else "Untitled" (the first untitled document) or "Untitled <n>"; for kept
    // changes, the file's name and " (Kept Changes)".
    QString displayName() const;
    // The file's name; empty without one.
    QString fileName() const;
    void setUntitledNumber(int number);

    // Another running copy of the program had the file open when the document took it.
    bool isOpenInAnotherCopy() const { return m_openInAnotherCopy; }
    // The file was found changed by another program since the document read or last saved it;
    // the document's changes go to its autosave file until a save the user asks for, or a revert.
    bool isFileChangedElsewhere() const { return m_fileChangedElsewhere; }
    // Changes kept aside from a board file another program changed, brought back by a launch
    // (readFromAutosavedContents): named apart from the file's own document, beside which they
    // open, and never taken for it (DocumentController::documentForFile). Until a save the user
    // asks for (Save As…, or Overwrite when Save asks) or a revert.
    bool isKeptChangesOfFile() const;
    // The error of a save that found the file changed by another program: this domain and code.
    static inline const QString fileChangedErrorDomain = QStringLiteral("TandrelDocumentFile");
    static constexpr qint64 fileChangedErrorCode = 1;

    // ---- Undo and the edited state ---------------------------------------------------------------

    // Never null.
    const std::shared_ptr<UndoManager>& undoManager() const { return m_undoManager; }
    // Changed since it was read or last saved, as the undo manager counts; an untitled board
    // brought back from its autosave file counts as changed until it is saved or discarded, and so
    // does one whose file took text of an edit that has ended since (editInProgressDidEnd).
    bool isDocumentEdited() const;

    // ---- Print settings --------------------------------------------------------------------------

    // A copy of the process-wide print info for a new document. Never null.
    const std::shared_ptr<PrintInfo>& printInfo() const { return m_printInfo; }
    // A null print info is refused.
    virtual void setPrintInfo(std::shared_ptr<PrintInfo> printInfo);

    // ---- Identity ----------------------------------------------------------------------------------

    // A text naming the document's contents wherever its file lies; none here.
    virtual std::optional<QString> uniqueIdentifier() const { return std::nullopt; }

    // ---- Contents, supplied by the subclass --------------------------------------------------------

    // Reads the bytes of a file of the type; false, with `error` set when one is given, when the
    // bytes cannot be read.
    virtual bool readFromData(const QByteArray& data, const QString& typeName, std::optional<Error>* error) = 0;
    // The document's bytes for a file of the type; none, with `error` set when one is given, when
    // they cannot be made.
    virtual std::optional<QByteArray> dataOfType(const QString& typeName, std::optional<Error>* error) = 0;
    // Makes the document's window controllers (addWindowController).
    virtual void makeWindowControllers() = 0;

    // ---- Writing, supplied by the subclass (DocumentSaving.cpp) ----------------------------------

    // Makes the bytes of one save: called on the main thread, it takes what the save needs now;
    // the work it answers may run on any thread and answers the bytes, or none with `error` set.
    // Here the bytes are made at once (dataOfType).
    using DataMaker = std::function<std::optional<QByteArray>(std::optional<Error>* error)>;
    virtual DataMaker dataMakerOfType(const QString& typeName);
    // The same bytes for a save that writes them as they come: called on the main thread like a
    // maker, the work it answers hands the bytes to `sink` in order, a piece at a time, and answers
    // true once all are handed on; false, with `error` set, when they cannot be made, or when the
    // sink refused a piece (the sink's owner knows why). It may be run again for the same bytes.
    // Here the maker's bytes in one piece; a document whose file is large writes it in pieces, so
    // the whole file never waits in memory.
    using ByteSink = std::function<bool(QByteArrayView bytes)>;
    using DataWriter = std::function<bool(const ByteSink& sink, std::optional<Error>* error)>;
    virtual DataWriter dataWriterOfType(const QString& typeName);
    // Whether the bytes may be made and written off the main thread. Not here.
    virtual bool canAsynchronouslyWriteToFile(const QString& path, const QString& typeName,
                                              SaveOperation operation) const;
    // Whether the document saves its changes by itself (see Autosave above). Not here.
    virtual bool documentAutosavesInPlace() const { return false; }
    // Called before a save the user asked for (not an autosave): text still being typed in the
    // document's views is taken into the document, so the file holds what the window shows.
    virtual void commitEditingBeforeSaving() {}
    // Called before the file is read again in place of the contents: text still being typed is
    // thrown away, never stored into whatever the board holds once the file is read.
    virtual void discardEditingBeforeReverting() {}

    // ---- Reading (DocumentReading.cpp) ---------------------------------------------------------------

    // What reading a file's contents asks of the reader, from the thread that reads.
    struct ReadingHooks {
        // Asked often: true abandons the reading.
        std::function<bool()> stops;
        // Every byte of the file once, in order, as it is read: the progress and the file's stamp.
        std::function<void(const char* bytes, qsizetype size)> bytesRead;
        // The bytes are read again from the start: what bytesRead gave so far is forgotten.
        std::function<void()> rereads;
    };
    // Reading a file's contents, split so its work can run on another thread: a subclass makes
    // one per reading (makeContentsReader).
    class ContentsReader {
    public:
        virtual ~ContentsReader() = default;
        // On the thread that reads: the file, open (openRegularFile, with that status; `path`
        // names it), read to its end under the hooks. Nothing of the document is touched here.
        virtual void read(QFile& file, const OpenedFileStatus& status, const QString& path, const ReadingHooks& hooks) = 0;
        // On the main thread, once read: what was read becomes the document's contents; false,
        // with `error` set when one is given, when it cannot.
        virtual bool apply(std::optional<Error>* error) = 0;
    };
    // A reader of the document's file; here one that reads the bytes whole and hands them to
    // readFromData.
    virtual std::unique_ptr<ContentsReader> makeContentsReader();
    // The error of a file that cannot be opened or read to its end: "The file “<name>” could not
    // be opened." with the reason.
    static Error fileCouldNotBeOpenedError(const QString& path, const QString& reason);

    // The file read through the document's reader on this thread, its stamp made from the same
    // bytes; on success the document takes the path. A file that cannot be read sets an error
    // with the system's reason.
    bool readFromFile(const QString& path, std::optional<Error>* error);

    // The same on a thread of its own, while the event loop turns: the document takes the path at
    // once and its windows may be made and shown meanwhile (isBeingRead()). `done` runs on the main
    // thread once the contents are the document's (`read` true) or could not be read (false, with
    // the error; without one when the program, ending, asked that reading stop: nobody is told);
    // never once the reading is abandoned. False, with `error` set and `done` never run, when the
    // file cannot even be opened (nothing there, no regular file, too large). Readings share a few
    // threads, the others waiting their turn.
    using ReadingDone = std::function<void(bool read, const std::optional<Error>& error)>;
    bool beginReadingFromFile(const QString& path, ReadingDone done, std::optional<Error>* error);
    // readFromAutosavedContents on a thread of its own, as beginReadingFromFile.
    bool beginReadingFromAutosavedContents(std::unique_ptr<AutosaveClaim> claim, ReadingDone done,
                                           std::optional<Error>* error);
    // A reading begun is under way: the document has no contents yet, nothing of it is saved and
    // it counts as unchanged.
    bool isBeingRead() const { return bool(m_reading); }
    // The bytes read so far and the file's size; (0, 0) when no reading is under way.
    std::pair<qint64, qint64> readingProgress() const;
    // Drops the reading under way, which stops within a piece of the file: `done` never runs, and
    // what it read goes with it. Closing the document does it.
    void abandonReading();
    // Waits for every reading begun in the process to end (the program's end); abandoned ones
    // stop within a piece of their file.
    static void waitForBackgroundReadings();

    // ---- Files (DocumentSaving.cpp) ------------------------------------------------------------------

    // The document's bytes into the file, atomically, finished before it answers; on success the
    // document takes the path and counts as saved. A failure sets an error and leaves any earlier
    // file whole. Refused (false, no error) while a sheet is open.
    bool writeToFile(const QString& path, std::optional<Error>* error);
    // Reads the board kept in an autosave file: the document counts as changed and keeps autosaving
    // to that file, which the claim holds. An untitled board's stays untitled; the changes of a
    // board file another program changed are tied to that file again, as kept changes
    // (isKeptChangesOfFile): the claim comes with the tie already read (boardFileTie).
    bool readFromAutosavedContents(std::unique_ptr<AutosaveClaim> claim, std::optional<Error>* error);
    // Reads the file again in place of the contents, on this thread: the undo stack is emptied and
    // the document counts as saved; a pending autosave is dropped. False, with `error` set, when
    // the file cannot be read.
    bool revertToContentsOfFile(const QString& path, std::optional<Error>* error);

    // ---- Windows -------------------------------------------------------------------------------------

    void addWindowController(std::shared_ptr<WindowController> controller);
    // Takes the controller away; its window goes with it.
    virtual void removeWindowController(WindowController& controller);
    const std::vector<std::shared_ptr<WindowController>>& windowControllers() const { return m_windowControllers; }
    void showWindows();
    // The window titles follow the name and the edited state.
    void updateWindowTitles();

    // ---- Saving (DocumentSaving.cpp) -----------------------------------------------------------------

    // To the document's file; a document without one asks for a file first (saveDocumentAs).
    // Answers whether the document was saved, finished before it answers; a failure is shown to
    // the user. A file changed by another program asks first: Save As…, Cancel or Overwrite.
    bool saveDocument();
    // Asks for a file (the save panel) and saves there; false when the panel is cancelled.
    bool saveDocumentAs();
    // The menu's "saveDocument:" and "saveDocumentAs:": the same, but the bytes are made and
    // written off the main thread where the document allows it; the result is taken when the
    // write ends (a failure or the question about a changed file shown then); Save on contents
    // still settling begins once they have. Answers whether the save was made or begun.
    bool saveDocumentInBackground();
    bool saveDocumentAsInBackground();
    // Where "Save As…" asks for a path: none when the user cancels. Replaceable (tests); an empty
    // panel puts back the file dialog.
    using SavePanel = std::function<std::optional<QString>(const Document&)>;
    static void setSavePanel(SavePanel panel);
    // Asks, then reverts to the document's file; false when there is none, the user declines or
    // reading fails (the error is shown).
    bool revertDocumentToSaved();

    // ---- Autosave (DocumentSaving.cpp) ---------------------------------------------------------------

    // Changed since the last save or autosave, text typed in place included.
    bool hasUnautosavedChanges() const;
    // The autosave timer runs.
    bool isAutosaveScheduled() const;
    // What the timer does when it runs out: an autosave of the changes, begun now, finished later,
    // unless a sheet is open (it starts when the last one ends), a save is under way (it follows
    // it) or the contents settle (it starts once they have). Nothing without autosave or changes.
    void autosaveDocument();
    // The same, finished before it answers; true when nothing was left to save.
    bool autosaveDocumentAndWait(std::optional<Error>* error);
    // A save runs off the main thread, an autosave waits for one or for a sheet, or a save waits
    // for the contents to settle.
    bool hasUnfinishedSave() const;
    // Makes a save waiting for the contents to settle at once, then waits for the save under way
    // and takes its result.
    void finishRunningSave();
    // The autosave file of an untitled document; empty without one.
    QString autosavedContentsPath() const;

    // ---- Text typed in place (DocumentSaving.cpp) --------------------------------------------------

    // Text typed in a view of the document that the document does not hold until its edit ends (a
    // note's edit in place) changed. For autosave it is a change like any other, so at most the
    // last few seconds of typing are in no file; the autosave takes the typed text (the subclass's
    // contents carry it) while the edit goes on. The edited state and the undo stack stay as they
    // are.
    void editInProgressDidChange();
    // That edit ended, its text stored or not. When a save took its text, the file may hold text
    // the document no longer has: the document counts as changed until it is saved again.
    void editInProgressDidEnd();

    // ---- Sheets --------------------------------------------------------------------------------------

    // A sheet opened on the document's window (SynchronousSheets.h) holds an activity from its
    // start to its end; activities nest.
    void beginSynchronousWaitingActivity();
    void endSynchronousWaitingActivity();
    bool isInSynchronousWaitingActivity() const { return m_synchronousWaitingActivities > 0; }

    // ---- Closing and quitting (DocumentClosing.cpp) ------------------------------------------------

    // What closing the document now takes.
    enum class CloseStep {
        close,       // nothing to save
        saveInPlace, // saved to its file, unasked
        ask,         // save or discard, as the user answers
    };
    CloseStep closeStep() const;
    // Whether the document may close now, saving or asking as closeStep() says; false while a
    // sheet is open or when the user cancels. Subclasses clean up first.
    virtual bool canCloseDocument();
    // Before the application quits: changes are kept (saved to the file, or to the autosave file
    // of an untitled board) and only a failure asks. False when the user cancels the quit.
    bool preserveChangesBeforeQuitting();
    // Finishes any save under way, takes away every window controller and leaves the document
    // controller; an autosave file it kept stays on disk, free for the next launch.
    void close();
    // The program is ending with nobody to answer (SIGTERM): the sheets open on the document's
    // windows are cancelled, an edit in progress is committed, a save under way finishes, and
    // every change is kept as an autosave keeps it (its file, or the Autosave folder; a file
    // another program changed is not written over). From then on it asks nothing (a question
    // answers no); its messages go to the controller, which logs them once the program ends
    // (DocumentController::endSessionUnattended). False, with `error` set, when the changes could
    // not be kept.
    bool keepChangesUnattended(std::optional<Error>* error);

    // ---- Other documents of the same file ------------------------------------------------------

    // Another document of this program wrote the file this one has (the kept changes of a board
    // saved over it, with Overwrite): an unchanged document reads the file again, so its window
    // shows what was written and its own saves know the write. One with changes of its own, or
    // with text still being typed, keeps them: its next save finds the file changed and keeps them
    // aside or asks, as with any other program's write. Kept changes stay as they are.
    void fileWrittenByAnotherDocument();

    // ---- The controller ------------------------------------------------------------------------------

    DocumentController* documentController() const { return m_documentController; }
    void setDocumentController(DocumentController* controller) { m_documentController = controller; }
    // Through the document controller (logged without one).
    void presentError(const Error& error) const;

protected:
    // A background reading's contents became the document's, on the main thread, before its
    // `done` runs.
    virtual void didReadInBackground() {}
    // For dataMakerOfType and dataOfType: the contents just taken hold text of an edit in progress
    // (editInProgressDidChange).
    void contentsTakenWithEditInProgress() { m_editInProgressTaken = true; }
    // Whether a save made now would hold the window while the contents settle (the writer settles
    // them first): then `settled` runs once, later on the main thread, after they have, and the
    // menu's Save and autosaves wait for it. Not here: `settled` never runs.
    virtual bool waitsForSettledContents(std::function<void()> settled)
    {
        (void)settled;
        return false;
    }
    // No save waits any more: the `settled` asked for is dropped.
    virtual void stopWaitingForSettledContents() {}

private:
    struct BackgroundReading;
    // The file read through a contents reader on this thread, its hash made from the same bytes,
    // then the reader's apply.
    bool readWithReader(const QString& path, ContentsReader& reader, QByteArray* hash, std::optional<Error>* error);
    bool beginReading(const QString& path, std::unique_ptr<AutosaveClaim> claim, ReadingDone done,
                      std::optional<Error>* error);
    // On the main thread, once the thread has read.
    static void finishReading(const std::shared_ptr<BackgroundReading>& reading);
    // After the contents of an autosave file became the document's.
    void takeAutosavedContents(std::unique_ptr<AutosaveClaim> claim);

    // The save machinery (DocumentSaving.cpp). Only an autosave begun by the timer may run
    // elsewhere: every other save answers with its result.
    std::shared_ptr<SaveJob> startSave(const QString& path, SaveOperation operation, bool mayRunElsewhere,
                                       bool overwritesChanges = false, bool keepsChangesAsideOnConflict = false);
    std::shared_ptr<SaveJob> makeSaveJob(const QString& path, SaveOperation operation, bool overwritesChanges);
    void launchSave(const std::shared_ptr<SaveJob>& job, bool mayRunElsewhere);
    bool saveAndWait(const QString& path, SaveOperation operation, std::optional<Error>* error);
    void finishSave(const std::shared_ptr<SaveJob>& job);
    // A save the user asked for, to the file or a chosen one: `waits` for its result or takes it
    // later; `overwritesChanges` writes over a file another program changed.
    bool saveByUser(const QString& path, SaveOperation operation, bool waits, bool overwritesChanges);
    bool saveAsByUser(bool waits);
    // Save: to the file, or through the save panel for a document without one.
    bool saveDocumentByUser(bool waits);
    // The question about a file changed by another program, for a save the user asked for.
    bool askAboutFileChangedElsewhere(bool waits);
    // An autosave found the file changed: its bytes go to the autosave file instead.
    void keepChangesAside(const std::shared_ptr<SaveJob>& conflicted);
    // Says the file changed elsewhere and where the changes are: once they are kept (no failure),
    // or that they could not be.
    void tellFileChangedElsewhereOnce(const std::optional<Error>& keepFailure);
    Error fileChangedError() const;
    // The autosave folder named, with why no file could be claimed in it (claimNewFile's failure).
    Error autosaveFolderError(const QString& failure) const;
    bool isFileChangedError(const std::optional<Error>& error) const;
    // The file as read or written now, holding bytes of that hash (DocumentFileStamp::Hasher).
    void noteFileHash(const QString& path, const QByteArray& hash);
    void undoManagerDidChange();
    void scheduleAutosave();
    void cancelAutosave();
    // autosaveDocument; `mayWait`: for contents still settling (waitForSettledContents).
    void autosave(bool mayWait);
    // A save waiting for the contents to settle: the menu's Save outweighs an autosave.
    enum class WaitingSave { none, autosave, byUser };
    // The save waits for the contents to settle (joining one that waits already): false when they
    // are settled, and the save is to be made now.
    bool waitForSettledContents(WaitingSave save);
    // The waiting save made now, unless a sheet is open (its end makes it, once settled).
    void makeWaitingSave();
    // The claim of the autosave file: made when there is none, and made anew (a new file) when
    // another program put something other than a regular file in place of the claimed one.
    bool ensureAutosaveClaim(QString* failure = nullptr);
    // The same, a failure shown once (until a save works again).
    bool ensureAutosaveClaimOrSayOnce();
    void discardAutosavedContents();
    // The question of closing (DocumentClosing.cpp): true when the document may go.
    bool askToSaveChanges(const std::optional<Error>& failure);

    QString m_filePath;
    std::shared_ptr<OpenBoardLock> m_openBoardLock;
    bool m_openInAnotherCopy = false;
    // What the document last read from or wrote to its file; null before either.
    std::shared_ptr<const DocumentFileStamp> m_fileStamp;
    bool m_fileChangedElsewhere = false;
    bool m_fileChangeTold = false;
    int m_untitledNumber = 1;
    std::shared_ptr<UndoManager> m_undoManager;
    std::shared_ptr<PrintInfo> m_printInfo;
    std::vector<std::shared_ptr<WindowController>> m_windowControllers;
    DocumentController* m_documentController = nullptr;

    // Counts the steps of the undo manager's change count; saves remember the count they took.
    quint64 m_changeGeneration = 0;
    int m_lastChangeCount = 0;
    quint64 m_autosavedGeneration = 0;
    // Text typed in place: its last change, whether a save took it, and the end of an edit whose
    // text a save took (a file that may hold text the document no longer has).
    quint64 m_editInProgressGeneration = 0;
    bool m_editInProgressTaken = false;
    quint64 m_editEndedGeneration = 0;
    bool m_restoredUnsavedContents = false;
    std::unique_ptr<AutosaveClaim> m_autosaveClaim;
    std::unique_ptr<QTimer> m_autosaveTimer;
    std::shared_ptr<SaveJob> m_runningSave;
    bool m_autosaveWaiting = false; // for a sheet or the save under way
    WaitingSave m_waitingSave = WaitingSave::none;
    bool m_waitingSaveSettled = false; // and a sheet holds it back
    bool m_autosaveFailureShown = false;
    int m_synchronousWaitingActivities = 0;
    bool m_unattended = false; // keepChangesUnattended: nobody to answer any more
    // The reading under way (beginReadingFromFile), shared with the thread that reads.
    std::shared_ptr<BackgroundReading> m_reading;
};

} // namespace tdr
