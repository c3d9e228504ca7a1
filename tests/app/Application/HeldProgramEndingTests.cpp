// A program whose main thread is held where it cannot hear a signal (here: opening a FIFO nobody
// writes to) still ends soon after SIGTERM or SIGHUP, saying what held it, with its boards as their
// last autosave left them; a main thread that is free again in time, or busy working, ends the
// program its own way, keeping every edit. The program is the test program, a process of its own.
#include "app/AppTestSupport.h"
#include "app/ProgramRun.h"
#include "Application/HeldEndingWatch.h"
#include "DocumentArchitecture/Document.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <sys/stat.h>

using tdrtest::Edit;
using tdrtest::nowMs;
using tdrtest::ProgramRun;

namespace {

constexpr int editInterval = 150;
// How long an autosave may take from its timer to its file in place, on a busy machine.
constexpr qint64 writeAllowance = 1000;
// How long a held program may take to end after its signal: the watch's allowance, then time to
// notice and to log, on a busy machine.
constexpr int heldEndingAllowance = int(std::chrono::milliseconds(tdr::heldAllowance).count()) + 4000;
// How long a free program told to end by a signal may take to end.
constexpr int signalAllowance = 5000;

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// The edits among printed lines ("edit <n> <ms>").
std::vector<Edit> editsPrinted(const QStringList& lines)
{
    std::vector<Edit> edits;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields[0] == QStringLiteral("edit"))
            edits.push_back(Edit{fields[1].toInt(), fields[2].toLongLong()});
    }
    return edits;
}

bool holdsAll(const QStringList& texts, const QStringList& wanted)
{
    return std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& text) { return texts.contains(text); });
}

// The program on a copy of a board, editing it every editInterval, reading commands.
struct EditedBoard {
    explicit EditedBoard(const QStringList& options = {})
        : run(home.path(),
              QStringList{QStringLiteral("--edit-every=%1").arg(editInterval), QStringLiteral("--commands"), board}
                  + options)
    {
    }

    QTemporaryDir home;
    QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    QString fifo = home.filePath(QStringLiteral("fifo"));
    ProgramRun run;
    std::vector<Edit> edits;

    // Reads edits until `count` have been made.
    bool editsMade(size_t count)
    {
        while (edits.size() < count) {
            const std::optional<Edit> edit = run.nextEdit();
            if (!edit)
                return false;
            edits.push_back(*edit);
        }
        return true;
    }
    // Reads edits until the board's file holds some of them; what the file then holds.
    std::optional<QStringList> autosaved()
    {
        while (const std::optional<Edit> edit = run.nextEdit()) {
            edits.push_back(*edit);
            const std::optional<QStringList> texts = tdrtest::noteTextsInFile(board);
            if (texts && texts->contains(QStringLiteral("edit 1")))
                return texts;
            if (edit->madeAt - edits.front().madeAt > tdr::Document::autosaveDelay.count() + 3 * writeAllowance)
                return std::nullopt;
        }
        return std::nullopt;
    }
    // The board as it was opened, then every edit made, in order.
    QStringList everyEditKept() const
    {
        QStringList texts =
            tdrtest::noteTextsInFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))).value_or(QStringList());
        for (const Edit& edit : edits)
            texts << QStringLiteral("edit %1").arg(edit.number);
        return texts;
    }
};

// Every edit the program printed, in order, and the board as it was opened before them.
QStringList everyEditPrinted(const QStringList& lines)
{
    QStringList texts = tdrtest::noteTextsInFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")))
                            .value_or(QStringList());
    for (const Edit& edit : editsPrinted(lines))
        texts << QStringLiteral("edit %1").arg(edit.number);
    return texts;
}

// The main thread held on the FIFO; false when the program did not get there.
bool holdOnFIFO(EditedBoard& program)
{
    if (!tdrtest::makeFIFO(program.fifo))
        return false;
    program.run.send("hold-on-fifo " + program.fifo.toUtf8());
    if (!program.run.waitForLine(QStringLiteral("holding")))
        return false;
    // Into the open, which prints nothing more.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

bool isFIFO(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

// SIGTERM or SIGHUP to a program held on a FIFO: it ends within a few seconds, with status 1 and a
// log line that says how long it was held and on which file; the FIFO stays as it was, and the
// board keeps what its autosave wrote before.
TEST(HeldProgramEnding, AProgramHeldOnAFIFOEndsSoonAfterASignalSayingWhatHeldIt)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        EditedBoard program;
        ASSERT_TRUE(program.run.started());
        const std::optional<QStringList> autosaved = program.autosaved();
        ASSERT_TRUE(autosaved) << joined(program.run.remainingLines()).toStdString();
        ASSERT_TRUE(holdOnFIFO(program)) << joined(program.run.remainingLines()).toStdString();

        const qint64 signalledAt = nowMs();
        program.run.terminate(signal);
        EXPECT_EQ(program.run.exitStatus(heldEndingAllowance), std::optional<int>(1)) << "not ended in time";
        EXPECT_LT(nowMs() - signalledAt, heldEndingAllowance);
        const QString log = program.run.log();
        EXPECT_TRUE(log.contains(QStringLiteral("Held for "))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("after SIG") + QString::fromLatin1(::sigabbrev_np(signal))))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("of “%1”").arg(program.fifo))) << log.toStdString();

        EXPECT_TRUE(isFIFO(program.fifo));
        const std::optional<QStringList> kept = tdrtest::noteTextsInFile(program.board);
        ASSERT_TRUE(kept) << "the board no longer reads";
        EXPECT_TRUE(holdsAll(*kept, *autosaved)) << joined(*kept).toStdString();
    }
}

// The signal comes while the main thread is held, and the thread is freed well within the
// allowance; or it comes while the main thread works without turning the event loop for longer
// than the allowance. Either way the program ends its own way: status 0, every edit in the file,
// nothing said about being held.
TEST(HeldProgramEnding, AMainThreadFreeInTimeOrWorkingEndsTheProgramItsOwnWayKeepingEveryEdit)
{
    const auto workingTime = std::chrono::milliseconds(tdr::heldAllowance) + std::chrono::seconds(2);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held, then freed" : "working");
        EditedBoard program;
        ASSERT_TRUE(program.run.started());
        ASSERT_TRUE(program.editsMade(3)) << joined(program.run.remainingLines()).toStdString();
        if (held) {
            ASSERT_TRUE(holdOnFIFO(program)) << joined(program.run.remainingLines()).toStdString();
        } else {
            program.run.send(QByteArray("busy ") + QByteArray::number(qint64(workingTime.count())));
            ASSERT_TRUE(program.run.waitForLine(QStringLiteral("busy"))) << joined(program.run.remainingLines()).toStdString();
        }
        // Edits printed before the program stopped turning its event loop.
        for (const Edit& edit : editsPrinted(program.run.lines))
            program.edits.push_back(edit);
        program.run.lines.clear();

        program.run.terminate();
        if (held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(tdr::heldAllowance) / 3);
            const int writer = ::open(QFile::encodeName(program.fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(writer, 0) << std::strerror(errno);
            ::close(writer);
        }
        const int allowance = signalAllowance + (held ? 0 : int(workingTime.count()));
        EXPECT_EQ(program.run.exitStatus(allowance), std::optional<int>(0));
        const QString log = program.run.log();
        EXPECT_FALSE(log.contains(QStringLiteral("Held for "))) << log.toStdString();

        const QStringList wanted = program.everyEditKept();
        const std::optional<QStringList> inFile = tdrtest::noteTextsInFile(program.board);
        ASSERT_TRUE(inFile) << "the board no longer reads";
        // (And any edit made after the signal, before the program heard it.)
        EXPECT_EQ(inFile->mid(0, wanted.size()), wanted);
    }
}

// SIGTERM while an autosave runs on a thread of the pool and takes longer than the watch's
// allowance (a large board, a slow disk): the ending waits for it, then keeps the edits made since;
// the program is not taken for held. Status 0, every edit in the file.
TEST(HeldProgramEnding, AnEndingThatWaitsForItsOwnLongSaveKeepsEveryEdit)
{
    const auto saveTime = std::chrono::milliseconds(tdr::heldAllowance) + std::chrono::seconds(2);
    EditedBoard program({QStringLiteral("--slow-saves=%1").arg(saveTime.count())});
    ASSERT_TRUE(program.run.started());
    ASSERT_TRUE(program.run.waitForLine(QStringLiteral("saving"))) << joined(program.run.lines).toStdString();
    ASSERT_FALSE(editsPrinted(program.run.lines).empty());

    program.run.terminate();
    // The save under way, then one more for the edits made meanwhile.
    const int allowance = signalAllowance + 2 * int(saveTime.count());
    EXPECT_EQ(program.run.exitStatus(allowance), std::optional<int>(0));
    const QString log = program.run.log();
    EXPECT_FALSE(log.contains(QStringLiteral("Held for "))) << log.toStdString();

    const QStringList wanted = everyEditPrinted(program.run.remainingLines());
    const std::optional<QStringList> inFile = tdrtest::noteTextsInFile(program.board);
    ASSERT_TRUE(inFile) << "the board no longer reads";
    EXPECT_EQ(*inFile, wanted);
}
