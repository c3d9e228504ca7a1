// SIGTERM while a large board is being read, at launch or opened from the menu: the reading stops,
// the board is not opened and nobody is told, and the program ends its usual way soon after: every
// other board keeps its changes, status 0. The program is the test program, a process of its own,
// which sends itself the signal part way into the reading. Quit while it is read likewise leaves
// its file as it was.
#include "app/AppTestSupport.h"
#include "app/ProgramRun.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using tdrtest::nowMs;
using tdrtest::ProgramRun;

namespace {

// Read to its end and laid out, the board takes about twice the allowance below on an idle
// machine (and more on a busy one); stopped, a small part of it.
constexpr int largeBoardNotes = 600000;
// How long the program may take to end once it has sent itself the signal, on a busy machine.
constexpr int endingAllowance = 4000;
// The questions the reading asks before the signal: a piece of the file each, a few kilobytes.
constexpr int questionsBeforeTheSignal = 100;

QByteArray largeBoard()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TandrelDocument Version=\"1.2\"><Notes>\n";
    bytes.reserve(qsizetype(largeBoardNotes) * 110);
    for (int index = 0; index < largeBoardNotes; ++index)
        bytes += "<Note ID=\"" + QByteArray::number(index) + "\" FontSize=\"12.0\" Position=\""
            + QByteArray::number(index % 300 * 200) + ".0," + QByteArray::number(index / 300 * 80)
            + ".0\" Width=\"150.0\"><Appearance/><String>Note " + QByteArray::number(index) + "</String></Note>\n";
    return bytes + "</Notes></TandrelDocument>\n";
}

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// When the program said it sent itself the signal (ms, steady clock); none when it did not.
std::optional<qint64> signalledAt(ProgramRun& run)
{
    while (const std::optional<QString> line = run.nextLine()) {
        run.lines << *line;
        if (line->startsWith(QStringLiteral("signalled ")))
            return line->mid(10).toLongLong();
    }
    return std::nullopt;
}

} // namespace

TEST(EndingWhileReading, ASignalWhileALargeBoardIsReadEndsTheProgramSoonKeepingTheOtherBoards)
{
    QTemporaryDir home;
    const QString large = home.filePath(QStringLiteral("large.tand"));
    tdrtest::writeFile(large, largeBoard());
    const QByteArray largeDigest = digestOf(large);
    for (const bool atLaunch : {true, false}) {
        SCOPED_TRACE(atLaunch ? "opened by the launch" : "opened from the menu");
        const QString small = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                     QStringLiteral("small.tand"));
        // Alerts and errors are printed, not shown: none is to come.
        QStringList arguments{QStringLiteral("--answer-alerts=1"), QStringLiteral("--commands"),
                              QStringLiteral("--end-in-reading=%1").arg(questionsBeforeTheSignal)};
        if (atLaunch) {
            arguments << large;
        } else {
            arguments << QStringLiteral("--edit-every=100") << small;
        }
        ProgramRun run(home.path(), arguments);
        ASSERT_TRUE(run.started());
        if (!atLaunch) {
            ASSERT_TRUE(run.nextEdit()) << run.remainingLines().join(u'\n').toStdString();
            run.send("open " + large.toUtf8());
        }
        const std::optional<qint64> signalled = signalledAt(run);
        ASSERT_TRUE(signalled) << run.remainingLines().join(u'\n').toStdString();
        EXPECT_EQ(run.exitStatus(endingAllowance + 10000), std::optional<int>(0));
        EXPECT_LT(nowMs() - *signalled, endingAllowance);
        const QStringList lines = run.remainingLines();
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith(QStringLiteral("alert ")) || line.startsWith(QStringLiteral("error ")))
                << line.toStdString();
        EXPECT_EQ(digestOf(large), largeDigest);
        if (!atLaunch) {
            // Every edit made before the end is in the small board's file.
            int lastEdit = 0;
            for (const QString& line : lines)
                if (line.startsWith(QStringLiteral("edit ")))
                    lastEdit = std::max(lastEdit, line.section(u' ', 1, 1).toInt());
            const QStringList texts = tdrtest::noteTextsInFile(small).value_or(QStringList());
            EXPECT_TRUE(texts.contains(QStringLiteral("edit 1"))) << texts.join(u'|').toStdString();
            if (lastEdit > 0) {
                EXPECT_TRUE(texts.contains(QStringLiteral("edit %1").arg(lastEdit))) << texts.join(u'|').toStdString();
            }
        }
    }
}

TEST(EndingWhileReading, QuittingWhileALargeBoardIsReadLeavesItsFileAsItWas)
{
    QTemporaryDir home;
    const QString large = home.filePath(QStringLiteral("large.tand"));
    tdrtest::writeFile(large, largeBoard());
    const QByteArray largeDigest = digestOf(large);
    const QString small = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                 QStringLiteral("small.tand"));
    ProgramRun run(home.path(), {QStringLiteral("--answer-alerts=1"), QStringLiteral("--commands"), small});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForLaunch()) << run.lines.join(u'\n').toStdString();
    // Its window shows at once and its reading has begun when the quit comes.
    run.send("open " + large.toUtf8());
    run.send("quit");
    EXPECT_EQ(run.exitStatus(endingAllowance + 10000), std::optional<int>(0));
    for (const QString& line : run.remainingLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("alert ")) || line.startsWith(QStringLiteral("error ")))
            << line.toStdString();
    EXPECT_EQ(digestOf(large), largeDigest);
}
