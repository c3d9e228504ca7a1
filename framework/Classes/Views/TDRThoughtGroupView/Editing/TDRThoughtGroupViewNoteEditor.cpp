// The canvas's single in-place editor and its undo manager: made once, with the canvas, and kept
// outside the widget tree between edits.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/qt/TextDocumentUndoManager.h"

namespace tdr {

TDRNoteEditor* TDRThoughtGroupView::noteEditor() const { return m_noteEditor; }

void TDRThoughtGroupView::setNoteEditor(TDRNoteEditor* editor)
{
    QPointer<TDRNoteEditor> previous = m_noteEditor;
    m_noteEditor = editor;
    m_editSession->watchNoteEditorFrame(previous);
}

// Builds the hidden editor and its undo manager from the canvas's settings. Construction calls it
// once; calling it again replaces both (the previous editor of this canvas is deleted).
void TDRThoughtGroupView::createNoteEditor()
{
    // The editor's own history is its document's undo stack; the manager offers it as ours.
    auto undoManager = std::make_unique<TextDocumentUndoManager>();
    TextDocumentUndoManager* noteHistory = undoManager.get();
    m_noteUndoManager = std::move(undoManager);

    QPointer<TDRNoteEditor> previous = m_noteEditor;
    delete m_editSession->madeNoteEditor();
    auto* editor = new TDRNoteEditor(QRectF(), true);
    m_editSession->setMadeNoteEditor(editor);
    m_noteEditor = editor;
    m_editSession->watchNoteEditorFrame(previous);
    if (!m_noteEditor) {
        logger.error(QStringLiteral("Could not initialise note editor"));
        return;
    }
    noteHistory->setTextEdit(editor);

    editor->setRichText(m_isRichText);
    editor->setUsesRuler(false);
    editor->setUndoRedoEnabled(true);
    editor->setUsesFontPanel(m_isRichText);
    editor->setImportsGraphics(false);
    editor->setMinSize(QSizeF(10, 12));
    editor->setAutoresizingMask(TK1TextView::notSizable);
    editor->setDelegate(this);
    editor->setDrawsBackground(false);
    editor->setLineFragmentPadding(0.0);
    if (m_uses10_2CompatibilityTypesetterBehavior)
        editor->setTypesetterBehavior(TDRNoteEditor::TypesetterBehavior::compatibility);
    editor->setEditable(true);
    editor->setContinuousSpellCheckingEnabled(m_isContinuousSpellCheckingEnabled);
    editor->setGrammarCheckingEnabled(m_isGrammarCheckingEnabled);
    editor->setAutomaticSpellingCorrectionEnabled(m_automaticSpellingCorrectionEnabled);
    editor->setSmartInsertDeleteEnabled(m_automaticInsertAndDeleteEnabled);
    editor->setAutomaticQuoteSubstitutionEnabled(m_automaticQuoteSubstitutionEnabled);
    editor->setAutomaticDashSubstitutionEnabled(m_automaticDashSubstitutionEnabled);
    editor->setAutomaticTextReplacementEnabled(m_automaticTextReplacementEnabled);
}

void TDRCanvasEditSession::releaseNoteEditor()
{
    QObject::disconnect(m_noteEditorFrameWatch);
    stopWatchingTyping();
    // An editor given from outside is its owner's to delete, wherever it stands now.
    TDRNoteEditor* editor = m_view.noteEditor();
    if (editor && editor != m_madeNoteEditor && editor->parent() == &m_view)
        editor->setParent(nullptr);
    delete m_madeNoteEditor.data();
}

TDRNoteEditor* TDRCanvasEditSession::madeNoteEditor() const { return m_madeNoteEditor; }

void TDRCanvasEditSession::setMadeNoteEditor(TDRNoteEditor* editor) { m_madeNoteEditor = editor; }

QRectF TDRCanvasEditSession::noteEditorFrame() const
{
    // In board points, as the canvas placed it (or its widget geometry over the zoom, when moved
    // as a widget).
    return m_view.noteEditor() ? m_view.noteEditor()->frame() : QRectF();
}

bool TDRThoughtGroupView::isNoteEditorPlaced() const { return m_editSession->isNoteEditorPlaced(); }

QRectF TDRThoughtGroupView::noteEditorFrame() const { return m_editSession->noteEditorFrame(); }

// The test whether the editor counts as active: a note is edited, or the window's focus is not on
// the canvas itself. Made on first use; may be replaced.
const std::function<bool()>& TDRThoughtGroupView::isNoteEditorEditing()
{
    if (!m_isNoteEditorEditing) {
        QPointer<TDRThoughtGroupView> canvas(this);
        m_isNoteEditorEditing = [canvas]() {
            if (!canvas)
                return false;
            if (canvas->m_editedNoteIndex >= 0)
                return true;
            const QWidget* window = canvas->frameFollowing().hostWindow();
            const QWidget* focus = window ? window->focusWidget() : nullptr;
            if (focus == canvas->m_noteEditor.data())
                return true;
            return focus != canvas.data();
        };
    }
    return m_isNoteEditorEditing;
}

} // namespace tdr
