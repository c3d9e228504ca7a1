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

#include "Extensions/PlainElementBatches.h"
#include "Extensions/XMLPlainElement.h"

#include <atomic>
#include <memory>
#include <optional>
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
    // What was read of one batch, kept until the batches before it are.
    struct Read {
        std::vector<QLNoteFacts> shapes;
        std::vector<QLNoteFacts> notes;
        std::vector<QLNoteRecord> shapeRecords;
        std::vector<QLNoteRecord> noteRecords;
    };

    // Reads the batch's notes, handing each one's kind, facts and record to `keep`.
    template <typename Keep> void read(const PlainElementBatch& batch, const Keep& keep);
    // The same into a read of its own; with `guessedFont` (the guessed default font, the calling
    // thread's own copy), the records take their display strings under the guess.
    Read readApart(const PlainElementBatch& batch, const QFont* guessedFont);
    // Kept with the notes read before; the same for a batch read here, in turn.
    void keep(Read read);
    void readHere(const PlainElementBatch& batch);

    std::optional<QLDisplaySettings> m_displayGuess;
    Notes m_read;
    std::atomic<bool> m_metNoteNotPlain = false;
    // Last, so that its threads, which read into the members above, are joined first. Each thread
    // keeps its own copy of the guessed font (QLDisplaySettings.h, unsharedCopy).
    PlainElementBatches<Read, std::optional<QFont>> m_batches;
};

} // namespace tdr
