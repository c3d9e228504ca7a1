#pragma once
// An xdg-open of our own, first on the PATH for the test's length: it writes what it was given
// beside itself and ends with `status`. One that waits for its release answers only once the test
// releases it (or, should nobody ever, after ten seconds), and leaves a mark as it answers.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tdrtest {

class FakeDesktopOpener {
public:
    enum class Answer { atOnce, whenReleased };

    explicit FakeDesktopOpener(int status, Answer answer = Answer::atOnce) : m_path(qgetenv("PATH"))
    {
        QString body = QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(given());
        if (answer == Answer::whenReleased)
            body += QStringLiteral("i=0\nwhile [ ! -e '%1' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n")
                        .arg(mark(QStringLiteral("released")));
        body += QStringLiteral(": > '%1'\nexit %2\n").arg(mark(QStringLiteral("answered")), QString::number(status));
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        script.write(body.toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~FakeDesktopOpener() { qputenv("PATH", m_path); }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    // The file holding the opener's argument.
    QString given() const { return m_folder.filePath(QStringLiteral("given")); }
    void release() const { QFile(mark(QStringLiteral("released"))).open(QIODevice::WriteOnly); }
    bool answered() const { return QFile::exists(mark(QStringLiteral("answered"))); }

private:
    QString mark(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    QByteArray m_path;
};

} // namespace tdrtest
