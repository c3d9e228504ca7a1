/*
 * Exercises writeFileAtomically and makeFolderPath on real files in temporary folders. Both return
 * none on success and a reason as text on failure, so the checks read the result first and then
 * look at the disk. A failed call must leave what was there before untouched.
 */
#include "Extensions/AtomicFileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
} // namespace

TEST(AtomicFileWriting, WritesAndReplacesWholeFilesLeavingNoTemporaryBehind)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.xml"));
    EXPECT_EQ(writeFileAtomically(path, "a longer first text"), std::nullopt);
    // The second text is shorter on purpose: writing over the old bytes without cutting them off
    // would leave "shortger first text".
    EXPECT_EQ(writeFileAtomically(path, "short"), std::nullopt);
    EXPECT_EQ(contents(path), QByteArray("short"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.xml")});
}

TEST(AtomicFileWriting, AFailedWriteSaysWhyAndChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missingFolder = folder.filePath(QStringLiteral("missing/file.xml"));
    // Writing does not create missing parent folders; that is left to makeFolderPath.
    const std::optional<QString> noFolder = writeFileAtomically(missingFolder, "x");
    ASSERT_TRUE(noFolder.has_value());
    EXPECT_FALSE(noFolder->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    const QString taken = folder.filePath(QStringLiteral("taken"));
    // The target is a folder with another folder inside, so a file cannot take its place.
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    EXPECT_TRUE(writeFileAtomically(taken, "x").has_value());
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/inside")).isDir());
}

TEST(AtomicFileWriting, FolderPathsAreMadeWholeOrTheReasonGiven)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString nested = folder.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(makeFolderPath(nested), std::nullopt);
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(makeFolderPath(nested), std::nullopt); // already there

    const QString file = folder.filePath(QStringLiteral("plain"));
    ASSERT_EQ(writeFileAtomically(file, "x"), std::nullopt);
    // The path is blocked once at its last component and once by a file further up.
    for (const QString& blocked : {file, file + QStringLiteral("/below")}) {
        const std::optional<QString> reason = makeFolderPath(blocked);
        ASSERT_TRUE(reason.has_value()) << blocked.toStdString();
        EXPECT_FALSE(reason->isEmpty());
    }
    EXPECT_EQ(contents(file), QByteArray("x"));
}
