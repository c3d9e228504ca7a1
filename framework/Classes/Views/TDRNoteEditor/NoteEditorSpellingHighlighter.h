#pragma once
// Continuous spell checking of the note editor: misspelt words get a red wavy underline through
// the document layout's extra formats, which are never part of the text, its undo or its export.
// Checking never waits for the dictionary: text met before it is loaded is marked once it is.
#include "Platform/NotificationCenter.h"

#include <QPointer>
#include <QSyntaxHighlighter>

namespace tdr {

class TDRNoteEditor;

class NoteEditorSpellingHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Marks the editor's document, with the editor's ignored words.
    explicit NoteEditorSpellingHighlighter(TDRNoteEditor& editor);

protected:
    void highlightBlock(const QString& text) override;

private:
    // Marks the whole document again when the dictionary comes.
    void markWhenTheDictionaryLoads();

    QPointer<TDRNoteEditor> m_editor;
    NotificationCenter::Token m_dictionaryWatch;
};

} // namespace tdr
