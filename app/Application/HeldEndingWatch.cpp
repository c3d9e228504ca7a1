#include "Application/HeldEndingWatch.h"

#include "Extensions/SimpleLogger.h"
#include "Platform/ThreadWait.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <semaphore.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace tdr {

namespace {

// How often the watch looks at the main thread once a signal has come.
constexpr std::chrono::milliseconds lookInterval{200};
// The log line may wait for a lock the held thread keeps (its own log line to a full pipe).
constexpr std::chrono::seconds logAllowance{1};
// Cut short, the program cannot know that every change was kept (the last autosave may be behind
// the board): it ends as the unattended ending does when a change could not be kept.
constexpr int heldEndingStatus = 1;

sem_t wakeUp;
std::atomic<bool> started{false};
// Only once the semaphore is there to be posted.
std::atomic<bool> watching{false};
std::atomic<int> firstSignal{0};
std::atomic<unsigned> progressNotes{0};
pid_t mainThread = 0;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler uses them without a lock");

QString signalName(int number)
{
    if (const char* abbreviation = ::sigabbrev_np(number))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QStringLiteral("signal %1").arg(number);
}

[[noreturn]] void endHeldProgram(int signalNumber, std::chrono::steady_clock::duration held)
{
    std::thread([] {
        std::this_thread::sleep_for(logAllowance);
        ::_exit(heldEndingStatus);
    }).detach();
    const QString wait = describeThreadWait(mainThread);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(held).count();
    logger.error(QStringLiteral("Held for %1 s after %2, %3; ending without saving further")
                     .arg(seconds)
                     .arg(signalName(signalNumber), wait.isEmpty() ? QStringLiteral("in a wait the system does not name")
                                                                   : QStringLiteral("in ") + wait));
    ::_exit(heldEndingStatus);
}

// What the watch saw of the program at its last look.
struct Seen {
    unsigned progressNotes = 0;
    // Each thread's processor time, the watch's own thread left out.
    std::unordered_map<pid_t, unsigned long long> ticks;
};

// Whether the thread moved since the last look (it runs, does disk work, or used processor time);
// what was seen of it is brought up to date. A thread not seen before has just begun.
bool threadMoved(pid_t thread, Seen& seen, std::unordered_map<pid_t, unsigned long long>& nowSeen)
{
    const std::optional<ThreadActivity> activity = threadActivity(thread);
    if (!activity)
        return false;
    nowSeen[thread] = activity->processorTicks;
    const auto before = seen.ticks.find(thread);
    return activity->state == 'R' || activity->state == 'D' || before == seen.ticks.end()
        || before->second != activity->processorTicks;
}

// Whether the program moved since the last look; what was seen is brought up to date. The main
// thread moves as above, or by noting progress. The other threads count while the main thread may
// be waiting for them (a save the ending waits for, on a thread of the pool): a wait on something
// outside the program (a FIFO, a device) is not ended by anything they do.
bool programMoved(Seen& seen)
{
    bool moved = false;
    if (const unsigned notes = progressNotes.load(std::memory_order_relaxed); notes != seen.progressNotes) {
        seen.progressNotes = notes;
        moved = true;
    }
    std::unordered_map<pid_t, unsigned long long> nowSeen;
    if (threadMoved(mainThread, seen, nowSeen))
        moved = true;
    if (mayWaitForOwnThreads(mainThread)) {
        const pid_t watchThread = currentThreadId();
        for (const pid_t thread : threadsOfProcess())
            if (thread != mainThread && thread != watchThread && threadMoved(thread, seen, nowSeen))
                moved = true;
    }
    seen.ticks = std::move(nowSeen);
    return moved;
}

void watch()
{
    while (::sem_wait(&wakeUp) != 0) {
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point signalledAt = Clock::now();
    Clock::time_point lastSignOfLife = signalledAt;
    Seen seen;
    seen.progressNotes = progressNotes.load(std::memory_order_relaxed);
    programMoved(seen);
    for (;;) {
        std::this_thread::sleep_for(lookInterval);
        const Clock::time_point now = Clock::now();
        if (programMoved(seen))
            lastSignOfLife = now;
        else if (now - lastSignOfLife >= heldAllowance)
            endHeldProgram(firstSignal.load(), now - signalledAt);
    }
}

} // namespace

void startHeldEndingWatch()
{
    if (started.exchange(true))
        return;
    mainThread = currentThreadId();
    if (::sem_init(&wakeUp, 0, 0) != 0) {
        logger.error(QStringLiteral("No watch for a held ending: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    watching = true;
    try {
        std::thread(watch).detach();
    } catch (const std::system_error& error) {
        logger.error(QStringLiteral("No watch for a held ending: ") + QString::fromLocal8Bit(error.what()));
    }
}

void wakeHeldEndingWatch(int signalNumber) noexcept
{
    if (!watching.load())
        return;
    int none = 0;
    firstSignal.compare_exchange_strong(none, signalNumber);
    const int saved = errno;
    ::sem_post(&wakeUp);
    errno = saved;
}

void noteMainThreadProgress() noexcept { progressNotes.fetch_add(1, std::memory_order_relaxed); }

} // namespace tdr
