// The Autosave folder as a launch finds it: kept boards that an earlier version left readable by
// other users are the user's alone once the program has looked for them, and a claim whose file
// another program replaced neither writes into nor removes what stands there now.
#include "DocumentArchitecture/AutosavedContents.h"

#include "app/AppTestSupport.h"
#include "Classes/DataManager/PrivateFolderTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;

// Kept boards, their ties to their boards and the lock of one, 0644 in a folder left 0755: closed
// when the launch looks for kept boards, each keeping its owner's own rights; nothing else there
// is touched.
TEST(AutosavedContents, AFolderFoundOpenIsClosedWithItsFilesWhenKeptBoardsAreLookedFor)
{
    const tdrtest::AppTestEnvironment app;
    const QString folder = *AutosavedContents::folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList keptFiles{"5D0E7C1A-0000-4000-8000-000000000001.tand", "5D0E7C1A-0000-4000-8000-000000000001.tand.board",
                                "5D0E7C1A-0000-4000-8000-000000000002.tand", "5D0E7C1A-0000-4000-8000-000000000002.tand.lock"};
    const tdrtest::PrivateFolderFoundOpen found(folder, keptFiles);

    const std::vector<std::unique_ptr<AutosaveClaim>> claims = AutosavedContents::claimLeftFiles();

    EXPECT_EQ(claims.size(), 2u);
    EXPECT_EQ(found.whatIsWrong(), QStringList());
}

// A claim whose file is now a FIFO (another program's): removing the claimed file leaves it.
TEST(AutosavedContents, RemovingAClaimedFileLeavesWhatIsNoRegularFile)
{
    const tdrtest::AppTestEnvironment app;
    const QString folder = *AutosavedContents::folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("kept.tand"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::unique_ptr<AutosaveClaim> claim = AutosaveClaim::claim(path);
    ASSERT_NE(claim, nullptr);

    claim->removeFile();

    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock")));
}
