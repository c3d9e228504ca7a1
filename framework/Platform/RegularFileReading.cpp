#include "Platform/RegularFileReading.h"

#include "Platform/DataSizeText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdr {

namespace {

QString largerReason(qint64 maximumBytes) { return QStringLiteral("it is larger than %1").arg(dataSizeText(maximumBytes)); }

OpenedFileStatus openedStatusOf(const struct stat& status)
{
    return OpenedFileStatus{.size = qint64(status.st_size),
                            .modifiedSeconds = qint64(status.st_mtim.tv_sec),
                            .modifiedNanoseconds = qint64(status.st_mtim.tv_nsec)};
}

// Why a file of this status is not read; empty when it may be.
QString refusalOf(const struct stat& status, qint64 maximumBytes)
{
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (status.st_size > maximumBytes)
        return largerReason(maximumBytes);
    return {};
}

// A look at the path before opening it, so that a file past the bound is not even opened, nor a
// device (opening some has effects) or a socket. Not the check that counts: the path may be
// swapped. A FIFO is left to the descriptor, which is opened without blocking.
QString refusalOfPath(const QByteArray& name, qint64 maximumBytes, SymbolicLinks links)
{
    struct stat status {};
    if ((links == SymbolicLinks::follow ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return {}; // opening says why
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (S_ISREG(status.st_mode) && status.st_size > maximumBytes)
        return largerReason(maximumBytes);
    return {};
}

int openWithoutBlocking(const QByteArray& name, SymbolicLinks links)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; O_NOCTTY keeps a terminal from
    // becoming the process's.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == SymbolicLinks::refuse)
        flags |= O_NOFOLLOW;
    int descriptor = -1;
    do
        descriptor = ::open(name.constData(), flags);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

} // namespace

QString changedWhileReadReason() { return QStringLiteral("it changed while it was read"); }

QString moreThanItsSizeReason(qint64 statedBytes)
{
    return QStringLiteral("it holds more than the %1 its size says").arg(dataSizeText(statedBytes));
}

std::optional<OpenedFileStatus> openRegularFile(QFile& file, const QString& path, QString& reason,
                                                qint64 maximumBytes, SymbolicLinks links)
{
    const QByteArray name = QFile::encodeName(path);
    if (reason = refusalOfPath(name, maximumBytes, links); !reason.isEmpty())
        return std::nullopt;
    const int descriptor = openWithoutBlocking(name, links);
    if (descriptor < 0) {
        reason = errno == ELOOP && links == SymbolicLinks::refuse ? QStringLiteral("it is a symbolic link")
                                                                  : qt_error_string(errno);
        return std::nullopt;
    }
    // What the descriptor is decides, whatever the path named when it was looked at.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        reason = qt_error_string(errno);
    else
        reason = refusalOf(status, maximumBytes);
    if (!reason.isEmpty()) {
        ::close(descriptor);
        return std::nullopt;
    }
    // A regular file's reads never wait; blocking again, it reads as any other file.
    if (const int flags = ::fcntl(descriptor, F_GETFL); flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(descriptor);
        return std::nullopt;
    }
    return openedStatusOf(status);
}

bool isUnchangedSinceOpened(const QFile& file, const OpenedFileStatus& opened, QString& reason)
{
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0) {
        reason = qt_error_string(errno);
        return false;
    }
    const OpenedFileStatus now = openedStatusOf(status);
    if (now.size != opened.size || now.modifiedSeconds != opened.modifiedSeconds
        || now.modifiedNanoseconds != opened.modifiedNanoseconds) {
        reason = changedWhileReadReason();
        return false;
    }
    return true;
}

std::optional<QByteArray> readOpenedRegularFile(QFile& file, const OpenedFileStatus& opened, QString& reason)
{
    // The size the bound was checked on: asked again, the system may say anything by now.
    QByteArray data(qsizetype(opened.size), Qt::Uninitialized);
    qint64 total = 0;
    while (total < opened.size) {
        const qint64 piece = file.read(data.data() + total, opened.size - total);
        if (piece < 0) {
            reason = file.errorString();
            return std::nullopt;
        }
        if (piece == 0)
            break;
        total += piece;
    }
    // A byte past the size tells a file that holds more than it says, or grew since.
    char extra = 0;
    const qint64 more = file.read(&extra, 1);
    if (more < 0) {
        reason = file.errorString();
        return std::nullopt;
    }
    if (!isUnchangedSinceOpened(file, opened, reason))
        return std::nullopt;
    if (more > 0) {
        reason = moreThanItsSizeReason(opened.size);
        return std::nullopt;
    }
    // Shorter than its size with nothing changed: what was read is not what the size said.
    if (total < opened.size) {
        reason = changedWhileReadReason();
        return std::nullopt;
    }
    return data;
}

std::optional<QByteArray> readRegularFile(const QString& path, QString& reason, qint64 maximumBytes,
                                          SymbolicLinks links)
{
    QFile file;
    const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason, maximumBytes, links);
    if (!opened)
        return std::nullopt;
    return readOpenedRegularFile(file, *opened, reason);
}

} // namespace tdr
