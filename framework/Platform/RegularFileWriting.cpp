#include "Platform/RegularFileWriting.h"

#include "Platform/SimpleLogger.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tdr {

namespace {

constexpr mode_t ownerOnlyMode = 0600;
constexpr mode_t permissionBits = 0777;

std::mutex beforeReplacingMutex;
std::function<void(const QString&)> beforeReplacing;

void runBeforeReplacing(const QString& path)
{
    std::function<void(const QString&)> hook;
    {
        const std::lock_guard lock(beforeReplacingMutex);
        hook = beforeReplacing;
    }
    if (hook)
        hook(path);
}

// What stands at the path, links followed to their end; none for nothing there (or nothing
// reachable: the write then says why).
std::optional<struct stat> statusAt(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The kind of what is not a regular file, in words.
QString kindInWords(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

// The file a write through the path replaces: the end of its links, as QSaveFile finds it (a loop
// of links leaves the path itself).
QString endOfLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Gives the new file (open on `descriptor`) the owner, group and permissions it is to have: those
// of the file it replaces, where the process may set them; 0600 for a private file of the
// program's own, unless a link leads to a file of the user's. A new file otherwise keeps what it
// was made with.
bool takeAccess(int descriptor, const QString& path, const std::optional<struct stat>& replaced,
                WrittenFileAccess access, QString* failure)
{
    if (replaced) {
        struct stat made {};
        if (::fstat(descriptor, &made) == 0 && (made.st_uid != replaced->st_uid || made.st_gid != replaced->st_gid)) {
            // Not a failure when it cannot be: the file is then the writer's, as it would be new.
            if (::fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0)
                (void)::fchown(descriptor, uid_t(-1), replaced->st_gid);
        }
    }
    const bool privateFile = access == WrittenFileAccess::ownerOnly && !(replaced && isLink(path));
    if (!privateFile && !replaced)
        return true;
    const mode_t mode = privateFile ? ownerOnlyMode : replaced->st_mode & permissionBits;
    if (::fchmod(descriptor, mode) != 0) {
        if (failure)
            *failure = qt_error_string(errno);
        return false;
    }
    return true;
}

bool fail(QSaveFile& file, const QString& reason, QString* errorString)
{
    if (errorString)
        *errorString = reason;
    file.cancelWriting();
    return false;
}

// Every byte handed to the file, or the system's reason why not. The file is unbuffered, so each
// call reaches the system at once. A write that stops short (a full disk, a size limit) reports
// no error of its own; the next one fails with the reason.
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

// The system's reason for the last failure, when Qt has none of its own to give.
QString reasonFor(const QSaveFile& file, int savedErrno)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return qt_error_string(savedErrno != 0 ? savedErrno : EIO);
}

} // namespace

// Renaming a new file over a FIFO or a device would take the node away (a machine's /dev/zero,
// for a program run as root): such a place is refused, named in the log and in the reason.
bool mayReplace(const QString& path, QString* errorString, ReplacedKinds kinds)
{
    const std::optional<struct stat> status = statusAt(path);
    if (!status || S_ISREG(status->st_mode) || (kinds == ReplacedKinds::regularFilesAndFolders && S_ISDIR(status->st_mode)))
        return true;
    const QString kind = kindInWords(status->st_mode);
    const QFileInfo info(path);
    const QString end = info.canonicalFilePath();
    const QString reason = end.isEmpty() || end == info.absoluteFilePath()
                               ? QStringLiteral("“%1” is %2, not a regular file").arg(path, kind)
                               : QStringLiteral("“%1” leads to “%2”, %3, not a regular file").arg(path, end, kind);
    logger.error(QStringLiteral("Not written, left as it is: ") + reason);
    if (errorString)
        *errorString = reason;
    return false;
}

void setBeforeReplacingForTesting(std::function<void(const QString& path)> hook)
{
    const std::lock_guard lock(beforeReplacingMutex);
    beforeReplacing = std::move(hook);
}

bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString, WrittenFileAccess access)
{
    if (!mayReplace(path, errorString))
        return false;
    const std::optional<struct stat> replaced = statusAt(path);
    QSaveFile file(path);
    // Never fall back to writing over the file in place: that is what leaves half a document.
    file.setDirectWriteFallback(false);
    // Unbuffered, so no bytes wait for a final flush whose failure commit() would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file, file.errorString(), errorString);
    // Before any byte is in it.
    QString failure;
    if (!takeAccess(file.handle(), path, replaced, access, &failure))
        return fail(file, failure, errorString);
    errno = 0;
    if (!writeAll(file, bytes) || !file.flush())
        return fail(file, reasonFor(file, errno), errorString);
    // commit() syncs too, but ignores what the sync says; a disk that only finds out now that it
    // is full (or cannot write) must fail the save before the new file takes the old one's place.
    if (::fsync(file.handle()) != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EIO))
        return fail(file, qt_error_string(errno), errorString);
    // A node put there while the bytes were written is not replaced either.
    runBeforeReplacing(path);
    if (!mayReplace(path, errorString)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

bool writeDocumentFileWithoutSync(const QString& path, const QByteArray& bytes, QString* errorString,
                                  QString* writtenFile)
{
    QString ignored;
    QString& failure = errorString ? *errorString : ignored;
    if (!mayReplace(path, errorString))
        return false;
    const QString target = endOfLinks(path);
    const std::optional<struct stat> replaced = statusAt(target);
    // Made for the owner alone (QTemporaryFile's 0600).
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        failure = file.errorString();
        return false;
    }
    if (!takeAccess(file.handle(), path, replaced, WrittenFileAccess::ownerOnly, &failure))
        return false;
    // Straight to the file, so a full disk is told here with the system's reason.
    const char* data = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(file.handle(), data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failure = qt_error_string(written < 0 ? errno : EIO);
            return false;
        }
        data += written;
        left -= written;
    }
    runBeforeReplacing(path);
    if (!mayReplace(target, errorString))
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        failure = qt_error_string(errno);
        return false;
    }
    file.setAutoRemove(false);
    if (writtenFile)
        *writtenFile = target;
    return true;
}

} // namespace tdr
