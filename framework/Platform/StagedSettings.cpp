#include "Platform/StagedSettings.h"

#include "Platform/RegularFileReading.h"
#include "Platform/SettingsFileLock.h"
#include "Platform/SettingsHeldInMemory.h"
#include "Platform/SettingsStagingFolder.h"
#include "Platform/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tdr {

namespace {

// For tests: the room a staged copy has, or -1 for the folder's own.
std::atomic<qint64> stagingRoom{-1};

// Our own copy in our own folder (0600, which QSettings keeps when it replaces it), never through
// a link. True only when every byte is in it: a copy cut short (a full folder) is removed, so none
// is left that reads as a file with fewer keys. An empty copy reads as a missing file.
bool writeStagedCopy(const QString& path, const QByteArray& bytes, QString& reason)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        reason = qt_error_string(errno);
        return false;
    }
    const qint64 room = stagingRoom;
    const char* data = bytes.constData();
    bool written = true;
    for (qsizetype left = bytes.size(); left > 0;) {
        const qsizetype fits = room < 0 ? left : std::min<qsizetype>(left, room - (data - bytes.constData()));
        const ssize_t piece = fits > 0 ? ::write(descriptor, data, size_t(fits)) : (errno = ENOSPC, -1);
        if (piece < 0 && errno == EINTR)
            continue;
        if (piece <= 0) {
            reason = piece < 0 ? qt_error_string(errno) : qt_error_string(ENOSPC);
            written = false;
            break;
        }
        data += piece;
        left -= piece;
    }
    if (::close(descriptor) != 0 && written) {
        reason = qt_error_string(errno);
        written = false;
    }
    if (!written)
        ::unlink(name.constData());
    return written;
}

// Whether QSettings said it could not write its file. (A file it read with a malformed line
// reports a format error, and that error stays; it says nothing of the writing.)
bool couldNotWrite(const QSettings& settings) { return settings.status() == QSettings::AccessError; }

// Whether the bytes QSettings wrote hold its every key, and end as Qt ends a file. Qt says
// nothing when a full folder cuts its file short (it may even leave it empty); a line of Qt's
// holds one key whole, so what is cut short either ends inside a line or lacks a key.
bool holdsWhatItWrote(const QByteArray& bytes, const QSettings& writer, QString& reason)
{
    const std::optional<SettingsValues> values = settingsValues(bytes, reason);
    if (!values)
        return false;
    const QStringList keys = writer.allKeys();
    if ((bytes.isEmpty() || bytes.endsWith('\n'))
        && QSet<QString>(keys.begin(), keys.end()) == QSet<QString>(values->keyBegin(), values->keyEnd()))
        return true;
    reason = QStringLiteral("the copy Qt wrote was cut short");
    return false;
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
    m_stagedBase = bytes;
    m_behindRealFile = false;
    // Without a staged path (no folder, or the file held already) the log has said why.
    QString reason;
    m_heldInMemory = m_stagedPath.isEmpty() || !writeStagedCopy(m_stagedPath, bytes, reason);
    if (!reason.isEmpty())
        sayOnce(true,
                QStringLiteral("The settings of %1 are kept in memory for this run, and the file is left as it is: "
                               "their copy could not be staged in %2: %3")
                    .arg(m_realPath, QFileInfo(m_stagedPath).absolutePath(), reason),
                QString());
    return true;
}

std::optional<QByteArray> StagedSettingsFile::stagedBytes(QString& reason) const
{
    if (std::optional<QByteArray> bytes
        = readRegularFile(m_stagedPath, reason, maximumSettingsFileBytes, SymbolicLinks::refuse))
        return bytes;
    // Nothing written there: nothing changed.
    if (!QFileInfo::exists(m_stagedPath)) {
        reason.clear();
        return m_stagedBase;
    }
    return std::nullopt;
}

// What the real file holds now (`real`) with the keys the staged copy changed since it was staged
// or last written back changed the same way, as QSettings writes it, made beside the copy.
std::optional<QByteArray> StagedSettingsFile::mergedBytes(const QByteArray& staged, const QByteArray& real,
                                                          QString& reason) const
{
    const std::optional<SettingsValues> before = settingsValues(m_stagedBase, reason);
    const std::optional<SettingsValues> after = before ? settingsValues(staged, reason) : std::nullopt;
    if (!after)
        return std::nullopt;
    const SettingsChanges changes = settingsChanges(*before, *after);
    if (changes.isEmpty())
        return real;
    static std::atomic<quint64> merges{0};
    const QString mergedPath
        = QStringLiteral("%1/merged-%2.conf").arg(QFileInfo(m_stagedPath).absolutePath()).arg(++merges);
    if (!writeStagedCopy(mergedPath, real, reason))
        return std::nullopt;
    std::optional<QByteArray> merged;
    {
        QSettings settings(mergedPath, QSettings::IniFormat);
        applySettingsChanges(changes, settings);
        settings.sync();
        if (couldNotWrite(settings))
            reason = QStringLiteral("the settings could not be merged in %1").arg(mergedPath);
        else
            merged = readRegularFile(mergedPath, reason, maximumSettingsFileBytes, SymbolicLinks::refuse);
        if (merged && !holdsWhatItWrote(*merged, settings, reason))
            merged.reset();
    }
    QFile::remove(mergedPath);
    return merged;
}

bool StagedSettingsFile::writeBack(const QSettings& writer, QString* errorString)
{
    QString reason;
    const auto fail = [&](bool logged) {
        if (!logged)
            logger.error(QStringLiteral("The settings could not be written to %1: %2").arg(m_realPath, reason));
        if (errorString)
            *errorString = reason;
        return false;
    };
    m_copyNotWritten = false;
    if (m_heldInMemory) {
        reason = QStringLiteral("they are kept in memory for this run, as no copy of them could be staged");
        return fail(true);
    }
    const auto notWritten = [&] {
        m_copyNotWritten = true;
        reason = QStringLiteral("their staged copy could not be written: ") + reason;
        sayOnce(true, QStringLiteral("The settings could not be written to %1: %2").arg(m_realPath, reason), QString());
        return fail(true);
    };
    if (couldNotWrite(writer)) {
        reason = QStringLiteral("Qt could not write it");
        return notWritten();
    }
    const std::optional<QByteArray> staged = stagedBytes(reason);
    if (!staged)
        return fail(false);
    if (*staged == m_stagedBase)
        return true;
    if (!holdsWhatItWrote(*staged, writer, reason))
        return notWritten();
    // What could not be read is not replaced with what was made without it.
    if (m_passedOver) {
        reason = QStringLiteral("the file there was passed over when it was read");
        sayOnce(true, QStringLiteral("The settings could not be written to %1: %2").arg(m_realPath, reason),
            m_lastSeen->key());
        return fail(true);
    }
    if (!makeSettingsFolder(m_realPath, m_access, &reason))
        return fail(false);
    const SettingsFileLock lock(m_realPath, m_access);
    // As it is now: another program may have written it since it was staged.
    QByteArray real;
    if (Identity::of(m_realPath).exists) {
        std::optional<QByteArray> read = readRegularFile(m_realPath, reason, maximumSettingsFileBytes);
        if (!read) {
            reason = QStringLiteral("it could not be read again before it was written: ") + reason;
            return fail(false);
        }
        real = std::move(*read);
    }
    QByteArray written = *staged;
    if (real != m_stagedBase) {
        std::optional<QByteArray> merged = mergedBytes(*staged, real, reason);
        if (!merged)
            return fail(false);
        written = std::move(*merged);
    }
    if (written != real) {
        // The writer names a refused place in the log itself.
        if (!mayReplace(m_realPath, &reason))
            return fail(true);
        if (!writeDocumentFile(m_realPath, written, &reason, m_access))
            return fail(false);
    }
    m_behindRealFile = written != *staged;
    m_realBytes = std::move(written);
    m_stagedBase = *staged;
    m_lastSeen = std::make_unique<Identity>(Identity::of(m_realPath));
    return true;
}

StagedSettings::StagedSettings(const QString& realPath, WrittenFileAccess access)
    : m_realPath(realPath), m_access(access)
{
    stage({});
}

StagedSettings::~StagedSettings()
{
    // Its last pending changes go to the copy, which goes with it.
    m_settings.reset();
    if (!m_file->isHeldInMemory())
        QFile::remove(m_file->stagedPath());
}

void StagedSettings::stage(const SettingsChanges& kept)
{
    static std::atomic<quint64> copies{0};
    const QString folder = settingsStagingFolder();
    const QString heldPath = heldSettingsPath(m_realPath);
    // Held in memory once, the file is for the rest of the run: what was changed there stays seen.
    const QString stagedPath = folder.isEmpty() || hasSettingsHeldInMemory(heldPath)
        ? QString()
        : QStringLiteral("%1/%2-%3.conf").arg(folder, QFileInfo(m_realPath).completeBaseName()).arg(++copies);
    m_file = std::make_unique<StagedSettingsFile>(m_realPath, stagedPath, m_access);
    m_file->stageIn();
    // INI is QSettings' native form on this system: the same bytes either way.
    if (m_file->isHeldInMemory())
        m_settings = settingsHeldInMemory(heldPath, m_file->realBytes());
    else
        m_settings = std::make_unique<QSettings>(stagedPath, QSettings::IniFormat);
    m_stagedValues = settingsValues(*m_settings);
    applySettingsChanges(kept, *m_settings);
}

void StagedSettings::stageAgain(const SettingsChanges& kept)
{
    const QString earlier = m_file->isHeldInMemory() ? QString() : m_file->stagedPath();
    m_settings.reset();
    if (!earlier.isEmpty())
        QFile::remove(earlier);
    stage(kept);
}

SettingsChanges StagedSettings::unwrittenChanges() const
{
    return settingsChanges(m_stagedValues, settingsValues(*m_settings));
}

void StagedSettings::refresh()
{
    if (m_file->hasChangedSinceSeen())
        stageAgain(unwrittenChanges());
}

bool StagedSettings::writeBack(QString* errorString)
{
    if (!m_file->isHeldInMemory())
        m_settings->sync();
    if (m_file->writeBack(*m_settings, errorString)) {
        if (m_file->isBehindRealFile())
            stageAgain({});
        return true;
    }
    // Qt keeps its error for good, and a copy cut short is none: the changes wait in a new copy
    // (or in memory, should none be had) for the next write.
    if (m_file->wasCopyNotWritten())
        stageAgain(unwrittenChanges());
    return false;
}

void setStagingRoomForTesting(std::optional<qint64> bytes) { stagingRoom = bytes.value_or(-1); }

} // namespace tdr
