/*
 * Serializes changes to a settings file through flock on a separate lock file beside it. The
 * constructor looks in a per-thread table first and calls takeLock only when the thread has no
 * entry for that path; nested locks just raise a depth count. The destructor lowers the count and
 * closes the descriptor at zero, so a lock must be destroyed on the thread that made it. Failure
 * to lock is kept as descriptor -1 and does not stop the caller.
 */
#include "Platform/SettingsFileLock.h"

#include "Platform/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tdr {

namespace {

struct HeldLock {
    int descriptor = -1; // -1: going on without it
    int depth = 0;
};

// The locks this thread holds, by lock file: a thread never waits for itself.
thread_local QHash<QString, HeldLock> heldByThisThread;

// The lock file opened and locked, or -1 (logged) when the work goes on without it.
int takeLock(const QString& lockPath, const QString& settingsPath, WrittenFileAccess access)
{
    const auto without = [&](const QString& reason) {
        logger.warning(QStringLiteral("The settings file %1 is changed without its lock %2: %3")
                           .arg(settingsPath, lockPath, reason));
        return -1;
    };
    QString reason;
    if (!makeSettingsFolder(settingsPath, access, &reason))
        return without(reason);
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat status {};
    // Something else standing there is not even opened (a device could answer an open).
    if (::lstat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return without(QStringLiteral("it is not a regular file"));
    // O_NOFOLLOW refuses a link put there since the lstat, O_NONBLOCK keeps a FIFO from stalling
    // the open, and O_CLOEXEC keeps the descriptor, and the lock with it, out of programs this one
    // executes.
    const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                  0600);
    if (descriptor < 0)
        return without(qt_error_string(errno));
    // Checks the file really opened, since the name may have changed hands after the lstat.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return without(QStringLiteral("it is not a regular file"));
    }
    const auto deadline = std::chrono::steady_clock::now() + longestSettingsLockWait;
    std::chrono::milliseconds pause{1};
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because later calls such as close may overwrite errno.
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(descriptor);
            return without(error == EWOULDBLOCK ? QStringLiteral("another program has held it for %1 s")
                                                      .arg(double(longestSettingsLockWait.count()) / 1000.0)
                                                : qt_error_string(error));
        }
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16, then 20 ms each, until the deadline.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return descriptor;
}

} // namespace

QString settingsLockPath(const QString& settingsPath)
{
    const QFileInfo settings(settingsPath);
    // "/home/u/app.ini" gives "/home/u/.app.ini.tandrel-lock".
    return settings.absolutePath() + QStringLiteral("/.") + settings.fileName() + QStringLiteral(".tandrel-lock");
}

bool makeSettingsFolder(const QString& settingsPath, WrittenFileAccess access, QString* reason)
{
    const QString folder = QFileInfo(settingsPath).absolutePath();
    if (QFileInfo::exists(folder))
        return true;
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const mode_t mode = access == WrittenFileAccess::ownerOnly ? 0700 : 0777;
    // EEXIST counts as success: another program may have made the folder since the check above.
    if (::mkdir(QFile::encodeName(folder).constData(), mode) != 0 && errno != EEXIST) {
        if (reason)
            *reason = qt_error_string(errno);
        return false;
    }
    return true;
}

SettingsFileLock::SettingsFileLock(const QString& settingsPath, WrittenFileAccess access)
    : m_lockPath(settingsLockPath(settingsPath))
{
    auto held = heldByThisThread.find(m_lockPath);
    // A failed attempt is stored too, so nested locks don't wait out the time limit again.
    if (held == heldByThisThread.end())
        held = heldByThisThread.insert(m_lockPath, HeldLock{takeLock(m_lockPath, settingsPath, access), 0});
    ++held->depth;
    m_held = held->descriptor >= 0;
}

SettingsFileLock::~SettingsFileLock()
{
    const auto held = heldByThisThread.find(m_lockPath);
    if (held == heldByThisThread.end() || --held->depth > 0)
        return;
    // Closing lets the lock go.
    if (held->descriptor >= 0)
        ::close(held->descriptor);
    // The lock file stays on disk: removing it could let two programs lock different files under
    // one name.
    heldByThisThread.erase(held);
}

} // namespace tdr
