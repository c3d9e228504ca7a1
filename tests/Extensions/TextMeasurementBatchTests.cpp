#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/TextMeasurementBatch.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

using namespace tdr;

namespace {

QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

// Texts of every kind the measure meets: several paragraphs, runs of other fonts and colours,
// indents and alignments, right-to-left and wide characters, text without a font, empty text.
std::vector<TextMeasurementRequest> variedRequests(int count)
{
    const QStringList words = QStringLiteral("idea board note link plan draft think stack shape arrow colour label "
                                             "quick brown fox jumps over lazy dog Supercalifragilisticexpialidocious "
                                             "\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u4f60\u597d\u4e16\u754c")
                                  .split(u' ');
    std::uint64_t state = 7;
    auto next = [&state](int bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int((state >> 33) % std::uint64_t(bound));
    };
    std::vector<TextMeasurementRequest> requests;
    for (int i = 0; i < count; ++i) {
        QString text;
        const int sentences = next(5);
        for (int s = 0; s < sentences; ++s) {
            for (int w = 1 + next(12); w > 0; --w)
                text += words[next(int(words.size()))] + (w > 1 ? u' ' : u'.');
            text += next(4) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        }
        AttributedString string(text, next(6) == 0 ? TextAttributes{} : TextAttributes{.font = pinned(8 + next(20))});
        for (int runs = next(4); runs > 0 && !string.isEmpty(); --runs) {
            const qsizetype start = next(int(string.length()));
            const NSRange range{start, std::min<qsizetype>(next(25), string.length() - start)};
            switch (next(3)) {
            case 0:
                string.addAttributes(TextAttributes{.font = NSFont::traitApply(pinned(6 + next(30)), NSFont::Trait::bold)}, range);
                break;
            case 1: string.addAttributes(TextAttributes{.foregroundColor = Color::deviceRGB(1, 0, 0)}, range); break;
            default:
                string.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.alignment = NSTextAlignment(next(5)),
                                                                                     .firstLineHeadIndent = double(next(30)),
                                                                                     .headIndent = double(next(20))}},
                                     range);
                break;
            }
        }
        requests.push_back(TextMeasurementRequest{string, double(next(300)), next(3) == 0, next(2) == 0});
    }
    return requests;
}

// The heights of a stream the requests were added to one by one.
std::vector<double> streamed(const std::vector<TextMeasurementRequest>& requests,
                             TextMeasurementBatchStatistics* statistics = nullptr)
{
    TextMeasurementStream stream;
    for (const TextMeasurementRequest& request : requests)
        stream.add(request);
    std::vector<double> heights;
    for (const TextManager::Measurement& measurement : stream.finish(statistics))
        heights.push_back(measurement.height);
    return heights;
}

std::vector<double> oneByOne(const std::vector<TextMeasurementRequest>& requests)
{
    std::vector<double> heights;
    for (const TextMeasurementRequest& request : requests)
        heights.push_back(heightForDrawing(request.string, request.width, request.linePadding, request.compatibility));
    return heights;
}

} // namespace

TEST(TextMeasurementBatch, SharedOutAmongThreadsGivesTheHeightsOfMeasuringOneByOne)
{
    const std::vector<TextMeasurementRequest> requests = variedRequests(4000);
    TextMeasurementBatchStatistics statistics;
    const std::vector<double> heights = heightsForDrawing(requests, &statistics);
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(statistics.helpingThreads, 0) << "an idle pool helps with a large batch";
    }
    EXPECT_EQ(heights, oneByOne(requests)) << "bit for bit, in request order";
    // Again, now that the helpers' threads have loaded their fonts once.
    EXPECT_EQ(heightsForDrawing(requests), heights);

    TextMeasurementBatchStatistics streaming;
    EXPECT_EQ(streamed(requests, &streaming), heights) << "handed over one at a time";
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(streaming.helpingThreads, 0) << "free threads start while texts are still added";
    }
}

TEST(TextMeasurementBatch, SmallAndEmptyBatches)
{
    EXPECT_TRUE(heightsForDrawing({}).empty());
    const std::vector<TextMeasurementRequest> requests = variedRequests(20);
    TextMeasurementBatchStatistics statistics;
    EXPECT_EQ(heightsForDrawing(requests, &statistics), oneByOne(requests));
    EXPECT_EQ(statistics.helpingThreads, 0) << "a few texts are measured where they are asked for";
    EXPECT_EQ(streamed(requests, &statistics), oneByOne(requests));
    EXPECT_EQ(statistics.helpingThreads, 0);
    EXPECT_TRUE(streamed({}).empty());
    TextMeasurementStream unfinished; // waits for what it started when dropped
    for (const TextMeasurementRequest& request : variedRequests(600))
        unfinished.add(request);
}

TEST(TextMeasurementBatch, WorksFromAThreadOtherThanTheMain)
{
    const std::vector<TextMeasurementRequest> requests = variedRequests(600);
    std::vector<double> heights;
    std::vector<double> streamedHeights;
    QThread* thread = QThread::create([&] {
        heights = heightsForDrawing(requests);
        streamedHeights = streamed(requests);
    });
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    delete thread;
    EXPECT_EQ(heights, oneByOne(requests));
    EXPECT_EQ(streamedHeights, heights);
}

// A stream closed and left to its threads while the caller does other things: the caller measures
// a share in short turns, finish() waits for nothing once isMeasured(), and the heights are those
// of measuring one by one.
TEST(TextMeasurementBatch, AClosedStreamIsMeasuredWhileTheCallerTurnsAndFinishesWithoutWaiting)
{
    const std::vector<TextMeasurementRequest> requests = variedRequests(3000);
    TextMeasurementStream stream;
    for (const TextMeasurementRequest& request : requests)
        stream.add(request);
    EXPECT_FALSE(stream.isMeasured()) << "open: more may come";
    stream.close();
    int turns = 0;
    while (!stream.isMeasured()) {
        stream.measureFor(std::chrono::milliseconds(1));
        ++turns;
        ASSERT_LT(turns, 1000000);
    }
    TextMeasurementBatchStatistics statistics;
    std::vector<double> heights;
    for (const TextManager::Measurement& measurement : stream.finish(&statistics))
        heights.push_back(measurement.height);
    EXPECT_EQ(heights, oneByOne(requests));
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(statistics.helpingThreads, 0);
    }
}

// An abandoned stream measures nothing more, gives nothing, and is dropped without waiting for
// the texts left; the pool's threads are free again afterwards.
TEST(TextMeasurementBatch, AnAbandonedStreamStopsItsThreads)
{
    const std::vector<TextMeasurementRequest> requests = variedRequests(3000);
    {
        TextMeasurementStream stream;
        for (const TextMeasurementRequest& request : requests)
            stream.add(request);
        stream.abandon();
        stream.measureFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(stream.finish().empty());
    }
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000)) << "the threads left";
    TextMeasurementBatchStatistics statistics;
    EXPECT_EQ(streamed(requests, &statistics), oneByOne(requests));
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(statistics.helpingThreads, 0);
    }
}

// Once nothing is left to take, the caller measures what the helping threads took and have not
// measured yet, the last taken first: however the texts fall between them (here the caller's turns
// are as short as can be, so it runs out of untaken texts while the threads hold theirs), each
// text's height is its own, written once, and the stream ends measured.
TEST(TextMeasurementBatch, TheCallerTakesOverWhatTheThreadsHoldAndEachHeightIsWrittenOnce)
{
    const std::vector<TextMeasurementRequest> requests = variedRequests(800);
    const std::vector<double> expected = oneByOne(requests);
    for (int round = 0; round < 8; ++round) {
        TextMeasurementStream stream;
        for (const TextMeasurementRequest& request : requests)
            stream.add(request);
        stream.close();
        int turns = 0;
        while (!stream.isMeasured()) {
            stream.measureFor(std::chrono::nanoseconds(0));
            ASSERT_LT(++turns, 1000000) << round;
        }
        std::vector<double> heights;
        for (const TextManager::Measurement& measurement : stream.finish())
            heights.push_back(measurement.height);
        EXPECT_EQ(heights, expected) << round;
    }
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000)) << "the threads left";
}
