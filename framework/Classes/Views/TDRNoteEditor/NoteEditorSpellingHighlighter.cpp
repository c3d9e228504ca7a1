#include "Classes/Views/TDRNoteEditor/NoteEditorSpellingHighlighter.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/SpellChecker.h"

#include <QTextCharFormat>
#include <QTextDocument>

namespace tdr {

NoteEditorSpellingHighlighter::NoteEditorSpellingHighlighter(TDRNoteEditor& editor)
    : QSyntaxHighlighter(editor.document()), m_editor(&editor)
{
}

void NoteEditorSpellingHighlighter::highlightBlock(const QString& text)
{
    if (!m_editor || text.isEmpty())
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    const qint64 tag = m_editor->spellCheckerDocumentTag();
    for (const NSRange& word : SpellChecker::shared().misspelledWordRanges(text, NSRange{0, text.size()}, tag))
        setFormat(int(word.location), int(word.length), misspelt);
}

} // namespace tdr
