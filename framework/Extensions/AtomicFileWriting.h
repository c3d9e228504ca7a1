#pragma once
// Writing a whole file so that readers see the old contents or the new, never a mix.
#include <QString>
#include <optional>

class QByteArray;

namespace tdr {

// Writes the bytes to a temporary file beside `path` and puts it in the place of any earlier file
// (QSaveFile). None on success; otherwise the reason, and the earlier file, if any, is untouched.
// The folder must exist.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& data);

// Makes the folder and any missing folders above it. None when it exists afterwards as a folder;
// otherwise the system's reason ("Not a directory", "Permission denied", ...).
std::optional<QString> makeFolderPath(const QString& path);

} // namespace tdr
