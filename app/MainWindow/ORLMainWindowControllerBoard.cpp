// The board as the inspector and the rest of the application reach it through the window: thin
// forwards to the data store and the coordinator.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"

namespace tdr {

// ---- The data store ---------------------------------------------------------------------------------------

std::shared_ptr<TDRNote> ORLMainWindowController::noteAtIndex(qint64 index) const
{
    // The store is fetched anew on each call and held in a local shared_ptr, so it stays alive
    // until the lookup has returned. With no store the answer is null, so callers have to test the
    // pointer before they use it.
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->noteAt(index) : nullptr;
}

// With no store the list comes back empty whatever was asked: indexes {2, 5, 7} then give zero
// notes, not three null ones. A caller that pairs notes with their indexes has to compare the
// sizes first.
std::vector<std::shared_ptr<TDRNote>> ORLMainWindowController::notesAtIndexes(const IndexSet& indexes) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->notesAt(indexes) : std::vector<std::shared_ptr<TDRNote>>();
}

// Flattens the store's optional answer into one number. -1 stands both for a note the store does
// not find and for having no store at all, so a caller can't tell the two apart. It must test for
// -1 before putting the result into an IndexSet, which holds no negative numbers.
qint64 ORLMainWindowController::indexOfNote(const TDRNote& note) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->index(note).value_or(-1) : -1;
}

// An empty set is also the answer when there is no store, so empty does not prove that the notes
// are absent from the board.
IndexSet ORLMainWindowController::indexesOfNotes(const std::vector<std::shared_ptr<TDRNote>>& notes) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexes(notes) : IndexSet();
}

std::vector<IndexSet> ORLMainWindowController::allStackIDs() const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->allStackIDs() : std::vector<IndexSet>();
}

// The array form keeps the store's groups apart, one IndexSet each, where
// indexesOfNotesStackedBelowNote gives a single set in which any grouping is lost. Both hand
// indexesToIgnore to the store untouched; nothing is filtered here.
std::vector<IndexSet> ORLMainWindowController::indexArrayOfNotesStackedBelowNote(qint64 at,
                                                                                 const IndexSet& indexesToIgnore) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexArrayOfNotesStackedBelowNote(at, indexesToIgnore) : std::vector<IndexSet>();
}

IndexSet ORLMainWindowController::indexesOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexesOfNotesStackedBelowNote(at, indexesToIgnore) : IndexSet();
}

// Takes several starting indexes at once and, unlike the single-note form, has no set of indexes
// to ignore.
std::vector<IndexSet> ORLMainWindowController::indexArrayOfNotesStackedBelowNotes(const IndexSet& at) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexArrayOfNotesStackedBelowNotes(at) : std::vector<IndexSet>();
}

IndexSet ORLMainWindowController::indexesOfNotesStackedAboveNote(qint64 at, const IndexSet& indexesToIgnore) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexesOfNotesStackedAboveNote(at, indexesToIgnore) : IndexSet();
}

// With no store even the indexes passed in are lost: {3, 4} gives an empty set, not {3, 4}. A
// caller that wants at least its own indexes back has to keep them.
IndexSet ORLMainWindowController::indexesIncludingStacksFromIndexes(const IndexSet& indexes) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexesIncludingStacksFromIndexes(indexes) : IndexSet();
}

// The && tests the store before the call goes through it, and turns a missing store into false.
// False therefore means "not stacked" or "no store to ask".
bool ORLMainWindowController::isStackedNoteAtIndex(qint64 at) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store && store->isStackedNote(at);
}

// ---- Coordinator questions --------------------------------------------------------------------------------

IndexSet ORLMainWindowController::indexesOfConnectedNotesForNote(const TDRNote& note) const
{
    // Here the coordinator, not the store, answers, so the result depends on m_coordinator being
    // set even when a store is at hand.
    return m_coordinator ? m_coordinator->indexesOfConnectedNotes(note) : IndexSet();
}

bool ORLMainWindowController::notesContainBackgroundShapesAtIndexes(const IndexSet& indexes) const
{
    return m_coordinator && m_coordinator->notesContainBackgroundShapes(indexes);
}

// The result comes back in two parts: the positions as the return value, and the indexes they
// belong to through updatedIndexes. The coordinator may answer for a different set of indexes than
// the one passed in, so a caller should pair the returned positions with updatedIndexes, not with
// its own indexes.
std::vector<QPointF> ORLMainWindowController::updatedPositionsIncludingEnclosedItems(const std::vector<QPointF>& positions,
                                                                                    const IndexSet& indexes,
                                                                                    IndexSet* updatedIndexes) const
{
    // With no coordinator the positions come back as they were and updatedIndexes is not written.
    // The caller should therefore fill that set with its own indexes beforehand, or it may pair
    // these positions with an empty or stale set.
    if (!m_coordinator)
        return positions;
    TDRCoordinator::UpdatedPositions updated = m_coordinator->updatedPositionsIncludingEnclosedItems(positions, indexes);
    // The out parameter is optional: a null pointer means the caller does not want the indexes.
    if (updatedIndexes)
        *updatedIndexes = updated.updatedIndexes;
    // The explicit move matters: a member of a local object is not moved implicitly on return, so
    // without it the whole vector would be copied. The indexes were taken from another member of
    // the same struct, which the move leaves alone.
    return std::move(updated.updatedPositions);
}

// ---- Coordinator edits ------------------------------------------------------------------------------------

void ORLMainWindowController::moveNotesAtIndexes(const IndexSet& indexes, const IndexSet& toIndexes, bool reload)
{
    // With no coordinator the edit is dropped silently. Nothing is returned, so the caller can't
    // learn that it did not happen. The single-value setters further down have no guard of their
    // own and rely on the one in the list form they call.
    if (m_coordinator)
        m_coordinator->moveNotes(indexes, toIndexes, reload);
}

// An absent text and an empty one are different values here, and both reach the coordinator as
// given. Don't fold one into the other on the way.
void ORLMainWindowController::setLabel(const std::optional<QString>& text, qint64 index, qint64 otherIndex)
{
    if (m_coordinator)
        m_coordinator->setLabel(text, index, otherIndex);
}

void ORLMainWindowController::setLabels(const std::optional<std::vector<Label>>& labels, bool reload)
{
    if (m_coordinator)
        m_coordinator->setLabels(labels, reload);
}

void ORLMainWindowController::setWidth(double width, QPointF position, qint64 index, double baselineChange, bool reload)
{
    if (m_coordinator)
        m_coordinator->setWidth(width, position, index, baselineChange, reload);
}

void ORLMainWindowController::setWidths(const std::vector<double>& widths, const std::vector<QPointF>& positions,
                                        const IndexSet& indexes, const std::vector<double>& baselineChanges, bool reload)
{
    if (m_coordinator)
        m_coordinator->setWidths(widths, positions, indexes, baselineChanges, reload);
}

void ORLMainWindowController::setSize(QSizeF size, QPointF position, qint64 shapeIndex, bool reload)
{
    if (m_coordinator)
        m_coordinator->setSize(size, position, shapeIndex, reload);
}

void ORLMainWindowController::setPositions(const std::vector<QPointF>& positions, const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setPositions(positions, indexes, reload);
}

// The full form, which the shorter overload below ends in as well. The connection lists and the
// index set are passed on without comparing their sizes, so matching them is left to the caller
// and the coordinator.
void ORLMainWindowController::setConnections(const std::vector<IndexSet>& connections,
                                             const std::vector<IndexSet>& directionalConnections,
                                             const IndexSet& indexes, const std::optional<std::vector<Label>>& labels,
                                             bool reload)
{
    if (m_coordinator)
        m_coordinator->setConnections(connections, directionalConnections, indexes, labels, reload);
}

void ORLMainWindowController::setConnections(const std::vector<IndexSet>& connections,
                                             const std::vector<IndexSet>& directionalConnections,
                                             const IndexSet& indexes, bool reload)
{
    // Passes nullopt for the labels, which is not the same as an empty list: the first says that
    // no labels were given, the second gives a list with none in it. The fifth argument is what
    // selects the full overload; without it the method would call itself.
    setConnections(connections, directionalConnections, indexes, std::nullopt, reload);
}

void ORLMainWindowController::cleanLabelsFromConnections()
{
    if (m_coordinator)
        m_coordinator->cleanLabelsFromConnections();
}

void ORLMainWindowController::setAttributedString(const AttributedString& text, qint64 index, bool reload)
{
    if (m_coordinator)
        m_coordinator->setAttributedString(text, index, reload);
}

void ORLMainWindowController::setAttributedStrings(const std::vector<AttributedString>& texts, const IndexSet& indexes,
                                                   bool reload)
{
    if (m_coordinator)
        m_coordinator->setAttributedStrings(texts, indexes, reload);
}

void ORLMainWindowController::increaseFontSizeOfNotes(const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->increaseFontSizeOfNotes(indexes, reload);
}

void ORLMainWindowController::decreaseFontSizeOfNotes(const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->decreaseFontSizeOfNotes(indexes, reload);
}

void ORLMainWindowController::setFontSizes(const std::vector<double>& sizes, const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setFontSizes(sizes, indexes, reload);
}

// Sends a list of one value with the whole index set; the value is not repeated for each note
// here. Size 14 for indexes {2, 5, 7} goes out as sizes {14} and three indexes, so setFontSizes
// has to be ready for a list shorter than the set.
void ORLMainWindowController::setFontSize(double size, const IndexSet& indexes, bool reload)
{
    setFontSizes({size}, indexes, reload);
}

// Absence has two levels here: the whole list may be missing, or a single entry in it may hold no
// colour. Both are passed on as they are, and the border and fill setters below take the same
// shape.
void ORLMainWindowController::setTextColors(const std::optional<std::vector<std::optional<Color>>>& colors,
                                            const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setTextColors(colors, indexes, reload);
}

void ORLMainWindowController::setTextColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    // The vector type is spelled out because the parameter is itself an optional around a vector.
    // A missing colour thus becomes a list of one empty entry, {nullopt}, and not a missing list,
    // so the coordinator still receives a list to work with.
    setTextColors(std::vector<std::optional<Color>>{color}, indexes, reload);
}

void ORLMainWindowController::setImage(const Image& image, QPointF position, double width, qint64 index, bool reload)
{
    if (m_coordinator)
        m_coordinator->setImage(image, position, width, index, reload);
}

void ORLMainWindowController::setAlignments(const std::vector<NSTextAlignment>& alignments, const IndexSet& indexes,
                                            bool reload)
{
    if (m_coordinator)
        m_coordinator->setAlignments(alignments, indexes, reload);
}

void ORLMainWindowController::setAlignment(NSTextAlignment alignment, const IndexSet& indexes, bool reload)
{
    // As with the font size, one value goes out for the whole set.
    setAlignments({alignment}, indexes, reload);
}

void ORLMainWindowController::setIndentLevels(const std::vector<qint64>& levels, const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setIndentLevels(levels, indexes, reload);
}

void ORLMainWindowController::setIndentLevel(qint64 level, const IndexSet& indexes, bool reload)
{
    // The braces make a list holding the level. Written as a vector constructed with round
    // brackets, a level of 3 would become three zeros, since a lone integer there is taken as a
    // size.
    setIndentLevels({level}, indexes, reload);
}

void ORLMainWindowController::setBorderThicknesses(const std::vector<qint64>& thicknesses, const IndexSet& indexes,
                                                   bool reload)
{
    if (m_coordinator)
        m_coordinator->setBorderThicknesses(thicknesses, indexes, reload);
}

void ORLMainWindowController::setBorderThickness(qint64 thickness, const IndexSet& indexes, bool reload)
{
    // The braces matter here for the same reason: a thickness of 2 has to go out as {2}, not as
    // two zeros.
    setBorderThicknesses({thickness}, indexes, reload);
}

void ORLMainWindowController::setBorderTypes(const std::vector<NoteBorderStyle>& types, const IndexSet& indexes,
                                             bool reload)
{
    if (m_coordinator)
        m_coordinator->setBorderTypes(types, indexes, reload);
}

void ORLMainWindowController::setBorderType(NoteBorderStyle type, const IndexSet& indexes, bool reload)
{
    setBorderTypes({type}, indexes, reload);
}

void ORLMainWindowController::setBorderColors(const std::optional<std::vector<std::optional<Color>>>& colors,
                                              const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setBorderColors(colors, indexes, reload);
}

void ORLMainWindowController::setBorderColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    // A missing colour is wrapped as in setTextColor: the list is present and its one entry is
    // empty.
    setBorderColors(std::vector<std::optional<Color>>{color}, indexes, reload);
}

void ORLMainWindowController::setFillColors(const std::optional<std::vector<std::optional<Color>>>& colors,
                                            const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setFillColors(colors, indexes, reload);
}

void ORLMainWindowController::setFillColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    setFillColors(std::vector<std::optional<Color>>{color}, indexes, reload);
}

void ORLMainWindowController::setFadedValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setFadeValues(values, indexes, reload);
}

void ORLMainWindowController::setFaded(bool faded, const IndexSet& indexes, bool reload)
{
    // One flag for the whole set. {false} is a list with one false in it, not an empty list, so
    // switching the fade off reaches the coordinator as a value just as switching it on does.
    setFadedValues({faded}, indexes, reload);
}

void ORLMainWindowController::setHasShadowValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setShadowValues(values, indexes, reload);
}

void ORLMainWindowController::setHasShadow(bool hasShadow, const IndexSet& indexes, bool reload)
{
    setHasShadowValues({hasShadow}, indexes, reload);
}

void ORLMainWindowController::setStickyValues(const std::vector<bool>& values, const IndexSet& shapeIndexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->setStickyValues(values, shapeIndexes, reload);
}

void ORLMainWindowController::setSticky(bool sticky, const IndexSet& shapeIndexes, bool reload)
{
    setStickyValues({sticky}, shapeIndexes, reload);
}

// Unlike most setters here this one takes no reload flag, so a caller can't hold back or ask for a
// reload through it.
void ORLMainWindowController::setStyleAttributes(const std::vector<NoteStyle>& styles,
                                                 const std::optional<std::vector<AttributedString>>& attributedStrings,
                                                 const IndexSet& indexes)
{
    if (m_coordinator)
        m_coordinator->setStyleAttributes(styles, attributedStrings, indexes);
}

void ORLMainWindowController::setStyleAttributes(const std::vector<NoteStyle>& styles, const IndexSet& indexes)
{
    // nullopt tells the coordinator that no texts come with the styles; an empty list would
    // instead be a list of texts that has no entries.
    setStyleAttributes(styles, std::nullopt, indexes);
}

// Names its target by reference instead of by index, and the reference is not const, so the
// caller's own note object may be changed in place.
void ORLMainWindowController::applyStyle(const NoteStyle& style, TDRNote& note)
{
    if (m_coordinator)
        m_coordinator->applyStyle(style, note);
}

void ORLMainWindowController::moveNotesCurrentlyStackedBelowNote(qint64 at, qint64 toBelowNoteAt, bool reload)
{
    if (m_coordinator)
        m_coordinator->moveNotesCurrentlyStackedBelowNote(at, toBelowNoteAt, reload);
}

void ORLMainWindowController::moveNotesCurrentlyStackedAboveNote(qint64 at, qint64 toAboveNoteAt, bool reload)
{
    if (m_coordinator)
        m_coordinator->moveNotesCurrentlyStackedAboveNote(at, toAboveNoteAt, reload);
}

void ORLMainWindowController::adjustVerticalPositionsOfNotes(const IndexSet& indexes, double offset, bool reload)
{
    if (m_coordinator)
        m_coordinator->adjustVerticalPositionsOfNotes(indexes, offset, reload);
}

// Takes several index sets, each meant to go with an offset, where the overload above moves one
// set by one offset. The two lists are not compared here, so the caller has to keep them in the
// same order and of the same length.
void ORLMainWindowController::adjustVerticalPositionsOfNotes(const std::vector<IndexSet>& groups,
                                                             const std::vector<double>& offsets)
{
    if (m_coordinator)
        m_coordinator->adjustVerticalPositionsOfNotes(groups, offsets);
}

// The new positions are optional, and their absence is passed on as such and not as an empty list.
void ORLMainWindowController::adjustStackedPositionsForNotesBeingRemoved(
    const IndexSet& indexes, const std::optional<std::vector<QPointF>>& newPositions, bool reload)
{
    if (m_coordinator)
        m_coordinator->adjustStackedPositionsForNotesBeingRemoved(indexes, newPositions, reload);
}

void ORLMainWindowController::stackNotes(const IndexSet& notes, qint64 belowNoteAt, const std::vector<qint64>& ordered)
{
    if (m_coordinator)
        m_coordinator->stackNotes(notes, belowNoteAt, ordered);
}

// ---- Edits that change the number of notes ---------------------------------------------------------------

void ORLMainWindowController::addNote(const std::shared_ptr<TDRNote>& note, bool reload)
{
    if (m_coordinator)
        m_coordinator->addNote(note, reload);
    // Outside the guard, so the count is refreshed even when there was no coordinator to add the
    // note. It has to follow the edit: run before it, the count would miss the new note.
    updateNotesCount();
}

void ORLMainWindowController::addNotes(const std::vector<std::shared_ptr<TDRNote>>& notes, bool reload)
{
    if (m_coordinator)
        m_coordinator->addNotes(notes, reload);
    updateNotesCount();
}

void ORLMainWindowController::addBackgroundShape(const std::shared_ptr<TDRNote>& shape,
                                                 const std::optional<IndexSet>& behindItemsAt, bool reload)
{
    if (m_coordinator)
        m_coordinator->addBackgroundShape(shape, behindItemsAt, reload);
    updateNotesCount();
}

void ORLMainWindowController::insertNotes(const std::vector<std::shared_ptr<TDRNote>>& notes, const IndexSet& indexes,
                                          bool fixBackLinks, const std::optional<IndexSet>& pointFromNoteIDs,
                                          const std::optional<std::vector<Label>>& labels, bool reload)
{
    if (m_coordinator)
        m_coordinator->insertNotes(notes, indexes, fixBackLinks, pointFromNoteIDs, labels, reload);
    // The shorter insert forms end up here, so this one call refreshes the count for them too.
    updateNotesCount();
}

void ORLMainWindowController::insertNotes(const std::vector<std::shared_ptr<TDRNote>>& notes, const IndexSet& indexes,
                                          bool reload)
{
    // Fills in the short form's defaults: back links are not fixed, and neither source IDs nor
    // labels are given. The count is not refreshed here because the full form does it.
    insertNotes(notes, indexes, false, std::nullopt, std::nullopt, reload);
}

void ORLMainWindowController::insertNote(const std::shared_ptr<TDRNote>& note, qint64 index, bool reload)
{
    // Wraps the note and its index into a list of one and a set of one, then goes through the
    // three-argument form to the full one. The index must not be negative, so a -1 from
    // indexOfNote can't be passed straight in.
    insertNotes({note}, IndexSet(index), reload);
}

void ORLMainWindowController::removeNotesAtIndexes(const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->removeNotes(indexes, reload);
    // Has to come after the removal, or the count would still include the notes just taken out.
    updateNotesCount();
}

// Goes to a different coordinator call than removeNotesAtIndexes, so the two are not
// interchangeable; both refresh the count afterwards.
void ORLMainWindowController::deleteNotesAdjustingStackPositions(const IndexSet& indexes, bool reload)
{
    if (m_coordinator)
        m_coordinator->deleteNotesAdjustingStackPositions(indexes, reload);
    updateNotesCount();
}

} // namespace tdr
