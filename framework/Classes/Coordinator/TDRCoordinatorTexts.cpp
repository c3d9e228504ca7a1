// Note texts: one note's text, several notes' texts as one step, and the follow-up that moves
// stacks by the change of their top note's laid-out height.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorStoredText.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/FreeThreads.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tdr {

namespace {

// Display texts a thread builds at a time: a few hundred take well under a millisecond.
constexpr size_t displayTextsBuiltTogether = 256;

// Sets a note's text and puts the notes stacked below it where they belong, as undo and redo of a
// text change do: measured heights would move the stack the note has at that moment, which need
// not be the one the change moved (a grown note reaches a note that was not in its stack). Registers
// its own inverse the same way.
void setTextPlacingStack(TDRCoordinator& coordinator, const AttributedString& text, const StoredText& stored,
                         qint64 index, const NoteGeometries& places)
{
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    const std::shared_ptr<TDRNote> note = store ? store->noteAt(index) : nullptr;
    const TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    if (!note || !canvas)
        return;
    const std::shared_ptr<UndoManager> undo = coordinator.undoManager();
    const AttributedString current =
        note->attributedString(coordinator.defaultFont(), coordinator.defaultTextColor(), canvas->backgroundColor(),
                               coordinator.usesRightToLeftTextDirection());
    coordinator.registerUndo(undo, [current, kept = StoredText::of(*note), index,
                                    now = NoteGeometries::of(*store, places.indexSet())](TDRCoordinator& target) {
        setTextPlacingStack(target, current, kept, index, now);
    });
    // The text sets what the stored fields do not hold (alignment, indent); then the fields.
    note->setStringAndAttributesInfo(text);
    stored.putOn(*note);
    coordinator.reloadNotes(IndexSet(index));
    places.apply(coordinator);
    coordinator.post(TDRCoordinator::noteInMainWindowDidUpdateAttributedStringNotification,
                     {{QString(TDRCoordinator::noteIndexKey), index}});
}

} // namespace

void TDRCoordinator::setAttributedString(const AttributedString& text, qint64 index, bool reload)
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!manager || !store)
        return;
    const std::shared_ptr<TDRNote> note = store->noteAt(index);
    if (!note) {
        logger.info(QStringLiteral("Could not retrieve note at %1").arg(index));
        return;
    }
    const TDRThoughtGroupViewInterface& canvas = manager->thoughtGroupView();
    const std::shared_ptr<UndoManager> undo = undoManager();
    const double oldHeight = canvas.rectOfNoteAtIndex(index).height();
    const IndexSet stacked = store->indexesOfNotesStackedBelowNote(index);
    // Where the notes the change may move were before it: the stack below the note, and the notes
    // the note editor pushed down while this text was typed, at their places before the edit.
    NoteGeometries before = NoteGeometries::of(*store, stacked);
    const TDRThoughtGroupViewCoordinatorInterface* ownCanvas = thoughtGroupView();
    const bool fromEdit = ownCanvas && ownCanvas->editedNoteIndex() == index;
    std::vector<EditPush> pushes = takeEditPushes(fromEdit ? note : nullptr);

    // The display text is never absent (an empty note shows an empty text), so every change can
    // be undone.
    const AttributedString oldText = note->attributedString(defaultFont(), defaultTextColor(),
                                                            canvas.backgroundColor(), usesRightToLeftTextDirection());
    const StoredText oldStored = StoredText::of(*note);

    note->setStringAndAttributesInfo(text);
    if (reload)
        reloadNotes(IndexSet(index)); // a text changes its own note's layout only

    // Without a reload the frame is still the recorded one, unless the canvas laid the board out
    // meanwhile.
    const double newHeight = canvas.rectOfNoteAtIndex(index).height();
    if (newHeight != oldHeight)
        adjustVerticalPositionsOfNotes(stacked, newHeight - oldHeight, true);

    // Undo puts back every note stacked below the note before or after the change (one that joins
    // only now did not move), which its inverse registers for the redo in the same way.
    IndexSet placed = stacked.united(store->indexesOfNotesStackedBelowNote(index));
    for (const EditPush& push : pushes)
        placed.insert(push.index);
    NoteGeometries places = NoteGeometries::of(*store, placed);
    for (size_t k = 0; k < places.indexes.size(); ++k) {
        const auto at = std::find(before.indexes.begin(), before.indexes.end(), places.indexes[k]);
        if (at != before.indexes.end())
            places.positions[k] = before.positions[size_t(at - before.indexes.begin())];
        for (const EditPush& push : pushes) {
            if (push.index == places.indexes[k])
                places.positions[k] = push.origin;
        }
    }
    registerUndo(undo, [oldText, oldStored, index, places = std::move(places)](TDRCoordinator& coordinator) {
        setTextPlacingStack(coordinator, oldText, oldStored, index, places);
    });
    setActionName(undo, ActionNameTest::full, QStringLiteral("Change Note Text")); // not localised

    post(noteInMainWindowDidUpdateAttributedStringNotification, {{QString(noteIndexKey), index}});
}

void TDRCoordinator::setAttributedStrings(const std::vector<AttributedString>& texts, const IndexSet& indexes,
                                          bool reload)
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!manager || !store || qint64(texts.size()) != indexes.count())
        return;
    const TDRThoughtGroupViewInterface& canvas = manager->thoughtGroupView();
    const std::shared_ptr<UndoManager> undo = undoManager();

    // One old text per index, notes that keep their text and missing ones included, so the
    // inverse pairs every text with its index again.
    std::vector<AttributedString> oldTexts;
    oldTexts.reserve(texts.size());
    const QFont font = defaultFont();
    const std::optional<Color> textColor = defaultTextColor();
    const Color background = canvas.backgroundColor();
    const bool rightToLeft = usesRightToLeftTextDirection();
    for (qint64 index : indexes) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        oldTexts.push_back(note ? note->attributedString(font, textColor, background, rightToLeft)
                                : AttributedString());
    }
    std::vector<IndexSet> stacks;
    {
        // The stacks below the notes are searched twice (for the heights to follow and for the
        // restore) over one reading of the board: nothing moves before the texts change. Those
        // the new heights reach are searched when the step is undone or redone, on the board
        // this leaves.
        const StackFinderScope oneReading(*store);
        stacks = store->indexArrayOfNotesStackedBelowNotes(indexes);
        registerUndoRestoringGeometry(
            *this, undo, *store, indexes,
            [oldTexts = std::move(oldTexts), indexes](TDRCoordinator& coordinator) {
                coordinator.setAttributedStrings(oldTexts, indexes, true);
            },
            true);
    }
    setActionName(undo, ActionNameTest::full, QStringLiteral("Change Text")); // not localised
    // Only a note with notes stacked below it places others by its height: only those heights
    // are read, before and after.
    IndexSet placing;
    std::vector<IndexSet> placedStacks;
    {
        size_t at = 0;
        for (qint64 index : indexes) {
            if (at < stacks.size() && !stacks[at].isEmpty()) {
                placing.insert(index);
                placedStacks.push_back(stacks[at]);
            }
            ++at;
        }
    }
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(placing);

    std::vector<TDRNote*> changed;
    changed.reserve(texts.size());
    IndexSet changedIndexes;
    size_t k = 0;
    for (qint64 index : indexes) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (note && !note->image() && note->itemType() != TDRNote::NoteType::shape) {
            note->setStringAndAttributesInfo(texts[k]);
            changed.push_back(note.get());
            changedIndexes.insert(index);
        }
        ++k;
    }
    // The layout asks every changed note for its display text, in these settings: built here
    // first, on free threads too (each note keeps its own, so a slice touches only its notes).
    runOnFreeThreads(changed.size(), displayTextsBuiltTogether, [&](size_t first, size_t end) {
        for (size_t n = first; n < end; ++n)
            changed[n]->attributedString(font, textColor, background, rightToLeft);
    });
    if (reload) {
        // The canvas lays out now what shows and what places others; the rest after the frame.
        // When it lays them all out now (a few notes), a text changes its own note's layout only.
        TDRThoughtGroupViewCoordinatorInterface* ownCanvas = thoughtGroupView();
        if (!ownCanvas || !ownCanvas->reloadChangedTexts(changedIndexes, placing))
            reloadNotes(changedIndexes);
    }
    // The board was laid out with the new texts to read their heights: only stacks that move
    // need laying out again.
    adjustVerticalPositionsOfStackedNotes(placedStacks, heights,
                                          reload ? std::optional<IndexSet>(IndexSet()) : std::nullopt);

    post(noteInMainWindowDidUpdateAttributedStringNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

void TDRCoordinator::adjustVerticalPositionsOfStackedNotes(const std::vector<IndexSet>& stacks,
                                                           const std::vector<DataStore::HeightInfoElement>& heightInfo,
                                                           const std::optional<IndexSet>& alsoChanged)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::optional<std::vector<double>> differences = store->heightDifferences(heightInfo);
    if (differences && !differences->empty() && differences->size() == stacks.size())
        adjustVerticalPositionsOfNotes(stacks, *differences, alsoChanged);
}

} // namespace tdr
