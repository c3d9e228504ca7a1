/*
 * Runs small shell, bash and perl programs through SandboxedCommand::run and checks what the
 * Result says of them: outcome, exit code, output and error output. Tests in the parameterised
 * suite run once for each isolation, and GetParam() carries that choice into the command they
 * build. Tests that make sense for one isolation alone are plain TESTs that name it themselves.
 * Whether started processes are gone is judged from outside the run, by a file in a temporary
 * folder or by a search of /proc.
 */
#include "Extensions/Import/SandboxedCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tdr;
using HelperIsolation = SandboxedCommand::Isolation;
using HelperOutcome = SandboxedCommand::Outcome;

namespace {

// Searches the two system folders alone, so the PATH of the test process has no say. The result is
// empty when neither holds the program, and the network test skips on that.
QString systemFolderProgram(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// The script runs with the input's path as $0.
SandboxedCommand shellCommandOverInput(const QString& text, HelperIsolation isolation, const char* shell = "sh")
{
    SandboxedCommand command;
    command.program = systemFolderProgram(shell);
    // The list ends at the script. What a shell finds after the script of -c becomes $0, so run
    // has to append the input's path there.
    command.arguments = {QStringLiteral("-c"), text};
    command.inputName = QStringLiteral("input.txt");
    command.environment = {{QStringLiteral("GIVEN"), QStringLiteral("yes")}};
    command.isolation = isolation;
    return command;
}

QString whyHelpersAreNotSandboxed()
{
    // Tells two causes apart by the path alone and does not ask canSandbox() itself, so it is only
    // meaningful once canSandbox() has returned false.
    return SandboxedCommand::bubblewrapPath().isEmpty()
        ? QStringLiteral("bubblewrap is not installed")
        : QStringLiteral("bubblewrap cannot make a sandbox on this machine (the kernel refuses it namespaces)");
}

// Every test runs with the bounds alone and in the sandbox; the second steps aside where there is
// none.
class SandboxedCommandRun : public testing::TestWithParam<HelperIsolation> {
protected:
    // A skip in SetUp keeps the test body from running, so a sandboxed case is reported as skipped
    // and never passes on the strength of the bounds alone.
    void SetUp() override
    {
        if (sandboxed() && !SandboxedCommand::canSandbox())
            GTEST_SKIP() << whyHelpersAreNotSandboxed().toStdString();
    }
    static bool sandboxed() { return GetParam() == HelperIsolation::sandboxWherePossible; }
    static SandboxedCommand::Result run(const QString& text, const SandboxedCommand::Limits& limits = {},
                                        const QByteArray& input = QByteArray("the input"))
    {
        SandboxedCommand command = shellCommandOverInput(text, GetParam());
        // Replaces the limits as a whole: a caller that gives none gets the defaults of Limits,
        // not those of an earlier run.
        command.limits = limits;
        return command.run(input);
    }
};

SandboxedCommand::Limits helperLimitsWithTimeout(int milliseconds)
{
    SandboxedCommand::Limits limits;
    limits.timeoutMilliseconds = milliseconds;
    return limits;
}

} // namespace

// The function supplies the last part of each test's name, as in
// Isolations/SandboxedCommandRun.MemoryIsBounded/Sandboxed. GoogleTest wants these suffixes unique
// and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Isolations, SandboxedCommandRun, testing::Values(HelperIsolation::boundsOnly, HelperIsolation::sandboxWherePossible),
                         [](const testing::TestParamInfo<HelperIsolation>& info) {
                             return info.param == HelperIsolation::boundsOnly ? "BoundsOnly" : "Sandboxed";
                         });

TEST_P(SandboxedCommandRun, TheProgramReadsItsInputWithTheGivenEnvironmentAlone)
{
    // Put into this process's own environment, where a child that inherited it would print it. It
    // is removed before the first assertion, because a failing ASSERT leaves the test at once.
    qputenv("TANDREL_NOT_FOR_HELPERS", "secret");
    const SandboxedCommand::Result result = run(QStringLiteral("echo \"$0\"; cat \"$0\"; echo; env"));
    qunsetenv("TANDREL_NOT_FOR_HELPERS");
    ASSERT_TRUE(result.succeeded()) << result.errorOutput.toStdString();
    const QStringList lines = QString::fromUtf8(result.output).split(QLatin1Char('\n'));
    // A relative path that no program takes for an option.
    EXPECT_EQ(lines.value(0), QStringLiteral("./input.txt"));
    EXPECT_EQ(lines.value(1), QStringLiteral("the input"));
    EXPECT_TRUE(lines.contains(QStringLiteral("GIVEN=yes")));
    // Looks for unwanted names and does not compare the whole list, since a shell adds variables
    // of its own, such as PWD.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QLatin1String("TANDREL_NOT_FOR_HELPERS="))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QLatin1String("HOME="))) << line.toStdString();
    }
}

TEST_P(SandboxedCommandRun, FailuresAreToldApart)
{
    // Leaving with 3 still counts as finished: the outcome says how the run ended, and succeeded()
    // also takes the exit code into account.
    const SandboxedCommand::Result complaint = run(QStringLiteral("echo partial; echo 'no such format' >&2; exit 3"));
    EXPECT_EQ(complaint.outcome, HelperOutcome::finished);
    EXPECT_EQ(complaint.exitCode, 3);
    EXPECT_EQ(complaint.errorOutput, QByteArray("no such format\n"));
    EXPECT_FALSE(complaint.succeeded());

    // $$ is the shell itself, so the started program dies of the signal. Were it a child of the
    // shell, the shell would turn the death into an ordinary exit code.
    EXPECT_EQ(run(QStringLiteral("kill -SEGV $$")).outcome, HelperOutcome::crashed);

    SandboxedCommand missing = shellCommandOverInput(QString(), GetParam());
    // Only failure, and not by timeout, is required here, so the two isolations may report a
    // missing program with different outcomes.
    missing.program = QDir::temp().filePath(QStringLiteral("no-such-helper-program"));
    const SandboxedCommand::Result notStarted = missing.run(QByteArray());
    EXPECT_FALSE(notStarted.succeeded());
    EXPECT_NE(notStarted.outcome, HelperOutcome::timedOut);
}

TEST_P(SandboxedCommandRun, TheDeadlineStopsTheProgram)
{
    // Sleeping, sleeping with its output closed, and busy with a child of its own.
    for (const QString& text : {QStringLiteral("sleep 30"), QStringLiteral("exec >&-; sleep 30"),
                                QStringLiteral("sleep 30 & while :; do :; done")}) {
        // With its output closed, a program looks finished to anyone who waits for end of file, so
        // the deadline has to watch the process and not only the pipe. 300 ms against sleeps of 30
        // s leaves no doubt about which came first.
        const SandboxedCommand::Result result = run(text, helperLimitsWithTimeout(300));
        EXPECT_EQ(result.outcome, HelperOutcome::timedOut) << text.toStdString();
        EXPECT_TRUE(result.output.isEmpty());
    }
}

TEST_P(SandboxedCommandRun, OutputPastItsCapStopsTheProgram)
{
    SandboxedCommand::Limits limits;
    // 1 << 20 is 1048576, the count given to head below, whose input is just as long.
    limits.maximumOutputSize = 1 << 20;
    // yes never ends by itself, so a run without the cap would report timedOut. What was read up
    // to the cap is dropped, not handed back cut short.
    const SandboxedCommand::Result flood = run(QStringLiteral("yes"), limits);
    EXPECT_EQ(flood.outcome, HelperOutcome::outputTooLarge);
    EXPECT_TRUE(flood.output.isEmpty());
    // Exactly the cap is still output.
    const SandboxedCommand::Result full = run(QStringLiteral("head -c 1048576 \"$0\""), limits, QByteArray(1 << 20, 'x'));
    ASSERT_TRUE(full.succeeded());
    EXPECT_EQ(full.output.size(), 1 << 20);

    // The error output has a fixed cap of its own. The endless writer must be stopped before the
    // deadline, and it is the beginning of the text that is kept.
    const SandboxedCommand::Result errors = run(QStringLiteral("yes 'an error' >&2"));
    EXPECT_FALSE(errors.succeeded());
    EXPECT_NE(errors.outcome, HelperOutcome::timedOut);
    EXPECT_LE(errors.errorOutput.size(), SandboxedCommand::maximumErrorOutputSize);
    EXPECT_TRUE(errors.errorOutput.startsWith("an error\n"));
}

TEST_P(SandboxedCommandRun, MemoryIsBounded)
{
    SandboxedCommand allocate;
    allocate.program = systemFolderProgram("perl");
    // 48,000,000 bytes exceed the first limit of 32 << 20 (33,554,432) and fit in the second of
    // 256 << 20 (268,435,456). print comes after the allocation, so empty output means that the
    // string was never built.
    allocate.arguments = {QStringLiteral("-e"), QStringLiteral("$text = 'x' x 48_000_000; print 'allocated'")};
    allocate.inputName = QStringLiteral("input.txt");
    allocate.isolation = GetParam();
    allocate.limits.timeoutMilliseconds = 20000;
    allocate.limits.maximumMemorySize = qint64(32) << 20;
    const SandboxedCommand::Result bounded = allocate.run(QByteArray());
    EXPECT_FALSE(bounded.succeeded());
    EXPECT_EQ(bounded.output, QByteArray()) << bounded.errorOutput.toStdString();
    // The same with room for it.
    allocate.limits.maximumMemorySize = qint64(256) << 20;
    const SandboxedCommand::Result roomy = allocate.run(QByteArray());
    EXPECT_EQ(roomy.output, QByteArray("allocated")) << roomy.errorOutput.toStdString();
}

TEST_P(SandboxedCommandRun, OnlyTheSandboxKeepsTheNetworkAway)
{
    // Opening /dev/tcp/host/port in a redirection is a feature of bash, so the usual sh will not
    // do.
    const QString bash = systemFolderProgram("bash");
    if (bash.isEmpty())
        GTEST_SKIP() << "no bash to open a connection with";
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port stays 0, which lets the kernel pick a free one; getsockname then writes the chosen
    // port into this same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept: the kernel completes connections to a listening socket by itself, so a
    // client can connect while this thread waits in run.
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    const QString connect = QStringLiteral("(echo hello > /dev/tcp/127.0.0.1/%1) 2>/dev/null && echo connected").arg(ntohs(address.sin_port));
    const SandboxedCommand::Result result = shellCommandOverInput(connect, GetParam(), "bash").run(QByteArray());
    ::close(listener);
    // One assertion serves both ways. The connection must succeed under the bounds alone, which
    // shows that the script works and that its failure in the sandbox means something.
    EXPECT_EQ(result.output.contains("connected"), !sandboxed());
}

TEST(SandboxedCommand, TheSandboxHoldsTheSystemAndTheInputReadOnly)
{
    if (!SandboxedCommand::canSandbox())
        GTEST_SKIP() << whyHelpersAreNotSandboxed().toStdString();
    // A refused write is silent and a successful one prints a "wrote" line, which is not among the
    // allowed names below. Appending nothing tests for write access without changing a file. The
    // closing true is needed because the last refused write would otherwise become the exit code.
    const SandboxedCommand::Result result =
        shellCommandOverInput(QStringLiteral("ls -A /; ls -A /input; for f in /new /input/new \"$0\" /usr/new /dev/new /dev/shm/new; do (: >> \"$f\") 2>/dev/null && echo \"wrote $f\"; done; true"),
               HelperIsolation::sandboxWherePossible)
            .run(QByteArray("the input"));
    ASSERT_TRUE(result.succeeded()) << result.errorOutput.toStdString();
    const QStringList seen = QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // These names may appear but need not, since lib64, for one, is not on every system. Only
    // input.txt is required, which proves that the listing ran.
    const QStringList allowed = {QStringLiteral("bin"), QStringLiteral("dev"), QStringLiteral("input"), QStringLiteral("lib"), QStringLiteral("lib64"),
                                 QStringLiteral("sbin"), QStringLiteral("usr"), QStringLiteral("input.txt")};
    for (const QString& entry : seen)
        EXPECT_TRUE(allowed.contains(entry)) << entry.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("input.txt")));
}

TEST(SandboxedCommand, WhatTheProgramStartedDiesWithIt)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("marker"));
    // The background part would write the marker after 0.5 s, the run is stopped after 0.2 s, and
    // the check waits 1 s more. Bounds alone are used because in the sandbox a missing marker
    // could also mean that the folder was out of reach.
    SandboxedCommand command = shellCommandOverInput(QStringLiteral("(sleep 0.5; : > '%1') & sleep 30").arg(marker), HelperIsolation::boundsOnly);
    command.limits.timeoutMilliseconds = 200;
    EXPECT_EQ(command.run(QByteArray()).outcome, HelperOutcome::timedOut);
    QThread::msleep(1000);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

namespace {

// The processes whose command line holds `mark`.
QStringList processesMarked(const QString& mark)
{
    QStringList found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        // Folders of /proc named by a number are processes; the others, such as sys, are passed
        // over.
        entry.toInt(&isProcess);
        if (!isProcess)
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // A process may end between the listing and this open, which then fails and counts as not
        // found.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(mark.toUtf8()))
            found << entry;
    }
    return found;
}

// Waits a little for the processes to go, since a killed process takes a moment to leave.
QStringList processesStillMarked(const QString& mark)
{
    // Looks again every 20 ms for at most 3 s and returns as soon as nothing is left, so only a
    // failing test takes the whole time.
    QDeadlineTimer patience(3000);
    QStringList found = processesMarked(mark);
    while (!found.isEmpty() && !patience.hasExpired()) {
        QThread::msleep(20);
        found = processesMarked(mark);
    }
    return found;
}

} // namespace

// A program that ends at once, leaving behind a child in the background, one in a new session and
// one that was orphaned: none of them outlives the run.
TEST_P(SandboxedCommandRun, NothingTheProgramStartedOutlivesIt)
{
    // Sleeps of a length no other process has, to find them by.
    const QString mark = QStringLiteral("61.%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    // Without the run's pipes the children can neither hold it open nor be noticed by an unclosed
    // end, so they have to be found in some other way.
    const QString quiet = QStringLiteral(" </dev/null >/dev/null 2>&1");
    // setsid takes a child out of the program's session and process group, where a signal to that
    // group no longer reaches it. The sleep of 0.2 s gives all three time to start before the
    // shell ends.
    const SandboxedCommand::Result result =
        run(QStringLiteral("sleep %1%2 & setsid sleep %1%2 & (sleep %1%2 &); sleep 0.2; echo started").arg(mark, quiet));
    EXPECT_TRUE(result.succeeded()) << result.errorOutput.toStdString();
    EXPECT_EQ(result.output, QByteArray("started\n"));
    // The sleeps last over 61 s and the search at most about 3 s, so an empty list means that they
    // were killed and did not simply run out.
    EXPECT_EQ(processesStillMarked(mark), QStringList());
}
