// Connection labels as the canvas draws, finds and replaces them, the label of one note pair set
// or cleared as an edit, and the reading order of stacked notes.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/Archivable.h"
#include "Extensions/ConnectionLabelText.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/KeyedArchive.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tdr {

namespace {

// The default-font preference, else the user's standard font. A preference that cannot be read
// falls back quietly.
QFont labelBaseFont()
{
    if (const std::optional<QByteArray> data = dataForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::defaultFont)) {
        if (std::optional<QFont> font = KeyedUnarchiver::unarchivedObject<QFont>(*data))
            return *font;
    }
    return NSFont::defaultFont(0);
}

// The smallest and the largest id of a label; none for a label without ids.
std::optional<std::pair<qint64, qint64>> endIDs(const Label& label)
{
    const std::optional<qint64> first = label.connectedNoteIDs().first();
    const std::optional<qint64> last = label.connectedNoteIDs().last();
    if (!first || !last)
        return std::nullopt;
    return std::pair{*first, *last};
}

// Where in the list the label joining the two notes is, the last one when several are (the one
// removing takes); none when no label joins them.
std::optional<size_t> labelPosition(const std::vector<Label>& labels, qint64 uniqueID, qint64 otherUniqueID)
{
    for (size_t k = labels.size(); k-- > 0;) {
        const std::optional<std::pair<qint64, qint64>> ids = endIDs(labels[k]);
        if (ids && ((ids->first == uniqueID && ids->second == otherUniqueID)
                    || (ids->second == uniqueID && ids->first == otherUniqueID)))
            return k;
    }
    return std::nullopt;
}

} // namespace

std::optional<AttributedString> TDRCoordinator::attributedLabelForConnectionFromNoteIndex(TDRThoughtGroupView&,
                                                                                          qint64 fromIndex,
                                                                                          qint64 toIndex)
{
    if (fromIndex == toIndex)
        return std::nullopt;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return std::nullopt;
    const std::optional<Label> label = store->label(fromIndex, toIndex);
    if (!label)
        return std::nullopt;
    if (label->string().isEmpty()) {
        logger.info(QStringLiteral("Label string is empty"));
        return std::nullopt;
    }

    const QFont base = labelBaseFont();
    const double baseSize = fontSize(base);
    const auto noteFontSize = [&store, baseSize](qint64 index) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        return note ? note->fontSize() : baseSize;
    };
    return connectionLabelText(label->string(), base, noteFontSize(fromIndex), noteFontSize(toIndex));
}

bool TDRCoordinator::didDoubleClickLabelBetweenNoteAtIndex(TDRThoughtGroupView&, qint64 index, qint64 otherIndex)
{
    if (!canEditLabelConnectingNote(index, otherIndex))
        return false;
    storeEditLabelNoteIndexes(index, otherIndex);
    const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate();
    return delegate && delegate->editLabelConnectingNoteAt(*this, index, otherIndex);
}

std::vector<qint64> TDRCoordinator::shouldUseTopToBottomNoteIndexOrder(TDRThoughtGroupView& view,
                                                                       const std::vector<qint64>& indexes)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return indexes;
    const qint64 count = qint64(store->notes().size());
    // The set's members ascending, as the searches below answer them; an index no set can hold
    // (a negative one) is searched on its own.
    std::vector<qint64> members;
    members.reserve(indexes.size());
    for (qint64 index : indexes) {
        if (index >= 0)
            members.push_back(index);
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    IndexSet given;
    for (qint64 index : members)
        given.insert(index);
    // The notes of the board that the order leaves out do not count as stacked above anything.
    const IndexSet ignored = IndexSet::fromRange(0, count - 1).subtracting(given);
    // Both searches for every note at once, over one reading of the board (nothing moves here):
    // each call of the one-note forms reads the whole board.
    const StackFinderScope oneReading(*store);
    const std::vector<IndexSet> aboveEach = store->indexArrayOfNotesStackedAboveNotes(given, ignored);
    const std::vector<IndexSet> belowEach = store->indexArrayOfNotesStackedBelowNotes(given, IndexSet());
    const auto positionOf = [&members](qint64 index) -> std::optional<size_t> {
        const auto at = std::lower_bound(members.begin(), members.end(), index);
        if (at == members.end() || *at != index)
            return std::nullopt;
        return size_t(at - members.begin());
    };

    std::vector<qint64> ordered;
    ordered.reserve(indexes.size());
    std::vector<bool> placedMember(members.size(), false);
    std::unordered_set<qint64> placedOther;
    const auto place = [&](qint64 index) {
        const std::optional<size_t> position = positionOf(index);
        const bool first = position ? !placedMember[*position] : placedOther.insert(index).second;
        if (position)
            placedMember[*position] = true;
        if (first)
            ordered.push_back(index);
    };
    const auto isPlaced = [&](qint64 index) {
        const std::optional<size_t> position = positionOf(index);
        return position ? bool(placedMember[*position]) : placedOther.count(index) > 0;
    };
    for (qint64 index : indexes) {
        const std::optional<size_t> position = positionOf(index);
        if (isPlaced(index)
            || !(position ? aboveEach[*position] : store->indexesOfNotesStackedAboveNote(index, ignored)).isEmpty())
            continue; // already placed, or placed with the top of its stack
        place(index);
        const IndexSet below = position ? belowEach[*position] : store->indexesOfNotesStackedBelowNote(index);
        for (qint64 stacked : view.indexArray(below, TDRThoughtGroupViewConstants::TextDirection::bottom)) {
            if (given.contains(stacked))
                place(stacked);
        }
    }
    return ordered;
}

std::optional<std::vector<Label>> TDRCoordinator::labelsForNotesAt(TDRThoughtGroupView&, const IndexSet& indexes)
{
    std::vector<Label> labels;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return labels;
    for (const Label& label : store->labels()) {
        const std::optional<std::pair<qint64, qint64>> ids = endIDs(label);
        if (!ids)
            continue;
        const std::optional<qint64> first = store->indexOfNote(ids->first);
        const std::optional<qint64> last = store->indexOfNote(ids->second);
        if (first && last && indexes.contains(*first) && indexes.contains(*last))
            labels.push_back(label);
    }
    return labels;
}

void TDRCoordinator::updateLabels(TDRThoughtGroupView&, const std::vector<Label>& labels)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::vector<Label> stored = store->labels().toVector();
    std::vector<Label> updated = stored;
    for (const Label& label : stored) {
        // The first stored label equal to this one takes the replacement.
        const size_t position = size_t(std::find(stored.begin(), stored.end(), label) - stored.begin());
        for (const Label& replacement : labels) {
            if (replacement.connectedNoteIDs() == label.connectedNoteIDs())
                updated[position] = replacement;
        }
    }
    setLabels(updated, true);
}

void TDRCoordinator::storeEditLabelNoteIndexes(qint64 firstIndex, qint64 secondIndex)
{
    IndexSet pair;
    pair.insert(firstIndex);
    pair.insert(secondIndex);
    setEditedLabelNoteIndexes(std::move(pair));
}

std::optional<QString> TDRCoordinator::labelForSelectedNotes() const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const IndexSet selected = canvas ? canvas->selectedNoteIndexes() : IndexSet();
    if (selected.count() != 2) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return label(*selected.first(), *selected.last());
}

std::optional<QString> TDRCoordinator::label(qint64 index, qint64 secondIndex) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return std::nullopt;
    const std::optional<Label> found = store->label(index, secondIndex);
    return found ? std::optional<QString>(found->string()) : std::nullopt;
}

void TDRCoordinator::storeEditedLabelNoteIndexesForSelectedNotes()
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const IndexSet selected = canvas ? canvas->selectedNoteIndexes() : IndexSet();
    if (selected.count() != 2) {
        Agnostic::refuseToComply();
        return;
    }
    setEditedLabelNoteIndexes(selected);
}

void TDRCoordinator::setLabel(const std::optional<QString>& text, qint64 index, qint64 otherIndex)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // Both notes are looked up first, so a label for a missing note leaves no step behind.
    const std::shared_ptr<TDRNote> note = store->noteAt(index);
    const std::shared_ptr<TDRNote> otherNote = store->noteAt(otherIndex);
    if (!note || !otherNote) {
        logger.error(QStringLiteral("Could not determine note IDs"));
        return;
    }
    const std::shared_ptr<UndoManager> undo = undoManager();
    const std::optional<Label> old = store->label(index, otherIndex);
    // A changed label goes to the end of the list; undo puts the old one back in its place, so
    // the labels are written in the order they had.
    const std::optional<size_t> oldPosition = labelPosition(store->labels().toVector(), note->uniqueID(), otherNote->uniqueID());
    registerUndo(undo, [oldText = old ? std::optional<QString>(old->string()) : std::nullopt, oldPosition, index,
                        otherIndex](TDRCoordinator& coordinator) {
        coordinator.setLabel(oldText, index, otherIndex);
        const std::shared_ptr<DataStore> board = coordinator.dataStore();
        const std::shared_ptr<TDRNote> one = board ? board->noteAt(index) : nullptr;
        const std::shared_ptr<TDRNote> other = board ? board->noteAt(otherIndex) : nullptr;
        if (!oldPosition || !one || !other)
            return;
        std::vector<Label> labels = board->labels().toVector();
        const std::optional<size_t> now = labelPosition(labels, one->uniqueID(), other->uniqueID());
        if (!now || *now == *oldPosition || *oldPosition >= labels.size())
            return;
        Label label = labels[*now];
        labels.erase(labels.begin() + qint64(*now));
        labels.insert(labels.begin() + qint64(*oldPosition), std::move(label));
        board->setLabels(std::move(labels));
    });
    setActionName(undo, ActionNameTest::full, QStringLiteral("Change Connection Label")); // not localised

    removeLabel(note->uniqueID(), otherNote->uniqueID());
    if (text && !text->isEmpty()) {
        IndexSet ids;
        ids.insert(note->uniqueID());
        ids.insert(otherNote->uniqueID());
        std::vector<Label> labels = store->labels().toVector();
        labels.emplace_back(*text, std::move(ids));
        store->setLabels(std::move(labels));
        // The ids and the length only: the whole store on every label change would flood the log.
        logger.info(QStringLiteral("setLabel(_:betweenNotesAt:_:) label between notes %1 and %2, %3 characters")
                        .arg(note->uniqueID())
                        .arg(otherNote->uniqueID())
                        .arg(text->size()));
    }
    // The line between the two notes shows the label: they are laid out again with their lines.
    reloadNotes(IndexSet(index).united(IndexSet(otherIndex)));
}

void TDRCoordinator::removeLabel(qint64 uniqueID, qint64 otherUniqueID)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    std::vector<Label> labels = store->labels().toVector();
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        const std::optional<std::pair<qint64, qint64>> ids = endIDs(*label);
        if (ids
            && ((ids->first == uniqueID && ids->second == otherUniqueID)
                || (ids->second == uniqueID && ids->first == otherUniqueID))) {
            labels.erase(std::next(label).base());
            store->setLabels(std::move(labels));
            return;
        }
    }
}

} // namespace tdr
