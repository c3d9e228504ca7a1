#pragma once
// A benchmark main with a Qt application, so fonts, images and timers work off-screen.
#include <QApplication>
#include <benchmark/benchmark.h>

#define TANDREL_BENCHMARK_MAIN()                                              \
    int main(int argc, char** argv)                                           \
    {                                                                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                          \
        QApplication app(argc, argv);                                         \
        QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));      \
        benchmark::Initialize(&argc, argv);                                   \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))               \
            return 1;                                                         \
        benchmark::RunSpecifiedBenchmarks();                                  \
        benchmark::Shutdown();                                                \
        return 0;                                                             \
    }
