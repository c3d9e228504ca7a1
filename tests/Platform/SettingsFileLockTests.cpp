// The lock beside a settings file: one holder at a time, taken again at once by the thread that
// holds it, waited for a bounded time, and never through a link, a FIFO or what is no file.
#include "Platform/SettingsFileLock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tdr;

// A second thread waits while the first holds the lock (also taken again inside), and has it once
// the outermost holder ends; the lock file is made beside the settings file, in a folder made as
// the file's would be.
TEST(SettingsFileLock, OneThreadHoldsItAtATime)
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("Tandrel/Documents.conf"));
    std::atomic<bool> secondHasIt{false};
    std::thread second;
    {
        const SettingsFileLock outer(settings, WrittenFileAccess::ownerOnly);
        ASSERT_TRUE(outer.isHeld());
        EXPECT_EQ(tdrtest::permissionsOf(home.filePath(QStringLiteral("Tandrel"))), 0700u);
        EXPECT_EQ(settingsLockPath(settings), home.filePath(QStringLiteral("Tandrel/.Documents.conf.tandrel-lock")));
        EXPECT_EQ(tdrtest::permissionsOf(settingsLockPath(settings)), 0600u);
        second = std::thread([&] {
            const SettingsFileLock lock(settings, WrittenFileAccess::ownerOnly);
            secondHasIt = lock.isHeld();
        });
        {
            const SettingsFileLock inner(settings, WrittenFileAccess::ownerOnly);
            EXPECT_TRUE(inner.isHeld());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(secondHasIt);
    }
    second.join();
    EXPECT_TRUE(secondHasIt);
}

// What is not a regular file at the lock's place, and a lock another program never lets go, are
// gone past: the work goes on without the lock, with a line in the log, and what stood there
// stays.
TEST(SettingsFileLock, WhatCannotBeTakenIsGonePastWithALogLine)
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("Tandrel.conf"));
    const QString lockPath = settingsLockPath(settings);
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    int heldElsewhere = -1;
    const std::vector<Case> cases = {
        {"a FIFO", [&] { return tdrtest::makeFIFO(lockPath); }},
        {"a link", [&] { return QFile::link(home.filePath(QStringLiteral("elsewhere")), lockPath); }},
        {"a folder", [&] { return QDir().mkdir(lockPath); }},
        {"held by another program",
         [&] {
             heldElsewhere = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             return heldElsewhere >= 0 && ::flock(heldElsewhere, LOCK_EX | LOCK_NB) == 0;
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QFile::remove(lockPath);
        QDir().rmdir(lockPath);
        ASSERT_TRUE(each.make());
        const tdrtest::FileNode node = tdrtest::nodeAt(lockPath);
        bool held = true;
        const QStringList lines = tdrtest::captureLogLines([&] {
            const SettingsFileLock lock(settings, WrittenFileAccess::asBefore);
            held = lock.isHeld();
        });
        EXPECT_FALSE(held);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("without its lock"))) << lines[0].toStdString();
        EXPECT_EQ(tdrtest::nodeAt(lockPath), node);
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("elsewhere"))));
    }
    ::close(heldElsewhere);
}
