// Telling whether another program changed a document's file, and seeing the boards other running
// copies of the program have open.
#include "DocumentArchitecture/DocumentFileStamp.h"
#include "DocumentArchitecture/OpenBoardLock.h"

#include "app/AppTestSupport.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tdr;

namespace {

// Replaces the file as another program's atomic save does: a new file renamed over it.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

// The file's modification time moved on by a second, its bytes left alone.
void touchLater(const QString& path)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST(DocumentFileStamp, TellsAFileAnotherProgramChangedFromOneOnlyTouchedOrWrittenBackAlike)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    const QByteArray read = "<TandrelDocument>first</TandrelDocument>";
    tdrtest::writeFile(path, read);
    const std::optional<DocumentFileStamp> stamp = DocumentFileStamp::of(path, read);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->check(path), DocumentFileStamp::Check::unchanged);

    struct Case {
        const char* what;
        std::function<void()> change;
        DocumentFileStamp::Check expected;
    };
    const std::vector<Case> cases = {
        {"touched", [&] { touchLater(path); }, DocumentFileStamp::Check::unchanged},
        {"written back alike by an atomic save", [&] { replaceFile(path, read); }, DocumentFileStamp::Check::unchanged},
        {"other bytes of the same size", [&] { replaceFile(path, "<TandrelDocument>other</TandrelDocument>"); },
         DocumentFileStamp::Check::changed},
        {"other bytes in place, the same size and modification time", [&] {
             struct stat before {};
             ::stat(QFile::encodeName(path).constData(), &before);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("<TandrelDocument>FIRST</TandrelDocument>");
             file.close();
             timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
         },
         DocumentFileStamp::Check::changed},
        {"longer", [&] { replaceFile(path, read + "\n<!-- more -->"); }, DocumentFileStamp::Check::changed},
        {"removed", [&] { QFile::remove(path); }, DocumentFileStamp::Check::missing},
    };
    for (const Case& entry : cases) {
        replaceFile(path, read);
        const std::optional<DocumentFileStamp> fresh = DocumentFileStamp::of(path, read);
        ASSERT_TRUE(fresh);
        entry.change();
        EXPECT_EQ(fresh->check(path), entry.expected) << entry.what;
    }
    EXPECT_FALSE(DocumentFileStamp::of(folder.filePath(QStringLiteral("none.tand")), read));
}

// A large board changed in one byte by another program, its size and modification time put
// back, is found wherever the byte lies.
TEST(DocumentFileStamp, OneByteChangedInALargeFileIsFoundWhereverItLies)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    QByteArray read;
    for (int line = 0; read.size() < 3'000'000; ++line)
        read += QByteArray("<note id=\"") + QByteArray::number(line) + "\">a line of a board</note>\n";
    for (const qsizetype place : {qsizetype(0), read.size() / 2 + 7, read.size() - 1}) {
        tdrtest::writeFile(path, read);
        const std::optional<DocumentFileStamp> stamp = DocumentFileStamp::of(path, read);
        ASSERT_TRUE(stamp);
        struct stat before {};
        ::stat(QFile::encodeName(path).constData(), &before);
        QByteArray changed = read;
        changed[place] = char(changed[place] ^ 0x20);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(changed);
        }
        timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        EXPECT_EQ(stamp->check(path), DocumentFileStamp::Check::changed) << place;
    }
}

// A save hashes its bytes as it writes them, in whatever pieces they come: the same hash as the
// bytes read back at once, so the file it wrote counts as unchanged.
TEST(DocumentFileStamp, BytesHashedInPiecesHashAsTheWholeAndStampTheFileWritten)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < 2'500'000; ++line)
        bytes += QByteArray("<note id=\"") + QByteArray::number(line) + "\">a line of a board</note>\n";
    for (const qsizetype piece : {qsizetype(1) << 20, qsizetype(4096), qsizetype(999'983), bytes.size()}) {
        DocumentFileStamp::Hasher hasher;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            hasher.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        EXPECT_EQ(hasher.result(), DocumentFileStamp::hashOf(bytes)) << piece;
    }
    QByteArray other = bytes;
    other[1'500'000] = 'X';
    EXPECT_NE(DocumentFileStamp::hashOf(other), DocumentFileStamp::hashOf(bytes));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    tdrtest::writeFile(path, bytes);
    DocumentFileStamp::Hasher hasher;
    hasher.add(bytes);
    const std::optional<DocumentFileStamp> stamp = DocumentFileStamp::withHash(path, hasher.result());
    ASSERT_TRUE(stamp);
    touchLater(path);
    EXPECT_EQ(stamp->check(path), DocumentFileStamp::Check::unchanged);
    replaceFile(path, other);
    EXPECT_EQ(stamp->check(path), DocumentFileStamp::Check::changed);
}

// A stamp keeps the hash of the bytes, not the bytes: a large board's file would otherwise stay
// in memory for as long as its document is open.
TEST(DocumentFileStamp, LetsGoOfTheBytesOnceTheyAreHashed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    QByteArray read(1'000'000, 'n');
    tdrtest::writeFile(path, read);
    const std::optional<DocumentFileStamp> stamp = DocumentFileStamp::of(path, read);
    ASSERT_TRUE(stamp);
    touchLater(path); // the check then compares the hashes, so it waits for the stamp's
    EXPECT_EQ(stamp->check(path), DocumentFileStamp::Check::unchanged);
    EXPECT_TRUE(read.isDetached());
}

// What stands at the path is read only as a regular file: a FIFO put in place of an empty board
// (the same size on record) is a changed file, never waited on. A child process checks, ended by
// an alarm if it waits.
TEST(DocumentFileStamp, AFifoInPlaceOfTheFileIsChangedAndNotWaitedOn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    tdrtest::writeFile(path, QByteArray());
    const std::optional<DocumentFileStamp> stamp = DocumentFileStamp::of(path, QByteArray());
    ASSERT_TRUE(stamp);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const std::optional<QByteArray> outcome = tdrtest::runInChildProcess([&] {
        ::alarm(10);
        return QByteArray(stamp->check(path) == DocumentFileStamp::Check::changed ? "changed" : "not changed");
    });
    EXPECT_EQ(outcome, QByteArray("changed"));
}

TEST(OpenBoardLock, SeesACopyThatHoldsTheBoardAndIgnoresOneThatIsGone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    tdrtest::writeFile(path, "board");
    const QString lockFile = OpenBoardLock::lockFilePath(path);
    ASSERT_FALSE(lockFile.isEmpty()) << "the tests run with a runtime folder";
    EXPECT_TRUE(lockFile.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // The same board by another name is the same lock.
    EXPECT_EQ(OpenBoardLock::lockFilePath(folder.path() + QStringLiteral("/./board.tand")), lockFile);
    ASSERT_TRUE(QFile::link(path, folder.filePath(QStringLiteral("link.tand"))));
    EXPECT_EQ(OpenBoardLock::lockFilePath(folder.filePath(QStringLiteral("link.tand"))), lockFile);

    bool elsewhere = true;
    std::shared_ptr<OpenBoardLock> held = OpenBoardLock::take(path, &elsewhere);
    ASSERT_TRUE(held);
    EXPECT_FALSE(elsewhere);
    // Documents of this process share the lock and never see each other.
    EXPECT_EQ(OpenBoardLock::take(path, &elsewhere), held);
    EXPECT_FALSE(elsewhere);

    // Another process holding it is seen, and so is this one by it.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the child of a threaded process.
        const int descriptor = ::open(QFile::encodeName(lockFile).constData(), O_RDWR);
        const bool sawParent = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        const bool holds = descriptor >= 0 && ::flock(descriptor, LOCK_SH | LOCK_NB) == 0;
        const char report = sawParent && holds ? 'y' : 'n';
        ssize_t ignored = ::write(fromChild[1], &report, 1);
        char done = 0;
        ignored = ::read(toChild[0], &done, 1);
        (void)ignored;
        ::_exit(0);
    }
    char report = 0;
    ASSERT_EQ(::read(fromChild[0], &report, 1), 1);
    EXPECT_EQ(report, 'y');
    held.reset();
    held = OpenBoardLock::take(path, &elsewhere);
    ASSERT_TRUE(held);
    EXPECT_TRUE(elsewhere);
    held.reset();

    // Its lock file stays behind when it ends, and names nobody.
    const char done = 'x';
    ASSERT_EQ(::write(toChild[1], &done, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(end);
    EXPECT_TRUE(QFile::exists(lockFile));
    held = OpenBoardLock::take(path, &elsewhere);
    ASSERT_TRUE(held);
    EXPECT_FALSE(elsewhere);
}
