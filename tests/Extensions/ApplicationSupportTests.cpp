/*
 * Checks where application data folders are placed, when they are created, what is logged on
 * failure, and which paths count as aliases. Expected paths are built from the generic data
 * location, read again at each use. The tests that leave the data home alone share it and keep
 * apart by using different names below it, such as Blocked and Parent. The test of an unusable
 * base swaps in a data home of its own, and the alias test works in a temporary folder.
 */
#include "Extensions/ApplicationSupport.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
QString dataHome()
{
    // Cleaning drops any trailing or doubled slash, so results can be compared as strings with
    // this value plus "/Name".
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// A failed ASSERT leaves only this helper, so the calling test carries on. The QFile destructor
// closes the file, which puts the byte on disk before the caller looks.
void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(ApplicationSupport, TheProgramsFolderIsTheAppDataLocation)
{
    // The test main points XDG_DATA_HOME at a temporary folder, so this never touches the user's.
    const QString expected = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Stops the test before the recursive delete below if the folder does not lie under the data
    // home.
    ASSERT_TRUE(expected.startsWith(dataHome()));
    EXPECT_TRUE(expected.endsWith(QStringLiteral("/Tandrel")));
    // The next step needs the folder to be missing, whatever ran before this test.
    QDir(expected).removeRecursively();

    // Not asked to create: the path of the missing folder, and still no folder.
    EXPECT_EQ(processesApplicationSupportFolder(false), expected);
    EXPECT_FALSE(QFileInfo::exists(expected));
    EXPECT_TRUE(QFileInfo(dataHome()).isDir()); // the base folder itself is made whatever is asked

    EXPECT_EQ(processesApplicationSupportFolder(true), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    writeFile(expected + QStringLiteral("/kept"));
    // A second call finds the folder and leaves its contents alone.
    EXPECT_EQ(processesApplicationSupportFolder(true), expected);
    EXPECT_TRUE(QFileInfo::exists(expected + QStringLiteral("/kept")));
}

TEST(ApplicationSupport, NoNameGivesTheBaseFolder)
{
    EXPECT_EQ(applicationSupportFolder(std::nullopt, false), dataHome());
    // A null name counts as no name, and asking for creation does not change the path.
    EXPECT_EQ(applicationSupportFolder(QString(), true), dataHome());
    const std::optional<QString> named = applicationSupportFolder(QStringLiteral("Named"), false);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(*named, dataHome() + QStringLiteral("/Named"));
    EXPECT_FALSE(named->endsWith(QLatin1Char('/')));
}

TEST(ApplicationSupport, APlainFileInTheWayIsRefused)
{
    const QString path = dataHome() + QStringLiteral("/Blocked");
    // This test may run alone, and writeFile cannot create a missing parent folder.
    QDir().mkpath(dataHome());
    writeFile(path);
    for (bool create : {false, true}) {
        // Starts with a value, so an empty result can only come from the call.
        std::optional<QString> folder = QStringLiteral("unset");
        const QStringList lines = tdrtest::captureLogLines(
            [&] { folder = applicationSupportFolder(QStringLiteral("Blocked"), create); });
        EXPECT_FALSE(folder.has_value()) << create;
        EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Non-directory file already exists at ") + path});
    }
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST(ApplicationSupport, OnlyTheLastComponentIsCreated)
{
    // Two levels are missing here, so the call must fail and leave even NoParent unmade. Once
    // Parent exists, the same kind of call succeeds.
    const QString path = dataHome() + QStringLiteral("/NoParent/Child");
    std::optional<QString> folder;
    const QStringList lines = tdrtest::captureLogLines(
        [&] { folder = applicationSupportFolder(QStringLiteral("NoParent/Child"), true); });
    EXPECT_FALSE(folder.has_value());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Failed to create directory ") + path});
    EXPECT_FALSE(QFileInfo::exists(dataHome() + QStringLiteral("/NoParent")));

    QDir().mkpath(dataHome() + QStringLiteral("/Parent"));
    EXPECT_EQ(applicationSupportFolder(QStringLiteral("Parent/Child"), true), dataHome() + QStringLiteral("/Parent/Child"));
    EXPECT_TRUE(QFileInfo(dataHome() + QStringLiteral("/Parent/Child")).isDir());
}

TEST(ApplicationSupport, AnUnusableBaseFolderIsReportedOnTheConsole)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    writeFile(scratch.filePath(QStringLiteral("file")));
    // The data home runs through a plain file, so no folder can be made there. Declared after
    // scratch, this object is destroyed first, while the temporary folder still exists.
    const tdrtest::ScopedDataHome home(scratch.filePath(QStringLiteral("file/data")));

    std::optional<QString> folder = QStringLiteral("unset");
    const QStringList lines = tdrtest::captureLogLines([&] { folder = processesApplicationSupportFolder(false); });
    EXPECT_FALSE(folder.has_value());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Could not find or create Application Support folder.")});
}

TEST(ApplicationSupport, SymbolicLinksAreTheAliases)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString file = scratch.filePath(QStringLiteral("file.txt"));
    const QString folder = scratch.filePath(QStringLiteral("folder"));
    writeFile(file);
    ASSERT_TRUE(QDir().mkdir(folder));
    // QFile::link takes the target first and the link name second. The target need not exist,
    // which lets the dangling link be made below.
    ASSERT_TRUE(QFile::link(file, scratch.filePath(QStringLiteral("to-file"))));
    ASSERT_TRUE(QFile::link(folder, scratch.filePath(QStringLiteral("to-folder"))));
    ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("gone")), scratch.filePath(QStringLiteral("dangling"))));

    const struct {
        std::optional<QString> path;
        bool alias;
    } cases[] = {
        {std::nullopt, false},
        {QString(), false},
        {scratch.filePath(QStringLiteral("missing")), false},
        {file, false},
        {folder, false},
        {scratch.filePath(QStringLiteral("to-file")), true},
        {scratch.filePath(QStringLiteral("to-folder")), true},
        {scratch.filePath(QStringLiteral("dangling")), false}, // a link to nothing is no item
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(isAlias(testCase.path), testCase.alias) << testCase.path.value_or(QStringLiteral("(none)")).toStdString();
}
