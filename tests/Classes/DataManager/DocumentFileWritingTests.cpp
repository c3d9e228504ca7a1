// Putting a saved document on disk: the new file whole, or the old one untouched.
#include "Classes/DataManager/DocumentFileWriting.h"

#include "support/TestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace tdr;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// What one save reports, as the child process that made it sends it back.
struct SaveOutcome {
    bool written = false;
    QString error;
    QStringList leftInFolder; // every entry of the file's folder after the save
    QByteArray fileAfter;     // the file's bytes after the save
};

QByteArray encoded(const SaveOutcome& outcome)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << outcome.written << outcome.error << outcome.leftInFolder << outcome.fileAfter;
    return bytes;
}

std::optional<SaveOutcome> decoded(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    SaveOutcome outcome;
    QDataStream in(*bytes);
    in >> outcome.written >> outcome.error >> outcome.leftInFolder >> outcome.fileAfter;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return outcome;
}

SaveOutcome save(const QString& path, const QByteArray& bytes)
{
    SaveOutcome outcome;
    outcome.written = writeDocumentFile(path, bytes, &outcome.error);
    outcome.leftInFolder = entriesOf(QFileInfo(path).path());
    outcome.fileAfter = contentsOf(path);
    return outcome;
}

// A document of about `size` bytes, like a board's.
QByteArray documentOfSize(qsizetype size)
{
    QByteArray bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TandrelDocument>\n");
    while (bytes.size() < size - 20)
        bytes += "  <Note ID=\"1\" Position=\"10.0,20.0\" Width=\"200.0\"/>\n";
    bytes += "</TandrelDocument>\n";
    return bytes;
}

// The two ways a save goes to disk: a small document (all of it in Qt's write buffer until the
// end) and one much larger than that buffer.
const struct {
    const char* name;
    QByteArray bytes;
} documentSizes[] = {
    {"a small document", documentOfSize(2 * 1024)},
    {"a large document", documentOfSize(256 * 1024)},
};

// Mounts a file system of `bytes` bytes over `folder`, for this process alone; why not when it
// cannot. Only in a child process: the mount lives as long as its mount namespace.
std::optional<QString> mountSmallFileSystem(const QString& folder, qint64 bytes)
{
    const QByteArray where = QFile::encodeName(folder);
    if (geteuid() != 0) {
        // A user namespace makes us root in it; that needs this (forked) process to be alone.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no user and mount namespace: ") + qt_error_string(errno);
        const auto put = [](const char* file, const QByteArray& text) {
            QFile target(QString::fromLatin1(file));
            return target.open(QIODevice::WriteOnly) && target.write(text) == text.size();
        };
        if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !put("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return QStringLiteral("cannot map the user into the namespace");
    } else if (unshare(CLONE_NEWNS) != 0) {
        return QStringLiteral("no mount namespace: ") + qt_error_string(errno);
    }
    // Keep the mount from spreading to the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("cannot make the mounts private: ") + qt_error_string(errno);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (mount("tandrel-test", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
        return QStringLiteral("cannot mount a small file system: ") + qt_error_string(errno);
    return std::nullopt;
}

// Fills the file system that holds `folder` to the last byte.
bool fillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // What is left is less than a block; take it too.
    while (filler.write("f", 1) == 1) {
    }
    return true;
}

} // namespace

TEST(DocumentFileWriting, WritesANewFileAndReplacesAnOldOneWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Board.tand"));
    QString error;
    ASSERT_TRUE(writeDocumentFile(path, QByteArray("<first version, rather long/>"), &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("<first version, rather long/>"));

    ASSERT_TRUE(writeDocumentFile(path, QByteArray("<second/>"), &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("<second/>"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"Board.tand"}); // no temporary file left
}

// A save that runs into a size limit (or a full disk) half way, or only at its last bytes: the
// old file stays byte for byte, no temporary file is left, and the reason is the system's.
TEST(DocumentFileWriting, AFailedSaveLeavesTheOldFileAndReportsWhy)
{
    const QByteArray old("<old document, a few bytes long/>");
    for (const auto& size : documentSizes) {
        SCOPED_TRACE(size.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Board.tand"));
        put(path, old);
        const std::optional<SaveOutcome> outcome = decoded(tdrtest::runInChildProcess([&] {
            tdrtest::limitFileSizeOfThisProcess(size.bytes.size() / 2);
            return encoded(save(path, size.bytes));
        }));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->written);
        EXPECT_EQ(outcome->error, QStringLiteral("File too large"));
        EXPECT_EQ(outcome->fileAfter, old);
        EXPECT_EQ(outcome->leftInFolder, QStringList{"Board.tand"});
        EXPECT_EQ(contentsOf(path), old);
    }
}

TEST(DocumentFileWriting, ASaveOnAFullDiskLeavesTheOldFileAndSaysTheDiskIsFull)
{
    const QByteArray old("<old document, a few bytes long/>");
    for (const auto& size : documentSizes) {
        SCOPED_TRACE(size.name);
        QTemporaryDir folder;
        std::optional<QString> skipped;
        const std::optional<QByteArray> reply = tdrtest::runInChildProcess([&]() -> QByteArray {
            if (const std::optional<QString> why = mountSmallFileSystem(folder.path(), 64 * 1024))
                return "skip:" + why->toUtf8();
            const QString path = folder.filePath(QStringLiteral("Board.tand"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size() || !file.flush())
                return "skip:cannot write the old file on the small file system";
            file.close();
            if (!fillUp(folder.path()))
                return "skip:cannot fill the small file system";
            SaveOutcome outcome = save(path, size.bytes);
            outcome.leftInFolder.removeAll(QStringLiteral("filler"));
            return encoded(outcome);
        });
        ASSERT_TRUE(reply);
        if (reply->startsWith("skip:")) {
            GTEST_SKIP() << "This machine cannot make a full file system for the test ("
                         << reply->mid(5).toStdString() << "); the size-limit test covers the same failure.";
        }
        const std::optional<SaveOutcome> outcome = decoded(reply);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->written);
        EXPECT_EQ(outcome->error, QStringLiteral("No space left on device"));
        EXPECT_EQ(outcome->fileAfter, old);
        EXPECT_EQ(outcome->leftInFolder, QStringList{"Board.tand"});
    }
}

TEST(DocumentFileWriting, APlaceThatCannotHoldTheFileIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Board.tand")));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a folder in the way", folder.filePath(QStringLiteral("Board.tand"))},
        {"no such folder", folder.filePath(QStringLiteral("missing/Board.tand"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(writeDocumentFile(c.path, QByteArray("<new/>"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(writeDocumentFile(c.path, QByteArray("<new/>"))); // no place for the reason is fine
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Board.tand"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
}

TEST(DocumentFileWriting, ALinkStaysALinkToTheNewDocument)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Real.tand"));
    const QString link = folder.filePath(QStringLiteral("Link.tand"));
    put(target, QByteArray("<old/>"));
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(writeDocumentFile(link, QByteArray("<new/>")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(target), QByteArray("<new/>"));
}

TEST(DocumentFileWriting, TheFilesPermissionsAreKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Private.tand"));
    put(path, QByteArray("<old/>"));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));

    ASSERT_TRUE(writeDocumentFile(path, QByteArray("<new/>")));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              ownerOnly);
}
