#pragma once
// The note-text commands that work on any text view: alignment, undoable replacement,
// strikethrough, the selection queries and links. They take the view through TextEditingView, so
// they work on several selected ranges as on one; Extensions/qt/TextEditCommands.h applies them to
// a QTextEdit.
//
// Every change follows the undoable text change: ask the view (shouldChangeText), change the
// storage, didChangeText, then name the undo step with the localised action name unless the view
// is undoing. A change the view refuses leaves that range alone, without a beep. Refusals that
// beep are said per command; they change nothing.
#include "Platform/AttributedString.h"
#include "Platform/NSRange.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TextAttributes.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tdr {

class TextEditingView;

// ---- The undoable text change ----

// Asks the view about `range` and `replacement` (none: attributes only); on yes runs `change`,
// sends didChangeText and names the step with `actionName` (an English key, localised here; an
// empty key names nothing). Answers whether the change was made.
bool undoableTextChange(TextEditingView& view, NSRange range, const std::optional<QString>& replacement,
                        const std::function<void()>& change, const QString& actionName);

// ---- Alignment ----

// The whole text takes one paragraph style: the first character's (or a default one) with the
// alignment. An editable view with no text beeps.
void alignNotesText(TextEditingView& view, NSTextAlignment alignment, const QString& undoText,
                    const QString& undoActionNameLocalizedComment = QString());
void alignNotesTextLeft(TextEditingView& view);      // "Align Note Left"
void alignNotesTextCenter(TextEditingView& view);    // "Center Text"
void alignNotesTextJustified(TextEditingView& view); // "Justify Text"
void alignNotesTextRight(TextEditingView& view);     // "Align Text Right"

// The typing attributes' alignment, else that of the first range's character (the one before an
// insertion point), else natural.
NSTextAlignment alignmentForSelection(const TextEditingView& view);

// Replaces the range with the replacement (none deletes it); names no step. False when the view
// refuses or has no text storage.
bool undoableReplaceText(TextEditingView& view, NSRange range, const std::optional<AttributedString>& replacement);

// ---- Strikethrough and the selection queries ----

// Each range toggles by its first character: struck through (any value, 0 too) loses the
// attribute, else gets a single line. "Strikethrough". Beeps when the view is not rich text, the
// selection is empty, or the view takes no attribute change or has no text storage.
void strikethrough(TextEditingView& view);

// Asks `test` about the first character of each range of the selection (the one before an
// insertion point; an insertion point at either end has none), in order, until it answers yes.
// False when none did, or the view has no ranges or no text storage.
bool anySelectedCharacter(const TextEditingView& view, const std::function<bool(const TextAttributes&)>& test);

// Whether the typing attributes hold the attribute, or the first character of a range does (the
// one before an insertion point).
bool selection(const TextEditingView& view, AttributeName has);
bool selectionIsStruckthrough(const TextEditingView& view);
bool selectionIsUnderlined(const TextEditingView& view);

// ---- Links ----

// Removes the link from every non-empty range, one "Unlink" step. Beeps when the view is not rich
// text, the selection is empty, or it takes no attribute change, or has no undo stack or storage.
void unlink(TextEditingView& view);

// What opening hands the link to; Extensions/qt/LinkOpening.h gives the desktop's.
using LinkOpener = std::function<void(const QUrl&)>;

// Opens the link at the start of the selection. An empty selection does nothing; a start without
// a URL link (a link held as text counts as none) beeps.
void openSelectedLinkFromContextualMenu(TextEditingView& view, const LinkOpener& open);
// Opens the selected text when it is one whole address (asValidURL); otherwise beeps. An empty
// selection or a view without storage does nothing.
void openSelectedTextAsLinkFromContextualMenu(TextEditingView& view, const LinkOpener& open);
// Links the selected text to itself, as written (no scheme added), stored as a URL: "Make Link".
// Text that is not one whole address beeps; an empty selection, or no storage or undo stack,
// does nothing.
void makeSelectedTextLinkFromContextualMenu(TextEditingView& view);

// What Copy Link puts on the clipboard: the link at the selection's start (a URL), the selected
// rich text and the selected plain text. None (after a beep) when the selection starts at or past
// the end of the text, the view has no storage, or there is nothing at all.
struct LinkCopy {
    std::optional<QUrl> link;
    AttributedString richText;
    QString plainText;
    // The plain-text flavour: the link's address when there is a link, else the selected text.
    QString plainTextFlavour() const;
};
std::optional<LinkCopy> linkCopy(const TextEditingView& view);

// What the link panel edits: the run of one URL link that holds the whole selection, else the
// selection itself; `link` is the link at the selection's start (an insertion point reads the
// character after it, else the one before it, so a caret at a link's end is in the link).
struct LinkAtSelection {
    NSRange range;
    QString text;
    std::optional<QUrl> link;
};
LinkAtSelection linkAtSelection(const TextEditingView& view);

// The link panel's change, one step "Edit Link": `text` in place of the range, in the attributes
// of the range's first character (the typing attributes for an empty range), then the new text
// linked to `address`, or without a link for none. Text equal to the range's keeps its
// characters and their formatting. False when the view is not rich text, has no storage or undo
// stack, or refuses the change.
bool editLink(TextEditingView& view, NSRange range, const QString& text, const std::optional<QUrl>& address);

} // namespace tdr
