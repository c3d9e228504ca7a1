/*
 * Connects menu and control actions to the note editor and the canvas. An action arrives as a name
 * with its sender; each responder says whether it takes the name, performs it and validates its
 * menu item. Both hold their view through a QPointer, so a responder may outlive its view: it then
 * takes no action, performs none and validates none.
 */
#include "MainWindow/ViewResponders.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/qt/TextUndoActionNames.h"
#include "Platform/UndoManager.h"

#include <QTextDocument>

#include <utility>

namespace tdr {

namespace {

const QString undoAction = QStringLiteral("undo:");
const QString redoAction = QStringLiteral("redo:");

} // namespace

NoteEditorResponder::NoteEditorResponder(TDRNoteEditor& editor) : m_editor(&editor) {}

TDRNoteEditor* NoteEditorResponder::editor() const { return m_editor; }

// Undo and redo are accepted even when the history is empty; whether they are enabled is decided
// in validateUserInterfaceItem.
bool NoteEditorResponder::respondsToAction(const QString& action) const
{
    if (!m_editor)
        return false;
    return action == undoAction || action == redoAction || noteEditorPerformsAction(*m_editor, action);
}

void NoteEditorResponder::performAction(const QString& action, const CommandSender& sender)
{
    if (!m_editor)
        return;
    // Undo and redo are handled before the item is built, since they go straight to the editor's
    // own history and need nothing from the sender.
    if (action == undoAction) {
        m_editor->undo();
        return;
    }
    if (action == redoAction) {
        m_editor->redo();
        return;
    }
    // Commands that read their sender's title (a spelling guess) find it in the payload, those
    // that read its value (the colour panel's colour) as the represented object.
    const ValidatedUserInterfaceItem item{.action = action,
                                          .tag = sender.tag,
                                          .title = sender.payload.toString(),
                                          .isMenuItem = sender.kind == CommandSender::Kind::menuItem,
                                          .representedObject = sender.payload};
    performNoteEditorAction(*m_editor, item);
}

// May rewrite the item's title as well as answer whether it is enabled. For undo and redo the
// title is set before availability is returned, so a disabled item is retitled too.
bool NoteEditorResponder::validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
{
    if (!m_editor)
        return false;
    QTextDocument& document = *m_editor->document();
    if (item.action == undoAction) {
        item.title = UndoManager::undoMenuTitle(TextUndoActionNames::undoActionName(document));
        return document.isUndoAvailable();
    }
    if (item.action == redoAction) {
        item.title = UndoManager::redoMenuTitle(TextUndoActionNames::redoActionName(document));
        return document.isRedoAvailable();
    }
    return validateNoteEditorItem(*m_editor, item);
}

// Fills the action table once. The handlers look at m_canvas when they run, not here, so they do
// nothing after the canvas is gone.
CanvasResponder::CanvasResponder(TDRThoughtGroupView& canvas) : m_canvas(&canvas)
{
    addAction(QStringLiteral("changeScaleFactor:"), [this](const CommandSender& sender) {
        bool isNumber = false;
        const double scale = sender.payload.toDouble(&isNumber);
        // Only a control with a payload that converts to a number sets the scale; a menu item
        // sending the same action, or an empty payload, is ignored.
        if (m_canvas && isNumber && sender.kind == CommandSender::Kind::control)
            m_canvas->setScaleFactor(scale, true, false);
    });
    using Command = void (TDRThoughtGroupView::*)(const ValidatedUserInterfaceItem*);
    // Each entry needs the Command signature, since one handler below serves them all. Adding a
    // menu command of that shape takes only a new row.
    const std::pair<const char*, Command> commands[] = {
        {"delete:", &TDRThoughtGroupView::delete_},
        {"selectAll:", &TDRThoughtGroupView::selectAll},
        {"deselectAll:", &TDRThoughtGroupView::deselectAll},
        {"inverseSelection:", &TDRThoughtGroupView::inverseSelection},
        {"makeFontBigger:", &TDRThoughtGroupView::makeFontBigger},
        {"makeFontSmaller:", &TDRThoughtGroupView::makeFontSmaller},
        {"zoomIn:", &TDRThoughtGroupView::zoomIn},
        {"zoomOut:", &TDRThoughtGroupView::zoomOut},
        {"resetScaleFactor:", &TDRThoughtGroupView::resetScaleFactor},
        {"zoomToActualSize:", &TDRThoughtGroupView::zoomToActualSize},
        {"zoomToFit:", &TDRThoughtGroupView::zoomToFit},
        {"zoomToFitSelection:", &TDRThoughtGroupView::zoomToFitSelection},
        {"zoomToRandom:", &TDRThoughtGroupView::zoomToRandom},
        {"toggleSlideShow:", &TDRThoughtGroupView::toggleSlideShow},
        {"toggleMovementMode:", &TDRThoughtGroupView::toggleMovementMode},
        {"autoFitSelectedNotes:", &TDRThoughtGroupView::autoFitSelectedNotes},
        {"performThoughtGroupFindPanelAction:", &TDRThoughtGroupView::performThoughtGroupFindPanelAction},
    };
    for (const auto& [action, command] : commands) {
        const QString name = QString::fromLatin1(action);
        // The name and the member pointer are captured by value because the table is local to the
        // constructor and the handlers run after it has returned. The item they pass lives only
        // for the length of the call.
        addAction(name, [this, name, command](const CommandSender& sender) {
            if (!m_canvas)
                return;
            // The command sees its sender as menu validation does.
            const ValidatedUserInterfaceItem item{.action = name,
                                                  .tag = sender.tag,
                                                  .title = sender.payload.toString(),
                                                  .isMenuItem = sender.kind == CommandSender::Kind::menuItem};
            (m_canvas.data()->*command)(&item);
        });
    }
}

// The table keeps its entries when the canvas is destroyed, so the pointer is tested first. Text
// commands are not in the table and are asked for separately.
bool CanvasResponder::respondsToAction(const QString& action) const
{
    return m_canvas && (ActionTable::respondsToAction(action) || TDRThoughtGroupView::isTextCommand(action));
}

void CanvasResponder::performAction(const QString& action, const CommandSender& sender)
{
    if (!m_canvas)
        return;
    // The canvas gets the first try with the name alone; the table, which passes the sender on, is
    // used only when that returns false. A name known to both therefore runs once.
    if (!m_canvas->performTextCommand(action))
        ActionTable::performAction(action, sender);
}

// With the canvas gone this returns false and leaves the item as it was.
bool CanvasResponder::validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
{
    return m_canvas && m_canvas->validateUserInterfaceItem(item);
}

} // namespace tdr
