#include "Classes/DataManager/DocumentNoteBuilder.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"

#include <QThread>

#include <algorithm>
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
    : m_batches(threadsWanted(),
                {.make = [this](const PlainElementBatch& batch, std::monostate&) { return make(batch); },
                 .makeInTurn = [this](const PlainElementBatch& batch) { keep(make(batch)); },
                 .stops = std::move(stops)})
{
}

DocumentNoteBuilder::~DocumentNoteBuilder() = default;

void DocumentNoteBuilder::add(const XMLPlainElement& element, bool isShape) { m_batches.add(element, isShape); }

DocumentNoteBuilder::Made DocumentNoteBuilder::make(const PlainElementBatch& batch)
{
    Made made;
    // A batch is all notes or all shapes but where the file goes from one to the other.
    (batch.size() > 0 && batch.marked(0) ? made.shapes : made.notes).reserve(batch.size());
    for (size_t k = 0; k < batch.size() && !metNoteNotPlain(); ++k) {
        std::shared_ptr<TDRNote> note = documentNoteFromElement(batch.element(k));
        if (!note) {
            m_metNoteNotPlain.store(true, std::memory_order_relaxed);
            break;
        }
        (batch.marked(k) ? made.shapes : made.notes).push_back(std::move(note));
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
    m_batches.finish([this](Made made) { keep(std::move(made)); });
    return std::exchange(m_made, Notes());
}

} // namespace tdr
