#pragma once
// The environment a program started by a test runs in: settings and per-user files in folders of
// the test's own, drawn offscreen, and not told it runs under interface tests.
#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace tdrtest {

inline QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("UITest"));
    return environment;
}

} // namespace tdrtest
