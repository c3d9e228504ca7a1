// The settings files as the program, a process of its own (the test program), finds and leaves
// them: the recent-documents list, the preferences and Qt's file-dialog history are read and
// written as the program's other files, so a FIFO or device standing at one holds no launch and is
// never replaced; a new recent-documents list is the user's alone; files an earlier version wrote
// read as they did; no key is lost when no copy of them can be staged, nor what another program
// writes meanwhile, nor a board that launches at once note; no staging folder outlives the launch
// after its program's end.
#include "app/AppTestSupport.h"
#include "app/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using tdrtest::ProgramRun;

QString settingsFile(const QTemporaryDir& home, const QString& name)
{
    const QString path = home.filePath(QStringLiteral("config/") + name);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    return path;
}

// A launch that opens a board, Export ▸ PDF… with an option of its panel ticked (a preference
// written) and the panel cancelled (the dialog's history written), then Quit; whether each step
// came and the program ended by itself with status 0.
void launchExportAndQuit(const QTemporaryDir& home)
{
    const QString board
        = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    ProgramRun run(home.path(), {QStringLiteral("--commands"), QStringLiteral("--answer-alerts=1"), board});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForLine(QStringLiteral("launched"))) << run.lines.join(QLatin1Char('\n')).toStdString();
    run.send("export-pdf");
    ASSERT_TRUE(run.waitForLine(QStringLiteral("done export-pdf"))) << run.lines.join(QLatin1Char('\n')).toStdString();
    run.send("tick-and-cancel");
    ASSERT_TRUE(run.waitForLine(QStringLiteral("done tick-and-cancel")))
        << run.lines.join(QLatin1Char('\n')).toStdString();
    run.send("quit");
    EXPECT_EQ(run.exitStatus(10000), std::optional<int>(0)) << run.log().toStdString();
}

const QStringList everySettingsFile
    = {QStringLiteral("Tandrel/Documents.conf"), QStringLiteral("Tandrel.conf"), QStringLiteral("QtProject.conf")};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The runtime folder the programs started while it lives get (their staging folders' place).
class ScopedRuntimeFolder {
public:
    explicit ScopedRuntimeFolder(const QString& path) : m_saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~ScopedRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", m_saved); }
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

private:
    QByteArray m_saved;
};

QStringList stagingFoldersIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("tandrel-settings-*")}, QDir::Dirs | QDir::Hidden);
}

// A folder of the user's whose path leaves no room for a name in it: nothing can be made there,
// not even by the superuser.
QString folderWithNoRoomForANameIn(const QTemporaryDir& home)
{
    QString path = home.filePath(QStringLiteral("runtime"));
    while (path.size() < 4080)
        path += QLatin1Char('/') + QString(std::min<qsizetype>(200, 4080 - path.size() - 1), QLatin1Char('r'));
    return QDir().mkpath(path) ? path : QString();
}

} // namespace

// Each settings file a link to a character device (the numbers of /dev/null, as a machine's own
// devices would be): after a launch, an export through the save panel and Quit, the device is still
// there. Needs the superuser, who alone may make a device.
TEST(SettingsFilesProcess, ALinkToADeviceAtASettingsFileLeavesTheDevice)
{
    for (const QString& name : everySettingsFile) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir home;
        const QString device = home.filePath(QStringLiteral("device"));
        if (const std::optional<QString> why = tdrtest::makeNullDevice(device))
            GTEST_SKIP() << why->toStdString();
        const tdrtest::FileNode node = tdrtest::nodeAt(device);
        const QString link = settingsFile(home, name);
        ASSERT_TRUE(QFile::link(device, link));

        launchExportAndQuit(home);

        EXPECT_EQ(tdrtest::nodeAt(device), node);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), device);
    }
}

// A FIFO at the recent-documents list or at the preferences: the launch, the export and Quit go on
// as with no file there, within seconds, and the FIFO stays.
TEST(SettingsFilesProcess, AFIFOAtASettingsFileHoldsNothingAndStays)
{
    for (const QString& name : everySettingsFile) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir home;
        const QString fifo = settingsFile(home, name);
        ASSERT_TRUE(tdrtest::makeFIFO(fifo));
        const tdrtest::FileNode node = tdrtest::nodeAt(fifo);

        launchExportAndQuit(home);

        EXPECT_EQ(tdrtest::nodeAt(fifo), node);
    }
}

// The first recent-documents list names the board opened, and it is the user's alone: the file
// 0600, in a folder made 0700.
TEST(SettingsFilesProcess, ANewRecentDocumentsListIsTheUsersAlone)
{
    QTemporaryDir home;
    launchExportAndQuit(home);

    const QString list = home.filePath(QStringLiteral("config/Tandrel/Documents.conf"));
    EXPECT_EQ(tdrtest::permissionsOf(list), 0600u);
    EXPECT_EQ(tdrtest::permissionsOf(QFileInfo(list).absolutePath()), 0700u);
    EXPECT_EQ(QSettings(list, QSettings::IniFormat).value(QStringLiteral("RecentDocuments")).toStringList(),
        QStringList{home.filePath(QStringLiteral("board.tand"))});
}

// The lists and preferences as an earlier version left them (QSettings' own files): the last
// session's boards reopen, the recent list keeps its boards, and preferences nobody changed are not
// written again.
TEST(SettingsFilesProcess, SettingsFilesAnEarlierVersionWroteReadAsBefore)
{
    QTemporaryDir home;
    const QString a
        = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("a, b.tand"));
    const QString b
        = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("ünï.tand"));
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere/c.tand"));
    const QString list = settingsFile(home, QStringLiteral("Tandrel/Documents.conf"));
    const QString preferences = settingsFile(home, QStringLiteral("Tandrel.conf"));
    {
        QSettings earlier(list, QSettings::IniFormat);
        earlier.setValue(QStringLiteral("RecentDocuments"), QStringList{b, elsewhere, a});
        earlier.setValue(QStringLiteral("LastSessionDocuments"), QStringList{a, b});
        QSettings earlierPreferences(preferences, QSettings::IniFormat);
        earlierPreferences.setValue(QStringLiteral("ORLFadedOpacity"), QStringLiteral("0.5"));
        earlierPreferences.setValue(QStringLiteral("ORLExportTextSeparator"), QStringLiteral("@Text(--)"));
    }
    QFile preferencesFile(preferences);
    ASSERT_TRUE(preferencesFile.open(QIODevice::ReadOnly));
    const QByteArray preferenceBytes = preferencesFile.readAll();
    preferencesFile.close();

    ProgramRun run(home.path(), {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1")});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0)) << run.log().toStdString();

    QStringList opened = run.remainingLines().filter(QStringLiteral("document "));
    for (QString& line : opened)
        line = line.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("document a, b.tand"), QStringLiteral("document ünï.tand")}));
    const QSettings after(list, QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("LastSessionDocuments")).toStringList(), (QStringList{a, b}));
    const QStringList recent = after.value(QStringLiteral("RecentDocuments")).toStringList();
    EXPECT_TRUE(recent.contains(elsewhere)) << recent.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(QSet<QString>(recent.begin(), recent.end()), (QSet<QString>{a, b, elsewhere}));
    ASSERT_TRUE(preferencesFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(preferencesFile.readAll(), preferenceBytes);
}

// No copy of the settings files can be staged: the staging folder is full (each copy gets less
// room than it needs), or none can be made. The launch still reads the user's values (the last
// session's board comes back), and after a preference changed, a file dialog used and Quit, every
// file holds what it held, byte for byte.
TEST(SettingsFilesProcess, EveryKeyStaysWhenNoCopyCanBeStaged)
{
    struct Case {
        const char* name;
        QStringList options;
        std::function<QString(const QTemporaryDir& home)> runtimeFolder;
    };
    const std::vector<Case> cases = {
        {"a full staging folder",
         {QStringLiteral("--staging-room=100")},
         [](const QTemporaryDir& home) { return home.filePath(QStringLiteral("runtime")); }},
        {"no staging folder", {}, folderWithNoRoomForANameIn},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir home;
        const QString runtime = each.runtimeFolder(home);
        ASSERT_TRUE(QDir().mkpath(runtime)) << runtime.size();
        const ScopedRuntimeFolder runtimeFolder(runtime);
        const QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                     QStringLiteral("board.tand"));
        {
            QSettings lists(settingsFile(home, QStringLiteral("Tandrel/Documents.conf")), QSettings::IniFormat);
            QStringList recent{board};
            for (int index = 1; index < 10; ++index)
                recent.append(home.filePath(QStringLiteral("elsewhere/board %1.tand").arg(index)));
            lists.setValue(QStringLiteral("RecentDocuments"), recent);
            lists.setValue(QStringLiteral("LastSessionDocuments"), QStringList{board});
            QSettings preferences(settingsFile(home, QStringLiteral("Tandrel.conf")), QSettings::IniFormat);
            for (int index = 0; index < 40; ++index)
                preferences.setValue(QStringLiteral("UserKey%1").arg(index), QStringLiteral("value %1").arg(index));
            QSettings dialogs(settingsFile(home, QStringLiteral("QtProject.conf")), QSettings::IniFormat);
            dialogs.setValue(QStringLiteral("FileDialog/history"), QStringList{home.path(), runtime});
            dialogs.setValue(QStringLiteral("Other/kept"), QStringLiteral("another program's"));
        }
        QMap<QString, QByteArray> before;
        for (const QString& name : everySettingsFile)
            before.insert(name, bytesOf(home.filePath(QStringLiteral("config/") + name)));

        {
            ProgramRun run(home.path(),
                           QStringList{QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1")}
                               + each.options);
            ASSERT_TRUE(run.started());
            EXPECT_EQ(run.exitStatus(), std::optional<int>(0)) << run.log().toStdString();
            const QStringList opened = run.remainingLines().filter(QStringLiteral("document "));
            ASSERT_EQ(opened.size(), 1) << run.lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(opened[0].startsWith(QStringLiteral("document board.tand|"))) << opened[0].toStdString();
        }
        {
            ProgramRun run(home.path(),
                           QStringList{QStringLiteral("--commands"), QStringLiteral("--answer-alerts=1"), board}
                               + each.options);
            ASSERT_TRUE(run.started());
            ASSERT_TRUE(run.waitForLine(QStringLiteral("launched"))) << run.lines.join(QLatin1Char('\n')).toStdString();
            run.send("export-pdf");
            ASSERT_TRUE(run.waitForLine(QStringLiteral("done export-pdf")));
            run.send("tick-and-cancel");
            ASSERT_TRUE(run.waitForLine(QStringLiteral("done tick-and-cancel")));
            run.send("quit");
            EXPECT_EQ(run.exitStatus(10000), std::optional<int>(0));
            // Said, and once.
            const QStringList said = run.log().split(QLatin1Char('\n')).filter(QStringLiteral("kept in memory"));
            EXPECT_FALSE(said.isEmpty());
            EXPECT_EQ(QSet<QString>(said.begin(), said.end()).size(), said.size())
                << said.join(QLatin1Char('\n')).toStdString();
        }
        for (const QString& name : everySettingsFile)
            EXPECT_EQ(bytesOf(home.filePath(QStringLiteral("config/") + name)), before.value(name))
                << name.toStdString();
    }
}

// Another program writes the dialogs' history file, and another Tandrel the preferences, while
// this one runs: after its file panel, a preference changed and Quit, their keys are still there
// beside this one's.
TEST(SettingsFilesProcess, KeysAnotherProgramWritesMeanwhileStay)
{
    QTemporaryDir home;
    const QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                 QStringLiteral("board.tand"));
    const QString dialogs = settingsFile(home, QStringLiteral("QtProject.conf"));
    const QString preferences = settingsFile(home, QStringLiteral("Tandrel.conf"));
    QSettings(dialogs, QSettings::IniFormat).setValue(QStringLiteral("Other/before"), 1);
    ProgramRun run(home.path(), {QStringLiteral("--commands"), QStringLiteral("--answer-alerts=1"), board});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForLine(QStringLiteral("launched"))) << run.lines.join(QLatin1Char('\n')).toStdString();
    QSettings(dialogs, QSettings::IniFormat).setValue(QStringLiteral("Other/meanwhile"), 2);
    QSettings(preferences, QSettings::IniFormat).setValue(QStringLiteral("AnotherInstance"), 3);
    run.send("export-pdf");
    ASSERT_TRUE(run.waitForLine(QStringLiteral("done export-pdf")));
    run.send("tick-and-cancel");
    ASSERT_TRUE(run.waitForLine(QStringLiteral("done tick-and-cancel")));
    run.send("quit");
    EXPECT_EQ(run.exitStatus(10000), std::optional<int>(0)) << run.log().toStdString();

    const QSettings dialogsAfter(dialogs, QSettings::IniFormat);
    EXPECT_EQ(dialogsAfter.value(QStringLiteral("Other/before")).toInt(), 1);
    EXPECT_EQ(dialogsAfter.value(QStringLiteral("Other/meanwhile")).toInt(), 2);
    EXPECT_TRUE(dialogsAfter.contains(QStringLiteral("FileDialog/lastVisited"))) << bytesOf(dialogs).toStdString();
    const QSettings preferencesAfter(preferences, QSettings::IniFormat);
    EXPECT_EQ(preferencesAfter.value(QStringLiteral("AnotherInstance")).toInt(), 3);
    EXPECT_GT(preferencesAfter.allKeys().size(), 1) << bytesOf(preferences).toStdString();
}

// Eight launches at once, each opening a board of its own: the recent list names all eight.
TEST(SettingsFilesProcess, EightLaunchesAtOnceKeepEightBoardsInTheRecentList)
{
    QTemporaryDir home;
    QSet<QString> boards;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int index = 0; index < 8; ++index) {
        const QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                     QStringLiteral("board %1.tand").arg(index));
        boards.insert(board);
        runs.push_back(std::make_unique<ProgramRun>(
            home.path(), QStringList{QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1"), board}));
    }
    for (const std::unique_ptr<ProgramRun>& run : runs) {
        ASSERT_TRUE(run->started());
        EXPECT_EQ(run->exitStatus(60000), std::optional<int>(0)) << run->log().toStdString();
    }
    const QStringList recent = QSettings(home.filePath(QStringLiteral("config/Tandrel/Documents.conf")),
                                         QSettings::IniFormat)
                                   .value(QStringLiteral("RecentDocuments"))
                                   .toStringList();
    EXPECT_EQ(QSet<QString>(recent.begin(), recent.end()), boards);
}

// A program killed leaves its staging folder; the next launch removes it, and a launch after that
// leaves the folder of that program, which still runs. Each program removes its own as it ends.
TEST(SettingsFilesProcess, AStagingFolderLeftBehindGoesAtTheNextLaunch)
{
    QTemporaryDir home;
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const ScopedRuntimeFolder runtimeFolder(runtime);
    const QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                 QStringLiteral("board.tand"));

    ProgramRun killed(home.path(), {QStringLiteral("--commands"), QStringLiteral("--answer-alerts=1"), board});
    ASSERT_TRUE(killed.started());
    ASSERT_TRUE(killed.waitForLine(QStringLiteral("launched")));
    const QStringList leftBehind = stagingFoldersIn(runtime);
    ASSERT_EQ(leftBehind.size(), 1);
    killed.kill();
    ASSERT_EQ(stagingFoldersIn(runtime), leftBehind);

    ProgramRun running(home.path(), {QStringLiteral("--commands"), QStringLiteral("--answer-alerts=1")});
    ASSERT_TRUE(running.started());
    ASSERT_TRUE(running.waitForLine(QStringLiteral("launched")));
    // The killed program's went as this one launched.
    const QStringList live = stagingFoldersIn(runtime);
    ASSERT_EQ(live.size(), 1);
    EXPECT_NE(live, leftBehind);

    ProgramRun next(home.path(), {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1"), board});
    ASSERT_TRUE(next.started());
    EXPECT_EQ(next.exitStatus(), std::optional<int>(0)) << next.log().toStdString();
    EXPECT_EQ(stagingFoldersIn(runtime), live);

    running.send("quit");
    EXPECT_EQ(running.exitStatus(10000), std::optional<int>(0)) << running.log().toStdString();
    EXPECT_TRUE(stagingFoldersIn(runtime).isEmpty()) << stagingFoldersIn(runtime).join(QLatin1Char(',')).toStdString();
}
