#pragma once
// Reading the notes the parser hands out into facts and records (QLNoteRecord.h) on threads of
// their own while the parser reads on: a few threads take the notes in batches, in turn, so that
// reading keeps up with the parse. Each note's element is copied as it is handed out, since the
// parser refills it, and the notes come out in the order they came. A board of a few notes is
// read on the calling thread, when it is finished.
//
// Given the display settings guessed for the board (QLDisplaySettings.h), the threads make the
// display strings of the notes they read under the guess too.
#include "QLDisplaySettings.h"
#include "QLNoteRecord.h"

#include "Extensions/XMLPlainElement.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tdr {

class QLNoteReader {
public:
    explicit QLNoteReader(std::optional<QLDisplaySettings> displayGuess = std::nullopt);
    ~QLNoteReader();
    QLNoteReader(const QLNoteReader&) = delete;
    QLNoteReader& operator=(const QLNoteReader&) = delete;

    void add(const XMLPlainElement& element, bool isShape);
    // Whether a note read so far held more than a plain element keeps (a picture): the board is
    // to be read through the tree instead.
    bool metNoteNotPlain() const { return m_metNoteNotPlain; }

    struct Notes {
        std::vector<QLNoteFacts> shapes;
        std::vector<QLNoteFacts> notes;
        std::unique_ptr<QLNoteRecords> records = std::make_unique<QLNoteRecords>();
    };
    // Waits for every note added and hands them over; passes on what reading one threw. Records
    // read while the parse went on hold their display strings under the guess
    // (QLNoteRecord::displayString); the last notes, read here, none.
    Notes finish();

private:
    // Notes handed over together, their elements' arrays kept for the next batch to refill.
    struct Batch {
        std::vector<XMLPlainTree> trees;
        std::vector<int> nodes;
        std::vector<bool> isShape;
        size_t count = 0;
        size_t sequence = 0; // its place among the batches handed over
    };
    static constexpr size_t batchSize = 64;
    // What was read of one batch, kept until the batches before it are.
    struct Read {
        std::vector<QLNoteFacts> shapes;
        std::vector<QLNoteFacts> notes;
        std::vector<QLNoteRecord> shapeRecords;
        std::vector<QLNoteRecord> noteRecords;
    };

    // Reads the batch's notes, handing each one's kind, facts and record to `keep`.
    template <typename Keep>
    void read(const Batch& batch, const Keep& keep);
    // The same into a read of its own; with `guessedFont` (the guessed default font, the calling
    // thread's own copy), the records take their display strings under the guess.
    Read readApart(const Batch& batch, const QFont* guessedFont);
    // Kept with the notes read before; the same for a batch read here, in turn.
    void keep(Read read);
    void readHere(const Batch& batch);
    void hand(std::unique_ptr<Batch> batch);
    void run();

    std::optional<QLDisplaySettings> m_displayGuess;
    std::unique_ptr<Batch> m_filling;
    size_t m_handed = 0;
    Notes m_read;
    std::atomic<bool> m_metNoteNotPlain = false;
    std::exception_ptr m_failure;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_waiting;
    std::vector<std::unique_ptr<Batch>> m_spare;
    // By the batch's place: what the threads (and finish()) read, out of turn.
    std::map<size_t, Read> m_readApart;
    bool m_finishing = false;
    int m_reading = 0; // batches the threads hold
    bool m_readsHere = false; // no thread could be started
    std::vector<std::thread> m_threads;
};

} // namespace tdr
