#pragma once
// Running a helper program over a document from outside, which it may mishandle: the program runs
// as a child process, never through a shell, on a private copy of the bytes, with a clean
// environment, a deadline, a cap on its output and on its memory, and no core file. Nothing it
// starts outlives it: it runs in a process group of its own that no process can leave, and the
// whole group is killed when the program ends, however it ends. Where bubblewrap can make a
// sandbox, the program also runs in it: no network, nothing of the machine but /usr, the
// document read-only under a fixed name, nothing writable, and a process namespace of its own
// that ends with bubblewrap. Where bubblewrap is missing, or the kernel refuses it namespaces,
// the program runs with the bounds alone, so the import still works on such machines.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tdr {

class SandboxedCommand {
public:
    struct Limits {
        int timeoutMilliseconds = 5000;
        qint64 maximumOutputSize = qint64(16) << 20;
        qint64 maximumMemorySize = qint64(256) << 20; // address space of each process
    };
    enum class Isolation { sandboxWherePossible, boundsOnly };
    enum class Outcome { finished, notStarted, timedOut, outputTooLarge, crashed };
    struct Result {
        Outcome outcome = Outcome::notStarted;
        int exitCode = -1;     // when finished
        QByteArray output;     // standard output; empty unless finished
        QByteArray errorOutput; // standard error, at most maximumErrorOutputSize bytes
        QString reason;        // why it did not start
        bool succeeded() const { return outcome == Outcome::finished && exitCode == 0; }
    };

    // What the program may write to standard error; past it the system stops the program.
    static constexpr qint64 maximumErrorOutputSize = 64 * 1024;
    // The folder in which the sandboxed program finds its input.
    static constexpr const char* sandboxInputFolder = "/input";

    QString program;       // an absolute path
    QStringList arguments; // given before the input's path, which comes last (inputArgument)
    QString inputName;     // the input copy's file name (no folder)
    QList<QPair<QString, QString>> environment; // the program's whole environment
    Limits limits;
    Isolation isolation = Isolation::sandboxWherePossible;

    // Runs the program over a copy of `input`, synchronously, on the caller's thread.
    Result run(const QByteArray& input) const;

    // Whether bubblewrap is installed and can make a sandbox here; asked once per process.
    static bool canSandbox();
    // The sandboxing program: bubblewrap from the system's folders, or empty.
    static QString bubblewrapPath();
    // The program of that name in the system's own folders (/usr/bin, /bin), never from PATH, so
    // that nothing the user's environment puts first can pose as it; empty when it is not there.
    static QString systemProgram(const QString& name);

private:
    // The input as the program is given it: relative to its working folder, the input's folder,
    // so that it is the same inside the sandbox and out and can never be taken for an option.
    QString inputArgument() const;
    // bubblewrap's arguments that run the program over the copy at `inputCopy`.
    QStringList sandboxArguments(const QString& inputCopy) const;
};

} // namespace tdr
