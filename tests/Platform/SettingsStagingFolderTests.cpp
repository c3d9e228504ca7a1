// The staging folders of processes that ended (killed, or gone without their exit handlers) are
// removed by the next process that stages; a live process's, another user's, an earlier version's
// and anything reached through a link stay.
#include "Platform/SettingsStagingFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tdr;

namespace {

// A staging folder as a process leaves it: a copy in it, and its owner's lock file unless told.
void makeStagingFolder(const QString& path, bool withLock = true)
{
    ASSERT_TRUE(QDir().mkpath(path));
    QFile copy(path + QStringLiteral("/Tandrel-1.conf"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("a=1\n");
    copy.close();
    if (withLock) {
        QFile lock(path + QLatin1Char('/') + QLatin1String(stagingFolderOwnerLockName));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    }
}

// A descriptor holding the folder's owner's lock, as its live owner does.
int holdOwnersLock(const QString& folder)
{
    const int descriptor = ::open(
        QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(stagingFolderOwnerLockName)).constData(),
        O_RDONLY | O_CLOEXEC);
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    return descriptor;
}

} // namespace

TEST(SettingsStagingFolder, OnlyTheFoldersOfEndedOwnersAreRemoved)
{
    QTemporaryDir parent;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.conf"));
    QFile(outside).open(QIODevice::WriteOnly);
    std::vector<int> heldLocks;
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        bool removed;
    };
    std::vector<Case> cases = {
        {"an owner that ended, a link among its files (the link goes, not what it leads to)",
         [&](const QString& path) {
             makeStagingFolder(path);
             ASSERT_TRUE(QFile::link(outside, path + QStringLiteral("/Tandrel-2.conf")));
         },
         true},
        {"an owner that lives",
         [&](const QString& path) {
             makeStagingFolder(path);
             heldLocks.push_back(holdOwnersLock(path));
         },
         false},
        {"an earlier version's, without the lock file", [](const QString& path) { makeStagingFolder(path, false); },
         false},
        {"a link to an ended owner's folder",
         [&](const QString& path) {
             const QString target = elsewhere.filePath(QStringLiteral("tandrel-settings-target"));
             makeStagingFolder(target);
             ASSERT_TRUE(QFile::link(target, path));
         },
         false},
        {"an ended owner's folder whose lock file is a link",
         [&](const QString& path) {
             makeStagingFolder(path, false);
             ASSERT_TRUE(QFile::link(outside, path + QLatin1Char('/') + QLatin1String(stagingFolderOwnerLockName)));
         },
         false},
        {"a file", [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); }, false},
    };
    if (::geteuid() == 0)
        cases.push_back({"another user's",
                         [](const QString& path) {
                             makeStagingFolder(path);
                             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                         },
                         false});
    else
        std::cout << "Skipped another user's folder: only the superuser can make one" << std::endl;
    QStringList paths;
    for (const Case& each : cases) {
        paths.append(parent.filePath(QStringLiteral("tandrel-settings-%1").arg(paths.size())));
        SCOPED_TRACE(each.name);
        each.make(paths.back());
    }
    // Not a staging folder's name.
    const QString otherName = parent.filePath(QStringLiteral("other-settings-1"));
    makeStagingFolder(otherName);

    EXPECT_EQ(removeStagingFoldersLeftBehind(parent.path()), 1);
    for (qsizetype index = 0; index < paths.size(); ++index) {
        SCOPED_TRACE(cases[size_t(index)].name);
        EXPECT_EQ(QFileInfo(paths[index]).exists() || QFileInfo(paths[index]).isSymLink(),
                  !cases[size_t(index)].removed);
    }
    EXPECT_TRUE(QFileInfo::exists(otherName));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("tandrel-settings-target/Tandrel-1.conf"))));
    for (const int descriptor : heldLocks)
        ::close(descriptor);
}

// The process's own folder holds its owner's lock for as long as the process lives: a look for
// folders left behind passes it over.
TEST(SettingsStagingFolder, TheProcessHoldsItsOwnFolder)
{
    const QString own = settingsStagingFolder();
    ASSERT_FALSE(own.isEmpty());
    removeStagingFoldersLeftBehind(QFileInfo(own).absolutePath());
    EXPECT_TRUE(QFileInfo(own).isDir());
    const int descriptor = ::open(
        QFile::encodeName(own + QLatin1Char('/') + QLatin1String(stagingFolderOwnerLockName)).constData(),
        O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    EXPECT_NE(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    ::close(descriptor);
}
