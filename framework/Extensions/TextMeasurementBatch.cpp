#include "Extensions/TextMeasurementBatch.h"

#include "Extensions/TextManager.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace tdr {

namespace {

// Below this many texts, starting threads costs more than it saves.
constexpr size_t smallestSharedBatch = 256;
// Texts a batch asks one more helper for: a helper takes a text system of its own and a moment to
// wake, small beside measuring this many.
constexpr size_t textsPerHelper = 128;
// Texts a thread claims at a time: enough to keep the counter cold, few enough to share evenly.
constexpr size_t claimSize = 32;
// Texts a thread claims once a stream takes no more: the threads then finish closer together.
constexpr size_t lastClaimSize = 8;
// Helping threads at most, whatever the pool offers.
constexpr int mostHelpers = 7;

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}


// Runs `measure` on a free thread of the pool, in a text system made and dropped there (with the
// glyph tables it loads), then releases `finished`. False when no thread is free.
bool helpOnFreeThread(std::function<void(TextManager&)> measure, QSemaphore& finished)
{
    return QThreadPool::globalInstance()->tryStart([measure = std::move(measure), &finished] {
        {
            TextManager manager;
            measure(manager);
        }
        finished.release();
    });
}

// Runs `measure` on this thread: in the shared text system on the main thread, in one made for
// the call elsewhere.
void measureHere(const std::function<void(TextManager&)>& measure)
{
    if (isMainThread()) {
        measure(TextManager::shared());
    } else {
        TextManager manager;
        measure(manager);
    }
}

enum class Measure { height, width, measurement };

template <typename Result>
struct Work {
    const std::vector<TextMeasurementRequest>& requests;
    std::vector<Result>& results;
    Measure measure_;
    std::atomic<size_t> next{0};

    // Measures claimed slices until none is left.
    void measure(TextManager& manager)
    {
        for (;;) {
            const size_t first = next.fetch_add(claimSize, std::memory_order_relaxed);
            if (first >= requests.size())
                return;
            const size_t end = std::min(first + claimSize, requests.size());
            for (size_t index = first; index < end; ++index) {
                const TextMeasurementRequest& request = requests[index];
                if constexpr (std::is_same_v<Result, TextManager::Measurement>)
                    results[index] = manager.measureForDrawing(request.string, request.width, request.linePadding,
                                                               request.compatibility);
                else
                    results[index] = measure_ == Measure::height
                                         ? manager.heightForDrawing(request.string, request.width, request.linePadding,
                                                                    request.compatibility)
                                         : manager.widthForDrawing(request.string, request.linePadding,
                                                                   request.compatibility);
            }
        }
    }
};

template <typename Result>
std::vector<Result> measuredInBatch(const std::vector<TextMeasurementRequest>& requests, Measure measure,
                                    TextMeasurementBatchStatistics* statistics)
{
    std::vector<Result> results(requests.size(), Result{});
    Work<Result> work{requests, results, measure};

    int helpers = 0;
    QSemaphore finished;
    if (requests.size() >= smallestSharedBatch) {
        const int wanted = int(std::min<size_t>(size_t(std::max(textHelpersWanted(), 0)), requests.size() / textsPerHelper));
        for (int started = 0; started < wanted; ++started) {
            if (!helpOnFreeThread([&work](TextManager& manager) { work.measure(manager); }, finished))
                break;
            ++helpers;
        }
    }

    measureHere([&work](TextManager& manager) { work.measure(manager); });
    // Every helper that started is running now; wait for the slices it holds.
    finished.acquire(helpers);
    if (statistics)
        statistics->helpingThreads = helpers;
    return results;
}

} // namespace

int textHelpersWanted()
{
    return std::min(QThread::idealThreadCount() - 1, mostHelpers);
}

// ---- Streamed --------------------------------------------------------------------------------------

struct TextMeasurementStream::Shared {
    struct Item {
        explicit Item(TextMeasurementRequest request) : request(std::move(request)) {}
        TextMeasurementRequest request;
        TextManager::Measurement result;
        // Not measured, being written, written: a text may be measured twice (the caller taking
        // over what a thread holds), and the first result written is the one kept.
        std::atomic<std::uint8_t> state{unmeasured};
    };
    static constexpr std::uint8_t unmeasured = 0;
    static constexpr std::uint8_t beingWritten = 1;
    static constexpr std::uint8_t written = 2;

    std::mutex mutex;
    std::condition_variable more;
    // A deque keeps every item where it is while more are added: a slice is measured in place,
    // outside the lock.
    std::deque<Item> items;
    size_t next = 0;        // the first item nobody claimed
    bool closed = false;    // nothing more will be added
    std::atomic<size_t> writtenCount{0};
    QSemaphore finished;    // one release per helper that is done; nobody waits for them
    // The caller's own: below it every item is written.
    size_t allWrittenBelow = 0;

    // The items of the next slice, claimed under the lock: a whole slice while more may come
    // (waiting for one when `waits`), the last ones in smaller slices once the stream is closed.
    size_t claim(std::array<Item*, claimSize>& slice, bool waits)
    {
        std::unique_lock lock(mutex);
        if (waits)
            more.wait(lock, [this] { return closed || items.size() - next >= claimSize; });
        else if (!closed && items.size() - next < claimSize)
            return 0;
        const size_t end = std::min(next + (closed ? lastClaimSize : claimSize), items.size());
        size_t count = 0;
        for (; next < end; ++next)
            slice[count++] = &items[next];
        return count;
    }

    // Whether it was measured here (not written already by the thread that took it over).
    bool measureItem(TextManager& manager, Item& item)
    {
        if (item.state.load(std::memory_order_acquire) != unmeasured)
            return false;
        const TextMeasurementRequest& request = item.request;
        const TextManager::Measurement result =
            manager.measureForDrawing(request.string, request.width, request.linePadding, request.compatibility);
        std::uint8_t expected = unmeasured;
        if (!item.state.compare_exchange_strong(expected, beingWritten, std::memory_order_acquire))
            return true;
        item.result = result;
        item.state.store(written, std::memory_order_release);
        writtenCount.fetch_add(1, std::memory_order_release);
        return true;
    }

    void measureSlice(TextManager& manager, const std::array<Item*, claimSize>& slice, size_t count)
    {
        for (size_t index = 0; index < count; ++index)
            measureItem(manager, *slice[index]);
    }

    // Measures claimed slices until the stream is closed and every item claimed. Helpers claim
    // whole slices while more may come.
    void measure(TextManager& manager)
    {
        for (;;) {
            std::array<Item*, claimSize> slice{};
            const size_t count = claim(slice, true);
            if (count == 0)
                return;
            measureSlice(manager, slice, count);
        }
    }

    // For the thread that adds the items, once the stream is closed and every item claimed:
    // measures the items the helpers hold and have not written yet, the last claimed first (a
    // helper measures its slice from the front), until the time is up. A helper the machine keeps
    // waiting so keeps nobody waiting.
    void measureUnwritten(TextManager& manager, std::chrono::steady_clock::time_point until)
    {
        {
            const std::lock_guard lock(mutex);
            if (!closed || next < items.size())
                return;
        }
        while (allWrittenBelow < items.size()
               && items[allWrittenBelow].state.load(std::memory_order_acquire) == written)
            ++allWrittenBelow;
        for (size_t index = items.size(); index > allWrittenBelow; --index) {
            if (measureItem(manager, items[index - 1]) && std::chrono::steady_clock::now() >= until)
                return;
        }
    }

    bool isWritten() const { return writtenCount.load(std::memory_order_acquire) == items.size(); }
};

TextMeasurementStream::TextMeasurementStream() : m_shared(std::make_shared<Shared>()) {}

TextMeasurementStream::~TextMeasurementStream()
{
    if (!m_finished)
        finish();
}

void TextMeasurementStream::add(TextMeasurementRequest request)
{
    size_t size = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->items.emplace_back(std::move(request));
        size = m_shared->items.size();
    }
    if (size % claimSize == 0)
        m_shared->more.notify_one();
    // One more helper for every smallest shared batch, as a batch of that size would have.
    if (size % smallestSharedBatch != 0 || m_helpers >= textHelpersWanted())
        return;
    startHelper();
}

bool TextMeasurementStream::startHelper()
{
    if (!helpOnFreeThread([shared = m_shared](TextManager& manager) { shared->measure(manager); }, m_shared->finished))
        return false;
    ++m_helpers;
    return true;
}

void TextMeasurementStream::askForHelp()
{
    if (m_finished)
        return;
    size_t unclaimed = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        unclaimed = m_shared->items.size() - m_shared->next;
    }
    const int wanted = int(std::min<size_t>(size_t(std::max(textHelpersWanted(), 0)), unclaimed / smallestSharedBatch));
    while (m_helpers < wanted) {
        if (!startHelper())
            break;
    }
}

void TextMeasurementStream::close()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closed = true;
    }
    m_shared->more.notify_all();
    askForHelp();
}

void TextMeasurementStream::measureFor(std::chrono::steady_clock::duration time)
{
    if (m_finished)
        return;
    askForHelp();
    const auto until = std::chrono::steady_clock::now() + time;
    measureHere([this, until](TextManager& manager) {
        for (;;) {
            std::array<Shared::Item*, claimSize> slice{};
            const size_t count = m_shared->claim(slice, false);
            if (count == 0)
                break;
            m_shared->measureSlice(manager, slice, count);
            if (std::chrono::steady_clock::now() >= until)
                return;
        }
        m_shared->measureUnwritten(manager, until);
    });
}

bool TextMeasurementStream::isMeasured() const
{
    {
        const std::lock_guard lock(m_shared->mutex);
        if (!m_shared->closed || m_shared->next < m_shared->items.size())
            return false;
    }
    return m_shared->isWritten();
}

void TextMeasurementStream::abandon()
{
    if (m_finished)
        return;
    m_finished = true;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closed = true;
        m_shared->next = m_shared->items.size();
    }
    m_shared->more.notify_all();
}

std::vector<TextManager::Measurement> TextMeasurementStream::finish(TextMeasurementBatchStatistics* statistics,
                                                                   const std::function<void()>& meanwhile)
{
    std::vector<TextManager::Measurement> results;
    if (m_finished)
        return results;
    m_finished = true;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closed = true;
    }
    m_shared->more.notify_all();
    if (meanwhile)
        meanwhile();
    measureHere([this](TextManager& manager) {
        m_shared->measure(manager);
        m_shared->measureUnwritten(manager, std::chrono::steady_clock::time_point::max());
    });
    // Every item was measured here or by a helper; one may still be writing its result.
    while (!m_shared->isWritten())
        QThread::yieldCurrentThread();
    if (statistics)
        statistics->helpingThreads = m_helpers;
    results.reserve(m_shared->items.size());
    for (const Shared::Item& item : m_shared->items)
        results.push_back(item.result);
    return results;
}

std::vector<double> heightsForDrawing(const std::vector<TextMeasurementRequest>& requests,
                                      TextMeasurementBatchStatistics* statistics)
{
    return measuredInBatch<double>(requests, Measure::height, statistics);
}

std::vector<TextManager::Measurement> measurementsForDrawing(const std::vector<TextMeasurementRequest>& requests,
                                                             TextMeasurementBatchStatistics* statistics)
{
    return measuredInBatch<TextManager::Measurement>(requests, Measure::measurement, statistics);
}

std::vector<double> widthsForDrawing(const std::vector<TextMeasurementRequest>& requests,
                                     TextMeasurementBatchStatistics* statistics)
{
    return measuredInBatch<double>(requests, Measure::width, statistics);
}

} // namespace tdr
