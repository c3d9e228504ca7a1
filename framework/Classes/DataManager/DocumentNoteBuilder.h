#pragma once
// Making a document's notes from the elements its parse hands out plain (XMLPlainElement), on
// threads of their own while the parse goes on. The parser refills a plain element for the next
// one, so each is copied as it comes, into batches; each batch is made into notes by one thread
// and the notes come out in the order of their elements. A document of a few notes is made on the
// calling thread as it finishes. Nothing made here is shared with anyone until finish() hands it
// over.
//
// A note whose element holds what a plain element does not keep (a picture, a comment, CDATA) is
// not made: metNoteNotPlain() then says so, the builder stops making notes, and the document is to
// be read through its tree instead.
//
// The threads ask `stops` before each batch: once it answers true they make no more notes, and
// finish() hands over what was made (the reading is being abandoned).
#include "Extensions/XMLPlainElement.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tdr {

class TDRNote;
class XMLElement;

// The note of one element of "Notes" or "BackgroundShapes", as the document reader makes it: an id
// the element does not give as a whole number of 0 or more is unassigned (-1), to be renumbered.
std::shared_ptr<TDRNote> documentNoteFromElement(const XMLElement& element);
// The same from a plain element; null when the element turned out not plain (isPlain).
std::shared_ptr<TDRNote> documentNoteFromElement(const XMLPlainElement& element);

class DocumentNoteBuilder {
public:
    explicit DocumentNoteBuilder(std::function<bool()> stops = {});
    // Waits for the threads, dropping what they made.
    ~DocumentNoteBuilder();
    DocumentNoteBuilder(const DocumentNoteBuilder&) = delete;
    DocumentNoteBuilder& operator=(const DocumentNoteBuilder&) = delete;

    // On the parsing thread, for each element in document order.
    void add(const XMLPlainElement& element, bool isShape);
    // Whether an element read so far was not plain. Any thread.
    bool metNoteNotPlain() const { return m_metNoteNotPlain.load(std::memory_order_relaxed); }

    struct Notes {
        std::vector<std::shared_ptr<TDRNote>> shapes;
        std::vector<std::shared_ptr<TDRNote>> notes;
    };
    // Waits for every note added and hands them over in order; passes on what making one threw.
    // Once, on the parsing thread.
    Notes finish();

private:
    // Elements handed over together, their arrays kept for the next batch to refill.
    struct Batch {
        std::vector<XMLPlainTree> trees;
        std::vector<int> nodes;
        std::vector<bool> isShape;
        size_t count = 0;
        size_t sequence = 0; // its place among the batches handed over
    };
    static constexpr size_t batchSize = 64;
    // The notes of one batch, kept until the batches before it are.
    struct Made {
        std::vector<std::shared_ptr<TDRNote>> shapes;
        std::vector<std::shared_ptr<TDRNote>> notes;
    };

    Made make(const Batch& batch);
    void keep(Made made);
    void hand(std::unique_ptr<Batch> batch);
    void run();
    bool stopped() const;

    std::function<bool()> m_stops;
    std::unique_ptr<Batch> m_filling;
    size_t m_handed = 0;
    Notes m_made;
    std::atomic<bool> m_metNoteNotPlain = false;
    std::exception_ptr m_failure;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_waiting;
    std::vector<std::unique_ptr<Batch>> m_spare;
    // By the batch's place: what the threads made, out of turn.
    std::map<size_t, Made> m_madeApart;
    bool m_finishing = false;
    int m_making = 0;          // batches the threads hold
    bool m_makesHere = false;  // no thread could be started
    std::vector<std::thread> m_threads;
};

} // namespace tdr
