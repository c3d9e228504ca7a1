// One appearance property for a set of notes as one step: the faded, shadow and magnetic flags,
// the border thickness and the indent level.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>

namespace tdr {

namespace {

// The flags and the thickness share one pattern: old values, inverse, name, writes, redraw,
// notification, in that order.
template <typename Value>
struct FamilySetter {
    Value (TDRNote::*get)() const;
    std::function<void(TDRNote&, Value)> set;
    void (TDRCoordinator::*again)(const std::vector<Value>&, const IndexSet&, bool);
    const char* singular;
    const char* plural;
};

template <typename Value>
void setFamilyValues(TDRCoordinator& coordinator, const FamilySetter<Value>& setter, const std::vector<Value>& values,
                     const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = coordinator.undoManager();

    // For an empty set these are every note's values; undoing with the empty set changes none.
    coordinator.registerUndo(undo, [old = store->arrayOfNoteProperties(setter.get, indexes), indexes,
                                    again = setter.again](TDRCoordinator& target) {
        (target.*again)(old, indexes, true);
    });
    TDRCoordinator::setActionName(undo, TDRCoordinator::ActionNameTest::full,
                                  TDRCoordinator::actionName(indexes, QString::fromLatin1(setter.singular),
                                                             QString::fromLatin1(setter.plural)));

    const Value fallback = values.empty() ? Value() : values.front();
    const qint64 count = qint64(store->notes().size());
    if (count > 0) {
        // Indexes past the last note come last in the set: every other keeps its position.
        size_t position = 0;
        for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
            const size_t at = position++;
            if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
                setter.set(*note, at < values.size() ? Value(values[at]) : fallback);
        }
    }
    if (reload)
        coordinator.updateCanvas(TDRCoordinator::CanvasUpdate::redraw);
    coordinator.post(TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification,
                     {{QString(TDRCoordinator::noteIndexesKey), QVariant::fromValue(indexes)}});
}

bool isTextNote(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::item && !note.image(); }

} // namespace

void TDRCoordinator::setFadeValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload)
{
    static const FamilySetter<bool> setter{&TDRNote::isFaded, &TDRNote::setIsFaded, &TDRCoordinator::setFadeValues,
                                           "Fade Setting", "Fade Settings"};
    setFamilyValues(*this, setter, values, indexes, reload);
}

void TDRCoordinator::setShadowValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload)
{
    static const FamilySetter<bool> setter{&TDRNote::hasShadow, &TDRNote::setHasShadow,
                                           &TDRCoordinator::setShadowValues, "Shadow Setting", "Shadow Settings"};
    setFamilyValues(*this, setter, values, indexes, reload);
}

void TDRCoordinator::setStickyValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload)
{
    static const FamilySetter<bool> setter{&TDRNote::isStickyShape, &TDRNote::setIsStickyShape,
                                           &TDRCoordinator::setStickyValues, "Magnetic Shape Setting",
                                           "Magnetic Shape Settings"};
    setFamilyValues(*this, setter, values, indexes, reload);
}

void TDRCoordinator::setBorderThicknesses(const std::vector<qint64>& thicknesses, const IndexSet& indexes, bool reload)
{
    static const FamilySetter<qint64> setter{
        &TDRNote::borderThickness,
        [](TDRNote& note, qint64 thickness) { note.setBorderThickness(std::clamp<qint64>(thickness, 0, 5)); },
        &TDRCoordinator::setBorderThicknesses, "Change Border", "Change Borders"};
    setFamilyValues(*this, setter, thicknesses, indexes, reload);
}

void TDRCoordinator::setIndentLevels(const std::vector<qint64>& levels, const IndexSet& indexes, bool reload)
{
    if (levels.empty() || indexes.isEmpty())
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 count = qint64(store->notes().size());
    const IndexSet onBoard = count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(onBoard);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(onBoard);

    // One old level per note found, every kind: the same counting as the writes below.
    registerUndo(undo, [old = store->arrayOfNoteProperties(&TDRNote::indentLevel, indexes),
                        indexes](TDRCoordinator& coordinator) { coordinator.setIndentLevels(old, indexes, true); });
    setActionName(undo, ActionNameTest::full, QStringLiteral("Change Indent Level")); // not localised

    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const qint64 editedIndex = canvas ? canvas->editedNoteIndex() : -1;
    size_t position = 0;
    for (qint64 index : onBoard) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        const size_t at = position++;
        if (!isTextNote(*note))
            continue;
        const qint64 level = at < levels.size() ? levels[at] : levels.front();
        note->setIndentLevel(level);
        if (index == editedIndex)
            canvas->setNoteEditorIndent(double(level) * double(TDRDataManager::defaultIndentLevel()));
    }
    if (reload)
        reloadBoard();
    adjustVerticalPositionsOfStackedNotes(stacks, heights);
}

} // namespace tdr
