#pragma once
// Stopwatch values and timing helpers that report through the console log.
#include <QString>
#include <functional>
#include <source_location>
#include <optional>

namespace tdr {

// Seconds since 1 January 2001 00:00 UTC on the wall clock.
double absoluteTimeNow();

class Timer {
public:
    void start();
    void stop();
    // Logs "Time taken for <label>: <s.ss> seconds" when both readings exist; silent otherwise.
    // The line goes to the log category of the caller's subsystem.
    void printTimeTaken(const QString& label = QString(),
                        std::source_location where = std::source_location::current()) const;
    static void time(const QString& label, const std::function<void()>& operation,
                     std::source_location where = std::source_location::current());
    static void time(const std::function<void()>& operation,
                     std::source_location where = std::source_location::current())
    {
        time(QString(), operation, where);
    }

    std::optional<double> startTime;
    std::optional<double> endTime;
};

// Runs the work and logs "<label> took: <seconds> seconds" in the shortest round-trip number form.
void MQMeasure(const QString& label, const std::function<void()>& operation,
               std::source_location where = std::source_location::current());

} // namespace tdr
