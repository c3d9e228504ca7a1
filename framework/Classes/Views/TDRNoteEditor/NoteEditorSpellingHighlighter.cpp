/*
 * Underlines misspelt words block by block as Qt asks for them; blocks met before the dictionary
 * is ready stay unmarked until its load notification has the whole document highlighted again.
 */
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
    // Empty blocks leave before the checker is touched, so an empty note does not start the
    // loading.
    if (!m_editor || text.isEmpty())
        return;
    SpellChecker& checker = SpellChecker::shared();
    if (!checker.isReady()) {
        // The program began loading it at launch; an editor elsewhere begins it here.
        checker.startLoading();
        markWhenTheDictionaryLoads();
        return;
    }
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    // The tag names the editor's own spelling document, so its ignored words are not marked.
    const qint64 tag = m_editor->spellCheckerDocumentTag();
    for (const NSRange& word : checker.misspelledWordRanges(text, NSRange{0, text.size()}, tag))
        setFormat(int(word.location), int(word.length), misspelt);
}

void NoteEditorSpellingHighlighter::markWhenTheDictionaryLoads()
{
    // Many blocks may arrive while loading; one watch serves them all.
    if (m_dictionaryWatch)
        return;
    m_dictionaryWatch = NotificationCenter::defaultCenter().observe(
        SpellChecker::dictionaryDidLoadNotification, &SpellChecker::shared(), [this](const Notification&) {
            m_dictionaryWatch.reset();
            rehighlight();
        });
}

} // namespace tdr
