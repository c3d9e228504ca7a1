// Lookups by position and by unique id, the property queries the undoable edits capture old values
// with, the heights of notes on the canvas, and the label between two notes.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/DataManager/DataStore/LabelIndex.h"
#include "Extensions/SimpleLogger.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <algorithm>

namespace tdr {

namespace {

bool isListed(TDRNote::NoteType kind, const std::vector<TDRNote::NoteType>& kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

void logMissingCanvas()
{
    logger.error(QStringLiteral("The data store has no canvas to measure notes on"));
}

} // namespace

// ---- Lookups --------------------------------------------------------------------------------------

std::shared_ptr<TDRNote> DataStore::noteAt(qint64 index) const
{
    if (index < 0 || index >= qint64(m_notes.size()))
        return nullptr;
    return m_notes[size_t(index)];
}

std::shared_ptr<TDRNote> DataStore::noteWith(qint64 uniqueID) const
{
    const std::optional<qint64> index = validIndexOfNote(uniqueID);
    return index ? m_notes[size_t(*index)] : nullptr;
}

std::optional<qint64> DataStore::indexOfNote(qint64 uniqueID) const
{
    return validIndexOfNote(uniqueID);
}

std::optional<qint64> DataStore::index(const TDRNote& note) const
{
    return validIndexOfNote(note.uniqueID());
}

DataStore::Notes DataStore::notesAt(const IndexSet& indexes) const
{
    Notes notes;
    for (IndexSet::Index index : indexes)
        notes.push_back(noteAt(index));
    return notes;
}

IndexSet DataStore::indexesOfNotes(const IndexSet& uniqueIDs) const
{
    std::vector<IndexSet::Range> indexes;
    forEachIndexedID(uniqueIDs, [&](qint64, qint64 index) { indexes.push_back({index, index}); });
    return IndexSet::fromRanges(std::move(indexes));
}

IndexSet DataStore::indexes(const Notes& notes) const
{
    std::vector<IndexSet::Range> indexes;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note)
            continue;
        if (const std::optional<qint64> found = index(*note))
            indexes.push_back({*found, *found});
    }
    return IndexSet::fromRanges(std::move(indexes));
}

IndexSet DataStore::uniqueIDsOfNotes(const IndexSet& indexes) const
{
    std::vector<IndexSet::Range> ids;
    if (m_notes.empty())
        return IndexSet();
    // Only the indexes that can hold a note, so a huge set costs no more than the notes.
    for (IndexSet::Index index : indexes.intersected(IndexSet::fromRange(0, qint64(m_notes.size()) - 1))) {
        if (const std::shared_ptr<TDRNote>& note = m_notes[size_t(index)])
            ids.push_back({note->uniqueID(), note->uniqueID()}); // an unassigned id (-1) is left out
    }
    return IndexSet::fromRanges(std::move(ids));
}

bool DataStore::notesContainBackgroundShapes(const IndexSet& indexes) const
{
    if (m_notes.empty())
        return false;
    for (IndexSet::Index index : indexes.intersected(IndexSet::fromRange(0, qint64(m_notes.size()) - 1))) {
        const std::shared_ptr<TDRNote>& note = m_notes[size_t(index)];
        if (note && note->itemType() == TDRNote::NoteType::shape)
            return true;
    }
    return false;
}

// ---- Property queries -------------------------------------------------------------------------------

const std::vector<TDRNote::NoteType>& DataStore::bothNoteTypes()
{
    static const std::vector<TDRNote::NoteType> kinds{TDRNote::NoteType::item, TDRNote::NoteType::shape};
    return kinds;
}

std::vector<qint64> DataStore::indexesForArrayOfNoteProperties(const IndexSet& fromNotesAt,
                                                               const std::vector<TDRNote::NoteType>& kinds) const
{
    std::vector<qint64> indexes;
    for (size_t index = 0; index < m_notes.size(); ++index) {
        const std::shared_ptr<TDRNote>& note = m_notes[index];
        if (note && (fromNotesAt.isEmpty() || fromNotesAt.contains(qint64(index))) && isListed(note->itemType(), kinds))
            indexes.push_back(qint64(index));
    }
    return indexes;
}

// A note is wanted by the index the id index gives it, which for a note sharing its id with a
// later one is that later note's index: the value still comes from the note walked.
std::optional<qint64> DataStore::indexForPropertyOfFirstNote(const IndexSet& fromNotesAt,
                                                             const std::vector<TDRNote::NoteType>& kinds) const
{
    for (size_t index = 0; index < m_notes.size(); ++index) {
        const std::shared_ptr<TDRNote>& note = m_notes[index];
        if (!note || !isListed(note->itemType(), kinds))
            continue;
        const std::optional<qint64> indexByID = this->index(*note);
        const bool wanted = fromNotesAt.isEmpty() ? indexByID.has_value() : fromNotesAt.contains(indexByID.value_or(-1));
        if (wanted)
            return qint64(index);
    }
    return std::nullopt;
}

// ---- Heights ----------------------------------------------------------------------------------------

double DataStore::frameHeight(const TDRThoughtGroupViewInterface* canvas, qint64 index)
{
    return canvas ? canvas->rectOfNoteAtIndex(index).height() : 0.0;
}

std::vector<DataStore::HeightInfoElement> DataStore::heightInfoOfNotes(const IndexSet& indexes) const
{
    const TDRThoughtGroupViewInterface* canvas = thoughtGroupView();
    if (!canvas)
        logMissingCanvas();
    std::vector<HeightInfoElement> elements;
    for (IndexSet::Index index : indexes)
        elements.emplace_back(index, frameHeight(canvas, index));
    return elements;
}

std::optional<std::vector<double>> DataStore::heightDifferences(const std::vector<HeightInfoElement>& elements) const
{
    if (elements.empty())
        return std::nullopt;
    const TDRThoughtGroupViewInterface* canvas = thoughtGroupView();
    if (!canvas)
        logMissingCanvas();
    std::vector<double> differences;
    differences.reserve(elements.size());
    bool changed = false;
    for (const HeightInfoElement& element : elements) {
        const double difference = frameHeight(canvas, element.index()) - element.height();
        differences.push_back(difference);
        if (difference != 0.0) // NaN too
            changed = true;
    }
    if (!changed)
        return std::nullopt;
    return differences;
}

// ---- Labels -----------------------------------------------------------------------------------------

namespace {

// Whether the label's ids lead to exactly the notes at the two positions, low ≤ high.
bool leadsTo(const IndexSet& notes, qint64 low, qint64 high)
{
    return (notes.count() == 1 || notes.count() == 2) && *notes.first() == low && *notes.last() == high;
}

} // namespace

std::optional<DataStore::Label> DataStore::label(qint64 between, qint64 and_) const
{
    if (between < 0 || and_ < 0) // no note is there, and an index set holds no negative member
        return std::nullopt;
    const qint64 low = std::min(between, and_);
    const qint64 high = std::max(between, and_);
    // With the id index as the store keeps it, one id leads to a position: the one its slot was
    // filed under. A label leading to the notes names that id, so only the labels filed under it
    // are read, and nothing made for a lookup goes stale when notes or labels come and go.
    if (!m_indexWritten && !labelIndex().hasWideLabels()) {
        if (high >= qint64(m_notes.size()) || !m_notes[size_t(low)])
            return std::nullopt;
        const std::uint32_t slot = m_slotAt[size_t(low)];
        const qint64 id = m_idOfSlot[slot];
        const auto filed = m_slotByID.constFind(id);
        if (filed == m_slotByID.constEnd() || *filed != slot) // a later note with the id took it
            return std::nullopt;
        std::optional<qint64> first;
        for (const qint64 position : m_labelIndex->positionsFiledUnder(id)) {
            if ((!first || position < *first)
                && leadsTo(indexesOfNotes(m_labels[size_t(position)].connectedNoteIDs()), low, high))
                first = position;
        }
        return first ? std::optional<Label>(m_labels[size_t(*first)]) : std::nullopt;
    }
    if (!m_labelPositionsByNotes) {
        QHash<std::pair<qint64, qint64>, size_t> positions;
        positions.reserve(qsizetype(m_labels.size()));
        for (size_t position = 0; position < m_labels.size(); ++position) {
            const IndexSet notes = indexesOfNotes(m_labels[position].connectedNoteIDs());
            const std::pair<qint64, qint64> key{notes.first().value_or(-1), notes.last().value_or(-1)};
            // A pair of positions, or one note twice; the first label of a pair is the one found.
            if ((notes.count() == 1 || notes.count() == 2) && !positions.contains(key))
                positions.insert(key, position);
        }
        m_labelPositionsByNotes = std::move(positions);
    }
    const auto found = m_labelPositionsByNotes->constFind({low, high});
    if (found == m_labelPositionsByNotes->constEnd())
        return std::nullopt;
    return m_labels[*found];
}

std::optional<std::vector<DataStore::Label>> DataStore::labels(const std::optional<Label::Dictionary>& from) const
{
    if (!from || from->isEmpty())
        return std::nullopt;
    std::vector<Label> labels;
    labels.reserve(size_t(from->size()));
    for (auto entry = from->constBegin(); entry != from->constEnd(); ++entry)
        labels.push_back(Label::fromKey(entry.key(), entry.value()));
    return labels;
}

} // namespace tdr
