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
#include "Extensions/PlainElementBatches.h"
#include "Extensions/XMLPlainElement.h"

#include <atomic>
#include <functional>
#include <memory>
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
    // The notes of one batch, kept until the batches before it are.
    struct Made {
        std::vector<std::shared_ptr<TDRNote>> shapes;
        std::vector<std::shared_ptr<TDRNote>> notes;
    };

    Made make(const PlainElementBatch& batch);
    void keep(Made made);

    Notes m_made;
    std::atomic<bool> m_metNoteNotPlain = false;
    // Last, so that its threads, which make into the members above, are joined first.
    PlainElementBatches<Made> m_batches;
};

} // namespace tdr
