/*
 * Gives the note editor its starting state and the settings that reach into its document, viewport
 * and layout. Both constructors pass through setUp, which also ties changes of selection and
 * typing format to the font panel.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/qt/TextContainerLayout.h"
#include "Platform/SpellChecker.h"

#include <QTextDocument>

namespace tdr {

TDRNoteEditor::TDRNoteEditor(const QRectF& frame, bool useTextKit1, QWidget* parent)
    : TK1TextView(frame, useTextKit1, parent)
{
    setUp();
}

TDRNoteEditor::TDRNoteEditor(const QRectF& frame, QTextDocument* textContainer, QWidget* parent)
    : TK1TextView(frame, textContainer, parent)
{
    setUp();
}

void TDRNoteEditor::setUp()
{
    hide();
    setAcceptRichText(true);
    document()->setUseDesignMetrics(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    connect(this, &QTextEdit::selectionChanged, this, &TDRNoteEditor::updateFontPanel);
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this] { updateFontPanel(); });
}

TDRNoteEditor::~TDRNoteEditor()
{
    // Zero means no spelling document was ever asked for, so there is none to close.
    if (m_spellCheckerDocumentTag != 0)
        SpellChecker::shared().closeSpellDocument(m_spellCheckerDocumentTag);
}

bool TDRNoteEditor::drawsBackground() const { return viewport()->autoFillBackground(); }

void TDRNoteEditor::setDrawsBackground(bool draws)
{
    viewport()->setAutoFillBackground(draws);
}

double TDRNoteEditor::lineFragmentPadding() const { return document()->documentMargin(); }

void TDRNoteEditor::setLineFragmentPadding(double padding)
{
    // Qt records a margin change as an edit; a setting is nothing for the user to undo. Without
    // a history to keep, it stays off the stack.
    QTextDocument* text = document();
    const bool undo = text->isUndoRedoEnabled();
    // Turning undo off clears the document's history, so with steps to keep the margin is changed
    // while recording stays on.
    if (undo && (text->isUndoAvailable() || text->isRedoAvailable())) {
        text->setDocumentMargin(padding);
        return;
    }
    text->setUndoRedoEnabled(false);
    text->setDocumentMargin(padding);
    // Puts back the earlier setting, so a document without undo stays without it.
    text->setUndoRedoEnabled(undo);
}

TDRThoughtGroupView* TDRNoteEditor::delegate() const
{
    // The cast holds because setDelegate accepts only this type. The guarded pointer turns null
    // when the canvas is destroyed, and so does the answer.
    return static_cast<TDRThoughtGroupView*>(m_delegate.data());
}

void TDRNoteEditor::setDelegate(TDRThoughtGroupView* delegate)
{
    m_delegate = delegate;
}

void TDRNoteEditor::setTypesetterBehavior(TypesetterBehavior behavior)
{
    // The choice is remembered even when there is no layout manager to apply it to.
    m_typesetterBehavior = behavior;
    if (TextContainerLayout* layout = layoutMachinery().layoutManager)
        layout->setLineHeightPolicy(lineHeightPolicy(behavior == TypesetterBehavior::compatibility));
}

} // namespace tdr
