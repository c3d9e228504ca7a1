// The document font as one undoable change. Notes keep no font family of their own, so no note is
// rewritten: the canvas takes the font into its base note attributes, lays every note out again,
// and the stacks follow the notes' new heights.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Extensions/FontUtilities.h"
#include "Platform/TDRLocalize.h"
#include "Platform/TextAttributes.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

void TDRCoordinator::setDefaultFontWith(const std::optional<QFont>& font)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const QFont oldFont = defaultFont();
    if (font && *font == oldFont)
        return;
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (canvas && canvas->editedNoteIndex() >= 0)
        agnosticMakeFirstResponder(canvas->asWidget());

    const std::shared_ptr<UndoManager> undo = undoManager();
    // The restore and the inverse are one step, also for an undo manager without event groups.
    if (undo)
        undo->beginUndoGrouping();
    if (!store->notes().empty())
        registerGeometryRestore(*this, undo, *store, IndexSet::fromRange(0, qint64(store->notes().size()) - 1));
    registerUndo(undo, [oldFont](TDRCoordinator& coordinator) { coordinator.setDefaultFontWith(oldFont); });
    if (undo)
        undo->endUndoGrouping();
    const QFont newFont = font.value_or(NSFont::defaultFont(0));

    const qint64 count = qint64(store->notes().size());
    const IndexSet all = count > 0 ? IndexSet::fromRange(0, count - 1) : IndexSet();
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(all);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(all);

    setDefaultFont(newFont);
    if (canvas) {
        TextAttributes attributes = canvas->defaultNoteAttributes();
        attributes.font = newFont;
        canvas->setDefaultNoteAttributes(attributes);
    }
    reloadBoard();
    adjustVerticalPositionsOfStackedNotes(stacks, heights);

    setActionName(undo, ActionNameTest::undoOnly, TDRLocalize::string(QStringLiteral("Change Document Font")));
    post(mainWindowDidChangeDefaultFontNotification);
}

} // namespace tdr
