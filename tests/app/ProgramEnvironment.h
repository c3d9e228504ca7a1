#pragma once
// The environment a program started by a test runs in: settings and per-user files in folders of
// the test's own, drawn offscreen, and not told it runs under interface tests.
#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>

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

// Whether the program run with that home has read the board: its window shows at once, the board
// once read, and only then does the board join the recent list.
inline bool programHasReadBoard(const QString& home, const QString& board)
{
    const QSettings documents(QDir(home).filePath(QStringLiteral("config/Tandrel/Documents.conf")), QSettings::IniFormat);
    return documents.value(QStringLiteral("RecentDocuments")).toStringList().contains(QDir::cleanPath(board));
}

} // namespace tdrtest
