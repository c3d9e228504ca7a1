/*
 * Exercises DispatchQueue::backgroundQueue against a real clock: the work runs off the main
 * thread, and the completion comes back to the main thread through its event loop once the delay
 * has passed.
 */
#include "Platform/DispatchQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace tdr;

TEST(DispatchQueue, CompletionRunsOnTheMainThreadAfterWorkAndDelay)
{
    QThread* const mainThread = QCoreApplication::instance()->thread();
    std::atomic<bool> backgroundDone{false};
    std::atomic<bool> backgroundOffMain{false};
    QElapsedTimer clock;
    qint64 backgroundEndedAt = -1;
    qint64 completedAt = -1;
    bool completionOnMain = false;
    bool backgroundFinishedFirst = false;

    clock.start();
    DispatchQueue::backgroundQueue(
        0.2,
        [&] {
            backgroundOffMain = QThread::currentThread() != mainThread;
            QThread::msleep(100);
            backgroundEndedAt = clock.elapsed();
            // Stored after backgroundEndedAt, a plain integer: once the completion loads this flag
            // as true, the time written on the worker thread is visible to it too.
            backgroundDone = true;
        },
        [&] {
            completedAt = clock.elapsed();
            completionOnMain = QThread::currentThread() == mainThread;
            backgroundFinishedFirst = backgroundDone;
        });

    ASSERT_TRUE(QTest::qWaitFor([&] { return completedAt >= 0; }, 5000));
    EXPECT_TRUE(backgroundOffMain);
    EXPECT_TRUE(completionOnMain);
    EXPECT_TRUE(backgroundFinishedFirst);
    // With work ending at 100 ms, a delay counted from the call would complete near 200, a
    // difference of 100, and fail here.
    EXPECT_GE(completedAt - backgroundEndedAt, 200 - 1); // the pause counts from the end of the work
}

TEST(DispatchQueue, NonPositiveDelayRunsAtTheNextOpportunity)
{
    bool ran = false;
    // Null work is accepted.
    DispatchQueue::backgroundQueue(-1.0, nullptr, [&] { ran = true; });
    EXPECT_FALSE(ran); // never synchronously
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    DispatchQueue::backgroundQueue(0.0, nullptr, nullptr); // no visible effect
}
