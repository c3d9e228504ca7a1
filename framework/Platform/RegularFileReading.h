#pragma once
// Opening and reading a file from outside (a board, a dropped file, a word list) so that nothing
// at the path can block the reader or make it read without end: the one way files are opened for
// reading. Extensions/FileReading.h offers the same to the layers above, with pictures.
//
// Only a regular file is read. It is opened without blocking (a FIFO would otherwise wait for a
// writer for ever) and judged by what its open descriptor says, never by the path alone, which
// may name something else by the time it is opened. A file past the bound is refused by its size
// before anything is read, and devices are not even opened, when the path already shows them.
// Whatever reads the file reads no more than its size said when it was opened: a file that holds
// more (the files under /proc say 0) or grows meanwhile is refused, never cut short.
//
// Reasons for a refusal: "it is a folder", "it is not a regular file", "it is a symbolic link"
// (when links are refused), "it is larger than N bytes", "it holds more than the N bytes its size
// says", or the system's own ("No such file or directory", "Permission denied").
#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>

class QFile;

namespace tdr {

// Whether a symbolic link at the path (its last component) is followed to its file or refused.
enum class SymbolicLinks { follow, refuse };

// The file's bytes; none, with the reason in `reason`, when it cannot be read under the rules
// above.
std::optional<QByteArray> readRegularFile(const QString& path, QString& reason,
                                          qint64 maximumBytes = std::numeric_limits<qint64>::max(),
                                          SymbolicLinks links = SymbolicLinks::follow);
// Opens the file for reading under the same rules, before any of it is read; false, with the
// reason, when they refuse it or it cannot be opened. `file` is then open on the checked
// descriptor (it has no file name); its size() taken at once is what the size said, and whoever
// reads it reads no more than that.
bool openRegularFile(QFile& file, const QString& path, QString& reason,
                     qint64 maximumBytes = std::numeric_limits<qint64>::max(),
                     SymbolicLinks links = SymbolicLinks::follow);
// The reason given for a file that holds more than its size of `statedBytes` says.
QString moreThanItsSizeReason(qint64 statedBytes);

} // namespace tdr
