/*
 * Converts between a QTextEdit's document and a plain string with ranges, where one string index
 * equals one cursor position.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"

#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace tdr {

QString noteEditorString(const QTextEdit& editor)
{
    QString text = editor.document()->toRawText();
    // One character replaces one character, so every index still matches the document's cursor
    // position.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

NSRange noteEditorSelectedRange(const QTextEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    return NSRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void setNoteEditorSelectedRange(QTextEdit& editor, NSRange range)
{
    // characterCount includes the final paragraph separator, so an empty document gives 0 here.
    const qsizetype length = editor.document()->characterCount() - 1;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    // Location 8 with length 5 in a text of 10 gives start 8, end 10.
    const qsizetype end = std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), start, length);
    QTextCursor cursor(editor.document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

NSRange doubleClickRange(const QString& text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return NSRange{std::clamp<qsizetype>(index, 0, text.size()), 0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(index);
    qsizetype start = index;
    if (!finder.isAtBoundary()) {
        start = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
        // toPreviousBoundary moved the finder, so it is put back; index 5 in "one two" yields {4,
        // 3}.
        finder.setPosition(index);
    }
    qsizetype end = finder.toNextBoundary();
    if (end < 0)
        end = text.size();
    return NSRange{start, end - start};
}

} // namespace tdr
