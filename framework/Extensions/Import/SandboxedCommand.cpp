#include "Extensions/Import/SandboxedCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tdr {

namespace {

void setLimit(int resource, qint64 value)
{
    const rlimit limit{rlim_t(value), rlim_t(value)};
    ::setrlimit(resource, &limit);
}

// The kernel's name for the system-call table this build calls through; 0 where no filter is
// built for it.
constexpr quint32 nativeArchitecture =
#if defined(__x86_64__)
    AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    AUDIT_ARCH_AARCH64;
#else
    0;
#endif

// A filter under which no process can leave its process group: setsid and setpgid fail, and so
// does every call through another table (32-bit or x32 calls), whose numbers it does not know.
// What the program starts then stays in its group, which ends with it. Made before the fork,
// since the child may only make async-signal-safe calls.
const sock_fprog* groupKeepingFilter()
{
    if constexpr (nativeArchitecture == 0)
        return nullptr;
    constexpr quint32 refuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
    constexpr quint32 otherTables = 0x40000000; // x32's bit; far above every native number
    static sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nativeArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, refuse),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, otherTables, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_setsid, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_setpgid, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, refuse),
    };
    static const sock_fprog filter{sizeof program / sizeof program[0], program};
    return &filter;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void boundChild(const SandboxedCommand::Limits& limits, const sock_fprog* groupKeeping)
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
    // And no way out of that group. Where the kernel has no such filters, the group still ends
    // with the program; only what leaves it on purpose would not.
    if (groupKeeping && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, groupKeeping);
}

// Everything left in the program's process group: what it started and left running when it
// ended, or all of it at a deadline or past a cap.
void endGroup(qint64 group)
{
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

void killGroup(QProcess& process)
{
    endGroup(process.processId());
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
    // bubblewrap makes a new session itself; in its sandbox a process namespace, which ends
    // with it, holds what the program starts.
    const sock_fprog* keepsGroup = sandboxed ? nullptr : groupKeepingFilter();
    process.setChildProcessModifier([bounds, keepsGroup] { boundChild(bounds, keepsGroup); });

    const QDeadlineTimer deadline(limits.timeoutMilliseconds);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(remainingMilliseconds(deadline)))
        return notStarted(process.errorString());
    const qint64 group = process.processId();

    Result result;
    QByteArray output;
    result.outcome = collectOutput(process, deadline, limits.maximumOutputSize, output);
    endGroup(group);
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
