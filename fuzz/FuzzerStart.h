// What every fuzzer does before its first input: an offscreen application whose preferences and
// per-user folders live in a folder of its own, and a silent log.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fuzzing {

// Preferences and per-user folders go to a folder of the fuzzer's own, never the user's; without
// one the fuzzer does not run.
inline void useTemporaryUserFolders(const char* fuzzer)
{
    static QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "%s: no temporary folder for the user's folders\n", fuzzer);
        std::abort();
    }
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(variable)));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
}

// The console log and Qt's messages (image decoders complaining about broken pictures) would go
// where libFuzzer reports; neither says anything here.
inline void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void silenceTheLog()
{
    qInstallMessageHandler(dropQtMessage);
    std::fflush(stdout);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
}

inline void startApplication(const char* fuzzer)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useTemporaryUserFolders(fuzzer);
    static int argc = 1;
    static char name[] = "Tandrel";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
    silenceTheLog();
}

} // namespace fuzzing
