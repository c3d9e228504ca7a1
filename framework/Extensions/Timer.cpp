/*
 * Times pieces of work by subtracting two clock readings and logs the seconds under the caller's
 * log site. A stopwatch object keeps its readings as optionals, so its report needs both a start
 * and a stop; the direct measuring function keeps them in locals.
 */
#include "Extensions/Timer.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"

#include <chrono>

namespace tdr {

double absoluteTimeNow()
{
    // The system clock counts from 1970; the constant is the 11323 days up to 2001, at 86400
    // seconds each.
    constexpr double secondsFrom1970To2001 = 978307200.0;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - secondsFrom1970To2001;
}

void Timer::start() { startTime = absoluteTimeNow(); }
void Timer::stop() { endTime = absoluteTimeNow(); }

void Timer::printTimeTaken(const QString& label, LogSite where) const
{
    if (!startTime || !endTime)
        return;
    const double elapsed = *endTime - *startTime;
    logger.info(QStringLiteral("Time taken for ") + label + QStringLiteral(": ")
                + QString::asprintf("%.2f", elapsed) + QStringLiteral(" seconds"),
                where);
}

void Timer::time(const QString& label, const std::function<void()>& operation, LogSite where)
{
    Timer timer;
    timer.start();
    // Calling an empty std::function would throw, so it is skipped and a time near zero is logged.
    if (operation)
        operation();
    timer.stop();
    timer.printTimeTaken(label, where);
}

void MQMeasure(const QString& label, const std::function<void()>& operation, LogSite where)
{
    const double begin = absoluteTimeNow();
    if (operation)
        operation();
    // The reading is taken before the message is built, so formatting and logging are not counted.
    const double elapsed = absoluteTimeNow() - begin;
    logger.info(label + QStringLiteral(" took: ") + numberText(elapsed) + QStringLiteral(" seconds"), where);
}

} // namespace tdr
