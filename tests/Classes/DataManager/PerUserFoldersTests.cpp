#include "Classes/DataManager/PerUserFolders.h"

#include "PerUserFilesTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

TEST(PerUserFolders, TheProgramsFolderAndStatesLieInTheUsersDataFolderAndAreNotMadeByAsking)
{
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
    for (const QString& blocked : {file, file + QStringLiteral("/below")}) {
        const std::optional<QString> reason = PerUserFolders::makeFolderPath(blocked);
        ASSERT_TRUE(reason.has_value()) << blocked.toStdString();
        EXPECT_FALSE(reason->isEmpty());
    }
    EXPECT_EQ(tdrtest::readFile(file), QByteArray("x"));
}
