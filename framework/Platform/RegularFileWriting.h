#pragma once
// Putting a file's bytes on disk: the one writer every file the program writes goes through.
#include <QByteArrayView>
#include <QString>

#include <functional>

class QByteArray;

namespace tdr {

// Who may read a file once it is written.
enum class WrittenFileAccess {
    // An existing file keeps its permissions; a new one gets the usual ones (the umask's).
    asBefore,
    // The owner alone (0600), whatever the file had: the program's own per-user files. A link at
    // the path leads to a file of the user's, which keeps its permissions.
    ownerOnly,
};

// Replaces the file at `path` with the bytes in one step: they are written to a temporary file
// beside it, which takes the file's place only once every byte is on disk, so a failed or
// interrupted save leaves the earlier file as it was (and no temporary file behind, unless the
// process is killed: see removeLeftoverNewFiles). A symbolic link at the path, or a chain of them,
// stays as it is: the file at its end is replaced, and keeps its permissions. A replaced file keeps
// its owner and group where the process may give them (a file of another user's saved by the
// superuser stays that user's). True when the new file is in
// place; false otherwise, with the reason in `errorString` when one is given: the system's own
// words for a full disk or a file-size limit ("No space left on device", "File too large").
//
// Only a regular file is ever replaced. A folder, FIFO, device or socket at the path, or at the
// end of its links, is left as it is: the write is refused and an error line names it ("“<path>”
// is a FIFO, not a regular file", or "“<path>” leads to “<end>”, a character device, not a regular
// file", also the reason given). A loop of links is refused too ("“<path>” cannot be followed to
// its end: Too many levels of symbolic links"). It is asked before the bytes are written and again
// right before the new file takes the place. The new file then takes the place by exchanging names
// with what stands there, and what came out is looked at: anything the write may not replace (put
// there at the last moment) goes back with its inode, and the write is refused the same way.
// Nothing there is fine: the file is made, unless a node appears there meanwhile, which is dealt
// with as above. A file system that cannot exchange names (some network ones) gets a plain rename
// after the second look, which is then the last.
bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString = nullptr,
                       WrittenFileAccess access = WrittenFileAccess::asBefore);

// The same replacement, refusals and reasons, with the bytes written as `bytes` hands them to its
// sink, in order, a piece at a time: a large file never waits whole in memory. `bytes` answers
// false to give up (a sink's refusal is passed on by answering false): nothing is replaced, and
// `errorString` is set only when the file refused a piece (the system's reason); a writer that
// gave up knows why itself. `lastCheck`, when given, runs once every byte is on disk, right
// before the new file takes the place; false gives up the same way.
using ByteSink = std::function<bool(QByteArrayView bytes)>;
using WrittenBytes = std::function<bool(const ByteSink& sink)>;
bool writeDocumentFile(const QString& path, const WrittenBytes& bytes, QString* errorString,
                       WrittenFileAccess access = WrittenFileAccess::asBefore,
                       const std::function<bool()>& lastCheck = {});

// The same replacement, refusals and reasons, without waiting for the disk: for many files written
// at once, whose file system the caller syncs once afterwards (syncfs on the folder of
// `writtenFile`, the file at the end of the path's links, set when the write succeeds). Until
// then a power cut may lose the new file. The file is the owner's alone (0600), as ownerOnly.
bool writeDocumentFileWithoutSync(const QString& path, const QByteArray& bytes, QString* errorString,
                                  QString* writtenFile = nullptr);

// What else may stand where a writer of a whole folder (a package) puts its own.
enum class ReplacedKinds {
    regularFiles,
    regularFilesAndFolders,
};

// The writers' check, for whoever puts something in place by other means: true when nothing
// stands at `path`, or (links followed to their end) a regular file or a kind `kinds` allows.
// Otherwise false, with the same log line and reason as writeDocumentFile's refusal.
bool mayReplace(const QString& path, QString* errorString, ReplacedKinds kinds = ReplacedKinds::regularFiles);

// Puts `made`, a file or folder just made beside `target` (on its file system), in the place of
// what stands at `target` itself, with the writers' checks and refusals, named by `path` (the name
// the caller was given; `target` is its end of links, or the same). What it replaced is removed.
// On false `made` is removed too, unless another node has taken its name meanwhile.
bool replaceWithMadeNode(const QString& made, const QString& target, const QString& path, ReplacedKinds kinds,
                         QString* errorString);

// Removes the temporary files that writes to `path` left beside the file they replace (the end of
// its links) when they could not finish (the process killed midway): regular files named as the
// writers name them, "<name>.<six hexadecimal digits>", that no writer holds locked, which every
// writer does while it writes. Never one that another process writes right now, never anything
// through a link, and nothing else. Failures are silent: what stays is removed next time.
void removeLeftoverNewFiles(const QString& path);

// For tests: called on the writing thread with the path (a package's too) once the new bytes are
// written, right before the last look at what stands there; an empty function ends it.
void setBeforeReplacingForTesting(std::function<void(const QString& path)> hook);
// For tests: called right after that last look, before the new file or folder takes the place.
void setAfterLastLookForTesting(std::function<void(const QString& path)> hook);
// For tests: false makes every write take the place as on a file system that cannot exchange
// two names (true is the usual way).
void setExchangingNamesForTesting(bool exchanging);

} // namespace tdr
