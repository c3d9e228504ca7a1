/*
 * Chains a pool job, a hop to the main thread and a timer, so that the completion runs in the
 * application's event loop. Either function may be empty; without a completion the chain ends
 * after the background work.
 */
#include "Platform/DispatchQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tdr {

void DispatchQueue::backgroundQueue(double delay, std::function<void()> background, std::function<void()> completion)
{
    if (!background && !completion)
        return;
    QThreadPool::globalInstance()->start(
        [delay, background = std::move(background), completion = std::move(completion)]() {
            QThread::currentThread()->setPriority(QThread::LowPriority);
            if (background)
                background();
            if (!completion)
                return;
            QCoreApplication* app = QCoreApplication::instance();
            if (!app)
                return;
            // The pause counts from here, the end of the background work.
            constexpr double longestDelayMs = 2147483647.0; // what a Qt timer can hold
            // Rounded up so the wait is not cut short: 0.0015 seconds becomes 2 ms. Zero, negative
            // and NaN delays give 0.
            const qint64 delayMs = delay > 0 ? qint64(std::ceil(std::min(delay * 1000.0, longestDelayMs))) : 0;
            const QDeadlineTimer deadline(delayMs, Qt::PreciseTimer);
            QMetaObject::invokeMethod(app, [deadline, completion]() {
                // Time spent in the main thread's queue counts towards the delay: 300 ms into a
                // 1000 ms delay, the timer gets 700.
                const qint64 remaining = deadline.remainingTime();
                QTimer::singleShot(std::chrono::milliseconds(remaining > 0 ? remaining : 0), Qt::PreciseTimer,
                                   QCoreApplication::instance(), completion);
            }, Qt::QueuedConnection);
        });
}

} // namespace tdr
