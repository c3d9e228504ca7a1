#include "Classes/DataManager/DocumentNoteBuilder.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"

#include <QThread>

#include <algorithm>
#include <system_error>
#include <utility>

namespace tdr {

namespace {

template <typename Element>
void unassignUnreadableID(TDRNote& note, const Element& element)
{
    const std::optional<QString> idText = element.attribute(rawValueView(TDRNoteXMLKeys::id));
    const std::optional<long long> id = idText ? integerFromText(*idText) : std::nullopt;
    if (!id || *id < 0)
        note.setUniqueID(-1);
}

// Threads making notes at most: a note takes about as long to make as to parse, so two keep up
// with the parse and a third makes up for a busy machine; never more than the cores beside the
// parse's.
int threadsWanted() { return std::clamp(QThread::idealThreadCount() - 1, 1, 3); }

} // namespace

std::shared_ptr<TDRNote> documentNoteFromElement(const XMLElement& element)
{
    // The canvas is asked only for a picture's placeholder, and reading uses none.
    std::shared_ptr<TDRNote> note = TDRNote::fromXml(element);
    unassignUnreadableID(*note, element);
    return note;
}

std::shared_ptr<TDRNote> documentNoteFromElement(const XMLPlainElement& element)
{
    std::shared_ptr<TDRNote> note = TDRNote::fromXml(element);
    if (!element.isPlain())
        return nullptr;
    unassignUnreadableID(*note, element);
    return note;
}

DocumentNoteBuilder::DocumentNoteBuilder(std::function<bool()> stops)
    : m_stops(std::move(stops)), m_filling(std::make_unique<Batch>())
{
}

DocumentNoteBuilder::~DocumentNoteBuilder()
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

bool DocumentNoteBuilder::stopped() const { return m_stops && m_stops(); }

void DocumentNoteBuilder::add(const XMLPlainElement& element, bool isShape)
{
    Batch& batch = *m_filling;
    if (batch.trees.size() <= batch.count) {
        batch.trees.emplace_back();
        batch.nodes.push_back(0);
        batch.isShape.push_back(false);
    }
    // Assigned over the arrays of an earlier element: their room is kept.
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

void DocumentNoteBuilder::hand(std::unique_ptr<Batch> batch)
{
    // Started with the first full batch: a small document's notes are made where it finishes.
    if (m_threads.empty() && !m_makesHere) {
        for (int started = 0; started < threadsWanted(); ++started) {
            try {
                m_threads.emplace_back([this] { run(); });
            } catch (const std::system_error&) {
                break; // the threads started make them
            }
        }
        m_makesHere = m_threads.empty();
    }
    if (m_makesHere) {
        keep(make(*batch));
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

void DocumentNoteBuilder::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
        if (m_waiting.empty())
            return;
        std::unique_ptr<Batch> batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_making;
        const bool failed = bool(m_failure);
        lock.unlock();
        Made made;
        std::exception_ptr failure;
        if (!failed && !stopped()) {
            try {
                made = make(*batch);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        batch->count = 0;
        lock.lock();
        if (failure && !m_failure)
            m_failure = failure;
        m_madeApart.emplace(batch->sequence, std::move(made));
        --m_making;
        m_spare.push_back(std::move(batch));
        m_changed.notify_all();
    }
}

DocumentNoteBuilder::Made DocumentNoteBuilder::make(const Batch& batch)
{
    Made made;
    // A batch is all notes or all shapes but where the file goes from one to the other.
    (batch.count > 0 && batch.isShape[0] ? made.shapes : made.notes).reserve(batch.count);
    for (size_t k = 0; k < batch.count && !metNoteNotPlain(); ++k) {
        std::shared_ptr<TDRNote> note = documentNoteFromElement(XMLPlainElement(batch.trees[k], batch.nodes[k]));
        if (!note) {
            m_metNoteNotPlain.store(true, std::memory_order_relaxed);
            break;
        }
        (batch.isShape[k] ? made.shapes : made.notes).push_back(std::move(note));
    }
    return made;
}

void DocumentNoteBuilder::keep(Made made)
{
    const auto append = [](std::vector<std::shared_ptr<TDRNote>>& to, std::vector<std::shared_ptr<TDRNote>>& from) {
        if (to.empty())
            to = std::move(from);
        else
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    append(m_made.shapes, made.shapes);
    append(m_made.notes, made.notes);
}

DocumentNoteBuilder::Notes DocumentNoteBuilder::finish()
{
    if (!m_threads.empty()) {
        // Batches no thread has taken are made here meanwhile, from the last one back: the
        // threads' share is then all that is left to wait for.
        std::unique_lock lock(m_mutex);
        while (!m_waiting.empty() && !stopped()) {
            const std::unique_ptr<Batch> batch = std::move(m_waiting.back());
            m_waiting.pop_back();
            lock.unlock();
            Made made = make(*batch);
            lock.lock();
            m_madeApart.emplace(batch->sequence, std::move(made));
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
        keep(make(*m_filling));
    m_filling->count = 0;
    return std::exchange(m_made, Notes());
}

} // namespace tdr
