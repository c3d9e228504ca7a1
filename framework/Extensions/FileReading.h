#pragma once
// Reading a whole file from outside (a dropped file, a document, a package's text) into memory.
#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>

class QFile;

namespace tdr {

class Image;

// The file's bytes; none, with the reason in `reason` ("it is a folder", "it is not a regular
// file", or the system's), when it cannot be read. Only regular files (or links to them) are
// read: a device or a pipe ("/dev/zero", a FIFO) could block the reader or never end. A file of
// more than `maximumBytes` is refused by its size before anything is read ("it is larger than
// N bytes"), and so is one that grows past it while it is read.
std::optional<QByteArray> readRegularFile(const QString& path, QString& reason,
                                          qint64 maximumBytes = std::numeric_limits<qint64>::max());
// Opens the file for reading under the same rules, before any of it is read; false, with the
// reason, when they refuse it or it cannot be opened. Whoever reads it checks that it does not
// grow past the bound.
bool openRegularFile(QFile& file, const QString& path, QString& reason,
                     qint64 maximumBytes = std::numeric_limits<qint64>::max());

// The picture in the file (a dropped or pasted picture), within the picture budget open on this
// thread (PictureBudget.h), else a budget of its own: a file larger than what is left of it is
// not read, and its bytes, which the picture keeps, are charged to it before it is decoded. None
// when the file cannot be read or does not decode within the budget.
std::optional<Image> readPictureFile(const QString& path);

} // namespace tdr
