#include "DocumentArchitecture/OpenBoardLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tdr {

namespace {

// The locks this process holds, by lock file; main thread only, as documents are.
std::map<QString, std::weak_ptr<OpenBoardLock>>& heldLocks()
{
    static std::map<QString, std::weak_ptr<OpenBoardLock>> locks;
    return locks;
}

QString runtimeFolder()
{
    // Not QStandardPaths' fallback under /tmp: without the session's own runtime folder, nothing
    // is shared reliably between the copies of one user.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return QString();
    return QDir(runtime).filePath(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tandrel")
                                                                                 : QCoreApplication::applicationName());
}

// flock with a few tries: another copy converting its own lock holds it exclusively for a moment.
bool lockWithRetries(int descriptor, int operation)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::flock(descriptor, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

OpenBoardLock::OpenBoardLock(QString key, int descriptor) : m_key(std::move(key)), m_descriptor(descriptor) {}

OpenBoardLock::~OpenBoardLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    const auto found = heldLocks().find(m_key);
    if (found != heldLocks().end() && found->second.expired())
        heldLocks().erase(found);
}

QString OpenBoardLock::lockFilePath(const QString& path)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty() || path.isEmpty())
        return QString();
    // The real path: a board reached through a link is the same board.
    const QFileInfo info(path);
    const QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha256).toHex();
    return QDir(folder).filePath(QString::fromLatin1(digest.left(40)) + QStringLiteral(".open"));
}

OpenBoardLock::WriteTurn::WriteTurn(const QString& path)
{
    const QString key = lockFilePath(path);
    if (key.isEmpty() || !QDir().mkpath(QFileInfo(key).absolutePath()))
        return;
    m_descriptor = ::open(QFile::encodeName(key + QStringLiteral(".write")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_descriptor < 0)
        return;
    int result = 0;
    do {
        result = ::flock(m_descriptor, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

OpenBoardLock::WriteTurn::~WriteTurn()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::shared_ptr<OpenBoardLock> OpenBoardLock::take(const QString& path, bool* heldElsewhere)
{
    if (heldElsewhere)
        *heldElsewhere = false;
    const QString key = lockFilePath(path);
    if (key.isEmpty())
        return nullptr;
    if (std::shared_ptr<OpenBoardLock> held = heldLocks()[key].lock())
        return held;
    if (!QDir().mkpath(QFileInfo(key).absolutePath()))
        return nullptr;
    QFile::setPermissions(QFileInfo(key).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const int descriptor = ::open(QFile::encodeName(key).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    // Alone when nobody else holds it at all; then shared like every other copy's.
    const bool alone = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (!lockWithRetries(descriptor, LOCK_SH)) {
        ::close(descriptor);
        return nullptr;
    }
    if (heldElsewhere)
        *heldElsewhere = !alone;
    std::shared_ptr<OpenBoardLock> lock(new OpenBoardLock(key, descriptor));
    heldLocks()[key] = lock;
    return lock;
}

} // namespace tdr
