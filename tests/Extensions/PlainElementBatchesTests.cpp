// Plain elements made into something a batch at a time on threads: what is made comes out in the
// order of the elements, whatever thread made it, with each thread's own state; without threads
// every batch is made in turn; a failure and a stop are kept to as the readers rely on.
#include "Extensions/PlainElementBatches.h"
#include "Extensions/XMLPlainElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tdr;

namespace {

// Hands out elements <e i="k"/> one after another through one tree refilled each time, as the
// parser does.
class Elements {
public:
    // Empties the one tree, builds a single element in it and returns the same m_element each
    // time. A result kept past the next call would therefore read the new number, so the tests
    // below get distinct numbers only if a batch holds on to what it needs while add() runs.
    const XMLPlainElement& next(int k)
    {
        m_tree.clear();
        m_tree.startElement("e");
        const std::string text = std::to_string(k);
        m_tree.addAttribute("i", text.c_str(), int(text.size()));
        m_tree.endElement();
        return m_element;
    }

private:
    XMLPlainTree m_tree;
    // Declared after m_tree because members are built in order of declaration and this one is
    // built from the tree. It is made once and stays in use across the refills, since next() puts
    // one element back after each clear().
    XMLPlainElement m_element{m_tree, 0};
};

// Reads the number back from the attribute that Elements::next wrote. The tests count from 1,
// because numbers() shows a mark as a minus sign and a marked 0 would look the same as an unmarked
// one.
int number(const XMLPlainElement& element) { return element.attribute(QLatin1StringView("i")).value().toInt(); }

// Each element's number, negative when it was marked.
std::vector<int> numbers(const PlainElementBatch& batch)
{
    std::vector<int> made;
    for (size_t k = 0; k < batch.size(); ++k)
        made.push_back(batch.marked(k) ? -number(batch.element(k)) : number(batch.element(k)));
    return made;
}

// What numbers() should give for elements 1 to count when those from marksFrom on are marked:
// expected(3, 3) is 1, 2, -3. A marksFrom of count + 1 means that none is marked.
std::vector<int> expected(int count, int marksFrom)
{
    std::vector<int> made;
    for (int k = 1; k <= count; ++k)
        made.push_back(k >= marksFrom ? -k : k);
    return made;
}

} // namespace

// With a capacity of 64 there are 20 * 64 + 7 = 1287 elements: 20 full batches for the threads and
// 7 elements left over. The marks start at 1001, inside the sixteenth batch (961 to 1024), so a
// mark has to stay with its own element and not with the batch.
TEST(PlainElementBatches, HandsOverWhatThreadsMadeInTheOrderOfTheElements)
{
    // Batches finished out of turn: the earlier ones take longer.
    const int count = int(PlainElementBatch::capacity) * 20 + 7;
    std::vector<int> made;
    std::vector<int> inTurn;
    // Atomic because make runs on several threads at once. The two vectors have no lock: made is
    // filled by the callback given to finish(), inTurn by makeInTurn.
    std::atomic<int> madeApart = 0;
    PlainElementBatches<std::vector<int>> batches(
        3,
        {.make =
             [&](const PlainElementBatch& batch, std::monostate&) {
                 ++madeApart;
                 // The wait shrinks as the first number grows: batch 1 starts at 1 and sleeps 1999
                 // microseconds, batch 20 starts at 1217 and sleeps 783. Later batches thus tend
                 // to be done before earlier ones, and handing them over as they finish would
                 // break the order.
                 std::this_thread::sleep_for(std::chrono::microseconds(std::max(0, 2000 - number(batch.element(0)))));
                 return numbers(batch);
             },
         .makeInTurn =
             [&](const PlainElementBatch& batch) {
                 const std::vector<int> last = numbers(batch);
                 inTurn.insert(inTurn.end(), last.begin(), last.end());
             }});
    Elements elements;
    for (int k = 1; k <= count; ++k)
        batches.add(elements.next(k), k > 1000);
    batches.finish([&](std::vector<int> batch) { made.insert(made.end(), batch.begin(), batch.end()); });
    EXPECT_EQ(madeApart.load(), 20);
    // The leftover elements come last in the document, so they are put after everything the
    // threads made before the whole is compared.
    made.insert(made.end(), inTurn.begin(), inTurn.end());
    EXPECT_EQ(made, expected(count, 1001));
    EXPECT_EQ(inTurn.size(), 7u);
}

// One element short of a full batch, so nothing is ever ready for a thread. The 63 elements wait
// through every add() and are made by makeInTurn within finish(), whose own callback is not
// called.
TEST(PlainElementBatches, AFewElementsAreMadeInTurnAtFinish)
{
    std::vector<int> made;
    bool madeApart = false;
    PlainElementBatches<std::vector<int>> batches(3,
                                                  {.make =
                                                       [&](const PlainElementBatch&, std::monostate&) {
                                                           madeApart = true;
                                                           return std::vector<int>();
                                                       },
                                                   .makeInTurn =
                                                       [&](const PlainElementBatch& batch) {
                                                           const std::vector<int> last = numbers(batch);
                                                           made.insert(made.end(), last.begin(), last.end());
                                                       }});
    Elements elements;
    const int count = int(PlainElementBatch::capacity) - 1;
    for (int k = 1; k <= count; ++k)
        batches.add(elements.next(k), false);
    EXPECT_TRUE(made.empty());
    batches.finish([](std::vector<int>) { ADD_FAILURE() << "nothing was made apart"; });
    EXPECT_FALSE(madeApart);
    EXPECT_EQ(made, expected(count, count + 1));
}

// A thread count of 0 moves the work into add() itself: the call that fills a batch also makes it,
// on the calling thread. The vectors can then be read between calls without a lock.
TEST(PlainElementBatches, WithoutThreadsEachBatchIsMadeInTurnAsItFills)
{
    std::vector<int> made;
    std::vector<size_t> sizes;
    const std::thread::id calling = std::this_thread::get_id();
    PlainElementBatches<std::vector<int>> batches(0,
                                                  {.make =
                                                       [](const PlainElementBatch&, std::monostate&) {
                                                           ADD_FAILURE() << "no thread to make it on";
                                                           return std::vector<int>();
                                                       },
                                                   .makeInTurn =
                                                       [&](const PlainElementBatch& batch) {
                                                           EXPECT_EQ(std::this_thread::get_id(), calling);
                                                           sizes.push_back(batch.size());
                                                           const std::vector<int> last = numbers(batch);
                                                           made.insert(made.end(), last.begin(), last.end());
                                                       }});
    Elements elements;
    const int count = int(PlainElementBatch::capacity) * 3 + 5;
    for (int k = 1; k <= count; ++k) {
        batches.add(elements.next(k), k % 2 == 0);
        // The division comes first and drops the remainder, giving the number of elements in full
        // batches: 0 for k = 63, 64 for k = 64 and 128 for k = 130. A batch made one call late
        // would fail here.
        EXPECT_EQ(made.size(), size_t(k) / PlainElementBatch::capacity * PlainElementBatch::capacity);
    }
    batches.finish([](std::vector<int>) { ADD_FAILURE() << "nothing was made apart"; });
    // Three batches made as they filled, then the 5 elements that finish() found left over. The
    // figures are written out, so this line has to change if the capacity does.
    EXPECT_EQ(sizes, (std::vector<size_t>{64, 64, 64, 5}));
    ASSERT_EQ(made.size(), size_t(count));
    for (int k = 1; k <= count; ++k)
        EXPECT_EQ(made[size_t(k - 1)], k % 2 == 0 ? -k : k);
}

// The state is the id of the thread that created it, so make can tell whether it was given another
// thread's. This also requires threadState to be called on the thread that will use its result:
// states created ahead by the caller would all carry the caller's id.
TEST(PlainElementBatches, EachThreadMakesWithStateOfItsOwn)
{
    std::atomic<int> states = 0;
    std::atomic<int> wrongState = 0;
    PlainElementBatches<int, std::thread::id> batches(3,
                                                      {.make =
                                                           [&](const PlainElementBatch& batch, std::thread::id& state) {
                                                               if (state != std::this_thread::get_id())
                                                                   ++wrongState;
                                                               return int(batch.size());
                                                           },
                                                       .makeInTurn = [](const PlainElementBatch&) {},
                                                       .threadState =
                                                           [&] {
                                                               ++states;
                                                               return std::this_thread::get_id();
                                                           }});
    Elements elements;
    // An exact multiple of the capacity leaves nothing over for makeInTurn, so all 3200 elements
    // pass through make and the sum below accounts for each of them.
    for (int k = 1; k <= int(PlainElementBatch::capacity) * 50; ++k)
        batches.add(elements.next(k), false);
    int made = 0;
    batches.finish([&](int size) { made += size; });
    EXPECT_EQ(made, int(PlainElementBatch::capacity) * 50);
    EXPECT_EQ(wrongState.load(), 0);
    // One for each thread, and one more if finish() made a batch no thread had taken.
    EXPECT_GE(states.load(), 1);
    // Three threads plus the possible one of finish() make 4. No exact figure can be asked for,
    // since a thread that gets no batch may not need a state.
    EXPECT_LE(states.load(), 4);
}

// An exception that leaves a thread's own function ends the process, so the failure has to be
// caught on the thread, kept and thrown again on the caller's side. The add() calls stand outside
// EXPECT_THROW: one that threw would fail the test, so the failure must wait for finish().
TEST(PlainElementBatches, FinishPassesOnWhatMakingABatchThrew)
{
    PlainElementBatches<int> batches(3,
                                     {.make =
                                          [](const PlainElementBatch& batch, std::monostate&) {
                                              // The sixth batch starts after five full ones, at
                                              // element 1 + 5 * 64 = 321.
                                              if (number(batch.element(0)) == 1 + 5 * int(PlainElementBatch::capacity))
                                                  throw std::runtime_error("sixth batch");
                                              return 0;
                                          },
                                      .makeInTurn = [](const PlainElementBatch&) {}});
    Elements elements;
    for (int k = 1; k <= int(PlainElementBatch::capacity) * 10; ++k)
        batches.add(elements.next(k), false);
    EXPECT_THROW(batches.finish([](int) {}), std::runtime_error);
}

// Runs in two phases. Four batches are made before the stop, then twenty more and 3 loose elements
// are added after it. The first four must still reach the callback of finish(), while neither make
// nor makeInTurn may run for the rest.
TEST(PlainElementBatches, OnceStoppedNoMoreIsMadeAndWhatWasIsHandedOver)
{
    std::atomic<bool> stopped = false;
    std::atomic<int> madeBefore = 0;
    std::atomic<int> madeAfterStop = 0;
    bool lastMade = false;
    PlainElementBatches<int> batches(3,
                                     {.make =
                                          [&](const PlainElementBatch& batch, std::monostate&) {
                                              // The flag is read before the count goes up, so once
                                              // madeBefore is 4 all four calls have already seen
                                              // it unset and setting it cannot move one of them to
                                              // the other counter.
                                              ++(stopped ? madeAfterStop : madeBefore);
                                              return int(batch.size());
                                          },
                                      .makeInTurn = [&](const PlainElementBatch&) { lastMade = true; },
                                      .stops = [&] { return stopped.load(); }});
    Elements elements;
    for (int k = 1; k <= int(PlainElementBatch::capacity) * 4; ++k)
        batches.add(elements.next(k), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waiting for all four keeps the stop from overtaking a batch still in the queue, which would
    // make the final sum depend on timing. The deadline turns threads that make no progress into a
    // failed assertion after 30 seconds instead of a test that hangs.
    while (madeBefore < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(madeBefore.load(), 4);
    stopped = true;
    for (int k = 1; k <= int(PlainElementBatch::capacity) * 20 + 3; ++k)
        batches.add(elements.next(k), false);
    int made = 0;
    batches.finish([&](int size) { made += size; });
    EXPECT_EQ(madeAfterStop.load(), 0);
    EXPECT_FALSE(lastMade);
    // Only the first phase counts: 4 * 64 = 256 elements.
    EXPECT_EQ(made, int(PlainElementBatch::capacity) * 4);
}

// Here finish() is not called, so the destructor alone has to end the threads. The counter lives
// outside the block, which lets it be read after the destructor has returned: a make call still
// running then would leave it above 0.
TEST(PlainElementBatches, DroppingItWithBatchesWaitingJoinsItsThreads)
{
    std::atomic<int> making = 0;
    {
        PlainElementBatches<int> batches(3,
                                         {.make =
                                              [&](const PlainElementBatch&, std::monostate&) {
                                                  ++making;
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                                  --making;
                                                  return 0;
                                              },
                                          .makeInTurn = [](const PlainElementBatch&) {}});
        // Declared after batches and so destroyed before it. Batches still waiting at that moment
        // outlive the tree their elements were read from.
        Elements elements;
        for (int k = 1; k <= int(PlainElementBatch::capacity) * 30; ++k)
            batches.add(elements.next(k), false);
    }
    EXPECT_EQ(making.load(), 0);
}
