// The stored fields and their publishing, and the dictionary forms for the application.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/DataManager/DataStore/LabelIndex.h"
#include "Extensions/ListEdits.h"
#include "Platform/PrintInfo.h"
#include "Protocols/TDRThoughtGroupViewProvider.h"

#include <algorithm>
#include <utility>

namespace tdr {

namespace {

double sharedMargins = 36.0;

} // namespace

TDRThoughtGroupViewInterface* DataStore::thoughtGroupView() const
{
    // The lock lasts only for this call, so the returned pointer does not keep the data manager
    // alive. Use it at once rather than storing it.
    const std::shared_ptr<TDRThoughtGroupViewProvider> provider = m_dataManager.lock();
    return provider ? &provider->thoughtGroupView() : nullptr;
}

QString DataStore::idString() const
{
    // QUuid writes its hex digits in lower case, hence the conversion.
    return m_id.toString(QUuid::WithoutBraces).toUpper();
}

// Replaces the lookup without comparing it to the notes. The cached id set is dropped because it
// came from the old index, and clearing m_idsIndexed makes the next insertNotes or removeNotes
// take the full setNotes route.
void DataStore::setAllNoteIndexesByID(NoteIndexesByID indexes)
{
    m_indexByID = std::move(indexes);
    m_indexWritten = true;
    m_indexedIDs.reset();
    m_idsIndexed = false; // trusted as written, so no longer known to be the notes' own
    ++m_notesWrites;
}

void DataStore::setPrintInfo(CodablePrintInfo printInfo)
{
    announceAndStore(printInfoStream, m_printInfo, std::move(printInfo));
}

std::shared_ptr<PrintInfo> DataStore::printInfoBridged()
{
    // Kept after the first read, so once setPrintInfo stores a wrapper of another object, the two
    // getters return different print infos.
    if (!m_printInfoBridged)
        m_printInfoBridged = m_printInfo.value();
    return m_printInfoBridged;
}

void DataStore::setLabels(std::vector<Label> labels)
{
    // Announced while m_labels still holds the old list. Both lookups hold positions in that list,
    // so they are dropped once it is replaced.
    announce(labelsStream, labels);
    m_labels.assign(std::move(labels));
    m_labelPositionsByNotes.reset();
    m_labelIndex.reset();
}

std::vector<DataStore::Label> DataStore::exchangeLabels(std::vector<Label> labels)
{
    // Announced, then stored, as setLabels does.
    announce(labelsStream, labels);
    std::vector<Label> replaced;
    replaced.reserve(m_labels.size());
    // Moving leaves spent entries in m_labels, which is harmless only because assign overwrites
    // the whole list next.
    for (Label& label : m_labels)
        replaced.push_back(std::move(label));
    m_labels.assign(std::move(labels));
    m_labelPositionsByNotes.reset();
    m_labelIndex.reset();
    return replaced;
}

// Builds the index on first need. It stores positions, so code that changes m_labels must either
// update it in step or reset it.
LabelIndex& DataStore::labelIndex() const
{
    if (!m_labelIndex)
        m_labelIndex = std::make_unique<LabelIndex>(m_labels);
    return *m_labelIndex;
}

IndexSet DataStore::positionsOfLabelsNaming(const IndexSet& ids)
{
    // Returning early avoids building the index when there is nothing to find.
    if (ids.isEmpty() || m_labels.empty())
        return {};
    return labelIndex().positionsNaming(ids, m_labels);
}

DataStore::TakenLabels DataStore::takeLabelsNaming(const IndexSet& ids)
{
    return takeLabelsAt(positionsOfLabelsNaming(ids));
}

DataStore::TakenLabels DataStore::takeLabelsAt(const IndexSet& positions)
{
    TakenLabels taken;
    // Positions are ascending, so testing the first and last covers the rest. One bad position
    // refuses the whole request: with 5 labels, {1, 5} takes nothing, since 5 is past the last
    // position, 4.
    if (positions.isEmpty() || *positions.last() >= qint64(m_labels.size()) || *positions.first() < 0)
        return taken;
    taken.positions = positions;
    taken.labels.reserve(size_t(taken.positions.count()));
    // Someone listening hears the whole list, written as setLabels writes it.
    if (hasSubscribers()) {
        // Works on a copy, because the shortened list must be announced before m_labels changes.
        // setLabels then drops both lookups.
        std::vector<Label> labels = m_labels.toVector();
        for (const qint64 position : taken.positions)
            taken.labels.push_back(labels[size_t(position)]);
        listedits::eraseFrom(labels, taken.positions);
        setLabels(std::move(labels));
        return taken;
    }
    for (const qint64 position : taken.positions)
        taken.labels.push_back(std::move(m_labels[size_t(position)]));
    // The labels are passed from taken because their entries in m_labels have been moved from.
    if (m_labelIndex)
        m_labelIndex->remove(taken.positions, taken.labels);
    listedits::eraseFrom(m_labels, taken.positions);
    m_labelPositionsByNotes.reset();
    return taken;
}

void DataStore::putBackLabels(TakenLabels taken)
{
    // An empty or mismatched set is ignored, since each label needs a position of its own.
    if (taken.labels.empty() || qint64(taken.labels.size()) != taken.positions.count())
        return;
    std::vector<size_t> positions;
    positions.reserve(taken.labels.size());
    // Clamps each position to the end of the list as it will be once the earlier labels are in.
    // With 3 labels present and positions 1 and 9, the first stays 1 and the second becomes min(9,
    // 3 + 1) = 4, an append.
    for (const qint64 position : taken.positions)
        positions.push_back(size_t(std::min(position, qint64(m_labels.size() + positions.size()))));
    if (hasSubscribers()) {
        std::vector<Label> labels = m_labels.toVector();
        listedits::insertInto(labels, positions, [&taken](size_t k) { return std::move(taken.labels[k]); });
        setLabels(std::move(labels));
        return;
    }
    // Must come before the insertion, which moves the labels out of taken and would leave the
    // index nothing to read.
    if (m_labelIndex)
        m_labelIndex->insert(positions, taken.labels);
    listedits::insertInto(m_labels, positions, [&taken](size_t k) { return std::move(taken.labels[k]); });
    m_labelPositionsByNotes.reset();
}

void DataStore::setNoteStyles(std::vector<NoteStyle> styles)
{
    announceAndStore(noteStylesStream, m_noteStyles, std::move(styles));
}

void DataStore::setNoteFittingAdjustments(NoteFittingAdjustments adjustments)
{
    announceAndStore(noteFittingAdjustmentsStream, m_noteFittingAdjustments, std::move(adjustments));
}

void DataStore::setRightToLeft(bool rightToLeft)
{
    announceAndStore(rightToLeftStream, m_rightToLeft, rightToLeft);
}

double DataStore::margins()
{
    return sharedMargins;
}

void DataStore::setMargins(double margins)
{
    sharedMargins = margins;
}

// Flattens the stacks into one list, so the borders between them are not kept. The allowance for
// ids without a note is shared by all stacks in order.
QVariantMap DataStore::noteFittingAdjustmentsAsBridgedDict() const
{
    QVariantMap dictionary;
    QVariantList members;
    qint64 unnamedLeft = unnamedStackMembersListed;
    for (const IndexSet& stack : m_noteFittingAdjustments.stacks()) {
        QVariantList idsOfNotes;
        forEachIndexedID(stack, [&](qint64 id, qint64) { idsOfNotes.append(QVariant::fromValue(id)); });
        // count() saturates, so a huge set always counts as over the allowance.
        const qint64 unnamed = stack.count() - qint64(idsOfNotes.size());
        // A stack over the remaining allowance lists only its notes and uses none of it, so a
        // later small stack can still be listed in full. A first stack 0-99999 with 3 notes has
        // 99997 unnamed ids, more than 65536, and gives 3 entries; one of 10 ids with 8 notes
        // gives all 10 and leaves 65534.
        if (unnamed > unnamedLeft) {
            members.append(idsOfNotes);
            continue;
        }
        unnamedLeft -= unnamed;
        for (IndexSet::Index id : stack)
            members.append(QVariant::fromValue(qint64(id)));
    }
    // Each key is added only when it has content, so an empty record gives an empty dictionary.
    if (!members.isEmpty())
        dictionary.insert(QStringLiteral("Stacks"), members);
    if (!m_noteFittingAdjustments.autoFittedIDs().isEmpty())
        dictionary.insert(QStringLiteral("AutoFittedIDs"), QVariant::fromValue(m_noteFittingAdjustments.autoFittedIDs()));
    return dictionary;
}

QVariantList DataStore::stylesAsBridgedDict() const
{
    QVariantList styles;
    styles.reserve(qsizetype(m_noteStyles.size()));
    for (const NoteStyle& style : m_noteStyles)
        styles.append(style.asBridgedDict());
    return styles;
}

NoteStyle::Attributes DataStore::defaultNoteStyleAttributes()
{
    return NoteStyle::defaultStyle().attributes();
}

NoteStyle::Attributes DataStore::defaultBackgroundShapeStyleAttributes()
{
    return NoteStyle::defaultBackgroundShapeStyleAttributes().attributes();
}

// Reads the same default style as defaultNoteStyleAttributes, asked for anew on each call; nothing
// is cached here.
QVariantMap DataStore::defaultNotesStyleAttributesAsBridgedDict()
{
    return NoteStyle::defaultStyle().attribsAsBridgedDict();
}

QVariantMap DataStore::defaultBackgroundShapeStyleAttributesAsBridgedDict()
{
    return NoteStyle::defaultBackgroundShapeStyleAttributes().attribsAsBridgedDict();
}

} // namespace tdr
