// Font sizes: one-point steps and explicit sizes, with notes fitted to one line refitted around
// their alignment and stacks following the new heights.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>

namespace tdr {

namespace {

bool isTextNote(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::item && !note.image(); }

// The indexes that can name a note. Indexes past the board come last in a set, so leaving them
// out keeps every other index's position, and a huge set costs only the board.
IndexSet indexesOnBoard(const DataStore& store, const IndexSet& indexes)
{
    const qint64 count = qint64(store.notes().size());
    return count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
}

// A smaller font stops at 1 point: a step from 1 point leaves it there rather than jumping back
// to the default size.
double steppedSize(double size, TDRCoordinator::FontChange change)
{
    return std::max(1.0, change == TDRCoordinator::FontChange::increase ? size + 1.0 : size - 1.0);
}

// The size each index on the board has now; 0 where no note is.
std::vector<double> fontSizes(const DataStore& store, const IndexSet& onBoard)
{
    std::vector<double> sizes;
    sizes.reserve(size_t(onBoard.count()));
    for (qint64 index : onBoard) {
        const std::shared_ptr<TDRNote> note = store.noteAt(index);
        sizes.push_back(note ? note->fontSize() : 0.0);
    }
    return sizes;
}

} // namespace

void TDRCoordinator::endEditingWhileUndoingOrRedoing(const std::shared_ptr<UndoManager>& undoManager)
{
    if (!undoManager || !(undoManager->isUndoing() || undoManager->isRedoing()))
        return;
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (canvas && canvas->editedNoteIndex() >= 0)
        agnosticMakeFirstResponder(canvas->asWidget());
}

void TDRCoordinator::increaseFontSizeOfNotes(const IndexSet& indexes, bool reload)
{
    changeFontSizeOfNotes(indexes, FontChange::increase, reload);
}

void TDRCoordinator::decreaseFontSizeOfNotes(const IndexSet& indexes, bool reload)
{
    changeFontSizeOfNotes(indexes, FontChange::decrease, reload);
}

void TDRCoordinator::changeFontSizeOfNotes(const IndexSet& indexes, FontChange change, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // Sizes are read once the edit (if any) has ended.
    endEditingWhileUndoingOrRedoing(undoManager());
    const IndexSet onBoard = indexesOnBoard(*store, indexes);
    std::vector<double> sizes = fontSizes(*store, onBoard);
    size_t position = 0;
    for (qint64 index : onBoard) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        double& size = sizes[position++];
        if (note && isTextNote(*note))
            size = steppedSize(size, change);
    }
    setFontSizesOfStep(sizes, onBoard, reload);
}

void TDRCoordinator::setFontSizesOfStep(const std::vector<double>& sizes, const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    endEditingWhileUndoingOrRedoing(undo);
    const IndexSet onBoard = indexesOnBoard(*store, indexes);
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(onBoard);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(onBoard);

    // The inverse puts back the exact sizes, so undoing a step from 1 point, or a step whose
    // notes were resized meanwhile, restores what was there.
    const GeometryRestore restore = registerUndoRestoringGeometry(
        *this, undo, *store, onBoard,
        [old = fontSizes(*store, onBoard), onBoard](TDRCoordinator& coordinator) { coordinator.setFontSizesOfStep(old, onBoard, true); });
    // One name for both directions, also while undoing or redoing.
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::string(QStringLiteral("Make Font Bigger")));

    size_t position = 0;
    for (qint64 index : onBoard) {
        const size_t at = position++;
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (at < sizes.size() && note && isTextNote(*note))
            note->setFontSize(sizes[at]);
    }
    // Only the notes whose size changed are laid out again, and of the stacks below them those
    // that move.
    if (reload)
        reloadNotes(onBoard);
    adjustVerticalPositionsOfStackedNotes(stacks, heights, reload ? std::optional<IndexSet>(IndexSet()) : std::nullopt);
    restore.joinStacksBelow(*store, onBoard);
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        canvas->updateSelectedFont();
}

void TDRCoordinator::setFontSizes(const std::vector<double>& sizes, const IndexSet& indexes, bool reload)
{
    if (sizes.empty() || indexes.isEmpty())
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    endEditingWhileUndoingOrRedoing(undo);
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const IndexSet onBoard = indexesOnBoard(*store, indexes);
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(onBoard);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(onBoard);

    // One old size per index on the board (the edited note's too), paired with those indexes, so
    // the inverse always takes the one-size-per-index branch.
    const GeometryRestore restore = registerUndoRestoringGeometry(
        *this, undo, *store, onBoard,
        [old = fontSizes(*store, onBoard), onBoard](TDRCoordinator& coordinator) { coordinator.setFontSizes(old, onBoard, true); });
    setActionName(undo, ActionNameTest::undoOnly, QStringLiteral("Change Font Size")); // not localised

    const bool onePerIndex = qint64(sizes.size()) == indexes.count();
    const qint64 editedIndex = canvas ? canvas->editedNoteIndex() : -1;
    const bool autoSizes = canvas && canvas->autoSizesNotes();
    const QFont font = defaultFont();
    const std::optional<Color> textColor = defaultTextColor();
    const Color background = backgroundColor();
    const bool rightToLeft = usesRightToLeftTextDirection();

    size_t position = 0;
    for (qint64 index : onBoard) {
        const size_t at = position++;
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        // The edited note keeps its size: the editor holds its text and would write it back.
        if (!note || index == editedIndex || !isTextNote(*note))
            continue;
        const bool fittedToOneLine = autoSizes && canvas->textValueIsAutoFittedToOneLineForNoteAtIndex(
                                                      note->attributedString(font, textColor, background, rightToLeft),
                                                      index);
        note->setFontSize(onePerIndex ? sizes[at] : sizes.front());
        if (!fittedToOneLine)
            continue;

        const double oldWidth = note->width();
        const double width =
            canvas->widthForNote(note->attributedString(font, textColor, background, rightToLeft), 0.0);
        NSTextAlignment alignment = note->alignment();
        if (alignment == NSTextAlignment::natural)
            alignment = rightToLeft ? NSTextAlignment::right : NSTextAlignment::left;
        QPointF origin = note->position();
        if (alignment == NSTextAlignment::right)
            origin.rx() -= width - oldWidth;
        else if (alignment == NSTextAlignment::center)
            origin.rx() -= (width - oldWidth) / 2.0;
        note->setPosition(origin);
        note->setWidth(width);
    }

    if (reload) {
        if (canvas && canvas->editedNoteIndex() >= 0)
            canvas->refreshNoteEditorFrameFromDataSourceValues();
        reloadNotes(onBoard);
    }
    adjustVerticalPositionsOfStackedNotes(stacks, heights, reload ? std::optional<IndexSet>(IndexSet()) : std::nullopt);
    restore.joinStacksBelow(*store, onBoard);
    if (canvas)
        canvas->updateSelectedFont();
}

} // namespace tdr
