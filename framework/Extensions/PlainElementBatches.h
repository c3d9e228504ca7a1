#pragma once
// Elements the parser hands out plain (XMLPlainElement.h), made into something on threads of their
// own while the parse goes on, and handed over in the order the elements came. The parser refills a
// plain element for the next one, so each is copied as it comes into a batch; a batch's arrays are
// kept for a later batch to refill. The threads start with the first full batch: the elements of a
// document of fewer, and every batch when no thread can be started, are made in turn on the calling
// thread.
//
// What a batch is made into is the user's: `make` makes it apart, on a thread with that thread's own
// state, and `makeInTurn` on the calling thread, in turn. The first exception `make` throws is passed
// on by finish(), and no batch is made apart after it. `stops`, when given, is asked before each
// batch made apart and before the last: once it answers true those are not made, and finish() hands
// over what was.
#include "Extensions/XMLPlainElement.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace tdr {

template <typename Made, typename ThreadState> class PlainElementBatches;

// Elements copied together, each with the mark it was added with.
class PlainElementBatch {
public:
    static constexpr size_t capacity = 64;

    size_t size() const { return m_count; }
    XMLPlainElement element(size_t k) const { return XMLPlainElement(m_trees[k], m_nodes[k]); }
    bool marked(size_t k) const { return m_marks[k]; }

private:
    template <typename Made, typename ThreadState> friend class PlainElementBatches;

    // Whether the batch is full with it.
    bool add(const XMLPlainElement& element, bool mark)
    {
        if (m_trees.size() <= m_count) {
            m_trees.emplace_back();
            m_nodes.push_back(0);
            m_marks.push_back(false);
        }
        // Assigned over the arrays of an earlier element: their room is kept.
        m_trees[m_count] = element.tree();
        m_nodes[m_count] = element.node();
        m_marks[m_count] = mark;
        return ++m_count == capacity;
    }

    std::vector<XMLPlainTree> m_trees;
    std::vector<int> m_nodes;
    std::vector<bool> m_marks;
    size_t m_count = 0;
    size_t m_sequence = 0; // its place among the batches handed to the threads
};

template <typename Made, typename ThreadState = std::monostate> class PlainElementBatches {
public:
    struct Work {
        // On a thread of its own, or in finish() for a batch no thread has taken.
        std::function<Made(const PlainElementBatch&, ThreadState&)> make;
        // On the calling thread, in turn with what was made before.
        std::function<void(const PlainElementBatch&)> makeInTurn;
        // A thread's own state, made as it starts (and in finish() before a batch it makes apart);
        // default-made when not given.
        std::function<ThreadState()> threadState = {};
        std::function<bool()> stops = {};
    };

    // Starts up to `threadsWanted` threads.
    PlainElementBatches(int threadsWanted, Work work)
        : m_threadsWanted(threadsWanted), m_work(std::move(work)), m_filling(std::make_unique<PlainElementBatch>())
    {
    }
    // Waits for the threads, dropping what they made.
    ~PlainElementBatches()
    {
        if (m_threads.empty())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_finishing = true;
            m_waiting.clear();
        }
        m_changed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    PlainElementBatches(const PlainElementBatches&) = delete;
    PlainElementBatches& operator=(const PlainElementBatches&) = delete;

    // On the parsing thread, for each element in document order.
    void add(const XMLPlainElement& element, bool mark)
    {
        if (!m_filling->add(element, mark))
            return;
        std::unique_ptr<PlainElementBatch> next;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                next = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        hand(std::exchange(m_filling, next ? std::move(next) : std::make_unique<PlainElementBatch>()));
    }

    // Waits for every batch added, hands what was made apart to `keep` in order, then makes the
    // last batch in turn; passes on what making one threw. Once, on the parsing thread.
    template <typename Keep> void finish(Keep&& keep)
    {
        if (!m_threads.empty()) {
            // Batches no thread has taken are made here meanwhile, from the last one back: the
            // threads' share is then all that is left to wait for.
            std::optional<ThreadState> state;
            std::unique_lock lock(m_mutex);
            while (!m_waiting.empty() && !stopped()) {
                const std::unique_ptr<PlainElementBatch> batch = std::move(m_waiting.back());
                m_waiting.pop_back();
                lock.unlock();
                if (!state)
                    state.emplace(startState());
                Made made = m_work.make(*batch, *state);
                lock.lock();
                m_madeApart.emplace(batch->m_sequence, std::move(made));
            }
            m_waiting.clear();
            m_changed.wait(lock, [this] { return m_making == 0; });
            m_finishing = true;
            lock.unlock();
            m_changed.notify_all();
            for (std::thread& thread : m_threads)
                thread.join();
            m_threads.clear();
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        for (auto batch = m_madeApart.begin(); batch != m_madeApart.end(); batch = m_madeApart.erase(batch))
            keep(std::move(batch->second));
        if (!stopped())
            m_work.makeInTurn(*m_filling);
        m_filling->m_count = 0;
    }

private:
    bool stopped() const { return m_work.stops && m_work.stops(); }
    ThreadState startState() const { return m_work.threadState ? m_work.threadState() : ThreadState(); }

    void hand(std::unique_ptr<PlainElementBatch> batch)
    {
        // Started with the first full batch: a small document's elements are made where it finishes.
        if (m_threads.empty() && !m_makesHere) {
            for (int started = 0; started < m_threadsWanted; ++started) {
                try {
                    m_threads.emplace_back([this] { run(); });
                } catch (const std::system_error&) {
                    break; // the threads started make them
                }
            }
            m_makesHere = m_threads.empty();
        }
        if (m_makesHere) {
            m_work.makeInTurn(*batch);
            batch->m_count = 0;
            const std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(batch));
            return;
        }
        batch->m_sequence = m_handed++;
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(batch));
        }
        m_changed.notify_one();
    }

    void run()
    {
        ThreadState state = startState();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
            if (m_waiting.empty())
                return;
            std::unique_ptr<PlainElementBatch> batch = std::move(m_waiting.front());
            m_waiting.pop_front();
            ++m_making;
            const bool failed = bool(m_failure);
            lock.unlock();
            Made made{};
            std::exception_ptr failure;
            if (!failed && !stopped()) {
                try {
                    made = m_work.make(*batch, state);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            batch->m_count = 0;
            lock.lock();
            if (failure && !m_failure)
                m_failure = failure;
            m_madeApart.emplace(batch->m_sequence, std::move(made));
            --m_making;
            m_spare.push_back(std::move(batch));
            m_changed.notify_all();
        }
    }

    const int m_threadsWanted;
    const Work m_work;
    std::unique_ptr<PlainElementBatch> m_filling;
    size_t m_handed = 0;
    std::exception_ptr m_failure;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<PlainElementBatch>> m_waiting;
    std::vector<std::unique_ptr<PlainElementBatch>> m_spare;
    // By the batch's place: what the threads (and finish()) made, out of turn.
    std::map<size_t, Made> m_madeApart;
    bool m_finishing = false;
    int m_making = 0; // batches the threads hold
    bool m_makesHere = false; // no thread could be started
    std::vector<std::thread> m_threads;
};

} // namespace tdr
