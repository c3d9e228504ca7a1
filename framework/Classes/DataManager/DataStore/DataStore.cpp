// The stored fields and their publishing, and the dictionary forms for the application.
#include "Classes/DataManager/DataStore/DataStore.h"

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
    const std::shared_ptr<TDRThoughtGroupViewProvider> provider = m_dataManager.lock();
    return provider ? &provider->thoughtGroupView() : nullptr;
}

QString DataStore::idString() const
{
    return m_id.toString(QUuid::WithoutBraces).toUpper();
}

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
    if (!m_printInfoBridged)
        m_printInfoBridged = m_printInfo.value();
    return m_printInfoBridged;
}

void DataStore::setLabels(std::vector<Label> labels)
{
    announceAndStore(labelsStream, m_labels, std::move(labels));
    m_labelPositionsByNotes.reset();
    m_labelSpans.reset();
}

std::vector<DataStore::Label> DataStore::exchangeLabels(std::vector<Label> labels)
{
    // Announced, then stored, as setLabels does.
    announce(labelsStream, labels);
    std::vector<Label> replaced = std::exchange(m_labels, std::move(labels));
    m_labelPositionsByNotes.reset();
    m_labelSpans.reset();
    return replaced;
}

namespace {

// The lowest and highest id a label names; first > last for a label naming none.
IndexSet::Range spanOf(const Label& label)
{
    const IndexSet& ids = label.connectedNoteIDs();
    return ids.isEmpty() ? IndexSet::Range{1, 0} : IndexSet::Range{*ids.first(), *ids.last()};
}

} // namespace

// Past this many ids a label is only counted among the wide ones.
constexpr qint64 narrowLabelIDs = 8;
// Up to this many notes are looked up one by one before the labels are walked.
constexpr qint64 idsLookedUp = 1024;

void DataStore::LabelSpans::count(const Label& label, qint64 change)
{
    const IndexSet& ids = label.connectedNoteIDs();
    if (ids.count() > narrowLabelIDs) {
        wideLabels += change;
        return;
    }
    for (const qint64 id : ids) {
        qint64& named = labelsNaming[id];
        named += change;
        if (named == 0)
            labelsNaming.remove(id);
    }
}

IndexSet DataStore::positionsOfLabelsNaming(const IndexSet& ids)
{
    if (ids.isEmpty())
        return {};
    if (!m_labelSpans) {
        // Assigned, not emplaced: clang judges a nested struct with member initialisers not
        // default-constructible inside its enclosing class.
        m_labelSpans = LabelSpans();
        m_labelSpans->spans.reserve(m_labels.size());
        for (const Label& label : m_labels) {
            m_labelSpans->spans.push_back(spanOf(label));
            m_labelSpans->count(label, 1);
        }
    }
    // A few notes no label names (new ones, say) need no walk.
    if (m_labelSpans->wideLabels == 0 && ids.count() <= idsLookedUp) {
        const QHash<qint64, qint64>& naming = m_labelSpans->labelsNaming;
        if (std::none_of(ids.begin(), ids.end(), [&naming](qint64 id) { return naming.contains(id); }))
            return {};
    }
    // The spans lie side by side, so most labels are passed over without being read.
    const std::vector<IndexSet::Range>& spans = m_labelSpans->spans;
    std::vector<IndexSet::Range> positions;
    for (size_t position = 0; position < spans.size(); ++position) {
        const IndexSet::Range span = spans[position];
        const std::optional<IndexSet::Index> named = span.first <= span.last ? ids.integerGreaterThanOrEqualTo(span.first) : std::nullopt;
        if (named && *named <= span.last && m_labels[position].connectedNoteIDs().intersects(ids))
            positions.push_back({qint64(position), qint64(position)});
    }
    return IndexSet::fromRanges(std::move(positions));
}

DataStore::TakenLabels DataStore::takeLabelsNaming(const IndexSet& ids)
{
    return takeLabelsAt(positionsOfLabelsNaming(ids));
}

DataStore::TakenLabels DataStore::takeLabelsAt(const IndexSet& positions)
{
    TakenLabels taken;
    if (positions.isEmpty() || *positions.last() >= qint64(m_labels.size()) || *positions.first() < 0)
        return taken;
    taken.positions = positions;
    taken.labels.reserve(size_t(taken.positions.count()));
    // Someone listening hears the whole list, written as setLabels writes it.
    if (hasSubscribers()) {
        std::vector<Label> labels = m_labels;
        for (const qint64 position : taken.positions)
            taken.labels.push_back(labels[size_t(position)]);
        listedits::eraseFrom(labels, taken.positions);
        setLabels(std::move(labels));
        return taken;
    }
    for (const qint64 position : taken.positions)
        taken.labels.push_back(std::move(m_labels[size_t(position)]));
    listedits::eraseFrom(m_labels, taken.positions);
    if (m_labelSpans) {
        listedits::eraseFrom(m_labelSpans->spans, taken.positions);
        for (const Label& label : taken.labels)
            m_labelSpans->count(label, -1);
    }
    m_labelPositionsByNotes.reset();
    return taken;
}

void DataStore::putBackLabels(TakenLabels taken)
{
    if (taken.labels.empty() || qint64(taken.labels.size()) != taken.positions.count())
        return;
    std::vector<size_t> positions;
    positions.reserve(taken.labels.size());
    for (const qint64 position : taken.positions)
        positions.push_back(size_t(std::min(position, qint64(m_labels.size() + positions.size()))));
    if (hasSubscribers()) {
        std::vector<Label> labels = m_labels;
        listedits::insertInto(labels, positions, [&taken](size_t k) { return std::move(taken.labels[k]); });
        setLabels(std::move(labels));
        return;
    }
    if (m_labelSpans) {
        listedits::insertInto(m_labelSpans->spans, positions, [&taken](size_t k) { return spanOf(taken.labels[k]); });
        for (const Label& label : taken.labels)
            m_labelSpans->count(label, 1);
    }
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
        if (unnamed > unnamedLeft) {
            members.append(idsOfNotes);
            continue;
        }
        unnamedLeft -= unnamed;
        for (IndexSet::Index id : stack)
            members.append(QVariant::fromValue(qint64(id)));
    }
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

QVariantMap DataStore::defaultNotesStyleAttributesAsBridgedDict()
{
    return NoteStyle::defaultStyle().attribsAsBridgedDict();
}

QVariantMap DataStore::defaultBackgroundShapeStyleAttributesAsBridgedDict()
{
    return NoteStyle::defaultBackgroundShapeStyleAttributes().attribsAsBridgedDict();
}

} // namespace tdr
