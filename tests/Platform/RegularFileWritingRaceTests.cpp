// Another process keeps putting a FIFO where the program writes: no write ever takes it away.
#include "Platform/FileWrapper.h"
#include "Platform/RegularFileWriting.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tdr;

namespace fifoRace {

QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(path);
}

void spinFor(std::chrono::microseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) { }
}

// Puts a FIFO at `place` again and again, and takes it (or whatever stands there) away again after
// a moment, never removing a node it has not taken away itself: a FIFO of its that is gone without
// its doing was taken away by a writer.
class FIFOPutter {
public:
    FIFOPutter(QString place, QString spare) : m_place(std::move(place)), m_spare(std::move(spare)) { }

    void run()
    {
        QRandomGenerator random(0x7a4d);
        for (int round = 0; !m_stop; ++round) {
            const QString made = QDir(m_spare).filePath(QStringLiteral("fifo-%1").arg(round));
            if (!tdrtest::makeFIFO(made))
                continue;
            const int handle = ::open(nameOf(made).constData(), O_PATH | O_CLOEXEC);
            if (::renameat2(AT_FDCWD, nameOf(made).constData(), AT_FDCWD, nameOf(m_place).constData(), RENAME_NOREPLACE)
                != 0) {
                // Something stands there (a write just done): taken away, the FIFO comes in next
                // round.
                ::unlink(nameOf(made).constData());
                ::close(handle);
                takeAway(round);
                continue;
            }
            m_handles.push_back(handle);
            ++m_fifosPut;
            spinFor(std::chrono::microseconds(random.bounded(40)));
            takeAway(round);
            countTakenAway();
            spinFor(std::chrono::microseconds(random.bounded(40)));
        }
        countTakenAway();
    }
    void stop() { m_stop = true; }
    int fifosPut() const { return m_fifosPut; }
    int fifosTakenAwayByOthers() const { return m_takenAwayByOthers; }

private:
    // Moves what stands at the place aside; a FIFO of its own moved so is done with, anything else
    // (a written file, a package) is removed.
    void takeAway(int round)
    {
        const QString aside = QDir(m_spare).filePath(QStringLiteral("aside-%1").arg(round));
        if (::rename(nameOf(m_place).constData(), nameOf(aside).constData()) != 0)
            return;
        struct stat moved {};
        if (::lstat(nameOf(aside).constData(), &moved) != 0)
            return;
        if (S_ISDIR(moved.st_mode)) {
            QDir(aside).removeRecursively();
            return;
        }
        for (auto handle = m_handles.begin(); handle != m_handles.end(); ++handle) {
            struct stat own {};
            if (::fstat(*handle, &own) == 0 && own.st_ino == moved.st_ino && own.st_dev == moved.st_dev) {
                ::close(*handle);
                m_handles.erase(handle);
                break;
            }
        }
        ::unlink(nameOf(aside).constData());
    }

    // A FIFO with no name left was removed by someone else.
    void countTakenAway()
    {
        for (auto handle = m_handles.begin(); handle != m_handles.end();) {
            struct stat own {};
            if (::fstat(*handle, &own) == 0 && own.st_nlink == 0) {
                ++m_takenAwayByOthers;
                ::close(*handle);
                handle = m_handles.erase(handle);
            } else {
                ++handle;
            }
        }
    }

    const QString m_place;
    const QString m_spare;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_handles;
    int m_fifosPut = 0;
    int m_takenAwayByOthers = 0;
};

const FileWrapper package = FileWrapper::directory({FileWrapper::regularFile("text", "TXT.rtf")});

const struct {
    const char* name;
    bool (*write)(const QString&);
} writers[] = {
    {"a document", [](const QString& path) { return writeDocumentFile(path, "<board/>"); }},
    {"a private file without waiting for the disk",
     [](const QString& path) { return writeDocumentFileWithoutSync(path, "<state/>", nullptr); }},
    {"a package", [](const QString& path) { return package.write(path); }},
};

constexpr int writesPerWriter = 2000;

// Thousands of writes while a FIFO keeps coming and going at the name: each write either takes the
// place of what stood there or is refused; not one FIFO is taken away, and no new file is left
// behind beside it.
TEST(DocumentFileWriting, AFIFOPutThereAgainAndAgainIsNeverReplaced)
{
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        QTemporaryDir spare(folder.filePath(QStringLiteral("spare-XXXXXX")));
        ASSERT_TRUE(spare.isValid());
        const QString path = folder.filePath(QStringLiteral("Board.tand"));
        FIFOPutter putter(path, spare.path());
        int written = 0;
        tdrtest::captureLogLines([&] {
            std::thread putting([&] { putter.run(); });
            for (int write = 0; write < writesPerWriter; ++write)
                written += writer.write(path) ? 1 : 0;
            putter.stop();
            putting.join();
        });
        EXPECT_EQ(putter.fifosTakenAwayByOthers(), 0)
            << "of " << putter.fifosPut() << " FIFOs put there; " << written << " writes done";
        EXPECT_GT(putter.fifosPut(), 0);
        QStringList left
            = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("Board.tand"));
        left.removeAll(QDir(spare.path()).dirName());
        // A FIFO put at the name in the moment the new file stood there comes out when the first
        // one is put back: the writer leaves it where that left it, beside the name. Nothing the
        // writer made may stay.
        left.removeIf([&](const QString& name) {
            struct stat status {};
            return ::lstat(QFile::encodeName(QDir(folder.path()).filePath(name)).constData(), &status) == 0
                   && S_ISFIFO(status.st_mode);
        });
        EXPECT_EQ(left, QStringList());
    }
}

} // namespace fifoRace
