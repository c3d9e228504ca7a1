#pragma once
// The note editor's text as its commands count it: one UTF-16 unit per position of the editor's
// document, paragraph breaks as "\n". Ranges here are the document's cursor positions.
#include "Platform/NSRange.h"

#include <QString>

class QTextEdit;

namespace tdr {

QString noteEditorString(const QTextEdit& editor);
// The selection, from its start; length 0 for an insertion point.
NSRange noteEditorSelectedRange(const QTextEdit& editor);
// Selects `range` (clamped to the text); the cursor ends at its end.
void setNoteEditorSelectedRange(QTextEdit& editor, NSRange range);

// What a double click at `index` selects: the word, the run of white space or the single other
// character that holds the character at `index`. An empty range at `index` when it is the end of
// the text (or past it).
NSRange doubleClickRange(const QString& text, qsizetype index);

} // namespace tdr
