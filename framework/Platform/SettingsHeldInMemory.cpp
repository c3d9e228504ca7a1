#include "Platform/SettingsHeldInMemory.h"

#include "Platform/SettingsValues.h"
#include "Platform/SimpleLogger.h"

#include <QFileInfo>
#include <QMutex>
#include <QSettings>

#include <map>

namespace tdr {

namespace {

struct HeldValues {
    // Keeps the values alive: Qt shares them between the QSettings open at the path, and drops
    // them with the last. Never changed itself (each change goes through a QSettings of the
    // calling thread's).
    std::unique_ptr<QSettings> keeper;
    // The file's bytes and values they were taken from.
    QByteArray realBytes;
    SettingsValues realValues;
};

struct HeldFiles {
    QMutex mutex;
    std::map<QString, HeldValues> byPath;
};

HeldFiles& heldFiles()
{
    // Never destroyed: a QSettings left for the exit handlers would outlive Qt's own tables.
    static HeldFiles* const files = new HeldFiles;
    return *files;
}

} // namespace

QString heldSettingsPath(const QString& realPath)
{
    return QString::fromLatin1(nowhereSettingsFolder) + QFileInfo(realPath).absoluteFilePath();
}

std::unique_ptr<QSettings> settingsHeldInMemory(const QString& heldPath, const QByteArray& realBytes)
{
    HeldFiles& files = heldFiles();
    const QMutexLocker lock(&files.mutex);
    HeldValues& held = files.byPath[heldPath];
    if (!held.keeper || held.realBytes != realBytes) {
        QString reason;
        std::optional<SettingsValues> values = settingsValues(realBytes, reason);
        if (!values) {
            logger.error(QStringLiteral("The settings held in memory at %1 cannot take the file's values: %2")
                             .arg(heldPath, reason));
            values.emplace();
        }
        if (!held.keeper)
            held.keeper = std::make_unique<QSettings>(heldPath, QSettings::IniFormat);
        QSettings settings(heldPath, QSettings::IniFormat);
        const SettingsChanges changed = settingsChanges(held.realValues, settingsValues(settings));
        settings.clear();
        applySettingsChanges(settingsChanges({}, *values), settings);
        applySettingsChanges(changed, settings);
        held.realBytes = realBytes;
        held.realValues = std::move(*values);
    }
    return std::make_unique<QSettings>(heldPath, QSettings::IniFormat);
}

bool hasSettingsHeldInMemory(const QString& heldPath)
{
    HeldFiles& files = heldFiles();
    const QMutexLocker lock(&files.mutex);
    return files.byPath.contains(heldPath);
}

} // namespace tdr
