#pragma once
// A benchmark main with a Qt application, so fonts, images and timers work off-screen. Like the
// test main, it points preferences and the per-user folders at a temporary folder of its own: a
// benchmark that saves a board writes its state file there, never into the user's home.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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

// What benchmarks keep between runs (boards, canvases) goes before the application does, last
// kept first: widgets and timers must not outlive it.
inline std::vector<std::function<void()>>& releasesBeforeExit()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

template <class T>
T& keptUntilExit(std::unique_ptr<T> object)
{
    T& kept = *object;
    releasesBeforeExit().push_back([held = std::shared_ptr<T>(std::move(object))]() mutable { held.reset(); });
    return kept;
}

// One board (or other object made from a size) per size, made at first use and kept until exit.
template <class T>
T& keptOfSize(int size)
{
    static std::map<int, T*> kept;
    T*& one = kept[size];
    if (!one)
        one = &keptUntilExit(std::make_unique<T>(size));
    return *one;
}

inline void releaseKeptObjects()
{
    std::vector<std::function<void()>>& releases = releasesBeforeExit();
    while (!releases.empty()) {
        releases.back()();
        releases.pop_back();
    }
}

// Whether a run ended on a failed check (SkipWithError): the field's name changed in later releases.
template <class Run>
auto runFailedCheck(const Run& run, int) -> decltype(bool(run.error_occurred))
{
    return run.error_occurred;
}
template <class Run>
auto runFailedCheck(const Run& run, long) -> decltype(bool(run.skipped))
{
    return int(run.skipped) == 2; // skipped with an error, not with a message
}

// The display the command line asks for, counting the runs whose checks failed, so that a
// benchmark whose check fails fails its program (and ctest) rather than printing and passing.
class FailedChecksCountingReporter : public benchmark::BenchmarkReporter {
public:
    explicit FailedChecksCountingReporter(benchmark::BenchmarkReporter* display)
        : m_display(display)
    {
    }
    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_failedChecks += runFailedCheck(run, 0) ? 1 : 0;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }
    int failedChecks() const { return m_failedChecks; }

private:
    benchmark::BenchmarkReporter* m_display;
    int m_failedChecks = 0;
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
        tdrbench::FailedChecksCountingReporter reporter(                      \
            benchmark::CreateDefaultDisplayReporter());                       \
        benchmark::RunSpecifiedBenchmarks(&reporter);                         \
        benchmark::Shutdown();                                                \
        tdrbench::releaseKeptObjects();                                       \
        if (reporter.failedChecks() > 0)                                      \
            std::fprintf(stderr, "%d benchmark check(s) failed\n",            \
                         reporter.failedChecks());                            \
        return reporter.failedChecks() > 0 ? 1 : 0;                           \
    }
