#include "MainWindow/ViewResponders.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/qt/TextUndoActionNames.h"
#include "Platform/UndoManager.h"

#include <QTextDocument>

namespace tdr {

namespace {

const QString undoAction = QStringLiteral("undo:");
const QString redoAction = QStringLiteral("redo:");

} // namespace

NoteEditorResponder::NoteEditorResponder(TDRNoteEditor& editor) : m_editor(&editor) {}

TDRNoteEditor* NoteEditorResponder::editor() const { return m_editor; }

bool NoteEditorResponder::respondsToAction(const QString& action) const
{
    if (!m_editor)
        return false;
    return action == undoAction || action == redoAction || noteEditorPerformsAction(action);
}

void NoteEditorResponder::performAction(const QString& action, const CommandSender& sender)
{
    if (!m_editor)
        return;
    if (action == undoAction) {
        m_editor->undo();
        return;
    }
    if (action == redoAction) {
        m_editor->redo();
        return;
    }
    // Commands that read their sender's title (a spelling guess) find it in the payload.
    const ValidatedUserInterfaceItem item{.action = action,
                                          .tag = sender.tag,
                                          .title = sender.payload.toString(),
                                          .isMenuItem = sender.kind == CommandSender::Kind::menuItem};
    performNoteEditorAction(*m_editor, item);
}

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

CanvasResponder::CanvasResponder(TDRThoughtGroupView& canvas) : m_canvas(&canvas)
{
    addAction(QStringLiteral("changeScaleFactor:"), [this](const CommandSender& sender) {
        bool isNumber = false;
        const double scale = sender.payload.toDouble(&isNumber);
        if (m_canvas && isNumber && sender.kind == CommandSender::Kind::control)
            m_canvas->setScaleFactor(scale, true, false);
    });
}

} // namespace tdr
