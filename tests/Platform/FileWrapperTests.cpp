#include "Platform/FileWrapper.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tdr;

namespace {

FileWrapper sampleFolder()
{
    return FileWrapper::directory({FileWrapper::regularFile("text", "TXT.rtf"),
                                   FileWrapper::directory({FileWrapper::regularFile(QByteArray("\x00\x01", 2), "inner.bin")}, "sub"),
                                   FileWrapper::regularFile(QByteArray(), "empty")});
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(FileWrapper, AFolderIsWrittenAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Package.rtfd");
    ASSERT_TRUE(sampleFolder().write(path));
    EXPECT_EQ(contents(QDir(path).filePath("TXT.rtf")), "text");
    std::optional<FileWrapper> read = FileWrapper::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->preferredFilename(), QStringLiteral("Package.rtfd"));
    ASSERT_TRUE(read->fileWrapper("sub"));
    EXPECT_EQ(read->fileWrapper("sub")->fileWrapper("inner.bin")->regularFileContents(), QByteArray("\x00\x01", 2));
    // Nothing is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Package.rtfd"});
}

TEST(FileWrapper, ReplacingAFolderIsAllOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Package.rtfd");
    ASSERT_TRUE(sampleFolder().write(path));
    // A later package replaces the old one entirely.
    ASSERT_TRUE(FileWrapper::directory({FileWrapper::regularFile("new", "TXT.rtf")}).write(path));
    EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"TXT.rtf"});
    EXPECT_EQ(contents(QDir(path).filePath("TXT.rtf")), "new");
    // One that cannot be written (a name leaving the folder) fails and leaves the old one whole.
    for (const QString& bad : {QStringLiteral("../escape"), QStringLiteral(".."), QString()}) {
        QString error;
        EXPECT_FALSE(FileWrapper::directory({FileWrapper::regularFile("later", "TXT.rtf"), FileWrapper::regularFile("x", bad)})
                         .write(path, &error))
            << qPrintable(bad);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(contents(QDir(path).filePath("TXT.rtf")), "new");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("escape")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Package.rtfd"});
}

// Read from disk, a folder's files take from one bound, each refused by its size; a FIFO in it is
// no file to read and is not waited on (a child process reads, ended by an alarm if it waits).
TEST(FileWrapper, AFolderIsReadWithinItsBoundAndOfRegularFilesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Package.rtfd");
    ASSERT_TRUE(sampleFolder().write(path));
    constexpr qint64 folderBytes = 6; // "text", two bytes, nothing
    EXPECT_TRUE(FileWrapper::read(path, folderBytes));
    EXPECT_FALSE(FileWrapper::read(path, folderBytes - 1));
    EXPECT_FALSE(FileWrapper::read(QDir(path).filePath("TXT.rtf"), 3));

    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(path).filePath("pipe")).constData(), 0600), 0);
    const std::optional<QByteArray> outcome = tdrtest::runInChildProcess([&] {
        ::alarm(10);
        return QByteArray(FileWrapper::read(path) ? "read" : "refused");
    });
    EXPECT_EQ(outcome, QByteArray("refused"));
}

TEST(FileWrapper, TheFlatFormRoundTrips)
{
    const FileWrapper folder = sampleFolder();
    EXPECT_EQ(FileWrapper::fromSerializedRepresentation(folder.serializedRepresentation()), folder);
    const FileWrapper file = FileWrapper::regularFile("bytes", "name.png");
    EXPECT_EQ(FileWrapper::fromSerializedRepresentation(file.serializedRepresentation()), file);
    for (const QByteArray& bad : {QByteArray(), QByteArray("not cbor"), QByteArray("\xa0", 1)})
        EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(bad));
}

} // namespace
