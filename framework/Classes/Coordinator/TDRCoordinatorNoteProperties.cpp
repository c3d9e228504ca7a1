// One appearance property for a set of notes as one step: the faded, shadow and magnetic flags,
// the border thickness and the indent level.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorAppearanceValues.h"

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
    // Reads the old values for the inverse, by way of arrayOfNoteProperties, so it has to read the
    // same property that set writes.
    Value (TDRNote::*get)() const;
    // A std::function rather than a member pointer, so that a lambda can stand in for the setter,
    // as the border thickness does.
    std::function<void(TDRNote&, Value)> set;
    // The public setter that undo calls. Going back through it registers a fresh inverse, which is
    // how a redo comes about.
    void (TDRCoordinator::*again)(const std::vector<Value>&, const IndexSet&, bool);
    const char* singular;
    const char* plural;
};

// Values pair with indexes by position, and a list that is too short falls back on its first
// value. With values {3, 5} for indexes {2, 4, 7}, note 2 gets 3, note 4 gets 5 and note 7 gets 3
// again. An empty list writes false or 0 to the notes named.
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
    // With no notes the range below would run from 0 to -1.
    if (count > 0) {
        // Indexes past the last note come last in the set: every other keeps its position.
        size_t position = 0;
        // Cutting the set to the note count bounds the loop by the board, not by the size of the
        // set: with five notes, {1, 3, 9} visits 1 and 3.
        for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
            // Advanced before the note is looked up, so an index without a note still uses up its
            // value and later pairs don't shift.
            const size_t at = position++;
            if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
                setter.set(*note, at < values.size() ? Value(values[at]) : fallback);
        }
    }
    // Only the redraw depends on reload; the inverse above passes true, so undoing redraws even if
    // the first call didn't.
    if (reload)
        coordinator.updateCanvas(TDRCoordinator::CanvasUpdate::redraw);
    // Posted with the set as it was passed in, including indexes past the last note, and also when
    // no note was written.
    coordinator.post(TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification,
                     {{QString(TDRCoordinator::noteIndexesKey), QVariant::fromValue(indexes)}});
}

} // namespace

// Names itself as the inverse: if note 2 was not faded, undoing calls setFadeValues({false}, {2},
// true).
void TDRCoordinator::setFadeValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload)
{
    // Built once and shared by all coordinators, which works because it holds member pointers and
    // literals but nothing of this object.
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

// Thicknesses are converted before the shared path sees them. Undo comes back through here as
// well, so the old values pass through borderThicknessToStore again.
void TDRCoordinator::setBorderThicknesses(const std::vector<qint64>& thicknesses, const IndexSet& indexes, bool reload)
{
    static const FamilySetter<qint64> setter{
        &TDRNote::borderThickness, [](TDRNote& note, qint64 thickness) { note.setBorderThickness(thickness); },
        &TDRCoordinator::setBorderThicknesses, "Change Border", "Change Borders"};
    const std::shared_ptr<UndoManager> undo = undoManager();
    // A copy, since the caller's list is const. The fallback is taken from this converted list; an
    // empty list has nothing to convert, and 0 is written as it stands.
    std::vector<qint64> values = thicknesses;
    for (qint64& value : values)
        value = appearance::borderThicknessToStore(value, undo);
    setFamilyValues(*this, setter, values, indexes, reload);
}

void TDRCoordinator::setIndentLevels(const std::vector<qint64>& levels, const IndexSet& indexes, bool reload)
{
    // Goes through setTextNoteValues instead of setFamilyValues, handing over the getter, the
    // setter, this method for the inverse, and a callback for the note editor.
    appearance::setTextNoteValues(*this, levels, indexes, reload, &TDRNote::indentLevel, &TDRNote::setIndentLevel,
                                  &TDRCoordinator::setIndentLevels,
                                  QStringLiteral("Change Indent Level"), // not localised
                                  [](TDRThoughtGroupViewCoordinatorInterface& canvas, qint64 level) {
                                      // The editor takes a distance, not a level: with a default
                                      // indent of 20, level 3 would give 60.
                                      canvas.setNoteEditorIndent(double(level) *
                                                                 double(TDRDataManager::defaultIndentLevel()));
                                  });
}

} // namespace tdr
