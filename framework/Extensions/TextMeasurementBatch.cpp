#include "Extensions/TextMeasurementBatch.h"

#include "Extensions/TextManager.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>

namespace tdr {

namespace {

// Below this many texts, starting threads costs more than it saves.
constexpr size_t smallestSharedBatch = 256;
// Texts a thread claims at a time: enough to keep the counter cold, few enough to share evenly.
constexpr size_t claimSize = 32;
// Helping threads at most, whatever the pool offers.
constexpr int mostHelpers = 7;

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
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
        const int wanted = int(std::min<size_t>(size_t(std::min(QThread::idealThreadCount() - 1, mostHelpers)),
                                                requests.size() / smallestSharedBatch));
        QThreadPool* pool = QThreadPool::globalInstance();
        for (int started = 0; started < wanted; ++started) {
            const bool running = pool->tryStart([&work, &finished] {
                {
                    // Made and dropped on this thread, with the glyph tables it loads.
                    TextManager manager;
                    work.measure(manager);
                }
                finished.release();
            });
            if (!running)
                break;
            ++helpers;
        }
    }

    if (isMainThread()) {
        work.measure(TextManager::shared());
    } else {
        TextManager manager;
        work.measure(manager);
    }
    // Every helper that started is running now; wait for the slices it holds.
    finished.acquire(helpers);
    if (statistics)
        statistics->helpingThreads = helpers;
    return results;
}

} // namespace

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
