// SIGTERM while a board dense with lines paints its first frame: the paint ends among the lines
// and the program ends its usual way soon after, status 0. The program is the test program, a
// process of its own, which sends itself the signal a while into the paint.
#include "app/AppTestSupport.h"
#include "app/ProgramRun.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using tdrtest::nowMs;
using tdrtest::ProgramRun;

namespace {

// How long the program may take to end once it has sent itself the signal, on a busy machine.
constexpr int endingAllowance = 4000;

// 1,414 notes 30 points apart, every two joined: 998,991 lines, within what a board holds, that
// take far longer than the allowance to draw across the window.
QByteArray denseBoard()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TandrelDocument Version=\"1.2\"><Notes>\n";
    for (int index = 0; index < 1414; ++index)
        bytes += "<Note ID=\"" + QByteArray::number(index + 1) + "\" FontSize=\"12.0\" Position=\""
            + QByteArray::number(index % 100 * 30) + ".0," + QByteArray::number(index / 100 * 30)
            + ".0\" Width=\"20.0\"><Appearance/><String>a</String><ConnectedNoteIDs>1-1414</ConnectedNoteIDs></Note>\n";
    return bytes + "</Notes></TandrelDocument>\n";
}

// When the program said it printed `prefix` and a time (ms, steady clock); none when it did not.
std::optional<qint64> timeOf(ProgramRun& run, const QString& prefix)
{
    while (const std::optional<QString> line = run.nextLine()) {
        run.lines << *line;
        if (line->startsWith(prefix))
            return line->mid(prefix.size()).toLongLong();
    }
    return std::nullopt;
}

} // namespace

TEST(EndingWhilePainting, ASignalWhileADenseBoardPaintsEndsTheProgramSoon)
{
    QTemporaryDir home;
    const QString board = home.filePath(QStringLiteral("dense.tand"));
    tdrtest::writeFile(board, denseBoard());
    ProgramRun run(home.path(),
                   {QStringLiteral("--answer-alerts=1"), QStringLiteral("--end-in-first-paint=500"), board});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(timeOf(run, QStringLiteral("painting "))) << run.remainingLines().join(u'\n').toStdString();
    const std::optional<qint64> signalled = timeOf(run, QStringLiteral("signalled "));
    ASSERT_TRUE(signalled) << run.remainingLines().join(u'\n').toStdString();
    EXPECT_EQ(run.exitStatus(endingAllowance + 60000), std::optional<int>(0));
    EXPECT_LT(nowMs() - *signalled, endingAllowance);
    for (const QString& line : run.remainingLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("alert ")) || line.startsWith(QStringLiteral("error ")))
            << line.toStdString();
}
