#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Platform/SpellChecker.h"

#include <QTextDocument>

namespace tdr {

TDRNoteEditor::TDRNoteEditor(QWidget* parent) : QTextEdit(parent)
{
    hide();
    setGeometry(0, 0, 0, 0);
    setAcceptRichText(true);
    setFrameShape(QFrame::NoFrame);
    document()->setUseDesignMetrics(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(1, 50);
}

TDRNoteEditor::~TDRNoteEditor()
{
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
    if (undo && (text->isUndoAvailable() || text->isRedoAvailable())) {
        text->setDocumentMargin(padding);
        return;
    }
    text->setUndoRedoEnabled(false);
    text->setDocumentMargin(padding);
    text->setUndoRedoEnabled(undo);
}

} // namespace tdr
