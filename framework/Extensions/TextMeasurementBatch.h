#pragma once
// Measuring many texts at once, as laying out a whole board does. Each height is exactly what
// heightForDrawing (TextMeasurement.h) gives for the same request: the layout rules are the same
// on every thread, and every thread measures in a text system of its own.
//
// A large batch is shared out: the calling thread measures, and so do as many threads of Qt's
// global thread pool as are free at that moment (QThreadPool::tryStart, never a queued task, so a
// busy pool only means the caller does more itself). Each helping thread makes its text system for
// the batch and drops it before it finishes. The texts are only read; they must not change until
// the call returns. Small batches are measured on the calling thread alone.
#include "Extensions/TextManager.h"
#include "Platform/AttributedString.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tdr {

// Threads of the pool a batch of text work asks to help at most: one fewer than the cores (the
// caller's own being one), and never more than seven. Less than 1 on a single core.
int textHelpersWanted();

struct TextMeasurementRequest {
    AttributedString string;
    double width = 0;
    bool linePadding = false;
    bool compatibility = false;
};

struct TextMeasurementBatchStatistics {
    int helpingThreads = 0; // threads of the pool that took part
};

// The heights, in the order of the requests. On the main thread the caller's share goes through
// TextManager::shared(); on any other thread through a text system made for the call.
std::vector<double> heightsForDrawing(const std::vector<TextMeasurementRequest>& requests,
                                      TextMeasurementBatchStatistics* statistics = nullptr);
// The heights with what each layout tells of the widest line (TextManager::measureForDrawing),
// shared out the same way.
std::vector<TextManager::Measurement> measurementsForDrawing(const std::vector<TextMeasurementRequest>& requests,
                                                             TextMeasurementBatchStatistics* statistics = nullptr);
// The widths of the widest lines (widthForDrawing; the requests' widths are not looked at), shared
// out the same way.
std::vector<double> widthsForDrawing(const std::vector<TextMeasurementRequest>& requests,
                                     TextMeasurementBatchStatistics* statistics = nullptr);

// measurementsForDrawing for texts handed over one at a time while the caller goes on finding
// more (a layout pass walking the board): a free thread of the pool starts on them for every
// smallest shared batch waiting, so measuring overlaps the walk, and the caller measures what is
// left when it finishes. Added to and finished on one thread.
//
// A stream may also run on while the caller's event loop turns (a board measured after its first
// frame): close() it once everything is added, let the caller measure a share in short turns
// (measureFor), and finish() once isMeasured(), which then waits for nothing.
//
// Once nothing is left unclaimed, the caller measures what the helping threads hold and have not
// measured yet too (the last held first), so a thread the machine keeps waiting never keeps the
// caller waiting: each text's first measurement is kept (all are equal), and finish() returns once
// every text is measured, whether or not the helping threads have left yet.
class TextMeasurementStream {
public:
    TextMeasurementStream();
    // Finishes it, if it was not finished.
    ~TextMeasurementStream();
    TextMeasurementStream(const TextMeasurementStream&) = delete;
    TextMeasurementStream& operator=(const TextMeasurementStream&) = delete;

    void add(TextMeasurementRequest request);
    // Nothing more will be added: the helping threads take what is left, and leave.
    void close();
    // The calling thread measures unclaimed texts too, then (closed) those the threads hold and
    // have not measured yet, until none is left or the time is up.
    void measureFor(std::chrono::steady_clock::duration time);
    // Closed and every text measured: finish() waits for nothing.
    bool isMeasured() const;
    // Nothing more is measured: the helping threads leave after the texts they hold, without
    // being waited for, and finish() gives nothing.
    void abandon();
    // The measurements in the order the requests were added; the stream takes no more after it.
    // `meanwhile`, when given, runs on the calling thread once the stream is closed, while the
    // helping threads go on measuring, before the caller measures what is left with them.
    std::vector<TextManager::Measurement> finish(TextMeasurementBatchStatistics* statistics = nullptr,
                                                 const std::function<void()>& meanwhile = {});

private:
    // Asks free threads of the pool to help, as many as the texts nobody took call for: a pool
    // busy when they were added may have room now (close and measureFor ask).
    void askForHelp();
    // One more free thread of the pool measuring the texts; false when none is free.
    bool startHelper();

    struct Shared;
    std::shared_ptr<Shared> m_shared;
    int m_helpers = 0;
    bool m_finished = false;
};

} // namespace tdr
