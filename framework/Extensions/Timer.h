#pragma once
// Stopwatch values and timing helpers that report through the console log.
#include "Extensions/SimpleLogger.h"

#include <QString>
#include <functional>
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
                        LogSite where = LogSite::current()) const;
    static void time(const QString& label, const std::function<void()>& operation,
                     LogSite where = LogSite::current());
    static void time(const std::function<void()>& operation,
                     LogSite where = LogSite::current())
    {
        time(QString(), operation, where);
    }

    std::optional<double> startTime;
    std::optional<double> endTime;
};

// Runs the work and logs "<label> took: <seconds> seconds" in the shortest round-trip number form.
void MQMeasure(const QString& label, const std::function<void()>& operation,
               LogSite where = LogSite::current());

} // namespace tdr
