#pragma once
// The program's one spelling panel (shared()), "Show Spelling and Grammar": a tool window built in
// code at its first use, "SpellingPanel", that walks through the misspelt words of the note being
// edited on the front board. It shows the misspelt word (selected in the note's editor), the
// spell checker's guesses and a replacement field (the first guess, else the word; picking a guess
// puts it there, a double click changes at once), with four commands:
//  - Change: the replacement in place of the word, one undoable step of the editor ("Spelling
//    Correction", as a guess from the editor's menu);
//  - Find Next: the next misspelt word after the editor's selection, from the start again when
//    there is none after it, as "Check Document Now" finds it;
//  - Ignore: the word is ignored in the editor's spelling document, as the editor's menu does;
//  - Learn: the word goes into the user's word list, as the editor's menu does.
// Change, Ignore and Learn then show the next misspelt word. When the note holds none, the panel
// says so. A command whose word is no longer the editor's selection (the user typed or clicked
// meanwhile) finds the next word instead. There is no grammar part: grammar has no service here.
//
// The editor is worked out afresh at every command: the note editor that has the focus in the last
// active window other than the panel, while it edits a note; only when no window was ever active
// (no window manager), the editor the panel was last shown for. Main thread only.
#include "Platform/NSRange.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace tdr {

class SharedPanelWindow;
class TDRNoteEditor;

class NoteEditorSpellingPanel : public QObject {
    Q_OBJECT
public:
    static NoteEditorSpellingPanel& shared();
    // A panel of its own (tests); the editor's command shows shared().
    NoteEditorSpellingPanel();
    ~NoteEditorSpellingPanel() override;

    // The panel window, made at the first call.
    QWidget* panel();

    // Shows the panel for the editor: the selected word when it is one misspelt word, else the next.
    void orderFront(TDRNoteEditor& editor);
    // The editor the commands act on; none without a note being edited on the front board.
    TDRNoteEditor* editor() const;

    void change();
    void findNext();
    void ignore();
    void learn();

    // What the panel shows: the misspelt word (empty for none), its guesses and the status line.
    QString word() const { return m_word; }
    QStringList guesses() const { return m_guesses; }
    QString status() const;

    QLineEdit* replacementField() const { return m_replacementField; }
    QListWidget* guessesList() const { return m_guessesList; }
    QPushButton* changeButton() const { return m_changeButton; }
    QPushButton* findNextButton() const { return m_findNextButton; }
    QPushButton* ignoreButton() const { return m_ignoreButton; }
    QPushButton* learnButton() const { return m_learnButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    // Shows the editor's selection when it is one misspelt word; false otherwise.
    bool showSelectedWord(TDRNoteEditor& editor);
    void showWord(TDRNoteEditor& editor, NSRange range);
    void showNoWord(const QString& status);
    // Whether the editor still holds the shown word as its selection.
    bool holdsShownWord(TDRNoteEditor& editor) const;
    // The editor, when it holds the shown word; otherwise the next word is found and none answered.
    TDRNoteEditor* editorAtShownWord();
    void updateButtons();

    // The window follower goes after the panel it follows.
    std::unique_ptr<SharedPanelWindow> m_window;
    std::unique_ptr<QWidget> m_panel;
    // The panel's controls, owned by it; null until it is made.
    QLabel* m_wordField = nullptr;
    QListWidget* m_guessesList = nullptr;
    QLineEdit* m_replacementField = nullptr;
    QLabel* m_statusField = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_findNextButton = nullptr;
    QPushButton* m_ignoreButton = nullptr;
    QPushButton* m_learnButton = nullptr;

    QPointer<TDRNoteEditor> m_shownFor;
    QPointer<TDRNoteEditor> m_wordEditor;
    NSRange m_wordRange;
    QString m_word;
    QStringList m_guesses;
};

} // namespace tdr
