/*
 * Splits a range into slices that the calling thread and a few pool threads claim from one atomic
 * counter until none are left. The caller takes part itself, so the work gets done even when the
 * pool lends no thread. The counter and the semaphore live on the caller's stack.
 */
#include "Platform/FreeThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>

namespace tdr {

namespace {

// Helping threads at most, whatever the pool offers.
constexpr size_t mostHelpers = 7;

} // namespace

void runOnFreeThreads(size_t count, size_t sliceSize, const std::function<void(size_t first, size_t end)>& work)
{
    runOnFreeThreads(count, sliceSize, work, nullptr);
}

void runOnFreeThreads(size_t count, size_t sliceSize, const std::function<void(size_t first, size_t end)>& work,
                      const std::function<void()>& meanwhile)
{
    sliceSize = std::max<size_t>(sliceSize, 1);
    // Rounds up: 10 items in slices of 4 make 3 slices, 0-4, 4-8 and 8-10, the last cut short by
    // the min below.
    const size_t slices = (count + sliceSize - 1) / sliceSize;
    std::atomic<size_t> next{0};
    auto claimAll = [&] {
        for (size_t slice = next.fetch_add(1); slice < slices; slice = next.fetch_add(1))
            work(slice * sliceSize, std::min(count, (slice + 1) * sliceSize));
    };
    const size_t ideal = size_t(std::max(1, QThread::idealThreadCount()));
    // This thread counts as one worker: with 4 ideal threads and 3 slices, min(3, 7, 2) asks for 2
    // helpers.
    const size_t wanted = std::min({ideal - 1, mostHelpers, slices > 0 ? slices - 1 : 0});
    int helpers = 0;
    QSemaphore finished;
    for (; size_t(helpers) < wanted; ++helpers) {
        // tryStart() refuses rather than queues when no thread is free, so no helper is left
        // waiting behind other work.
        if (!QThreadPool::globalInstance()->tryStart([&] {
                claimAll();
                finished.release();
            }))
            break;
    }
    // The helpers hold this frame's state: they are waited for whatever happens here.
    std::exception_ptr thrown;
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            thrown = std::current_exception();
        }
    }
    claimAll();
    finished.acquire(helpers);
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace tdr
