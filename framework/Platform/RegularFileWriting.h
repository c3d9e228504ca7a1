#pragma once
// Putting a saved document's bytes on disk.
#include <QString>

class QByteArray;

namespace tdr {

// Who may read a file once it is written.
enum class WrittenFileAccess {
    // An existing file keeps its permissions; a new one gets the usual ones (the umask's).
    asBefore,
    // The owner alone (0600), whatever the file had: the program's own per-user files.
    ownerOnly,
};

// Replaces the file at `path` with the bytes in one step: they are written to a temporary file
// beside it, which takes the file's place only once every byte is on disk, so a failed or
// interrupted save leaves the earlier file as it was (and no temporary file behind). A symbolic
// link at the path stays a link: its target is replaced. True when the new file is in place;
// false otherwise, with the reason in `errorString` when one is given: the system's own words
// for a full disk or a file-size limit ("No space left on device", "File too large").
//
// Only a regular file is ever replaced. A folder, FIFO, device or socket at the path, or at the
// end of its links, is left as it is: the write is refused and an error line names it ("“<path>”
// is a FIFO, not a regular file", or "“<path>” leads to “<end>”, a character device, not a regular
// file", also the reason given). Nothing there is fine: the file is made.
//
// Every file the program saves (documents, state files, the default note styles) goes through here.
bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString = nullptr,
                       WrittenFileAccess access = WrittenFileAccess::asBefore);

// The same replacement, refusals and reasons, without waiting for the disk: for many files written
// at once, whose file system the caller syncs once afterwards (syncfs on the folder of
// `writtenFile`, the file at the end of the path's links, set when the write succeeds). Until
// then a power cut may lose the new file. The file is the owner's alone (0600).
bool writeDocumentFileWithoutSync(const QString& path, const QByteArray& bytes, QString* errorString,
                                  QString* writtenFile = nullptr);

} // namespace tdr
