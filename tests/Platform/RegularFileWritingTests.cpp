// Putting a saved document on disk: the new file whole, or the old one untouched.
#include "Platform/RegularFileWriting.h"

#include "support/TestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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

namespace {

// Every way a file is written: a document as it was, a private file of the program's, and many
// private files before one sync.
const struct {
    const char* name;
    bool (*write)(const QString&, const QByteArray&, QString*);
} writers[] = {
    {"as before", [](const QString& path, const QByteArray& bytes, QString* error) {
         return writeDocumentFile(path, bytes, error);
     }},
    {"for its owner alone", [](const QString& path, const QByteArray& bytes, QString* error) {
         return writeDocumentFile(path, bytes, error, WrittenFileAccess::ownerOnly);
     }},
    {"without waiting for the disk", [](const QString& path, const QByteArray& bytes, QString* error) {
         return writeDocumentFileWithoutSync(path, bytes, error);
     }},
};

// Writes through `path` with each writer: refused with a reason and a log line that both say
// `said`, with the node at `end` and every entry of both folders as they were.
void expectLeftAsItWas(const QString& path, const QString& end, const QString& said)
{
    const tdrtest::FileNode node = tdrtest::nodeAt(end);
    const QStringList pathFolder = entriesOf(QFileInfo(path).path());
    const QStringList endFolder = entriesOf(QFileInfo(end).path());
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        QString error;
        bool written = true;
        const QStringList lines = tdrtest::captureLogLines([&] { written = writer.write(path, "<new/>", &error); });
        EXPECT_FALSE(written);
        EXPECT_EQ(error, said);
        EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Not written, left as it is: ") + said});
        EXPECT_EQ(tdrtest::nodeAt(end), node);
        EXPECT_EQ(entriesOf(QFileInfo(path).path()), pathFolder);
        EXPECT_EQ(entriesOf(QFileInfo(end).path()), endFolder);
    }
}

} // namespace

// A file the process may not write is left as it is, though its folder would take a new one, by
// every writer; the reason is the system's.
TEST(DocumentFileWriting, AFileThatIsNotWritableIsNotReplaced)
{
    const QByteArray old("<read-only board/>");
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Board.tand"));
        put(path, old);
        ASSERT_TRUE(QFile(path).setPermissions(QFileDevice::ReadOwner));
        const std::optional<SaveOutcome> outcome = decoded(tdrtest::runInChildProcess([&] {
            if (!tdrtest::dropFileAccessOverrideOfThisThread())
                return QByteArray();
            SaveOutcome outcome;
            outcome.written = writer.write(path, QByteArrayLiteral("<new/>"), &outcome.error);
            outcome.leftInFolder = entriesOf(QFileInfo(path).path());
            return encoded(outcome);
        }));
        if (!outcome)
            GTEST_SKIP() << "the superuser's file access could not be given up";
        EXPECT_FALSE(outcome->written);
        EXPECT_EQ(outcome->error, QStringLiteral("Permission denied"));
        EXPECT_EQ(contentsOf(path), old);
        EXPECT_EQ(outcome->leftInFolder, QStringList{"Board.tand"});
    }
}

// A FIFO, or a folder, where the file is, or at the end of the links there: no write replaces it
// (renaming over it would take it away), and the refusal names it. A write into a FIFO would also
// wait for a reader that never comes.
TEST(DocumentFileWriting, NothingButARegularFileIsReplaced)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString fifo = elsewhere.filePath(QStringLiteral("fifo"));
    ASSERT_TRUE(tdrtest::makeFIFO(fifo));
    const QString inTheWay = elsewhere.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(inTheWay));
    const QString linkToFifo = folder.filePath(QStringLiteral("Fifo.tand"));
    const QString linkToLink = folder.filePath(QStringLiteral("Further.tand"));
    const QString linkToFolder = folder.filePath(QStringLiteral("Folder.tand"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    ASSERT_TRUE(QFile::link(linkToFifo, linkToLink));
    ASSERT_TRUE(QFile::link(inTheWay, linkToFolder));

    const struct {
        const char* name;
        QString path;
        QString end;
        QString said;
    } cases[] = {
        {"a FIFO", fifo, fifo, QStringLiteral("“%1” is a FIFO, not a regular file").arg(fifo)},
        {"a link to a FIFO", linkToFifo, fifo,
         QStringLiteral("“%1” leads to “%2”, a FIFO, not a regular file").arg(linkToFifo, fifo)},
        {"a link to a link to a FIFO", linkToLink, fifo,
         QStringLiteral("“%1” leads to “%2”, a FIFO, not a regular file").arg(linkToLink, fifo)},
        {"a link to a folder", linkToFolder, inTheWay,
         QStringLiteral("“%1” leads to “%2”, a folder, not a regular file").arg(linkToFolder, inTheWay)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectLeftAsItWas(c.path, c.end, c.said);
    }
    EXPECT_TRUE(QFileInfo(linkToFifo).isSymLink());
    EXPECT_TRUE(QFileInfo(linkToFolder).isSymLink());
}

// A device node (here one like /dev/null), where the file is or at the end of a link to it: still
// the same device after the write is refused. Run as the superuser, a rename over it would have
// taken a machine's device away.
TEST(DocumentFileWriting, ADeviceIsNeverReplaced)
{
    QTemporaryDir folder;
    const QString device = folder.filePath(QStringLiteral("device"));
    if (const std::optional<QString> why = tdrtest::makeNullDevice(device))
        GTEST_SKIP() << why->toStdString() << "; the FIFO cases cover the same refusal.";
    const QString link = folder.filePath(QStringLiteral("Board.state"));
    ASSERT_TRUE(QFile::link(device, link));

    expectLeftAsItWas(device, device, QStringLiteral("“%1” is a character device, not a regular file").arg(device));
    expectLeftAsItWas(link, device, QStringLiteral("“%1” leads to “%2”, a character device, not a regular file").arg(link, device));
    EXPECT_EQ(tdrtest::nodeAt(device), tdrtest::nodeAt(QStringLiteral("/dev/null")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A link to a regular file is written through by every writer: the link stays, its file is new.
TEST(DocumentFileWriting, EveryWriterWritesThroughALinkToARegularFile)
{
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("Real.state"));
        const QString link = folder.filePath(QStringLiteral("Link.state"));
        put(target, QByteArray("<old/>"));
        ASSERT_TRUE(QFile::link(target, link));

        QString error;
        ASSERT_TRUE(writer.write(link, QByteArray("<new/>"), &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(contentsOf(target), QByteArray("<new/>"));
        EXPECT_EQ(entriesOf(folder.path()), QStringList{"Link.state"});
        EXPECT_EQ(entriesOf(elsewhere.path()), QStringList{"Real.state"});
    }
}

// The program's own private files are the owner's alone once written, new or found readable by
// others; the writer that does not wait for the disk writes no other kind.
TEST(DocumentFileWriting, AFileForItsOwnerAloneIsWrittenSo)
{
    const struct {
        const char* name;
        bool (*write)(const QString&, const QByteArray&);
    } privateWriters[] = {
        {"waiting for the disk",
         [](const QString& path, const QByteArray& bytes) {
             return writeDocumentFile(path, bytes, nullptr, WrittenFileAccess::ownerOnly);
         }},
        {"without waiting for the disk",
         [](const QString& path, const QByteArray& bytes) { return writeDocumentFileWithoutSync(path, bytes, nullptr); }},
    };
    for (const auto& writer : privateWriters) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("New.state"));
        const QString found = folder.filePath(QStringLiteral("Old.state"));
        put(found, QByteArray("<old/>"));
        ASSERT_TRUE(QFile::setPermissions(found, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        for (const QString& path : {made, found}) {
            ASSERT_TRUE(writer.write(path, QByteArray("<new/>")));
            EXPECT_EQ(tdrtest::permissionsOf(path), mode_t(0600)) << path.toStdString();
            EXPECT_EQ(contentsOf(path), QByteArray("<new/>"));
        }
    }
}

namespace {


// Runs the hook in every write, right before its last look at the place, while it lives.
class BeforeReplacing {
public:
    explicit BeforeReplacing(std::function<void(const QString&)> hook) { setBeforeReplacingForTesting(std::move(hook)); }
    ~BeforeReplacing() { setBeforeReplacingForTesting({}); }
    BeforeReplacing(const BeforeReplacing&) = delete;
    BeforeReplacing& operator=(const BeforeReplacing&) = delete;
};

// Runs the hook in every write, right after its last look at the place, while it lives.
class AfterLastLook {
public:
    explicit AfterLastLook(std::function<void(const QString&)> hook) { setAfterLastLookForTesting(std::move(hook)); }
    ~AfterLastLook() { setAfterLastLookForTesting({}); }
    AfterLastLook(const AfterLastLook&) = delete;
    AfterLastLook& operator=(const AfterLastLook&) = delete;
};

// Every write takes the place as on a file system that cannot exchange two names, while it lives.
class WithoutExchangingNames {
public:
    WithoutExchangingNames() { setExchangingNamesForTesting(false); }
    ~WithoutExchangingNames() { setExchangingNamesForTesting(true); }
    WithoutExchangingNames(const WithoutExchangingNames&) = delete;
    WithoutExchangingNames& operator=(const WithoutExchangingNames&) = delete;
};

quint64 inodeAt(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

} // namespace

// A FIFO another program puts in the file's place while the new bytes are written is seen by the
// last look before the new file would take the place: it stays, and no temporary file is left.
// So also where the file system cannot exchange two names.
TEST(DocumentFileWriting, ANodePutThereWhileTheBytesAreWrittenIsNotReplaced)
{
    for (const bool exchanging : {true, false}) {
        for (const auto& writer : writers) {
            for (const bool throughALink : {false, true}) {
                SCOPED_TRACE(std::string(writer.name) + (throughALink ? ", through a link" : "")
                             + (exchanging ? "" : ", without exchanging names"));
                std::optional<WithoutExchangingNames> plainRenames;
                if (!exchanging)
                    plainRenames.emplace();
                QTemporaryDir folder;
                const QString file = folder.filePath(QStringLiteral("Board.tand"));
                const QString link = folder.filePath(QStringLiteral("Link.tand"));
                put(file, QByteArray("<old/>"));
                if (throughALink) {
                    ASSERT_TRUE(QFile::link(file, link));
                }
                const QString path = throughALink ? link : file;
                int looks = 0;
                const BeforeReplacing swap([&](const QString& written) {
                    ++looks;
                    EXPECT_EQ(written, path);
                    EXPECT_TRUE(QFile::remove(file));
                    EXPECT_TRUE(tdrtest::makeFIFO(file));
                });
                QString error;
                bool written = true;
                tdrtest::captureLogLines([&] { written = writer.write(path, QByteArray("<new/>"), &error); });
                EXPECT_FALSE(written);
                EXPECT_EQ(looks, 1);
                EXPECT_EQ(tdrtest::nodeAt(file).kind, unsigned(S_IFIFO));
                EXPECT_TRUE(error.endsWith(QStringLiteral("a FIFO, not a regular file"))) << error.toStdString();
                const QStringList left
                    = throughALink ? QStringList{"Board.tand", "Link.tand"} : QStringList{"Board.tand"};
                EXPECT_EQ(entriesOf(folder.path()), left);
            }
        }
    }
}

// A node put in the file's place after the last look, as the new file is about to take it, comes
// out in the same step the new file goes in: it is put back with its inode, the write refused
// with its reason, and no new file is left.
TEST(DocumentFileWriting, ANodePutThereAtTheLastMomentGoesBackWithItsInode)
{
    for (const auto& writer : writers) {
        for (const bool throughALink : {false, true}) {
            for (const bool fileThereBefore : {true, false}) {
                SCOPED_TRACE(std::string(writer.name) + (throughALink ? ", through a link" : "")
                             + (fileThereBefore ? "" : ", a new file"));
                QTemporaryDir folder;
                const QString file = folder.filePath(QStringLiteral("Board.tand"));
                const QString link = folder.filePath(QStringLiteral("Link.tand"));
                if (fileThereBefore)
                    put(file, QByteArray("<old/>"));
                if (throughALink) {
                    ASSERT_TRUE(QFile::link(file, link));
                }
                const QString path = throughALink ? link : file;
                quint64 fifo = 0;
                const AfterLastLook swap([&](const QString& written) {
                    EXPECT_EQ(written, path);
                    QFile::remove(file);
                    EXPECT_TRUE(tdrtest::makeFIFO(file));
                    fifo = inodeAt(file);
                });
                QString error;
                bool written = true;
                const QStringList lines
                    = tdrtest::captureLogLines([&] { written = writer.write(path, QByteArray("<new/>"), &error); });
                EXPECT_FALSE(written);
                EXPECT_EQ(tdrtest::nodeAt(file).kind, unsigned(S_IFIFO));
                EXPECT_EQ(inodeAt(file), fifo);
                const QString said
                    = throughALink ? QStringLiteral("“%1” leads to “%2”, a FIFO, not a regular file").arg(link, file)
                                   : QStringLiteral("“%1” is a FIFO, not a regular file").arg(file);
                EXPECT_EQ(error, said);
                EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Not written, left as it is: ") + said});
                const QStringList left
                    = throughALink ? QStringList{"Board.tand", "Link.tand"} : QStringList{"Board.tand"};
                EXPECT_EQ(entriesOf(folder.path()), left);
            }
        }
    }
}

// A chain of links, relative and absolute, is followed to its end by every writer: each link stays
// as it was, and the file at the end takes the bytes and keeps its permissions (a file of the
// user's that a private file of the program's leads to stays as open as the user made it).
TEST(DocumentFileWriting, AChainOfLinksIsFollowedToItsEnd)
{
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString end = elsewhere.filePath(QStringLiteral("Real.state"));
        const QString middle = elsewhere.filePath(QStringLiteral("Middle.state"));
        const QString first = folder.filePath(QStringLiteral("First.state"));
        const QString path = folder.filePath(QStringLiteral("Board.state"));
        put(end, QByteArray("<old/>"));
        ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0644), 0);
        ASSERT_TRUE(QFile::link(QStringLiteral("Real.state"), middle));
        ASSERT_TRUE(QFile::link(middle, first));
        ASSERT_TRUE(QFile::link(QStringLiteral("First.state"), path));

        QString error;
        ASSERT_TRUE(writer.write(path, QByteArray("<new/>"), &error)) << error.toStdString();
        EXPECT_EQ(QFile::symLinkTarget(path), first);
        EXPECT_EQ(QFile::symLinkTarget(first), middle);
        EXPECT_EQ(QFile::symLinkTarget(middle), end);
        EXPECT_EQ(contentsOf(end), QByteArray("<new/>"));
        EXPECT_EQ(tdrtest::permissionsOf(end), 0644u);
        EXPECT_EQ(entriesOf(folder.path()), (QStringList{"Board.state", "First.state"}));
        EXPECT_EQ(entriesOf(elsewhere.path()), (QStringList{"Middle.state", "Real.state"}));
    }
}

// A file of another user's, or of another group, that the superuser saves in place stays that
// user's, in its group: made the superuser's at 0600, its owner could no longer read it. Owner and
// group are each kept, also when only one of them differs from the writer's.
TEST(DocumentFileWriting, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only the superuser may save a file that stays another user's.";
    constexpr uid_t otherUser = 65534;
    constexpr gid_t otherGroup = 65534;
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
    } owners[] = {
        {"another user and group", otherUser, otherGroup},
        {"another user, the writer's group", otherUser, ::getegid()},
        {"the writer, another group", ::geteuid(), otherGroup},
    };
    for (const auto& owner : owners) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(owner.name) + ", " + writer.name);
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("Theirs.tand"));
            put(path, QByteArray("<old/>"));
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner.owner, owner.group), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);

            QString error;
            ASSERT_TRUE(writer.write(path, QByteArray("<new/>"), &error)) << error.toStdString();
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
            EXPECT_EQ(status.st_uid, owner.owner);
            EXPECT_EQ(status.st_gid, owner.group);
            EXPECT_EQ(status.st_mode & 07777, 0600u);
            EXPECT_EQ(contentsOf(path), QByteArray("<new/>"));
        }
    }
}

// A loop of links leads to no file: every writer refuses it with the system's words, naming the
// path, in the log too, and the links stay as they were.
TEST(DocumentFileWriting, ALoopOfLinksIsRefusedWithTheReason)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("Board.tand"));
    const QString second = folder.filePath(QStringLiteral("Other.tand"));
    ASSERT_TRUE(QFile::link(second, first));
    ASSERT_TRUE(QFile::link(first, second));
    const QString said = QStringLiteral("“%1” cannot be followed to its end: %2")
                             .arg(first, QString::fromLocal8Bit(std::strerror(ELOOP)));
    expectLeftAsItWas(first, first, said);

    QString error;
    QStringList lines = tdrtest::captureLogLines([&] { EXPECT_FALSE(mayReplace(first, &error)); });
    EXPECT_EQ(error, said);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Not written, left as it is: ") + said});
    EXPECT_EQ(QFile::symLinkTarget(first), second);
    EXPECT_EQ(QFile::symLinkTarget(second), first);
}

// What writes killed midway left beside a file goes: regular files of the writers' naming for that
// file that no writer holds locked. A file another write holds (its own, while it writes; one an
// open descriptor locks), anything reached through a link, and every other name stay.
TEST(DocumentFileWriting, LeftoversOfKilledWritesGoAndNothingElse)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString path = folder.filePath(QStringLiteral("Board.tand"));
    put(path, QByteArray("<old/>"));
    const QString outside = elsewhere.filePath(QStringLiteral("outside"));
    put(outside, QByteArray("kept"));
    for (const char* name : {"Board.tand.0a1b2c", "Board.tand.ffffff", "Board.tand.3d4e5f", "Board.tand.ABCDEF",
                             "Board.tand.12345", "Board.tand.1234567", "Board.tand.backup", "Other.tand.0a1b2c"})
        put(folder.filePath(QString::fromLatin1(name)), QByteArray("<half"));
    ASSERT_TRUE(QFile::link(outside, folder.filePath(QStringLiteral("Board.tand.777777"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Board.tand.abcdef")));
    ASSERT_TRUE(tdrtest::makeFIFO(folder.filePath(QStringLiteral("Board.tand.fff000"))));
    // Another process's write under way holds its file locked.
    const int held = ::open(QFile::encodeName(folder.filePath(QStringLiteral("Board.tand.3d4e5f"))).constData(),
                            O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // A cleaner running while this write is under way leaves the write's own file alone.
    int looks = 0;
    {
        const BeforeReplacing meanwhile([&](const QString&) {
            ++looks;
            removeLeftoverNewFiles(path);
        });
        QString error;
        EXPECT_TRUE(writeDocumentFile(path, QByteArray("<new/>"), &error)) << error.toStdString();
    }
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(contentsOf(path), QByteArray("<new/>"));
    removeLeftoverNewFiles(path);
    ::close(held);
    EXPECT_EQ(entriesOf(folder.path()),
              (QStringList{"Board.tand", "Board.tand.12345", "Board.tand.1234567", "Board.tand.3d4e5f",
                           "Board.tand.777777", "Board.tand.ABCDEF", "Board.tand.abcdef", "Board.tand.backup",
                           "Board.tand.fff000", "Other.tand.0a1b2c"}));
    EXPECT_EQ(contentsOf(outside), QByteArray("kept"));

    // Through a link to the file: what lies beside the file it leads to.
    const QString link = elsewhere.filePath(QStringLiteral("Link.tand"));
    ASSERT_TRUE(QFile::link(path, link));
    removeLeftoverNewFiles(link);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Board.tand.3d4e5f"))));
}
