#include "Platform/StagedSettings.h"

#include "Platform/RegularFileReading.h"
#include "Platform/SettingsStagingFolder.h"
#include "Platform/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tdr {

namespace {

// Our own copy in our own folder (0600, which QSettings keeps when it replaces it), never through
// a link. An empty copy reads as a missing file.
bool writeStagedCopy(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const char* data = bytes.constData();
    bool written = true;
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t piece = ::write(descriptor, data, size_t(left));
        if (piece < 0 && errno == EINTR)
            continue;
        if (piece <= 0) {
            written = false;
            break;
        }
        data += piece;
        left -= piece;
    }
    return ::close(descriptor) == 0 && written;
}

// Logs the line the first time it is said of the file as it now stands: a file read afresh at each
// use (the recent-documents list) is named once, not at each use.
void sayOnce(bool isError, const QString& line, const QString& fileState)
{
    static QMutex mutex;
    static QSet<QString> said;
    {
        const QMutexLocker lock(&mutex);
        const QString key = line + QLatin1Char('|') + fileState;
        if (said.contains(key))
            return;
        said.insert(key);
    }
    if (isError)
        logger.error(line);
    else
        logger.warning(line);
}

} // namespace

QString userSettingsFolder()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return location.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : location;
}

// What a stat of the path (links followed) says; a file replaced, rewritten or touched differs.
struct StagedSettingsFile::Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Identity of(const QString& path)
    {
        Identity identity;
        struct stat status { };
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return identity;
        identity.exists = true;
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        identity.mode = status.st_mode;
        identity.size = status.st_size;
        identity.modified = status.st_mtim;
        identity.changed = status.st_ctim;
        return identity;
    }
    // The same for as long as the file stands as it does.
    QString key() const
    {
        return QStringLiteral("%1:%2:%3:%4.%5")
            .arg(device)
            .arg(inode)
            .arg(mode)
            .arg(modified.tv_sec)
            .arg(modified.tv_nsec);
    }
    bool operator==(const Identity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && mode == other.mode
            && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
};

StagedSettingsFile::StagedSettingsFile(const QString& realPath, const QString& stagedPath, WrittenFileAccess access)
    : m_realPath(realPath), m_stagedPath(stagedPath), m_access(access)
{
}

StagedSettingsFile::~StagedSettingsFile() = default;

bool StagedSettingsFile::hasChangedSinceSeen() const
{
    return !m_lastSeen || !(*m_lastSeen == Identity::of(m_realPath));
}

bool StagedSettingsFile::stageIn()
{
    const Identity now = Identity::of(m_realPath);
    if (m_lastSeen && *m_lastSeen == now)
        return false;
    m_lastSeen = std::make_unique<Identity>(now);
    m_passedOver = false;
    QByteArray bytes;
    if (now.exists) {
        // Never waits on a FIFO, never opens a device.
        QString reason;
        if (std::optional<QByteArray> read = readRegularFile(m_realPath, reason, maximumSettingsFileBytes)) {
            bytes = std::move(*read);
        } else {
            m_passedOver = true;
            sayOnce(false,
                QStringLiteral("The settings file %1 is passed over, as a missing one: %2").arg(m_realPath, reason),
                now.key());
        }
    }
    m_realBytes = bytes;
    if (!m_stagedPath.isEmpty() && !writeStagedCopy(m_stagedPath, bytes))
        logger.error(QStringLiteral("The settings of %1 could not be staged at %2: %3")
                         .arg(m_realPath, m_stagedPath, qt_error_string(errno)));
    return true;
}

std::optional<QByteArray> StagedSettingsFile::stagedBytes(QString& reason) const
{
    if (m_stagedPath.isEmpty())
        return m_realBytes;
    if (std::optional<QByteArray> bytes
        = readRegularFile(m_stagedPath, reason, maximumSettingsFileBytes, SymbolicLinks::refuse))
        return bytes;
    // Nothing written there: nothing changed.
    if (!QFileInfo::exists(m_stagedPath)) {
        reason.clear();
        return m_realBytes;
    }
    return std::nullopt;
}

bool StagedSettingsFile::writeBack(QString* errorString)
{
    QString reason;
    const auto fail = [&](bool logged) {
        if (!logged)
            logger.error(QStringLiteral("The settings could not be written to %1: %2").arg(m_realPath, reason));
        if (errorString)
            *errorString = reason;
        return false;
    };
    const std::optional<QByteArray> staged = stagedBytes(reason);
    if (!staged)
        return fail(false);
    if (*staged == m_realBytes)
        return true;
    // What could not be read is not replaced with what was made without it.
    if (m_passedOver) {
        reason = QStringLiteral("the file there was passed over when it was read");
        sayOnce(true, QStringLiteral("The settings could not be written to %1: %2").arg(m_realPath, reason),
            m_lastSeen->key());
        return fail(true);
    }
    const QFileInfo real(m_realPath);
    if (const QString folder = real.absolutePath(); !QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        const mode_t mode = m_access == WrittenFileAccess::ownerOnly ? 0700 : 0777;
        if (::mkdir(QFile::encodeName(folder).constData(), mode) != 0 && errno != EEXIST) {
            reason = qt_error_string(errno);
            return fail(false);
        }
    }
    // The writer names a refused place in the log itself.
    if (!mayReplace(m_realPath, &reason))
        return fail(true);
    if (!writeDocumentFile(m_realPath, *staged, &reason, m_access))
        return fail(false);
    m_realBytes = *staged;
    m_lastSeen = std::make_unique<Identity>(Identity::of(m_realPath));
    return true;
}

StagedSettings::StagedSettings(const QString& realPath, WrittenFileAccess access)
    : m_realPath(realPath), m_access(access)
{
    stage();
}

StagedSettings::~StagedSettings()
{
    // Its last pending changes go to the copy, which goes with it.
    m_settings.reset();
    if (!m_file->stagedPath().isEmpty())
        QFile::remove(m_file->stagedPath());
}

void StagedSettings::stage()
{
    static std::atomic<quint64> copies{0};
    const QString folder = settingsStagingFolder();
    const QString stagedPath = folder.isEmpty()
        ? QString()
        : QStringLiteral("%1/%2-%3.conf").arg(folder, QFileInfo(m_realPath).completeBaseName()).arg(++copies);
    m_file = std::make_unique<StagedSettingsFile>(m_realPath, stagedPath, m_access);
    m_file->stageIn();
    // INI is QSettings' native form on this system: the same bytes either way.
    // With no folder of copies, somewhere nothing can be opened or made: the settings then live in
    // memory alone, rather than have QSettings open the user's file.
    m_settings = std::make_unique<QSettings>(
        stagedPath.isEmpty() ? QStringLiteral("/dev/null/tandrel-settings.conf") : stagedPath, QSettings::IniFormat);
}

void StagedSettings::refresh()
{
    if (!m_file->hasChangedSinceSeen())
        return;
    const QString earlier = m_file->stagedPath();
    m_settings.reset();
    if (!earlier.isEmpty())
        QFile::remove(earlier);
    stage();
}

bool StagedSettings::writeBack(QString* errorString)
{
    m_settings->sync();
    const bool copied = m_settings->status() == QSettings::NoError;
    if (!copied && errorString)
        *errorString = QStringLiteral("the settings could not be staged");
    return m_file->writeBack(errorString) && copied;
}

} // namespace tdr
