#pragma once
// Reading the notes the parser hands out into facts and records (QLNoteRecord.h) on a thread of
// their own while the parser reads on. Each note's element is copied as it is handed out, since
// the parser refills it, and the notes are read in the order they came. A board of a few notes
// is read on the calling thread, when it is finished.
//
// Given the display settings guessed for the board (QLDisplaySettings.h), a second thread makes
// the display strings of the notes the first one read, under the guess, while the parse goes on;
// it stops where it is once the notes are finished, leaving the rest to whoever makes them later.
#include "QLDisplaySettings.h"
#include "QLNoteRecord.h"

#include "Extensions/XMLPlainElement.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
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
    // whose display string was made under the guess hold it (QLNoteRecord::displayStringAsGuessed).
    Notes finish();

private:
    // Notes handed over together, their elements' arrays kept for the next batch to refill.
    struct Batch {
        std::vector<XMLPlainTree> trees;
        std::vector<int> nodes;
        std::vector<bool> isShape;
        size_t count = 0;
    };
    static constexpr size_t batchSize = 64;

    // Reads the batch's notes, handing each one's kind, facts and record to `keep`.
    template <typename Keep>
    void read(const Batch& batch, const Keep& keep);
    // The same, kept with the notes read before; `made` (when given) receives the records kept.
    void read(const Batch& batch, std::vector<QLNoteRecord*>* made = nullptr);
    void hand(std::unique_ptr<Batch> batch);
    void run();
    // The display strings' thread: the records handed to it, in turn, until it is stopped.
    void makeDisplayStrings();
    void stopMakingDisplayStrings();

    std::optional<QLDisplaySettings> m_displayGuess;
    std::unique_ptr<Batch> m_filling;
    Notes m_read;
    std::atomic<bool> m_metNoteNotPlain = false;
    std::exception_ptr m_failure;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_waiting;
    std::vector<std::unique_ptr<Batch>> m_spare;
    bool m_finishing = false;
    bool m_reading = false; // the thread holds a batch
    bool m_readsHere = false; // no thread could be started
    std::thread m_thread;

    // Records read on the thread whose display strings are to be made, a batch's at a time.
    std::deque<std::vector<QLNoteRecord*>> m_stringsWaiting;
    std::condition_variable m_stringsChanged;
    std::atomic<bool> m_stopsMakingStrings = false;
    std::thread m_stringsThread;
};

} // namespace tdr
