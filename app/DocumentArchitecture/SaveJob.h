#pragma once
// One save of a document (Document's own machinery): made on the main thread with what it needs,
// run once (on the main thread or a QThreadPool thread), its result taken back on the main thread.
#include "Classes/DataManager/DocumentFileReading.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentFileStamp.h"

#include <condition_variable>
#include <mutex>

namespace tdr {

struct SaveJob {
    // Set on the main thread before the job runs.
    QString path;
    Document::SaveOperation operation = Document::SaveOperation::save;
    // "The document “…” could not be saved.", for a write that fails.
    QString writeFailureDescription;
    quint64 generation = 0; // the document's change count when the save took its contents
    Document::DataWriter writer;
    bool runsElsewhere = false;
    // The file must still hold this before it is written over; none: written unchecked.
    std::shared_ptr<const DocumentFileStamp> expectedStamp;
    // An autosave begun by the timer: a changed file sends its bytes to the autosave file.
    bool keepsChangesAsideOnConflict = false;
    // An autosave file keeping a board file's changes: that file, tied to them before they are
    // written (AutosavedContents.h). Empty for an untitled board.
    QString keepsChangesOf;
    // The changes of a conflicted autosave, kept aside: the user hears of it once they are (or
    // that they could not be), since no caller takes this result.
    bool tellsChangesKept = false;
    // The largest file a document reads back: bytes over it are not written, since the file would
    // never open again (the earlier file stays as it was).
    qint64 maximumBytes = maximumBoardFileBytes;

    // Makes the bytes and writes them as they come; then the result below is set and waiters wake.
    void run();
    // Until run() has finished.
    void wait();

    // The result, read after wait().
    bool succeeded = false;
    std::optional<Error> error;
    // The file had been changed by another program: nothing written; the writer of the bytes is
    // kept here, to write them elsewhere.
    bool fileChangedElsewhere = false;
    Document::DataWriter unwrittenData;
    // What the file holds after a successful write.
    std::shared_ptr<const DocumentFileStamp> writtenStamp;
    // Main thread: the document has taken the result.
    bool taken = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
};

} // namespace tdr
