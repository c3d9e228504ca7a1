// Spelling in the note editor: continuous checking, ignore, learn, unlearn, the check command and
// the spelling panel.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/NoteEditorSpellingHighlighter.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorSpellingPanel.h"
#include "Platform/Agnostic.h"
#include "Platform/SpellChecker.h"

#include <QTextBlock>
#include <QTextDocument>

namespace tdr {

// The tag is made on first use, with 0 meaning none yet, and then kept. Ignored words are recorded
// under it and the checks in this editor pass the same tag.
qint64 TDRNoteEditor::spellCheckerDocumentTag()
{
    if (m_spellCheckerDocumentTag == 0)
        m_spellCheckerDocumentTag = SpellChecker::uniqueSpellDocumentTag();
    return m_spellCheckerDocumentTag;
}

void TDRNoteEditor::setContinuousSpellCheckingEnabled(bool enabled)
{
    // The highlighter exists just while checking is on. Repeating a call with the same value
    // neither makes a second one nor deletes twice, since the guarded pointer becomes null on
    // deletion.
    m_continuousSpellChecking = enabled;
    if (enabled && !m_spellingHighlighter) {
        m_spellingHighlighter = new NoteEditorSpellingHighlighter(*this);
    } else if (!enabled && m_spellingHighlighter) {
        // Detaching takes the marks away; the text is left as it was.
        m_spellingHighlighter->setDocument(nullptr);
        delete m_spellingHighlighter.data();
    }
}

void TDRNoteEditor::recheckSpelling(int from, int to)
{
    if (!m_spellingHighlighter)
        return;
    // Whole paragraphs are checked again, from the one holding `from` to the one holding `to`.
    // With blocks at 0 (length 10) and 10 (length 5), a `to` of 9 stops after the first because 10
    // > 9, while a `to` of 10 goes on to the second. A `from` outside the document gives an
    // invalid block and no work.
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        m_spellingHighlighter->rehighlightBlock(block);
        if (block.position() + block.length() > to)
            break;
    }
}

namespace {

// The selected text as the spelling commands take it; none (after the beep) for an empty selection.
std::optional<QString> selectedWord(const TDRNoteEditor& editor)
{
    const NSRange selection = noteEditorSelectedRange(editor);
    if (selection.length == 0) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return noteEditorString(editor).mid(selection.location, selection.length);
}

} // namespace

void TDRNoteEditor::ignoreSelectedSpelling(const ValidatedUserInterfaceItem*)
{
    const std::optional<QString> word = selectedWord(*this);
    if (!word)
        return;
    SpellChecker::shared().ignoreWord(*word, spellCheckerDocumentTag());
    const NSRange selection = noteEditorSelectedRange(*this);
    // Ignoring a word does not edit the text, so nothing else here would make the highlighter look
    // at it again.
    recheckSpelling(int(selection.location), int(selection.max()));
}

void TDRNoteEditor::learnSelectedSpelling(const ValidatedUserInterfaceItem*)
{
    // Learning takes no document tag, unlike ignoring, so the word is not tied to this editor.
    if (const std::optional<QString> word = selectedWord(*this))
        SpellChecker::shared().learnWord(*word);
}

void TDRNoteEditor::unlearnSelectedSpelling(const ValidatedUserInterfaceItem*)
{
    if (const std::optional<QString> word = selectedWord(*this))
        SpellChecker::shared().unlearnWord(*word);
}

std::optional<NSRange> TDRNoteEditor::nextMisspelledWordRange()
{
    // Words are found in the whole text, so a selection ending inside a word never checks a piece.
    const QString text = noteEditorString(*this);
    const NSRange selection = noteEditorSelectedRange(*this);
    const QList<NSRange> misspelt =
        SpellChecker::shared().misspelledWordRanges(text, NSRange{0, text.size()}, spellCheckerDocumentTag());
    if (misspelt.isEmpty())
        return std::nullopt;
    // Takes the first misspelt word starting at or after the end of the selection, else wraps to
    // the first in the text. With words at {2,4} and {10,3}, selecting the first leads to {10,3},
    // and selecting that one leads back to {2,4}. This relies on the ranges being in text order.
    const auto next = std::find_if(misspelt.cbegin(), misspelt.cend(),
                                   [&](const NSRange& word) { return word.location >= selection.max(); });
    return next != misspelt.cend() ? *next : misspelt.first();
}

bool TDRNoteEditor::selectionIsMisspelledWord()
{
    const NSRange selection = noteEditorSelectedRange(*this);
    if (selection.length == 0)
        return false;
    const NSRange misspelt =
        SpellChecker::shared().checkSpelling(noteEditorString(*this), selection, spellCheckerDocumentTag());
    // Equal lengths mean the misspelt word fills the selection. Selecting "teh cat" finds a word
    // of 3 in a selection of 7, which does not count.
    return !misspelt.isNotFound() && misspelt.length == selection.length;
}

void TDRNoteEditor::checkSpelling(const ValidatedUserInterfaceItem*)
{
    // Selecting the word found moves the search on, so repeating the command steps through the
    // misspellings. With none, the selection stays as it is.
    if (const std::optional<NSRange> next = nextMisspelledWordRange())
        setNoteEditorSelectedRange(*this, *next);
}

void TDRNoteEditor::showGuessPanel(const ValidatedUserInterfaceItem*)
{
    NoteEditorSpellingPanel::shared().orderFront(*this);
}

} // namespace tdr
