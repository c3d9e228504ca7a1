#pragma once
// A benchmark main with a Qt application, so fonts, images and timers work off-screen. Like the
// test main, it points preferences and the per-user folders at a temporary folder of its own: a
// benchmark that saves a board writes its state file there, never into the user's home.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace tdrbench {

// Redirects the user's folders while it lives; the folder goes with it.
class TemporaryUserFolders {
public:
    TemporaryUserFolders()
    {
        if (!m_home.isValid())
            return;
        const QString home = m_home.path();
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
    }
    bool isValid() const { return m_home.isValid(); }

private:
    QTemporaryDir m_home;
};

} // namespace tdrbench

#define TANDREL_BENCHMARK_MAIN()                                              \
    int main(int argc, char** argv)                                           \
    {                                                                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                          \
        const tdrbench::TemporaryUserFolders userFolders;                     \
        if (!userFolders.isValid())                                           \
            return 2;                                                         \
        QApplication app(argc, argv);                                         \
        QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));      \
        benchmark::Initialize(&argc, argv);                                   \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))               \
            return 1;                                                         \
        benchmark::RunSpecifiedBenchmarks();                                  \
        benchmark::Shutdown();                                                \
        return 0;                                                             \
    }
