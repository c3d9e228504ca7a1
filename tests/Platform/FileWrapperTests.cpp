#include "Platform/FileWrapper.h"
#include "Platform/RegularFileWriting.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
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

// A package takes the place of a folder, a file or a link of its name, but a FIFO, a device or a
// socket there (or at the end of a link there) stays as it was: the write is refused, saying why.
TEST(FileWrapper, APackageReplacesAFolderOrAFileButNoFIFOOrDevice)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("Fifo.rtfd");
    ASSERT_TRUE(tdrtest::makeFIFO(fifo));
    const QString linkToFifo = dir.filePath("LinkToFifo.rtfd");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString device = dir.filePath("Device.rtfd");
    const std::optional<QString> noDevice = tdrtest::makeNullDevice(device);
    const QString linkToDevice = dir.filePath("LinkToDevice.rtfd");
    ASSERT_TRUE(QFile::link(device, linkToDevice));
    const QString file = dir.filePath("File.rtfd");
    const QString folder = dir.filePath("Folder.rtfd");
    ASSERT_TRUE(FileWrapper::regularFile("a file").write(file));
    ASSERT_TRUE(FileWrapper::directory({FileWrapper::regularFile("old", "old.txt")}).write(folder));

    QStringList refused{fifo, linkToFifo};
    if (!noDevice)
        refused << device << linkToDevice;
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        const tdrtest::FileNode node = tdrtest::nodeAt(path);
        const tdrtest::FileNode end = tdrtest::nodeAt(QFileInfo(path).canonicalFilePath());
        QString error;
        bool written = true;
        tdrtest::captureLogLines([&] { written = sampleFolder().write(path, &error); });
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.endsWith(QStringLiteral("not a regular file"))) << error.toStdString();
        EXPECT_EQ(tdrtest::nodeAt(path), node);
        EXPECT_EQ(tdrtest::nodeAt(QFileInfo(path).canonicalFilePath()), end);
    }
    for (const QString& path : {file, folder}) {
        ASSERT_TRUE(sampleFolder().write(path)) << path.toStdString();
        EXPECT_EQ(contents(QDir(path).filePath("TXT.rtf")), "text");
    }
    QStringList left{"File.rtfd", "Fifo.rtfd", "Folder.rtfd", "LinkToDevice.rtfd", "LinkToFifo.rtfd"};
    if (!noDevice)
        left << "Device.rtfd";
    left.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name), left);
    if (noDevice)
        GTEST_SKIP() << noDevice->toStdString() << "; the device rows were left out.";
}

quint64 inodeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

// A FIFO another program puts at the package's name once its files are written, before the last
// look or after it as the package is about to take the place, with or without names that can be
// exchanged: it stays there with its inode, the write is refused saying why, and neither the new
// package nor the old one is left beside it.
TEST(FileWrapper, AFIFOPutAtThePackagesNameWhileItIsWrittenStays)
{
    const struct {
        const char* name;
        void (*set)(std::function<void(const QString&)>);
    } moments[] = {
        {"before the last look", setBeforeReplacingForTesting},
        {"after the last look", setAfterLastLookForTesting},
    };
    const struct {
        const char* name;
        bool (*make)(const QString&);
    } earlier[] = {
        {"nothing there", [](const QString&) { return true; }},
        {"an older package", [](const QString& path) { return sampleFolder().write(path); }},
        {"a file", [](const QString& path) { return FileWrapper::regularFile("a file").write(path); }},
    };
    for (const auto& moment : moments) {
        for (const bool exchanging : {true, false}) {
            for (const auto& before : earlier) {
                SCOPED_TRACE(std::string(moment.name) + ", " + before.name
                             + (exchanging ? "" : ", without exchanging names"));
                QTemporaryDir dir;
                const QString path = dir.filePath("Package.rtfd");
                ASSERT_TRUE(before.make(path));
                quint64 fifo = 0;
                moment.set([&](const QString& written) {
                    if (written != path)
                        return; // one of the package's own files
                    if (QFileInfo(path).isDir())
                        QDir(path).removeRecursively();
                    else
                        QFile::remove(path);
                    EXPECT_TRUE(tdrtest::makeFIFO(path));
                    fifo = inodeOf(path);
                });
                setExchangingNamesForTesting(exchanging);
                QString error;
                bool written = true;
                const QStringList lines
                    = tdrtest::captureLogLines([&] { written = sampleFolder().write(path, &error); });
                setExchangingNamesForTesting(true);
                moment.set({});
                EXPECT_FALSE(written);
                EXPECT_NE(fifo, 0u) << "the FIFO was never put there";
                EXPECT_EQ(tdrtest::nodeAt(path).kind, unsigned(S_IFIFO));
                EXPECT_EQ(inodeOf(path), fifo);
                const QString said = QStringLiteral("“%1” is a FIFO, not a regular file").arg(path);
                EXPECT_EQ(error, said);
                EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Not written, left as it is: ") + said});
                EXPECT_EQ(
                    QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                    QStringList{"Package.rtfd"});
            }
        }
    }
}

// A package's folders are made as any other folder the user makes: with the umask's permissions
// (not the owner-only ones of a temporary folder).
TEST(FileWrapper, APackagesFoldersFollowTheUmask)
{
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const QString path = dir.filePath(QStringLiteral("Package-%1.rtfd").arg(mask, 0, 8));
        const mode_t before = ::umask(mask);
        const bool written = sampleFolder().write(path);
        ::umask(before);
        ASSERT_TRUE(written);
        EXPECT_EQ(tdrtest::permissionsOf(path), 0777u & ~mask);
        EXPECT_EQ(tdrtest::permissionsOf(QDir(path).filePath("sub")), 0777u & ~mask);
        EXPECT_EQ(tdrtest::permissionsOf(QDir(path).filePath("TXT.rtf")), 0666u & ~mask);
    }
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
