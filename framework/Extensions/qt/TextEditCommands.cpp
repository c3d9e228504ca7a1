/*
 * Lets callers run the note-text commands directly on a QTextEdit. Each command wraps the editor
 * in a short-lived QTextEditTextView and passes it to the overload of the same name that takes a
 * view. Queries go through reader instead, link commands also hand over openLink, and copying a
 * link turns a LinkCopy into clipboard data.
 */
#include "Extensions/qt/TextEditCommands.h"

#include "Extensions/RTF/RTFDWriter.h"
#include "Extensions/RTF/RTFWriter.h"
#include "Platform/FileWrapper.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/TypeIdentifiers.h"
#include "Extensions/qt/LinkOpening.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Extensions/qt/TextUndoActionNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextEdit>

namespace tdr {

namespace {

// Read-only commands take the editor as it is; the adapter changes nothing unless asked to.
QTextEditTextView reader(const QTextEdit& edit)
{
    // The adapter takes a mutable editor, hence the cast; pass the result only to commands that
    // read, or a const editor would change.
    return QTextEditTextView(const_cast<QTextEdit&>(edit));
}

void openLink(const QUrl& link)
{
    LinkOpening::open(link);
}

} // namespace

void alignNotesText(QTextEdit& edit, NSTextAlignment alignment, const QString& undoText,
                    const QString& undoActionNameLocalizedComment)
{
    // The argument's type picks the overload: with a view this call reaches the shared command,
    // with the editor it would call itself.
    QTextEditTextView view(edit);
    alignNotesText(view, alignment, undoText, undoActionNameLocalizedComment);
}

void alignNotesTextLeft(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    alignNotesTextLeft(view);
}

void alignNotesTextCenter(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    alignNotesTextCenter(view);
}

void alignNotesTextJustified(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    alignNotesTextJustified(view);
}

void alignNotesTextRight(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    alignNotesTextRight(view);
}

NSTextAlignment alignmentForSelection(const QTextEdit& edit)
{
    return alignmentForSelection(reader(edit));
}

bool undoableReplaceText(QTextEdit& edit, NSRange range, const std::optional<AttributedString>& replacement)
{
    QTextEditTextView view(edit);
    return undoableReplaceText(view, range, replacement);
}

void strikethrough(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    strikethrough(view);
}

bool selection(const QTextEdit& edit, AttributeName has)
{
    return selection(reader(edit), has);
}

bool selectionIsStruckthrough(const QTextEdit& edit)
{
    return selectionIsStruckthrough(reader(edit));
}

bool selectionIsUnderlined(const QTextEdit& edit)
{
    return selectionIsUnderlined(reader(edit));
}

void unlink(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    unlink(view);
}

void openSelectedLinkFromContextualMenu(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    // The command gets the opener as a function, so how a link is opened is decided here and not
    // in the shared command.
    openSelectedLinkFromContextualMenu(view, openLink);
}

void openSelectedTextAsLinkFromContextualMenu(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    openSelectedTextAsLinkFromContextualMenu(view, openLink);
}

void makeSelectedTextLinkFromContextualMenu(QTextEdit& edit)
{
    QTextEditTextView view(edit);
    makeSelectedTextLinkFromContextualMenu(view);
}

// Each flavour is added on its own condition, so a copy with only plain text yields only that.
// With nothing to offer the result is an empty object, not null.
std::unique_ptr<QMimeData> mimeData(const LinkCopy& copy)
{
    auto data = std::make_unique<QMimeData>();
    if (copy.link)
        data->setUrls({*copy.link});
    if (!copy.richText.isEmpty()) {
        // A note's text has no attachments: its RTFD package holds the RTF text alone, in our
        // flat form of the package.
        data->setData(mimeTypeNameForIdentifier(PasteboardTypeIdentifier::rtf), RTFWriter::write(copy.richText));
        data->setData(mimeTypeNameForIdentifier(PasteboardTypeIdentifier::rtfd),
                      RTFDWriter::write(copy.richText, {}).serializedRepresentation());
    }
    if (!copy.plainText.isEmpty())
        data->setText(copy.plainTextFlavour());
    return data;
}

void copyLinkFromContextualMenu(QTextEdit& edit)
{
    const std::optional<LinkCopy> copy = linkCopy(reader(edit));
    // With nothing to copy, the clipboard keeps what it had.
    if (!copy)
        return;
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(mimeData(*copy).release());
}

QString undoActionName(const QTextEdit& edit)
{
    // Asks the document directly, so the name is found without an undo manager.
    return TextUndoActionNames::undoActionName(*edit.document());
}

QString redoActionName(const QTextEdit& edit)
{
    return TextUndoActionNames::redoActionName(*edit.document());
}

} // namespace tdr
