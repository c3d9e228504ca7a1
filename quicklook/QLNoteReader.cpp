#include "QLNoteReader.h"

#include "Classes/Models/TDRNote.h"

#include <QThread>

#include <algorithm>
#include <system_error>

namespace tdr {

namespace {

// Threads reading at most: with the parse, each takes about as long a note, so two keep up and
// a third makes up for a busy machine; never more than the cores beside the parse's.
int readingThreadsWanted() { return std::clamp(QThread::idealThreadCount() - 1, 1, 3); }

} // namespace

QLNoteReader::QLNoteReader(std::optional<QLDisplaySettings> displayGuess)
    : m_displayGuess(std::move(displayGuess)), m_filling(std::make_unique<Batch>())
{
}

QLNoteReader::~QLNoteReader()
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

void QLNoteReader::add(const XMLPlainElement& element, bool isShape)
{
    Batch& batch = *m_filling;
    if (batch.trees.size() <= batch.count) {
        batch.trees.emplace_back();
        batch.nodes.push_back(0);
        batch.isShape.push_back(false);
    }
    // Assigned over the arrays of an earlier note: their room is kept.
    batch.trees[batch.count] = element.tree();
    batch.nodes[batch.count] = element.node();
    batch.isShape[batch.count] = isShape;
    if (++batch.count < batchSize)
        return;
    std::unique_ptr<Batch> next;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            next = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    hand(std::exchange(m_filling, next ? std::move(next) : std::make_unique<Batch>()));
}

void QLNoteReader::hand(std::unique_ptr<Batch> batch)
{
    // Started with the first full batch: a small board's notes are read where they are finished.
    if (m_threads.empty() && !m_readsHere) {
        for (int started = 0; started < readingThreadsWanted(); ++started) {
            try {
                m_threads.emplace_back([this] { run(); });
            } catch (const std::system_error&) {
                break; // the threads there are read
            }
        }
        m_readsHere = m_threads.empty(); // no thread to be had: read as they come
    }
    if (m_readsHere) {
        readHere(*batch);
        batch->count = 0;
        const std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(batch));
        return;
    }
    batch->sequence = m_handed++;
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(batch));
    }
    m_changed.notify_one();
}

void QLNoteReader::run()
{
    // The thread's own copy of the guessed font (QLDisplaySettings.h, unsharedCopy).
    const std::optional<QFont> guessedFont =
        m_displayGuess ? std::optional(unsharedCopy(m_displayGuess->defaultFont)) : std::nullopt;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
        if (m_waiting.empty())
            return;
        std::unique_ptr<Batch> batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_reading;
        const bool failed = bool(m_failure);
        lock.unlock();
        Read read;
        std::exception_ptr failure;
        if (!failed) {
            try {
                read = readApart(*batch, guessedFont ? &*guessedFont : nullptr);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        batch->count = 0;
        lock.lock();
        if (failure && !m_failure)
            m_failure = failure;
        m_readApart.emplace(batch->sequence, std::move(read));
        --m_reading;
        m_spare.push_back(std::move(batch));
        m_changed.notify_all();
    }
}

template <typename Keep>
void QLNoteReader::read(const Batch& batch, const Keep& keep)
{
    for (size_t k = 0; k < batch.count && !m_metNoteNotPlain; ++k) {
        const XMLPlainElement element(batch.trees[k], batch.nodes[k]);
        // The canvas is only asked for by the picture reader, which a plain element never reaches.
        const TDRNote note(element);
        if (!element.isPlain()) {
            m_metNoteNotPlain = true;
            return;
        }
        keep(batch.isShape[k], factsOfNote(note), recordOfNote(note));
    }
}

QLNoteReader::Read QLNoteReader::readApart(const Batch& batch, const QFont* guessedFont)
{
    Read read;
    // A batch is all notes or all shapes but where the file goes from one to the other.
    const bool shapes = batch.count > 0 && batch.isShape[0];
    (shapes ? read.shapes : read.notes).reserve(batch.count);
    (shapes ? read.shapeRecords : read.noteRecords).reserve(batch.count);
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

void QLNoteReader::readHere(const Batch& batch)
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
    if (!m_threads.empty()) {
        // Batches no thread has taken are read here meanwhile, from the last one back, with
        // their strings too: the threads' share is then all that is left to wait for.
        std::optional<QFont> guessedFont;
        std::unique_lock lock(m_mutex);
        while (!m_waiting.empty()) {
            const std::unique_ptr<Batch> batch = std::move(m_waiting.back());
            m_waiting.pop_back();
            lock.unlock();
            if (m_displayGuess && !guessedFont)
                guessedFont = unsharedCopy(m_displayGuess->defaultFont);
            Read read = readApart(*batch, guessedFont ? &*guessedFont : nullptr);
            lock.lock();
            m_readApart.emplace(batch->sequence, std::move(read));
        }
        m_changed.wait(lock, [this] { return m_reading == 0; });
        m_finishing = true;
        lock.unlock();
        m_changed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
    // Each batch's records are taken over as they are kept, in turn.
    for (auto batch = m_readApart.begin(); batch != m_readApart.end(); batch = m_readApart.erase(batch))
        keep(std::move(batch->second));
    readHere(*m_filling);
    m_filling->count = 0;
    return std::exchange(m_read, Notes());
}

} // namespace tdr
