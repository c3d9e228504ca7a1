#pragma once
// Opening and reading a file from outside (a board, a dropped file, a word list) so that nothing
// at the path can block the reader or make it read without end: the one way files are opened for
// reading. Extensions/FileReading.h offers the same to the layers above, with pictures.
//
// Only a regular file is read. It is opened without blocking (a FIFO would otherwise wait for a
// writer for ever) and judged by what its open descriptor says, never by the path alone, which
// may name something else by the time it is opened. A file past the bound is refused by its size
// before anything is read, and devices are not even opened, when the path already shows them.
// Whatever reads the file reads no more than the size its descriptor said when the bound was
// checked, and one byte to see whether there is more: a file that holds more (the files under
// /proc say 0), or changes while it is read (another program writing it, or making it larger or
// smaller), is refused, never cut short nor read by a size it did not pass the bound with.
//
// Reasons for a refusal: "it is a folder", "it is not a regular file", "it is a symbolic link"
// (when links are refused), "it is larger than 1 GB" (the bound as dataSizeText writes it), "it
// holds more than the 0 bytes its size says", "it changed while it was read", or the system's own
// ("No such file or directory", "Permission denied").
#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>

class QFile;

namespace tdr {

// Whether a symbolic link at the path (its last component) is followed to its file or refused.
enum class SymbolicLinks { follow, refuse };

// What the open descriptor's status said when the file was opened: the size the bound was checked
// on, and when its contents last changed.
struct OpenedFileStatus {
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
};

// The file's bytes; none, with the reason in `reason`, when it cannot be read under the rules
// above.
std::optional<QByteArray> readRegularFile(const QString& path, QString& reason,
                                          qint64 maximumBytes = std::numeric_limits<qint64>::max(),
                                          SymbolicLinks links = SymbolicLinks::follow);
// Opens the file for reading under the same rules, before any of it is read: the status its
// descriptor gave, or none, with the reason, when they refuse it or it cannot be opened. `file` is
// then open on the checked descriptor (it has no file name). Whoever reads it reads no more than
// that status's size (not file.size(), which asks the system again) and checks it is unchanged
// once read (isUnchangedSinceOpened).
std::optional<OpenedFileStatus> openRegularFile(QFile& file, const QString& path, QString& reason,
                                                qint64 maximumBytes = std::numeric_limits<qint64>::max(),
                                                SymbolicLinks links = SymbolicLinks::follow);
// Reads a file that openRegularFile opened with that status, under the same rules.
std::optional<QByteArray> readOpenedRegularFile(QFile& file, const OpenedFileStatus& opened, QString& reason);
// Whether the open file's status still says what it said at open; false, with the reason, when
// the file changed meanwhile or its status cannot be had.
bool isUnchangedSinceOpened(const QFile& file, const OpenedFileStatus& opened, QString& reason);
// The reason given for a file that holds more than its size of `statedBytes` says.
QString moreThanItsSizeReason(qint64 statedBytes);
// The reason given for a file that changed while it was read, or read shorter than its size.
QString changedWhileReadReason();

} // namespace tdr
