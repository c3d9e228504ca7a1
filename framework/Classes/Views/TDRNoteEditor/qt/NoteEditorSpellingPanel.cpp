/*
 * Carries out the spelling commands on the note being edited and keeps the word on show in step
 * with it. findNext() selects the next misspelt word and hands it to showWord(), or gives
 * showNoWord() a status to display. Change, Ignore and Learn first pass editorAtShownWord(), then
 * act on the editor's selection and end in findNext(). The shown editor, range, word and guesses
 * are set together in showWord() and showNoWord(), before any control is touched, so they also
 * hold while the panel is not yet built.
 */
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorSpellingPanel.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/SharedPanelWindow.h"
#include "Platform/SpellChecker.h"
#include "Platform/TDRLocalize.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tdr {

namespace {

// Whether the editor is over a note of its canvas, being edited.
bool isEditingNote(const TDRNoteEditor& editor)
{
    const TDRThoughtGroupView* canvas = editor.delegate();
    // A delegate alone is not enough: the editor must also be a direct child of that canvas, and
    // the canvas must have an edited note, index 0 or above.
    return canvas && editor.parentWidget() == canvas && canvas->editedNoteIndex() >= 0;
}

// The note editor that is, or holds, the window's focus widget, while it edits a note.
TDRNoteEditor* editingNoteEditorOf(const QWidget* window)
{
    // A window remembers its focus widget while another window is active, which is what lets this
    // work while the user clicks in the panel. The focus may sit on a child of the editor, hence
    // the walk upwards. It ends at the first window, since a window's parent belongs to a
    // different one.
    for (QWidget* widget = window->focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* editor = qobject_cast<TDRNoteEditor*>(widget))
            return isEditingNote(*editor) ? editor : nullptr;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

NoteEditorSpellingPanel& NoteEditorSpellingPanel::shared()
{
    // Kept for the program's life, as its window is.
    static NoteEditorSpellingPanel* panel = new NoteEditorSpellingPanel;
    return *panel;
}

// Constructor and destructor are defined here because the header only declares SharedPanelWindow,
// and unique_ptr needs the complete type to delete it.
NoteEditorSpellingPanel::NoteEditorSpellingPanel() = default;

NoteEditorSpellingPanel::~NoteEditorSpellingPanel() = default;

void NoteEditorSpellingPanel::orderFront(TDRNoteEditor& editor)
{
    m_shownFor = &editor;
    // Called for its side effect: the first call builds the panel and also m_window, which the
    // next line uses.
    panel();
    m_window->orderFront();
    // A misspelt word that is already selected is shown as it is; findNext() would search on after
    // it.
    if (editor.selectionIsMisspelledWord())
        showWord(editor, noteEditorSelectedRange(editor));
    else
        findNext();
}

TDRNoteEditor* NoteEditorSpellingPanel::editor() const
{
    // Once there is a last active window it alone decides: if it holds no edited note the answer
    // is none, without falling back to m_shownFor.
    if (const QWidget* window = m_window ? m_window->lastActiveWindow() : nullptr)
        return editingNoteEditorOf(window);
    return m_shownFor && isEditingNote(*m_shownFor) ? m_shownFor.data() : nullptr;
}

// ---- Commands -------------------------------------------------------------------------------------

void NoteEditorSpellingPanel::findNext()
{
    TDRNoteEditor* target = editor();
    if (!target) {
        showNoWord(TDRLocalize::string(QStringLiteral("No note is being edited.")));
        return;
    }
    const std::optional<NSRange> next = target->nextMisspelledWordRange();
    if (!next) {
        showNoWord(TDRLocalize::string(QStringLiteral("No misspelled words left.")));
        return;
    }
    // The word has to be selected, not just shown: the commands act on the selection and compare
    // it with m_wordRange, and the next search starts from it.
    setNoteEditorSelectedRange(*target, *next);
    showWord(*target, *next);
}

void NoteEditorSpellingPanel::change()
{
    const QString correction = m_replacementField ? m_replacementField->text() : QString();
    TDRNoteEditor* target = editorAtShownWord();
    if (!target || correction.isEmpty())
        return;
    const NSRange word = m_wordRange;
    const QString before = noteEditorString(*target);
    target->correctSelectedSpelling(correction);
    // Go on after the correction, or after the word when the editor refused it.
    const bool changed = noteEditorString(*target) != before;
    // The caret goes behind the word so that the search moves on. For a word at 10 with length 4
    // and a correction of 6 characters, that is 16 after a change and 14 after a refusal. A
    // correction equal to the word counts as unchanged but has the same length, so the place is
    // the same.
    setNoteEditorSelectedRange(*target, NSRange{word.location + (changed ? correction.size() : word.length), 0});
    findNext();
}

void NoteEditorSpellingPanel::ignore()
{
    if (TDRNoteEditor* target = editorAtShownWord()) {
        target->ignoreSelectedSpelling();
        findNext();
    }
}

void NoteEditorSpellingPanel::learn()
{
    if (TDRNoteEditor* target = editorAtShownWord()) {
        target->learnSelectedSpelling();
        findNext();
    }
}

// ---- What the panel shows -------------------------------------------------------------------------

bool NoteEditorSpellingPanel::holdsShownWord(TDRNoteEditor& editor) const
{
    // The text is compared as well as the range, because an edit can leave the same range selected
    // over different letters. An empty m_word means nothing is shown, so it matches no selection.
    return !m_word.isEmpty() && &editor == m_wordEditor && noteEditorSelectedRange(editor) == m_wordRange
        && noteEditorString(editor).mid(m_wordRange.location, m_wordRange.length) == m_word;
}

TDRNoteEditor* NoteEditorSpellingPanel::editorAtShownWord()
{
    TDRNoteEditor* target = editor();
    if (target && holdsShownWord(*target))
        return target;
    // The shown word is out of date, so the panel moves on and the caller gets null. The command
    // is thus not applied to a word the user has not yet seen.
    findNext();
    return nullptr;
}

void NoteEditorSpellingPanel::showWord(TDRNoteEditor& editor, NSRange range)
{
    m_wordEditor = &editor;
    m_wordRange = range;
    m_word = noteEditorString(editor).mid(range.location, range.length);
    m_guesses = SpellChecker::shared().guesses(m_word);
    if (!m_panel)
        return;
    m_wordField->setText(m_word);
    m_guessesList->clear();
    m_guessesList->addItems(m_guesses);
    if (m_guesses.isEmpty()) {
        auto* none = new QListWidgetItem(TDRLocalize::string(QStringLiteral("No Guesses Found")), m_guessesList);
        // Without flags the line can be neither selected nor picked as a guess.
        none->setFlags(Qt::NoItemFlags);
    }
    m_replacementField->setText(m_guesses.isEmpty() ? m_word : m_guesses.first());
    m_statusField->clear();
    // Setting the replacement sends textChanged only when the text differs, so the buttons are
    // updated here in any case.
    updateButtons();
}

void NoteEditorSpellingPanel::showNoWord(const QString& status)
{
    m_wordEditor = nullptr;
    m_wordRange = NSRange{};
    m_word.clear();
    m_guesses.clear();
    if (!m_panel)
        return;
    m_wordField->clear();
    m_guessesList->clear();
    m_replacementField->clear();
    m_statusField->setText(status);
    updateButtons();
}

QString NoteEditorSpellingPanel::status() const { return m_statusField ? m_statusField->text() : QString(); }

void NoteEditorSpellingPanel::updateButtons()
{
    // Find Next is left alone, as it needs no shown word. Change also needs a replacement, so
    // emptying the field disables it while Ignore and Learn stay enabled.
    const bool hasWord = !m_word.isEmpty();
    m_changeButton->setEnabled(hasWord && !m_replacementField->text().isEmpty());
    m_ignoreButton->setEnabled(hasWord);
    m_learnButton->setEnabled(hasWord);
}

} // namespace tdr
