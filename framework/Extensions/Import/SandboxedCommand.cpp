#include "Extensions/Import/SandboxedCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tdr {

namespace {

void setLimit(int resource, qint64 value)
{
    const rlimit limit{rlim_t(value), rlim_t(value)};
    ::setrlimit(resource, &limit);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void boundChild(const SandboxedCommand::Limits& limits)
{
    setLimit(RLIMIT_AS, limits.maximumMemorySize);
    // Files it writes (its standard error) stay small; a crash leaves no core file behind.
    setLimit(RLIMIT_FSIZE, SandboxedCommand::maximumErrorOutputSize);
    setLimit(RLIMIT_CORE, 0);
    // A backstop for the deadline, should this process die before it can kill the child.
    setLimit(RLIMIT_CPU, limits.timeoutMilliseconds / 1000 + 2);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Its own process group, so that what it starts dies with it.
    ::setpgid(0, 0);
}

void killGroup(QProcess& process)
{
    if (const qint64 pid = process.processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(1000);
}

QByteArray readErrorOutput(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(SandboxedCommand::maximumErrorOutputSize);
}

int remainingMilliseconds(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

// Reads the program's output until it ends (finished), or stops it at the deadline or past the cap.
SandboxedCommand::Outcome collectOutput(QProcess& process, const QDeadlineTimer& deadline, qint64 maximumSize, QByteArray& output)
{
    while (process.state() != QProcess::NotRunning) {
        const bool ready = process.waitForReadyRead(remainingMilliseconds(deadline));
        output += process.readAllStandardOutput();
        if (output.size() > maximumSize) {
            killGroup(process);
            return SandboxedCommand::Outcome::outputTooLarge;
        }
        if (!ready && process.state() != QProcess::NotRunning && deadline.hasExpired()) {
            killGroup(process);
            return SandboxedCommand::Outcome::timedOut;
        }
    }
    output += process.readAllStandardOutput();
    return output.size() > maximumSize ? SandboxedCommand::Outcome::outputTooLarge : SandboxedCommand::Outcome::finished;
}

SandboxedCommand::Result notStarted(const QString& reason)
{
    SandboxedCommand::Result result;
    result.reason = reason;
    return result;
}

} // namespace

QString SandboxedCommand::inputArgument() const
{
    return QStringLiteral("./") + inputName;
}

SandboxedCommand::Result SandboxedCommand::run(const QByteArray& input) const
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        return notStarted(folder.errorString());
    const QString inputFolder = folder.filePath(QStringLiteral("input"));
    const QString inputCopy = inputFolder + QLatin1Char('/') + inputName;
    QFile copy(inputCopy);
    if (!QDir().mkdir(inputFolder) || !copy.open(QIODevice::WriteOnly) || copy.write(input) != input.size()
        || !copy.flush())
        return notStarted(copy.errorString());
    copy.close();
    copy.setPermissions(QFileDevice::ReadOwner);

    const bool sandboxed = isolation == Isolation::sandboxWherePossible && canSandbox();
    QProcess process;
    if (sandboxed) {
        process.setProgram(bubblewrapPath());
        process.setArguments(sandboxArguments(inputCopy));
        process.setProcessEnvironment(QProcessEnvironment());
    } else {
        process.setProgram(program);
        process.setArguments(QStringList(arguments) << inputArgument());
        QProcessEnvironment clean;
        for (const auto& [name, value] : environment)
            clean.insert(name, value);
        process.setProcessEnvironment(clean);
    }
    process.setWorkingDirectory(inputFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    const QString errorPath = folder.filePath(QStringLiteral("errors"));
    process.setStandardErrorFile(errorPath);
    const Limits bounds = limits;
    process.setChildProcessModifier([bounds] { boundChild(bounds); });

    const QDeadlineTimer deadline(limits.timeoutMilliseconds);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(remainingMilliseconds(deadline)))
        return notStarted(process.errorString());

    Result result;
    QByteArray output;
    result.outcome = collectOutput(process, deadline, limits.maximumOutputSize, output);
    if (result.outcome == Outcome::finished) {
        if (process.exitStatus() == QProcess::CrashExit || (sandboxed && process.exitCode() > 128)) {
            // bubblewrap ends with 128 and the signal's number when the program was killed.
            result.outcome = Outcome::crashed;
        } else {
            result.exitCode = process.exitCode();
            result.output = output;
        }
    }
    result.errorOutput = readErrorOutput(errorPath);
    return result;
}

} // namespace tdr
