#pragma once
// One run of the test program (`tandrel` with options only tests use, tests/programs) as a process
// of its own, for the tests that start it. Only for sources built with TANDREL_TEST_PROGRAM, its
// path.
#include "app/ProgramEnvironment.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>

namespace tdrtest {

// The steady clock's time, in milliseconds, as the program prints it.
inline qint64 nowMs()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

// An edit the program said it made (--edit-every).
struct Edit {
    int number = 0;
    qint64 madeAt = 0; // ms, steady clock
    QString document;  // with --edit-all
};

// One run of the test program with folders of its own for settings and per-user files;
// `inChild` runs in the new process before the program starts.
class ProgramRun {
public:
    ProgramRun(const QString& home, const QStringList& arguments, bool underInterfaceTests = false,
               const std::function<void()>& inChild = nullptr)
    {
        if (inChild)
            m_process.setChildProcessModifier(inChild);
        QProcessEnvironment environment = tdrtest::programEnvironment(home);
        if (underInterfaceTests)
            environment.insert(QStringLiteral("UITest"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(TANDREL_TEST_PROGRAM), arguments);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() { return m_process.waitForStarted(10000); }
    // A command line for a program run with --commands.
    void send(const QByteArray& command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(5000);
    }

    // The next line the program prints; none when it ends or says nothing for 20 seconds.
    std::optional<QString> nextLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(20000)) {
                if (m_process.canReadLine())
                    break;
                return std::nullopt;
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    // Reads until the program says it has launched; the lines before are kept.
    bool waitForLaunch()
    {
        while (const std::optional<QString> line = nextLine()) {
            if (*line == QStringLiteral("launched"))
                return true;
            lines << *line;
        }
        return false;
    }

    // Reads until the line `wanted`; the lines before are kept. Whether it came.
    bool waitForLine(const QString& wanted)
    {
        while (const std::optional<QString> line = nextLine()) {
            if (*line == wanted)
                return true;
            lines << *line;
        }
        return false;
    }

    // Reads until the next edit; the lines between are kept.
    std::optional<Edit> nextEdit()
    {
        while (const std::optional<QString> line = nextLine()) {
            const QStringList fields = line->split(QLatin1Char(' '));
            if (fields.size() >= 3 && fields[0] == QStringLiteral("edit"))
                return Edit{fields[1].toInt(), fields[2].toLongLong(), fields.mid(3).join(QLatin1Char(' '))};
            lines << *line;
        }
        return std::nullopt;
    }

    // Kills the program outright, as a crash or a power cut would; when it was killed (ms).
    qint64 kill()
    {
        const qint64 at = nowMs();
        signalProgram(SIGKILL);
        m_process.waitForFinished(10000);
        return at;
    }

    // Asks the program to end, as a session's end does (SIGHUP: its terminal closing; SIGINT:
    // Ctrl+C in it).
    void terminate(int signal = SIGTERM) { signalProgram(signal); }

    // Whether the program is still running once the time has passed.
    bool runsOnAfter(int milliseconds)
    {
        m_process.waitForFinished(milliseconds);
        return m_process.state() != QProcess::NotRunning;
    }

    // Whether the program ended by itself within the time, with status 0; one that did not is
    // killed, so what it printed can still be read to its end.
    bool finishedNormally(int timeout = 20000)
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeout)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // The status it ended with by itself within the time; none when it did not end so (it is
    // then killed) or crashed.
    std::optional<int> exitStatus(int timeout = 20000)
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeout)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return std::nullopt;
        }
        if (m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_process.exitCode();
    }
    // What it logged (standard error), once it has ended.
    QString log() { return QString::fromUtf8(m_process.readAllStandardError()); }
    QStringList remainingLines()
    {
        QStringList rest = lines;
        while (const std::optional<QString> line = nextLine())
            rest << *line;
        return rest;
    }

    QStringList lines;

private:
    // Only while it runs: the id of a program that has ended is 0, which would signal the tests'
    // own process group.
    void signalProgram(int signal)
    {
        if (const qint64 id = m_process.processId(); id > 0)
            ::kill(pid_t(id), signal);
    }

    QProcess m_process;
};

} // namespace tdrtest
