// Qt's own settings file, which a file dialog reads as it opens and writes as it goes, kept as the
// program's other settings files: once staged, a dialog never opens the user's file, and what it
// writes reaches that file only when it is a regular file. (A case a process: staging is once a
// process.)
#include "Platform/QtDialogSettings.h"
#include "Platform/SettingsStagingFolder.h"
#include "Platform/StagedSettings.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <unistd.h>

using namespace tdr;

namespace {

// A wait for ever (a FIFO opened as files usually are) fails the test instead of hanging the run.
struct DialogHangGuard {
    DialogHangGuard() { ::alarm(60); }
    ~DialogHangGuard() { ::alarm(0); }
    DialogHangGuard(const DialogHangGuard&) = delete;
    DialogHangGuard& operator=(const DialogHangGuard&) = delete;
};

QString userFile()
{
    EXPECT_TRUE(QDir().mkpath(userSettingsFolder()));
    return userSettingsFolder() + QStringLiteral("/QtProject.conf");
}

// A file dialog shown in `folder`, then cancelled and gone, as the program's save panels go.
void showAndCancelAFileDialog(const QString& folder)
{
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Export"), folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    QCoreApplication::processEvents();
    dialog->reject();
    delete dialog;
}

// Stages Qt's settings with `make` standing at the user's file, lets a dialog come and go, and
// checks that what stood there is as it was.
void expectLeftAsItIs(const std::function<std::optional<QString>(const QString& path)>& make)
{
    if (QtDialogSettings::isStaged())
        GTEST_SKIP() << "staged by an earlier case of this process: each case runs "
                        "in a process of its own";
    const DialogHangGuard guard;
    const QString path = userFile();
    if (const std::optional<QString> why = make(path))
        GTEST_SKIP() << why->toStdString();
    const tdrtest::FileNode node = tdrtest::nodeAt(path);
    const tdrtest::FileNode end = tdrtest::nodeAt(QFileInfo(path).symLinkTarget());
    QTemporaryDir folder;
    const QStringList lines = tdrtest::captureLogLines([&] {
        QtDialogSettings::stage();
        showAndCancelAFileDialog(folder.path());
        EXPECT_FALSE(QtDialogSettings::writeBack());
    });
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("is passed over")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tdrtest::nodeAt(path), node);
    EXPECT_EQ(tdrtest::nodeAt(QFileInfo(path).symLinkTarget()), end);
}

} // namespace

// What the dialog remembers (its last folder) reaches the user's file once it is gone, beside what
// the file held; Qt itself opened only the staged copy.
TEST(QtDialogSettings, ADialogsHistoryIsWrittenBackBesideWhatTheFileHeld)
{
    if (QtDialogSettings::isStaged())
        GTEST_SKIP() << "staged by an earlier case of this process: each case runs "
                        "in a process of its own";
    const QString path = userFile();
    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("Custom/kept"), 1);
    QTemporaryDir folder;
    QtDialogSettings::stage();
    ASSERT_TRUE(QtDialogSettings::isStaged());
    EXPECT_EQ(QtDialogSettings::realPath(), path);
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
        settingsStagingFolder() + QStringLiteral("/QtProject.conf"));

    showAndCancelAFileDialog(folder.path());

    QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Custom/kept")).toInt(), 1);
    EXPECT_TRUE(written.value(QStringLiteral("FileDialog/lastVisited")).toString().contains(folder.path()))
        << written.value(QStringLiteral("FileDialog/lastVisited")).toString().toStdString();
}

// Every Qt program of the user's writes the file: a key another one adds while this one runs stays
// after this one's dialog writes its history back, and so does a key it changes.
TEST(QtDialogSettings, KeysAnotherProgramWritesMeanwhileStay)
{
    if (QtDialogSettings::isStaged())
        GTEST_SKIP() << "staged by an earlier case of this process: each case runs "
                        "in a process of its own";
    const QString path = userFile();
    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("Other/changed"), 1);
    QtDialogSettings::stage();
    {
        QSettings another(path, QSettings::IniFormat);
        another.setValue(QStringLiteral("Other/added"), 2);
        another.setValue(QStringLiteral("Other/changed"), 3);
    }
    QTemporaryDir folder;
    showAndCancelAFileDialog(folder.path());

    QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Other/added")).toInt(), 2);
    EXPECT_EQ(written.value(QStringLiteral("Other/changed")).toInt(), 3);
    EXPECT_TRUE(written.value(QStringLiteral("FileDialog/lastVisited")).toString().contains(folder.path()));
    EXPECT_TRUE(QtDialogSettings::writeBack());
}

// No copy can be staged (a full staging folder): the dialogs read the user's values, held in
// memory, and what they write stays there; the user's file is left as it is.
TEST(QtDialogSettings, WithNoCopyTheDialogsHaveTheUsersValuesAndNothingIsWritten)
{
    if (QtDialogSettings::isStaged())
        GTEST_SKIP() << "staged by an earlier case of this process: each case runs "
                        "in a process of its own";
    const QString path = userFile();
    {
        QSettings before(path, QSettings::IniFormat);
        before.setValue(QStringLiteral("Custom/kept"), 1);
        for (int index = 0; index < 20; ++index)
            before.setValue(QStringLiteral("FileDialog/key%1").arg(index), index);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QTemporaryDir folder;
    setStagingRoomForTesting(bytes.size() / 2);
    tdrtest::captureLogLines([] { QtDialogSettings::stage(); });
    setStagingRoomForTesting(std::nullopt);
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).value(QStringLiteral("Custom/kept")).toInt(),
              1);

    showAndCancelAFileDialog(folder.path());

    EXPECT_FALSE(QtDialogSettings::writeBack());
    const QSettings held(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_EQ(held.value(QStringLiteral("Custom/kept")).toInt(), 1);
    EXPECT_TRUE(held.value(QStringLiteral("FileDialog/lastVisited")).toString().contains(folder.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_TRUE(QDir(settingsStagingFolder()).entryList({QStringLiteral("QtProject*")}, QDir::Files).isEmpty());
}

TEST(QtDialogSettings, AFIFOAtTheFileIsNeitherWaitedOnNorReplaced)
{
    expectLeftAsItIs([](const QString& path) -> std::optional<QString> {
        return tdrtest::makeFIFO(path) ? std::nullopt : std::optional<QString>(QStringLiteral("no FIFO could be made"));
    });
}

TEST(QtDialogSettings, ALinkToADeviceAtTheFileLeavesTheDevice)
{
    expectLeftAsItIs([](const QString& path) -> std::optional<QString> {
        const QString device = QFileInfo(path).absolutePath() + QStringLiteral("/device");
        if (std::optional<QString> why = tdrtest::makeNullDevice(device))
            return why;
        return QFile::link(device, path) ? std::nullopt : std::optional<QString>(QStringLiteral("no link"));
    });
}
