// Putting a new file or folder in the place of what stands there: only what may be replaced is,
// looked at in the same step as the move where the file system can exchange two names.
#include "Platform/RegularFileWriting.h"

#include "Platform/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tdr {

namespace {

using PathHook = std::function<void(const QString&)>;

std::mutex hooksMutex;
PathHook beforeLastLook;
PathHook afterLastLook;
std::atomic<bool> exchangingNames{true};

void run(const PathHook& hookSlot, const QString& path)
{
    PathHook hook;
    {
        const std::lock_guard lock(hooksMutex);
        hook = hookSlot;
    }
    if (hook)
        hook(path);
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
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

bool isAllowed(mode_t mode, ReplacedKinds kinds)
{
    return S_ISREG(mode) || (kinds == ReplacedKinds::regularFilesAndFolders && S_ISDIR(mode));
}

bool refuse(const QString& reason, QString* errorString)
{
    logger.error(QStringLiteral("Not written, left as it is: ") + reason);
    if (errorString)
        *errorString = reason;
    return false;
}

// Refuses the place `path` because of what stands there (links followed to their end), of `mode`.
bool refuseKind(const QString& path, mode_t mode, QString* errorString)
{
    const QString kind = kindInWords(mode);
    const QFileInfo info(path);
    const QString end = info.canonicalFilePath();
    return refuse(end.isEmpty() || end == info.absoluteFilePath()
                      ? QStringLiteral("“%1” is %2, not a regular file").arg(path, kind)
                      : QStringLiteral("“%1” leads to “%2”, %3, not a regular file").arg(path, end, kind),
                  errorString);
}

bool sameNode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What stands at `name` itself may go: a regular file, a folder where allowed, or a link whose end
// (if any) is one of those. `seen` is what it is, links followed, for a refusal.
bool mayGo(const QString& name, const struct stat& itself, ReplacedKinds kinds, mode_t& seen)
{
    seen = itself.st_mode;
    if (!S_ISLNK(itself.st_mode))
        return isAllowed(seen, kinds);
    struct stat end {};
    if (::stat(encoded(name).constData(), &end) != 0)
        return true;
    seen = end.st_mode;
    return isAllowed(seen, kinds);
}

// Removes what stands at `name`: a folder with all it holds, anything else (a link too) alone.
bool removeNode(const QString& name, const struct stat& itself)
{
    if (S_ISDIR(itself.st_mode))
        return QDir(name).removeRecursively();
    return ::unlink(encoded(name).constData()) == 0;
}

// Removes the new file or folder again, unless another node has taken its name.
void discard(const QString& made, const struct stat& ours)
{
    struct stat now {};
    if (::lstat(encoded(made).constData(), &now) == 0 && sameNode(now, ours))
        removeNode(made, now);
}

bool failWith(int error, const QString& made, const struct stat& ours, QString* errorString)
{
    discard(made, ours);
    if (errorString)
        *errorString = qt_error_string(error);
    return false;
}

// Renames `from` to `to` (renameat2's flags); 0, or the system's error.
int renamed(const QString& from, const QString& to, unsigned flags = 0)
{
    const QByteArray source = encoded(from);
    const QByteArray destination = encoded(to);
    const int result = flags == 0 ? ::rename(source.constData(), destination.constData())
                                  : ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), flags);
    return result == 0 ? 0 : errno;
}

bool cannotExchange(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Moves the node at `made` back to `target`, whose place it held; false when it cannot be.
bool putBack(const QString& made, const QString& target)
{
    const int error = renamed(made, target, RENAME_EXCHANGE);
    return error == 0 || (error == ENOENT && renamed(made, target, RENAME_NOREPLACE) == 0);
}

// The names of `made` and `target` were just exchanged: what stood at the target is now at `made`.
// It is removed when it may go; anything else goes back with its inode and the write is refused.
bool settleExchange(const QString& made, const QString& target, const QString& path, const struct stat& ours,
                    ReplacedKinds kinds, QString* errorString)
{
    struct stat out {};
    if (::lstat(encoded(made).constData(), &out) != 0)
        return true;
    mode_t seen = 0;
    if (mayGo(made, out, kinds, seen)) {
        if (!removeNode(made, out))
            logger.error(QStringLiteral("Could not remove “%1”, the file the new one replaced").arg(made));
        return true;
    }
    if (!putBack(made, target)) {
        logger.error(QStringLiteral("“%1” is now at “%2”: it could not be put back").arg(target, made));
        return refuseKind(path, seen, errorString);
    }
    // Another node may have taken the new file's place meanwhile and come out of the put-back:
    // it is not ours to remove, and the place holds what stood there first.
    struct stat now {};
    if (::lstat(encoded(made).constData(), &now) == 0 && !sameNode(now, ours))
        logger.error(QStringLiteral("What was put at “%1” while the new file stood there is left at “%2”").arg(target, made));
    else
        discard(made, ours);
    return refuseKind(path, seen, errorString);
}

// Where names cannot be exchanged, a folder replaces what is there in two moves: the old node
// aside, looked at, then the new folder in its place (a folder is never renamed over anything but
// an empty folder, so that move cannot take a node away).
bool placeFolderAside(const QString& made, const QString& target, const QString& path, const struct stat& ours,
                      ReplacedKinds kinds, QString* errorString)
{
    const QString previous = made + QStringLiteral("-previous");
    struct stat old {};
    const bool replacing = ::lstat(encoded(target).constData(), &old) == 0;
    if (replacing && renamed(target, previous) != 0) {
        discard(made, ours);
        if (errorString)
            *errorString = QStringLiteral("Could not move the old folder aside");
        return false;
    }
    mode_t seen = 0;
    if (replacing && (::lstat(encoded(previous).constData(), &old) != 0 || !mayGo(previous, old, kinds, seen))) {
        if (renamed(previous, target) != 0)
            logger.error(QStringLiteral("“%1” is now at “%2”: it could not be put back").arg(target, previous));
        discard(made, ours);
        return refuseKind(path, seen, errorString);
    }
    if (renamed(made, target) != 0) {
        if (replacing)
            renamed(previous, target);
        discard(made, ours);
        if (errorString)
            *errorString = QStringLiteral("Could not move the new folder into place");
        return false;
    }
    if (replacing)
        removeNode(previous, old);
    return true;
}

} // namespace

// Renaming a new file over a FIFO or a device would take the node away (a machine's /dev/zero, for
// a program run as root): such a place is refused, named in the log and in the reason.
bool mayReplace(const QString& path, QString* errorString, ReplacedKinds kinds)
{
    const QByteArray name = encoded(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        // Nothing there is fine (a write that cannot reach the place says why); a loop of links is
        // no place to write at all.
        if (errno != ELOOP)
            return true;
        return refuse(QStringLiteral("“%1” cannot be followed to its end: %2").arg(path, qt_error_string(ELOOP)),
                      errorString);
    }
    if (isAllowed(status.st_mode, kinds))
        return true;
    return refuseKind(path, status.st_mode, errorString);
}

bool replaceWithMadeNode(const QString& made, const QString& target, const QString& path, ReplacedKinds kinds,
                         QString* errorString)
{
    const QByteArray madeName = encoded(made);
    // Held open until the end: were the new node taken away by another program meanwhile, a node
    // made next could otherwise get its inode number and be removed as ours.
    const int held = ::open(madeName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat ours {};
    if (held < 0 || ::fstat(held, &ours) != 0) {
        if (errorString)
            *errorString = qt_error_string(errno);
        if (held >= 0)
            ::close(held);
        return false;
    }
    const auto closeHeld = qScopeGuard([held] { ::close(held); });
    run(beforeLastLook, path);
    if (!mayReplace(path, errorString, kinds) || (target != path && !mayReplace(target, errorString, kinds))) {
        discard(made, ours);
        return false;
    }
    run(afterLastLook, path);
    if (exchangingNames) {
        // A node that appears at the target between two tries is exchanged with in the next.
        int error = 0;
        for (int attempt = 0; attempt < 16; ++attempt) {
            error = renamed(made, target, RENAME_EXCHANGE);
            if (error == 0)
                return settleExchange(made, target, path, ours, kinds, errorString);
            // Nothing there (or no folder to hold it): the new node moves in unless one appears.
            if (error == ENOENT && (error = renamed(made, target, RENAME_NOREPLACE)) == 0)
                return true;
            if (error != EEXIST)
                break;
        }
        if (!cannotExchange(error))
            return failWith(error, made, ours, errorString);
    }
    // This file system cannot exchange two names: the last look above is the last.
    if (S_ISDIR(ours.st_mode))
        return placeFolderAside(made, target, path, ours, kinds, errorString);
    const int error = renamed(made, target);
    return error == 0 || failWith(error, made, ours, errorString);
}

void setBeforeReplacingForTesting(std::function<void(const QString& path)> hook)
{
    const std::lock_guard lock(hooksMutex);
    beforeLastLook = std::move(hook);
}

void setAfterLastLookForTesting(std::function<void(const QString& path)> hook)
{
    const std::lock_guard lock(hooksMutex);
    afterLastLook = std::move(hook);
}

void setExchangingNamesForTesting(bool exchanging)
{
    exchangingNames = exchanging;
}

} // namespace tdr
