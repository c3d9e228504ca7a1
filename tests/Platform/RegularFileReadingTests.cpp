// Opening files from outside: only a regular file is read, as its open descriptor shows it; what
// is not one (a FIFO, a link to one, a device, a folder) is refused without waiting on it, and a
// file that holds more than its size says, or changes while it is read, is refused, never cut
// short.
#include "Platform/RegularFileReading.h"

#include "Classes/DataManager/PerUserFilesTestSupport.h"
#include "support/TestSupport.h"

#include "Platform/DataSizeText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tdr;

namespace {

// What one read of the path answered, as a line.
QByteArray regularFileReadOutcome(const QString& path, qint64 maximumBytes, SymbolicLinks links = SymbolicLinks::follow)
{
    QString reason;
    const std::optional<QByteArray> data = readRegularFile(path, reason, maximumBytes, links);
    return data ? QByteArray("read ") + *data : QByteArray("refused: ") + reason.toUtf8();
}

// The same for opening alone.
QByteArray regularFileOpenOutcome(const QString& path)
{
    QFile file;
    QString reason;
    return openRegularFile(file, path, reason) ? QByteArray("opened") : QByteArray("refused: ") + reason.toUtf8();
}

} // namespace

// Opened as files usually are, a FIFO waits for a writer for ever; read while a writer holds it,
// its bytes have no end. A child process does the reading, ended by an alarm if anything blocks.
TEST(RegularFileReading, WhatIsNoRegularFileIsRefusedWithoutWaitingOnIt)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("board.tand"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link.tand"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString socket = folder.filePath(QStringLiteral("socket.tand"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socket);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        QString path;
        QByteArray outcome;
    } cases[] = {
        {fifo, "refused: it is not a regular file"},
        {link, "refused: it is not a regular file"},
        {QStringLiteral("/dev/zero"), "refused: it is not a regular file"},
        {socket, "refused: it is not a regular file"},
        {folder.path(), "refused: it is a folder"},
        {folder.filePath(QStringLiteral("missing.tand")), "refused: No such file or directory"},
    };
    const std::optional<QByteArray> outcomes = tdrtest::runInChildProcess([&] {
        ::alarm(10);
        QByteArray lines;
        for (const auto& [path, outcome] : cases)
            lines += regularFileReadOutcome(path, 1 << 20) + '|' + regularFileOpenOutcome(path) + '\n';
        return lines;
    });
    ASSERT_TRUE(outcomes.has_value()) << "a read waited";
    QByteArray expected;
    for (const auto& [path, outcome] : cases)
        expected += outcome + '|' + outcome + '\n';
    EXPECT_EQ(*outcomes, expected);
    ::close(listener);

    // With a writer at the other end, the FIFO is still no file to read.
    const std::optional<QByteArray> withWriter = tdrtest::runInChildProcess([&] {
        ::alarm(10);
        const int descriptor = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0 || ::write(descriptor, "bytes", 5) != 5)
            return QByteArray("no writer");
        return regularFileReadOutcome(fifo, 1 << 20);
    });
    EXPECT_EQ(withWriter, QByteArray("refused: it is not a regular file"));
}

// Files under /proc say they hold 0 bytes and then give more: read by their size they would come
// back empty, read without it they have no bound. Refused, whatever the bound.
TEST(RegularFileReading, AFileHoldingMoreThanItsSizeSaysIsRefusedNotCutShort)
{
    const QString status = QStringLiteral("/proc/self/status");
    ASSERT_EQ(QFileInfo(status).size(), 0);
    for (const qint64 bound : {qint64(10), qint64(1) << 20, std::numeric_limits<qint64>::max()}) {
        EXPECT_EQ(regularFileReadOutcome(status, bound), QByteArray("refused: it holds more than the 0 bytes its size says"))
            << bound;
    }
    // A file that holds what it says is read whole, at its bound too.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ten.txt"));
    tdrtest::writeFile(path, "0123456789");
    EXPECT_EQ(regularFileReadOutcome(path, 10), QByteArray("read 0123456789"));
    EXPECT_EQ(regularFileReadOutcome(path, 9), QByteArray("refused: it is larger than 9 bytes"));
    // Bounds read as people read them, and a size past one never as the bound itself.
    tdrtest::writeFile(path, QByteArray(4 * 1024 * 1024 + 1, 'x'));
    EXPECT_EQ(regularFileReadOutcome(path, 4 * 1024 * 1024), QByteArray("refused: it is larger than 4 MB"));
    EXPECT_EQ(regularFileReadOutcome(path, qint64(1) << 30), "read " + QByteArray(4 * 1024 * 1024 + 1, 'x'));
    tdrtest::writeFile(path, QByteArray(3000, 'x'));
    EXPECT_EQ(regularFileReadOutcome(path, 2999), "refused: it is larger than " + dataSizeText(2999).toUtf8());
    tdrtest::writeFile(path, QByteArray());
    EXPECT_EQ(regularFileReadOutcome(path, 0), QByteArray("read "));
}

TEST(RegularFileReading, ALinkIsFollowedOnlyWhenAskedTo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("words.txt"));
    tdrtest::writeFile(path, "words");
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(regularFileReadOutcome(link, 100, SymbolicLinks::follow), QByteArray("read words"));
    EXPECT_EQ(regularFileReadOutcome(link, 100, SymbolicLinks::refuse), QByteArray("refused: it is a symbolic link"));
    EXPECT_EQ(regularFileReadOutcome(path, 100, SymbolicLinks::refuse), QByteArray("read words"));
}

// Another program may make the file larger (a sparse 100 GB), smaller, or write it again between
// the open, where the bound passed it, and the read: the read never goes by a size the bound did
// not see, and the file is refused as changed rather than read as whatever it became.
TEST(RegularFileReading, AFileThatChangesOnceOpenedIsRefusedNotReadByItsNewSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    const QByteArray name = QFile::encodeName(path);
    const auto sized = [&](off_t size) { return [&name, size] { ASSERT_EQ(::truncate(name.constData(), size), 0); }; };
    const struct {
        const char* what;
        std::function<void()> change;
        QByteArray outcome;
    } cases[] = {
        {"left alone", [] {}, "read 0123456789"},
        {"made 100 GB, sparse", sized(off_t(100) << 30), "refused: it changed while it was read"},
        {"made smaller", sized(4), "refused: it changed while it was read"},
        {"written again at its size",
         [&] {
             tdrtest::writeFile(path, "abcdefghij");
             // Its time moves on, as it does past the clock's tick.
             const struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
             ASSERT_EQ(::utimes(name.constData(), later), 0);
         },
         "refused: it changed while it was read"},
    };
    for (const auto& [what, change, outcome] : cases) {
        SCOPED_TRACE(what);
        tdrtest::writeFile(path, "0123456789");
        QFile file;
        QString reason;
        const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason, 1 << 20);
        ASSERT_TRUE(opened.has_value()) << reason.toStdString();
        EXPECT_EQ(opened->size, 10);
        change();
        const std::optional<QByteArray> data = readOpenedRegularFile(file, *opened, reason);
        EXPECT_EQ(data ? QByteArray("read ") + *data : QByteArray("refused: ") + reason.toUtf8(), outcome);
    }
}
