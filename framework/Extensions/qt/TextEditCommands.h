#pragma once
// The note-text commands of TextViewCommands.h on a QTextEdit (the note editor): each runs as
// one step of the editor document's undo stack, named as the command names it
// (TextUndoActionNames). Links open through LinkOpening; Copy Link writes the system clipboard.
#include "Platform/NSRange.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TextAttributes.h"

#include <QString>
#include <memory>
#include <optional>

class QMimeData;
class QTextEdit;

namespace tdr {

class AttributedString;
struct LinkCopy;

void alignNotesText(QTextEdit& edit, NSTextAlignment alignment, const QString& undoText,
                    const QString& undoActionNameLocalizedComment = QString());
void alignNotesTextLeft(QTextEdit& edit);
void alignNotesTextCenter(QTextEdit& edit);
void alignNotesTextJustified(QTextEdit& edit);
void alignNotesTextRight(QTextEdit& edit);
NSTextAlignment alignmentForSelection(const QTextEdit& edit);
bool undoableReplaceText(QTextEdit& edit, NSRange range, const std::optional<AttributedString>& replacement);

void strikethrough(QTextEdit& edit);
bool selection(const QTextEdit& edit, AttributeName has);
bool selectionIsStruckthrough(const QTextEdit& edit);
bool selectionIsUnderlined(const QTextEdit& edit);

void unlink(QTextEdit& edit);
void openSelectedLinkFromContextualMenu(QTextEdit& edit);
void openSelectedTextAsLinkFromContextualMenu(QTextEdit& edit);
void makeSelectedTextLinkFromContextualMenu(QTextEdit& edit);
// Puts the link and the selected text on the clipboard: "text/uri-list" when there is a link at
// the selection's start, RTF ("text/rtf" and the RTFD type, whose package holds only the text)
// when the selected rich text is not empty, and "text/plain" (the link's address when there is
// one, else the selected text) when the selected text is not empty.
void copyLinkFromContextualMenu(QTextEdit& edit);
std::unique_ptr<QMimeData> mimeData(const LinkCopy& copy);

// "Undo <name>" and "Redo <name>" of the editor's document; empty for unnamed steps.
QString undoActionName(const QTextEdit& edit);
QString redoActionName(const QTextEdit& edit);

} // namespace tdr
