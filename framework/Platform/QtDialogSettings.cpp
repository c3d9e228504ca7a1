#include "Platform/QtDialogSettings.h"

#include "Platform/SettingsHeldInMemory.h"
#include "Platform/SettingsStagingFolder.h"
#include "Platform/StagedSettings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QSettings>

#include <memory>
#include <utility>

namespace tdr::QtDialogSettings {

namespace {

// The name QSettings gives the file of organisation "QtProject" in the user's scope.
const QString fileName = QStringLiteral("QtProject.conf");

std::unique_ptr<StagedSettingsFile>& stagedFile()
{
    static std::unique_ptr<StagedSettingsFile> file;
    return file;
}

// Shares the file Qt's dialogs write (Qt shares one file's values between the QSettings open on
// it): what they meant to write. Never destroyed: it would outlive Qt's own tables at exit.
QSettings* dialogsSettings = nullptr;

bool staged = false;

// A dialog writes Qt's settings as it is destroyed (a file dialog its history): each shown dialog's
// end writes them back.
class DialogEnds : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || dialog->property(watchedProperty).toBool())
            return false;
        dialog->setProperty(watchedProperty, true);
        connect(dialog, &QObject::destroyed, this, [] { writeBack(); });
        return false;
    }

private:
    static constexpr const char* watchedProperty = "tandrelSettingsWrittenBackAtItsEnd";
};

} // namespace

void stage()
{
    if (std::exchange(staged, true))
        return;
    const QString stagingFolder = settingsStagingFolder();
    stagedFile() = std::make_unique<StagedSettingsFile>(
        userSettingsFolder() + QLatin1Char('/') + fileName,
        stagingFolder.isEmpty() ? QString() : stagingFolder + QLatin1Char('/') + fileName, WrittenFileAccess::asBefore);
    stagedFile()->stageIn();
    QString folder = stagingFolder;
    if (stagedFile()->isHeldInMemory()) {
        // No copy: the dialogs share the user's values held in memory, and never open the user's
        // file.
        folder = QString::fromLatin1(nowhereSettingsFolder);
        dialogsSettings = settingsHeldInMemory(folder + QLatin1Char('/') + fileName, stagedFile()->realBytes())
                              .release();
    } else {
        dialogsSettings = new QSettings(stagedFile()->stagedPath(), QSettings::IniFormat);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new DialogEnds(application));
}

bool isStaged() { return staged; }

bool writeBack() { return !stagedFile() || stagedFile()->writeBack(*dialogsSettings); }

QString realPath() { return stagedFile() ? stagedFile()->realPath() : QString(); }

} // namespace tdr::QtDialogSettings
