/*
 * Polls one process-wide atomic flag, running an optional test hook inside each poll.
 */
#include "Platform/ReadingStop.h"

#include <atomic>

namespace tdr {

namespace {

// Relaxed order suffices: the flag publishes no other data.
std::atomic<bool> stopRequested{false};
std::atomic<void (*)()> questionForTesting{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

} // namespace

void requestReadingStop() noexcept { stopRequested.store(true, std::memory_order_relaxed); }

bool readingStopRequested() noexcept
{
    // Loaded once, so a hook cleared meanwhile is not called as null; one that throws ends the
    // process.
    if (void (*asked)() = questionForTesting.load(std::memory_order_relaxed))
        asked();
    return stopRequested.load(std::memory_order_relaxed);
}

void withdrawReadingStopForTesting() noexcept { stopRequested.store(false, std::memory_order_relaxed); }

void setReadingStopQuestionForTesting(void (*asked)()) noexcept
{
    questionForTesting.store(asked, std::memory_order_relaxed);
}

} // namespace tdr
