#include "Platform/SettingsStagingFolder.h"

#include "Platform/SimpleLogger.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tdr {

namespace {

constexpr char folderNamePrefix[] = "tandrel-settings-";

// Where the folder goes: the user's runtime folder when there is one (memory, not disk: QSettings
// syncs each copy it writes, and only the real file needs that), else the temporary folder.
QString stagingParent()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!runtime.isEmpty() && ::stat(QFile::encodeName(runtime).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid())
        return runtime;
    return QDir::tempPath();
}

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// The names in the folder, as they stand now.
std::vector<QByteArray> namesIn(int folder)
{
    std::vector<QByteArray> names;
    const int listed = ::dup(folder);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(entries);
    return names;
}

bool isOwnFolder(const struct stat& status) { return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid(); }

// The folder `name` in `parent`, when it is a staging folder of the user's whose owner has ended:
// emptied and removed, never through a link.
bool removeIfLeftBehind(int parent, const QByteArray& name)
{
    struct stat named {};
    if (::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !isOwnFolder(named))
        return false;
    const Descriptor folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (folder.get() < 0 || ::fstat(folder.get(), &opened) != 0 || !isOwnFolder(opened) || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino)
        return false;
    const Descriptor lock(
        ::openat(folder.get(), stagingFolderOwnerLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat lockStatus {};
    if (lock.get() < 0 || ::fstat(lock.get(), &lockStatus) != 0 || !S_ISREG(lockStatus.st_mode)
        || lockStatus.st_uid != ::geteuid())
        return false;
    // Held: its owner lives.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    for (const QByteArray& inside : namesIn(folder.get())) {
        struct stat status {};
        // The copies, their temporary files and the lock: nothing the program makes is a folder.
        if (::fstatat(folder.get(), inside.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode))
            ::unlinkat(folder.get(), inside.constData(), 0);
    }
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

// Made with mkdtemp (0700), its owner's lock taken before the lock file has its name (so no other
// process can take it first), and removed by the process that made it, never by a forked child.
struct StagingFolder {
    StagingFolder()
    {
        const QString parent = stagingParent();
        removeStagingFoldersLeftBehind(parent);
        // A launch without a runtime folder leaves its folder there.
        if (const QString temporary = QDir::tempPath(); temporary != parent)
            removeStagingFoldersLeftBehind(temporary);
        QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + QLatin1String(folderNamePrefix)
                                               + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            logger.error(QStringLiteral("No folder for the settings could be made in %1: %2. They are kept in memory "
                                        "for this run, and their files are left as they are.")
                             .arg(parent, qt_error_string(errno)));
            return;
        }
        path = QFile::decodeName(pattern);
        maker = ::getpid();
        const QByteArray lockPath = pattern + '/' + stagingFolderOwnerLockName;
        const QByteArray unnamed = lockPath + ".new";
        Descriptor lock(::open(unnamed.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0
            || ::rename(unnamed.constData(), lockPath.constData()) != 0) {
            logger.warning(QStringLiteral("The settings folder %1 has no owner's lock, and is not removed should the "
                                          "program end without its exit handlers: %2")
                               .arg(path, qt_error_string(errno)));
            ::unlink(unnamed.constData());
            return;
        }
        ownerLock = lock.release();
    }
    ~StagingFolder()
    {
        if (path.isEmpty() || ::getpid() != maker)
            return;
        QDir(path).removeRecursively();
        if (ownerLock >= 0)
            ::close(ownerLock);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    QString path;
    pid_t maker = 0;
    // Held for the life of the process; the system lets it go however the process ends.
    int ownerLock = -1;
};

} // namespace

int removeStagingFoldersLeftBehind(const QString& parent)
{
    const Descriptor folder(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return 0;
    int removed = 0;
    for (const QByteArray& name : namesIn(folder.get()))
        if (name.startsWith(folderNamePrefix) && removeIfLeftBehind(folder.get(), name))
            ++removed;
    return removed;
}

QString settingsStagingFolder()
{
    static const StagingFolder folder;
    return folder.path;
}

} // namespace tdr
