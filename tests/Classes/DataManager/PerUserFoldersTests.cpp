/*
 * Checks which per-user folder paths PerUserFolders reports and how makeFolderPath creates
 * folders, reports failure and sets permissions. Asking for a path must leave the disk untouched;
 * only makeFolderPath creates anything, returning nullopt on success and a reason text otherwise.
 * The first test looks at the real data location, so it needs the program's folder cleared
 * beforehand, while the others work inside their own temporary directory.
 */
#include "Classes/DataManager/PerUserFolders.h"

#include "PerUserFilesTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;

TEST(PerUserFolders, TheProgramsFolderAndStatesLieInTheUsersDataFolderAndAreNotMadeByAsking)
{
    // Must come first: a program folder left by an earlier test would make the existence check
    // below fail even though asking created nothing.
    const tdrtest::CleanPerUserFolder clean;
    const QString dataHome = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    EXPECT_EQ(PerUserFolders::applicationSupportDirectory(), dataHome);
    EXPECT_EQ(PerUserFolders::processFolder(), dataHome + QStringLiteral("/Tandrel"));
    EXPECT_EQ(PerUserFolders::statesDirectory(), dataHome + QStringLiteral("/Tandrel/States"));
    EXPECT_FALSE(QFileInfo::exists(dataHome + QStringLiteral("/Tandrel")));

    EXPECT_EQ(PerUserFolders::fileURL(std::nullopt), std::nullopt);
    EXPECT_EQ(PerUserFolders::fileURL(QStringLiteral("/a b/c")), QUrl(QStringLiteral("file:///a%20b/c")));
}

TEST(PerUserFolders, FolderPathsAreMadeWholeOrTheReasonIsGiven)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString nested = folder.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(PerUserFolders::makeFolderPath(nested), std::nullopt);
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(PerUserFolders::makeFolderPath(nested), std::nullopt); // already there

    const QString file = folder.filePath(QStringLiteral("plain"));
    tdrtest::writeFile(file, "x");
    // Two ways to be blocked: the wanted path is itself a regular file, or a regular file stands
    // where a parent folder is needed. Neither may damage that file.
    for (const QString& blocked : {file, file + QStringLiteral("/below")}) {
        const std::optional<QString> reason = PerUserFolders::makeFolderPath(blocked);
        ASSERT_TRUE(reason.has_value()) << blocked.toStdString();
        EXPECT_FALSE(reason->isEmpty());
    }
    EXPECT_EQ(tdrtest::readFile(file), QByteArray("x"));
}

// A folder for the user's private files is the user's alone from the moment it is made (those
// above it as usual); one found open to others is closed to them, its owner's own rights left as
// they are (a read-only folder stays read-only).
TEST(PerUserFolders, AFolderForTheOwnerAloneIsMadeSoAndClosedWhenFoundOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString made = folder.filePath(QStringLiteral("above/Private"));
    EXPECT_EQ(PerUserFolders::makeFolderPath(made, PerUserFolders::FolderAccess::ownerOnly), std::nullopt);
    EXPECT_EQ(tdrtest::permissionsOf(made), mode_t(0700));
    // umask can only be read by setting it, so it is zeroed and put straight back. With a umask of
    // 022 the parent folder is expected at 0777 & ~022 = 0755.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    EXPECT_EQ(tdrtest::permissionsOf(folder.filePath(QStringLiteral("above"))), mode_t(0777) & ~umask);

    const struct {
        const char* name;
        QFile::Permissions found;
        // The found mode with the group and other bits cleared: 0755 becomes 0700, 0505 becomes
        // 0500, and 0700 stays.
        mode_t after;
    } cases[] = {
        {"open to others", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                               | QFile::ReadOther | QFile::ExeOther,
         0700},
        {"read-only and open to others", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther, 0500},
        {"already private", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString found = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(found));
        // Set explicitly because the mode mkpath gives depends on the umask.
        ASSERT_TRUE(QFile::setPermissions(found, c.found));
        EXPECT_EQ(PerUserFolders::makeFolderPath(found, PerUserFolders::FolderAccess::ownerOnly), std::nullopt);
        EXPECT_EQ(tdrtest::permissionsOf(found), c.after);
        QFile::setPermissions(found, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The usual kind is left as it is found.
    const QString open = folder.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(PerUserFolders::makeFolderPath(open), std::nullopt);
    // 0705 differs from both 0700 and the common 0755, so closing the folder or resetting it to a
    // default would show.
    EXPECT_EQ(tdrtest::permissionsOf(open), mode_t(0705));
}
