#pragma once
// Reading a whole file from outside (a dropped file, a document, a package's text) into memory.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tdr {

// The file's bytes; none, with the reason in `reason` ("it is a folder", "it is not a regular
// file", or the system's), when it cannot be read. Only regular files (or links to them) are
// read: a device or a pipe ("/dev/zero", a FIFO) could block the reader or never end.
std::optional<QByteArray> readRegularFile(const QString& path, QString& reason);

} // namespace tdr
