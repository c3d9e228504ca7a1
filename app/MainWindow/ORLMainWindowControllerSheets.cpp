// The label sheet, the sheets' commands in the window's action table, and how sheets begin.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Platform/Agnostic.h"
#include "Platform/IndexSet.h"
#include "Platform/UndoManager.h"
#include "Sheets/ORLLabelSheet.h"
#include "Support/SynchronousSheets.h"

#include <QLineEdit>

namespace tdr {

// The strings are the keys the commands are looked up by, colon included, so they must stay as
// their users spell them. The two helpers differ only in whether the method gets the sender.
void ORLMainWindowController::addSheetActions()
{
    const auto plain = [this](const char* action, void (ORLMainWindowController::*method)()) {
        // The method pointer is captured by value because the action is called long after this
        // function has returned; the captured controller has to outlive the table entry.
        addAction(QLatin1String(action), [this, method](const CommandSender&) { (this->*method)(); });
    };
    const auto withSender = [this](const char* action, void (ORLMainWindowController::*method)(const CommandSender&)) {
        addAction(QLatin1String(action), [this, method](const CommandSender& sender) { (this->*method)(sender); });
    };
    plain("addOrEditLabelForSelectedNotes:", &ORLMainWindowController::addOrEditLabelForSelectedNotes);
    plain("newNoteStyleFromSelection:", &ORLMainWindowController::newNoteStyleFromSelection);
    withSender("redefineNoteStyleFromSelection:", &ORLMainWindowController::redefineNoteStyleFromSelection);
    plain("applyDefaultNoteStyle:", &ORLMainWindowController::applyDefaultNoteStyle);
    withSender("applyNoteStyle:", &ORLMainWindowController::applyNoteStyle);
    withSender("deleteNoteStyle:", &ORLMainWindowController::deleteNoteStyle);
    plain("importNoteStyles:", &ORLMainWindowController::importNoteStyles);
}

// On false no sheet was begun and didEnd is dropped uncalled, so a caller can't count on it for
// clean-up. The document is passed along here, unlike for the label sheet.
bool ORLMainWindowController::beginSynchronousSheet(QDialog& sheet, std::function<void(int)> didEnd)
{
    DocumentWindow* window = windowIfLoaded();
    if (!window)
        return false;
    beginSheetWithSynchronousWaiting(sheet, *window, mainDocument(), std::move(didEnd));
    return true;
}

// Made at first need and then reused, so its field still holds the last text; both openers set the
// field before showing it. Null means there was no window to make it for.
ORLLabelSheet* ORLMainWindowController::labelSheet()
{
    if (!m_labelSheet) {
        DocumentWindow* window = windowIfLoaded();
        if (!window)
            return nullptr;
        m_labelSheet = new ORLLabelSheet(window);
        // The button's tag decides the outcome: 1 stores the label, any other only closes the
        // sheet.
        m_labelSheet->setButtonHandler([this](int tag) { closeLabelSheet(tag); });
    }
    return m_labelSheet;
}

// ---- Labels ---------------------------------------------------------------------------------------

void ORLMainWindowController::addOrEditLabelForSelectedNotes()
{
    ORLLabelSheet* sheet = labelSheet();
    if (!m_coordinator || !sheet)
        return;
    const std::optional<QString> label = m_coordinator->labelForSelectedNotes();
    // Done before the sheet opens, because closeLabelSheet looks at these indexes first and at the
    // selection only after them.
    m_coordinator->storeEditedLabelNoteIndexesForSelectedNotes();
    sheet->labelTextField()->setText(label.value_or(QString()));
    // A plain window sheet: it holds no save back.
    beginSheetWithSynchronousWaiting(*sheet, *windowIfLoaded(), nullptr, nullptr);
}

// The pair isn't recorded here. closeLabelSheet takes it from the edited indexes of m_coordinator,
// or else from the selection, so the caller must have set them for this pair.
bool ORLMainWindowController::editLabelConnectingNoteAt(TDRCoordinator& coordinator, qint64 index, qint64 otherIndex)
{
    ORLLabelSheet* sheet = labelSheet();
    if (!sheet)
        return false;
    sheet->labelTextField()->setText(coordinator.label(index, otherIndex).value_or(QString()));
    beginSheetWithSynchronousWaiting(*sheet, *windowIfLoaded(), nullptr, nullptr);
    return true;
}

void ORLMainWindowController::closeLabelSheet(int tag)
{
    if (tag == 1 && m_coordinator && m_thoughtGroupView) {
        const std::optional<IndexSet>& edited = m_coordinator->editedLabelNoteIndexes();
        // Stored indexes count only when there are exactly two. If the selection isn't a pair
        // either, nothing is stored and the sheet still closes.
        const IndexSet pair =
            edited && edited->count() == 2 ? *edited : m_thoughtGroupView->selectedNoteIndexes();
        const QString text = m_labelSheet ? m_labelSheet->labelTextField()->text() : QString();
        if (pair.count() == 2) {
            const qint64 first = *pair.first();
            const qint64 last = *pair.last();
            // Emptying the field removes the label but leaves the notes' connection alone.
            if (text.isEmpty()) {
                m_coordinator->setLabel(std::nullopt, first, last);
            } else {
                const std::shared_ptr<DataStore> store = m_coordinator->dataStore();
                const std::shared_ptr<TDRNote> firstNote = store ? store->noteAt(first) : nullptr;
                const std::shared_ptr<TDRNote> lastNote = store ? store->noteAt(last) : nullptr;
                const std::shared_ptr<UndoManager> undo = m_coordinator->undoManager();
                if (firstNote && lastNote && undo) {
                    // One group, so a single undo takes back both the label and a connection made
                    // for it.
                    undo->beginUndoGrouping();
                    // A link found from either note is enough; only a pair unconnected both ways
                    // gets a new one.
                    const bool connected = m_coordinator->indexesOfConnectedNotes(*firstNote).contains(last)
                        || m_coordinator->indexesOfConnectedNotes(*lastNote).contains(first);
                    if (!connected) {
                        // The two notes whose label this is, which a double-clicked label's pair
                        // need not share with the selection.
                        IndexSet firstLinks = firstNote->connectedNoteIDs();
                        // Connections are held by unique ID, not by index, and setConnections gets
                        // whole sets, so the new ID is added to a copy of those already there.
                        firstLinks.insert(lastNote->uniqueID());
                        IndexSet lastLinks = lastNote->connectedNoteIDs();
                        lastLinks.insert(firstNote->uniqueID());
                        // The lists follow the order of the indexes, first then last. What each
                        // note points to is passed back unchanged.
                        m_coordinator->setConnections({firstLinks, lastLinks},
                                                      {firstNote->pointsToNoteIDs(), lastNote->pointsToNoteIDs()},
                                                      IndexSet{first, last}, true);
                    }
                    m_coordinator->setLabel(text, first, last);
                    undo->endUndoGrouping();
                }
            }
        }
    }
    // Cleared on cancel too, or the next closing would take this pair over the selection.
    if (m_coordinator)
        m_coordinator->setEditedLabelNoteIndexes(std::nullopt);
    // Comes last, once the text has been read and stored; the tag becomes the dialog's result.
    if (m_labelSheet)
        m_labelSheet->done(tag);
}

} // namespace tdr
