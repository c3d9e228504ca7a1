#pragma once
// Putting a saved document's bytes on disk.
#include <QString>

class QByteArray;

namespace tdr {

// Replaces the file at `path` with the bytes in one step: they are written to a temporary file
// beside it, which takes the file's place only once every byte is on disk, so a failed or
// interrupted save leaves the earlier file as it was (and no temporary file behind). A symbolic
// link at the path stays a link: its target is replaced. True when the new file is in place;
// false otherwise, with the reason in `errorString` when one is given: the system's own words
// for a full disk or a file-size limit ("No space left on device", "File too large").
// Every file the program saves (documents, state files, the default note styles) goes through here.
bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);

} // namespace tdr
