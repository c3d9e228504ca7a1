#include "QLNoteReader.h"

#include "Classes/Models/TDRNote.h"

#include <system_error>

namespace tdr {

QLNoteReader::QLNoteReader(std::optional<QLDisplaySettings> displayGuess)
    : m_displayGuess(std::move(displayGuess)), m_filling(std::make_unique<Batch>())
{
}

QLNoteReader::~QLNoteReader()
{
    stopMakingDisplayStrings();
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_waiting.clear();
    }
    m_changed.notify_all();
    m_thread.join();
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
    if (!m_thread.joinable() && !m_readsHere) {
        // The strings' thread first: the reading thread asks whether there is one.
        if (m_displayGuess) {
            try {
                m_stringsThread = std::thread([this] { makeDisplayStrings(); });
            } catch (const std::system_error&) {
                // The strings are made once the settings are known.
            }
        }
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_readsHere = true; // no thread to be had: read as they come
            stopMakingDisplayStrings();
        }
    }
    if (m_readsHere) {
        read(*batch);
        batch->count = 0;
        const std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(batch));
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(batch));
    }
    m_changed.notify_one();
}

void QLNoteReader::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
        if (m_waiting.empty())
            return;
        std::unique_ptr<Batch> batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_reading = true;
        lock.unlock();
        std::vector<QLNoteRecord*> made;
        if (!m_failure) {
            try {
                read(*batch, m_stringsThread.joinable() ? &made : nullptr);
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
        batch->count = 0;
        lock.lock();
        if (!made.empty()) {
            m_stringsWaiting.push_back(std::move(made));
            m_stringsChanged.notify_one();
        }
        m_reading = false;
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

void QLNoteReader::read(const Batch& batch, std::vector<QLNoteRecord*>* made)
{
    read(batch, [this, made](bool isShape, const QLNoteFacts& facts, QLNoteRecord record) {
        (isShape ? m_read.shapes : m_read.notes).push_back(facts);
        QLNoteRecord& kept = m_read.records->append(isShape, std::move(record));
        if (made && kept.string && !kept.string->isEmpty())
            made->push_back(&kept);
    });
}

void QLNoteReader::makeDisplayStrings()
{
    // The thread's own copy of the font (QLDisplaySettings.h, unsharedCopy).
    const QFont font = unsharedCopy(m_displayGuess->defaultFont);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_stringsChanged.wait(lock, [this] { return !m_stringsWaiting.empty() || m_stopsMakingStrings; });
        if (m_stopsMakingStrings)
            return;
        const std::vector<QLNoteRecord*> records = std::move(m_stringsWaiting.front());
        m_stringsWaiting.pop_front();
        lock.unlock();
        // A record is never handed over while its string is being made: finish() waits for this
        // thread to stop.
        for (QLNoteRecord* record : records) {
            if (m_stopsMakingStrings)
                break;
            record->displayStringAsGuessed =
                TDRNote::displayString(*record->string, record->runs, record->style, font, m_displayGuess->defaultTextColor,
                                       m_displayGuess->usesRightToLeftTextDirection);
        }
        lock.lock();
    }
}

void QLNoteReader::stopMakingDisplayStrings()
{
    if (!m_stringsThread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopsMakingStrings = true;
    }
    m_stringsChanged.notify_all();
    m_stringsThread.join();
}

QLNoteReader::Notes QLNoteReader::finish()
{
    // Batches the thread has not taken are read here meanwhile, from the last one back, and put
    // after the thread's own.
    struct Taken {
        std::vector<bool> isShape;
        std::vector<QLNoteFacts> facts;
        std::vector<QLNoteRecord> records;
    };
    std::vector<Taken> taken;
    if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        while (!m_waiting.empty()) {
            const std::unique_ptr<Batch> batch = std::move(m_waiting.back());
            m_waiting.pop_back();
            lock.unlock();
            Taken& into = taken.emplace_back();
            read(*batch, [&into](bool isShape, const QLNoteFacts& facts, QLNoteRecord record) {
                into.isShape.push_back(isShape);
                into.facts.push_back(facts);
                into.records.push_back(std::move(record));
            });
            lock.lock();
        }
        m_changed.wait(lock, [this] { return !m_reading; });
        m_finishing = true;
        lock.unlock();
        m_changed.notify_all();
        m_thread.join();
    }
    // What the strings' thread has not made yet is made later, with the others, on free threads.
    stopMakingDisplayStrings();
    if (m_failure)
        std::rethrow_exception(m_failure);
    for (auto batch = taken.rbegin(); batch != taken.rend(); ++batch) {
        for (size_t k = 0; k < batch->facts.size(); ++k) {
            (batch->isShape[k] ? m_read.shapes : m_read.notes).push_back(batch->facts[k]);
            m_read.records->append(batch->isShape[k], std::move(batch->records[k]));
        }
    }
    read(*m_filling);
    m_filling->count = 0;
    return std::exchange(m_read, Notes());
}

} // namespace tdr
