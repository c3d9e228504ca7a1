#include "QLNoteReader.h"

#include "Classes/Models/TDRNote.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace tdr {

namespace {

// Threads reading at most: with the parse, each takes about as long a note, so two keep up and
// a third makes up for a busy machine; never more than the cores beside the parse's.
int readingThreadsWanted() { return std::clamp(QThread::idealThreadCount() - 1, 1, 3); }

} // namespace

QLNoteReader::QLNoteReader(std::optional<QLDisplaySettings> displayGuess)
    : m_displayGuess(std::move(displayGuess)),
      m_batches(readingThreadsWanted(),
                {.make =
                     [this](const PlainElementBatch& batch, std::optional<QFont>& guessedFont) {
                         return readApart(batch, guessedFont ? &*guessedFont : nullptr);
                     },
                 .makeInTurn = [this](const PlainElementBatch& batch) { readHere(batch); },
                 .threadState = [this]() -> std::optional<QFont> {
                     if (!m_displayGuess)
                         return std::nullopt;
                     return unsharedCopy(m_displayGuess->defaultFont);
                 }})
{
}

QLNoteReader::~QLNoteReader() = default;

void QLNoteReader::add(const XMLPlainElement& element, bool isShape) { m_batches.add(element, isShape); }

template <typename Keep> void QLNoteReader::read(const PlainElementBatch& batch, const Keep& keep)
{
    for (size_t k = 0; k < batch.size() && !m_metNoteNotPlain; ++k) {
        const XMLPlainElement element = batch.element(k);
        // The canvas is only asked for by the picture reader, which a plain element never reaches.
        const TDRNote note(element);
        if (!element.isPlain()) {
            m_metNoteNotPlain = true;
            return;
        }
        keep(batch.marked(k), factsOfNote(note), recordOfNote(note));
    }
}

QLNoteReader::Read QLNoteReader::readApart(const PlainElementBatch& batch, const QFont* guessedFont)
{
    Read read;
    // A batch is all notes or all shapes but where the file goes from one to the other.
    const bool shapes = batch.size() > 0 && batch.marked(0);
    (shapes ? read.shapes : read.notes).reserve(batch.size());
    (shapes ? read.shapeRecords : read.noteRecords).reserve(batch.size());
    this->read(batch, [&](bool isShape, const QLNoteFacts& facts, QLNoteRecord record) {
        if (guessedFont && record.string && !record.string->isEmpty())
            record.displayString =
                TDRNote::displayString(*record.string, record.runs, record.style, *guessedFont,
                                       m_displayGuess->defaultTextColor, m_displayGuess->usesRightToLeftTextDirection);
        (isShape ? read.shapes : read.notes).push_back(facts);
        (isShape ? read.shapeRecords : read.noteRecords).push_back(std::move(record));
    });
    return read;
}

void QLNoteReader::readHere(const PlainElementBatch& batch)
{
    read(batch, [this](bool isShape, const QLNoteFacts& facts, QLNoteRecord record) {
        (isShape ? m_read.shapes : m_read.notes).push_back(facts);
        m_read.records->append(isShape, std::move(record));
    });
}

void QLNoteReader::keep(Read read)
{
    m_read.shapes.insert(m_read.shapes.end(), read.shapes.begin(), read.shapes.end());
    m_read.notes.insert(m_read.notes.end(), read.notes.begin(), read.notes.end());
    m_read.records->append(true, std::move(read.shapeRecords));
    m_read.records->append(false, std::move(read.noteRecords));
}

QLNoteReader::Notes QLNoteReader::finish()
{
    // Each batch's records are taken over as they are kept, in turn; batches no thread had taken
    // are read here with their strings too.
    m_batches.finish([this](Read read) { keep(std::move(read)); });
    return std::exchange(m_read, Notes());
}

} // namespace tdr
