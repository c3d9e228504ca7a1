// The canvas's single in-place editor: made once, hidden, with the canvas.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/UndoManager.h"

namespace tdr {

TDRNoteEditor* TDRThoughtGroupView::noteEditor() const { return m_noteEditor; }

void TDRThoughtGroupView::setNoteEditor(TDRNoteEditor* editor)
{
    // Held weakly, so the old editor's pointer survives the reassignment below and reads as null
    // if that editor is destroyed.
    QPointer<TDRNoteEditor> previous = m_noteEditor;
    m_noteEditor = editor;
    watchNoteEditorFrame(previous);
}

// Replaces the undo manager along with the editor, so a second call starts with an empty note
// history.
void TDRThoughtGroupView::createNoteEditor()
{
    m_noteUndoManager = std::make_unique<UndoManager>();
    QPointer<TDRNoteEditor> previous = m_noteEditor;
    // Only an editor that is this canvas's own child is deleted; one handed in under another
    // parent is left to its owner. After the delete, `previous` is null rather than dangling.
    if (m_noteEditor && m_noteEditor->parent() == this)
        delete m_noteEditor.data();
    auto* editor = new TDRNoteEditor(this);
    m_noteEditor = editor;
    watchNoteEditorFrame(previous);

    editor->setRichText(m_isRichText);
    editor->setUndoRedoEnabled(true);
    editor->setUsesFontPanel(m_isRichText);
    editor->setMinimumSize(10, 12);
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

// Built on first use and then reused. It captures only the canvas, so each call reads the current
// state, and a copy that outlives the canvas answers false.
const std::function<bool()>& TDRThoughtGroupView::isNoteEditorEditing()
{
    if (!m_isNoteEditorEditing) {
        QPointer<TDRThoughtGroupView> canvas(this);
        m_isNoteEditorEditing = [canvas]() {
            if (!canvas)
                return false;
            if (canvas->m_editedNoteIndex >= 0)
                return true;
            const QWidget* window = canvas->hostWindow();
            const QWidget* focus = window ? window->focusWidget() : nullptr;
            if (focus == canvas->m_noteEditor.data())
                return true;
            // Focus on any other widget, or on none, also counts as editing: the answer is false
            // only while the canvas itself has the focus and m_editedNoteIndex is negative.
            // keyDown and keyUp handle keys only then.
            return focus != canvas.data();
        };
    }
    return m_isNoteEditorEditing;
}

} // namespace tdr
