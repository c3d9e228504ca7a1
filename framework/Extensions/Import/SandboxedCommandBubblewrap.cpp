// The sandbox: bubblewrap's arguments, and the probe that tells whether it can run here.
#include "Extensions/Import/SandboxedCommand.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tdr {

namespace {

// The system's own folders, never the user's PATH, so no other program can pose as these.
const QStringList& systemProgramFolders()
{
    static const QStringList folders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    return folders;
}

// The programs and their libraries and data, read-only; on a merged /usr the top-level folders
// are links into it.
QStringList systemFoldersReadOnly()
{
    QStringList arguments = {QStringLiteral("--ro-bind"), QStringLiteral("/usr"), QStringLiteral("/usr")};
    for (const char* link : {"lib", "lib64", "bin", "sbin"}) {
        const QString folder = QLatin1Char('/') + QLatin1String(link);
        if (QFileInfo(folder).isSymLink())
            arguments << QStringLiteral("--symlink") << QStringLiteral("usr/") + QLatin1String(link) << folder;
    }
    return arguments;
}

// Everything shared with the machine taken away: network, processes, users, the session
// (no keystrokes pushed into the terminal), capabilities, the environment. In its own process
// namespace, whatever the program starts ends when bubblewrap does, and bubblewrap ends with
// this process.
QStringList isolationArguments()
{
    return {QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"), QStringLiteral("--new-session"),
            QStringLiteral("--cap-drop"), QStringLiteral("ALL"), QStringLiteral("--clearenv")};
}

bool probeSandbox()
{
    const QString bwrap = SandboxedCommand::bubblewrapPath();
    const QString truth = SandboxedCommand::systemProgram(QStringLiteral("true"));
    if (bwrap.isEmpty() || truth.isEmpty())
        return false;
    QProcess probe;
    probe.setProcessEnvironment(QProcessEnvironment());
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(bwrap, isolationArguments() << systemFoldersReadOnly() << QStringLiteral("--") << truth);
    if (!probe.waitForFinished(10000)) {
        probe.kill();
        probe.waitForFinished(1000);
        return false;
    }
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

QString SandboxedCommand::systemProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name, systemProgramFolders());
}

QString SandboxedCommand::bubblewrapPath()
{
    return systemProgram(QStringLiteral("bwrap"));
}

bool SandboxedCommand::canSandbox()
{
    static const bool can = probeSandbox();
    return can;
}

QStringList SandboxedCommand::sandboxArguments(const QString& inputCopy) const
{
    QStringList result = isolationArguments();
    for (const auto& [name, value] : environment)
        result << QStringLiteral("--setenv") << name << value;
    // The usual devices (null, zero, random), and no room to make any other.
    result << systemFoldersReadOnly() << QStringLiteral("--dev") << QStringLiteral("/dev") << QStringLiteral("--remount-ro")
           << QStringLiteral("/dev");
    // A program from elsewhere than /usr is seen where it is.
    const QString realProgram = QFileInfo(program).canonicalFilePath();
    if (!realProgram.isEmpty() && !realProgram.startsWith(QLatin1String("/usr/")))
        result << QStringLiteral("--ro-bind") << realProgram << realProgram;
    const QString input = QLatin1String(sandboxInputFolder) + QLatin1Char('/') + inputName;
    result << QStringLiteral("--ro-bind") << inputCopy << input << QStringLiteral("--chdir")
           << QLatin1String(sandboxInputFolder) << QStringLiteral("--remount-ro") << QStringLiteral("/")
           << QStringLiteral("--") << (realProgram.isEmpty() ? program : realProgram) << arguments << inputArgument();
    return result;
}

} // namespace tdr
