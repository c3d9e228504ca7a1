#include "Platform/RegularFileWriting.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tdr {

namespace {

constexpr mode_t ownerOnlyMode = 0600;
constexpr mode_t permissionBits = 0777;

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

// The file a write through the path replaces: the end of its links (a loop of links, which the
// writers refuse, leaves the path itself).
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

// Locks the new file against removeLeftoverNewFiles, which removes only what no writer locks; true
// once it holds the lock on the file at that name. A file system without locks has none to take,
// and its cleaner takes none either.
bool lockAsOwnFile(int descriptor, const QString& name)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    // A cleaner may have taken it between its making and the lock: then it is gone.
    struct stat held {};
    struct stat named {};
    return ::fstat(descriptor, &held) == 0 && ::lstat(QFile::encodeName(name).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The new file beside the one it replaces, open for writing; removed again unless handed on. It is
// locked while it lives (lockAsOwnFile), until its name is the target's or it is removed.
class NewFile {
public:
    // Made as any file the user makes (the umask's permissions), or for the owner alone.
    NewFile(const QString& target, mode_t mode)
    {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const quint32 tag = QRandomGenerator::global()->generate() & 0xffffff;
            const QString candidate = target + QStringLiteral(".%1").arg(tag, 6, 16, QLatin1Char('0'));
            const int descriptor =
                ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (descriptor >= 0 && !lockAsOwnFile(descriptor, candidate)) {
                ::close(descriptor); // the cleaner that took it removes it
                continue;
            }
            if (descriptor >= 0) {
                m_descriptor = descriptor;
                // Holds the lock once the file is closed, until the name is handed on.
                m_lockHolder = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
                m_name = candidate;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        m_error = errno;
    }
    ~NewFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_name.isEmpty() && !m_handedOn)
            ::unlink(QFile::encodeName(m_name).constData());
        if (m_lockHolder >= 0)
            ::close(m_lockHolder);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    int openError() const { return m_error; }
    int descriptor() const { return m_descriptor; }
    const QString& name() const { return m_name; }

    // Closes the file; 0, or the system's error (a file system that reports a failed write only now).
    int close()
    {
        const int result = ::close(m_descriptor);
        m_descriptor = -1;
        return result == 0 || errno == EINTR ? 0 : errno;
    }
    // Whoever puts the file in place removes it from now on.
    void handOn() { m_handedOn = true; }

private:
    int m_descriptor = -1;
    int m_lockHolder = -1;
    int m_error = 0;
    QString m_name;
    bool m_handedOn = false;
};

// Every byte handed to the file, or the system's error: a write that stops short (a full disk, a
// size limit) reports no error of its own; the next one fails with the reason.
int writeAll(int descriptor, QByteArrayView bytes)
{
    const char* data = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        left -= written;
    }
    return 0;
}

bool failWith(const QString& reason, QString* errorString)
{
    if (errorString)
        *errorString = reason;
    return false;
}

enum class Durability {
    onDisk,
    syncedLater,
};

// Puts the bytes into the new file; 0, the system's error, or -1 when the bytes' writer gave up.
using FileFiller = std::function<int(int descriptor)>;

bool writeThroughNewFile(const QString& path, const FileFiller& fill, QString* errorString, WrittenFileAccess access,
                         Durability durability, QString* writtenFile, const std::function<bool()>& lastCheck = {})
{
    if (!mayReplace(path, errorString))
        return false;
    const QString target = endOfLinks(path);
    const std::optional<struct stat> replaced = statusAt(target);
    // A file the user made read-only is not replaced behind that, though its folder would allow it.
    if (replaced && ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) != 0)
        return failWith(qt_error_string(errno), errorString);
    NewFile file(target, access == WrittenFileAccess::ownerOnly ? ownerOnlyMode : 0666);
    if (!file.isOpen())
        return failWith(qt_error_string(file.openError()), errorString);
    // Before any byte is in it.
    QString failure;
    if (!takeAccess(file.descriptor(), path, replaced, access, &failure))
        return failWith(failure, errorString);
    if (const int error = fill(file.descriptor())) {
        if (error < 0)
            return false;
        return failWith(qt_error_string(error), errorString);
    }
    // A disk that only finds out now that it is full (or cannot write) fails the save before the
    // new file takes the old one's place; a file system that cannot sync is no failure.
    if (durability == Durability::onDisk && ::fsync(file.descriptor()) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EIO))
        return failWith(qt_error_string(errno), errorString);
    if (const int error = file.close())
        return failWith(qt_error_string(error), errorString);
    if (lastCheck && !lastCheck())
        return false;
    file.handOn();
    if (!replaceWithMadeNode(file.name(), target, path, ReplacedKinds::regularFiles, errorString))
        return false;
    if (writtenFile)
        *writtenFile = target;
    return true;
}

// The whole bytes at once.
FileFiller allOf(const QByteArray& bytes)
{
    return [&bytes](int descriptor) { return writeAll(descriptor, bytes); };
}

} // namespace

namespace {

// "<name>.<six hexadecimal digits>", the names NewFile gives.
bool isNewFileName(const QByteArray& entry, const QByteArray& name)
{
    constexpr qsizetype tagLength = 6;
    if (entry.size() != name.size() + 1 + tagLength || !entry.startsWith(name) || entry[name.size()] != '.')
        return false;
    for (qsizetype at = name.size() + 1; at < entry.size(); ++at)
        if (!std::isxdigit(static_cast<unsigned char>(entry[at]))
            || std::isupper(static_cast<unsigned char>(entry[at])))
            return false;
    return true;
}

// Removes the regular file at `name` in the folder when no writer holds its lock; never through a
// link, and only the node that was looked at.
void removeIfUnlocked(int folder, const char* name)
{
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        return;
    const int descriptor = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened {};
    if (::fstat(descriptor, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino
        && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        struct stat now {};
        if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == opened.st_dev
            && now.st_ino == opened.st_ino)
            ::unlinkat(folder, name, 0);
    }
    ::close(descriptor);
}

} // namespace

void removeLeftoverNewFiles(const QString& path)
{
    const QFileInfo target(endOfLinks(path));
    const QByteArray name = QFile::encodeName(target.fileName());
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // The listing has its own descriptor, so the folder's stays for the removals.
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing) {
        ::close(folder);
        return;
    }
    std::vector<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(listing))
        if (isNewFileName(QByteArray(entry->d_name), name))
            leftovers.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const QByteArray& leftover : leftovers)
        removeIfUnlocked(folder, leftover.constData());
    ::close(folder);
}

bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString, WrittenFileAccess access)
{
    return writeThroughNewFile(path, allOf(bytes), errorString, access, Durability::onDisk, nullptr);
}

bool writeDocumentFile(const QString& path, const WrittenBytes& bytes, QString* errorString, WrittenFileAccess access,
                       const std::function<bool()>& lastCheck)
{
    const FileFiller fill = [&bytes](int descriptor) {
        int error = 0;
        const bool whole = bytes([&](QByteArrayView piece) {
            error = writeAll(descriptor, piece);
            return error == 0;
        });
        return error != 0 ? error : whole ? 0 : -1;
    };
    return writeThroughNewFile(path, fill, errorString, access, Durability::onDisk, nullptr, lastCheck);
}

bool writeDocumentFileWithoutSync(const QString& path, const QByteArray& bytes, QString* errorString,
                                  QString* writtenFile)
{
    return writeThroughNewFile(path, allOf(bytes), errorString, WrittenFileAccess::ownerOnly, Durability::syncedLater,
                               writtenFile);
}

} // namespace tdr
