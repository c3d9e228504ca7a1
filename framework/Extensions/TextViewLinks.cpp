// Links in the selected text: remove, open, make, copy and edit.
#include "Extensions/LinkUtilities.h"
#include "Extensions/TextEditingView.h"
#include "Extensions/TextViewCommands.h"
#include "Platform/Agnostic.h"

namespace tdr {

namespace {

// Only a URL counts as a link here; a link held as text does not.
std::optional<QUrl> linkAt(const TextEditingView& view, qsizetype index)
{
    const std::optional<TextLink> link = view.attributes(index).link;
    if (!link)
        return std::nullopt;
    // The link is a variant, and get_if gives null when it holds the other form, so a link kept as
    // text comes back as none.
    if (const QUrl* url = std::get_if<QUrl>(&*link))
        return *url;
    return std::nullopt;
}

} // namespace

void unlink(TextEditingView& view)
{
    const std::optional<std::vector<NSRange>> ranges = view.rangesForUserCharacterAttributeChange();
    if (!view.isRichText() || view.selectedRange().length == 0 || !ranges || !view.hasUndoManager()
        || !view.hasTextStorage()) {
        Agnostic::refuseToComply();
        return;
    }
    // Each range is asked about and changed on its own, so one the view refuses keeps its link
    // while the others lose theirs.
    for (const NSRange& range : *ranges) {
        if (range.length == 0)
            continue;
        undoableTextChange(
            view, range, std::nullopt, [&view, range] { view.removeAttribute(AttributeName::link, range); },
            QStringLiteral("Unlink"));
    }
}

void openSelectedLinkFromContextualMenu(TextEditingView& view, const LinkOpener& open)
{
    const NSRange selected = view.selectedRange();
    if (selected.length == 0)
        return;
    // Only the first selected character is looked at; a link starting later in the selection is
    // not found.
    const std::optional<QUrl> link = view.hasTextStorage() ? linkAt(view, selected.location) : std::nullopt;
    if (!link) {
        Agnostic::refuseToComply();
        return;
    }
    open(*link);
}

void openSelectedTextAsLinkFromContextualMenu(TextEditingView& view, const LinkOpener& open)
{
    const NSRange selected = view.selectedRange();
    if (selected.length == 0 || !view.hasTextStorage())
        return;
    const std::optional<QUrl> address = asValidURL(view.substring(selected));
    if (!address) {
        Agnostic::refuseToComply();
        return;
    }
    open(*address);
}

void makeSelectedTextLinkFromContextualMenu(TextEditingView& view)
{
    const NSRange selected = view.selectedRange();
    if (selected.length == 0 || !view.hasTextStorage() || !view.hasUndoManager())
        return;
    const std::optional<QUrl> address = asValidURL(view.substring(selected));
    if (!address) {
        Agnostic::refuseToComply();
        return;
    }
    // The address comes from the selected text, but the link goes on the range the view gives for
    // attribute changes. When it gives none, nothing happens and there is no beep.
    const std::optional<NSRange> range = view.rangeForUserCharacterAttributeChange();
    if (!range)
        return;
    undoableTextChange(
        view, *range, std::nullopt,
        [&view, range = *range, address = *address] { view.addAttributes(TextAttributes{.link = address}, range); },
        QStringLiteral("Make Link"));
}

QString LinkCopy::plainTextFlavour() const
{
    return link ? link->toString() : plainText;
}

std::optional<LinkCopy> linkCopy(const TextEditingView& view)
{
    const NSRange selected = view.selectedRange();
    // In a text of 10 characters a caret at 10 is refused, while one at 9 goes on and can copy the
    // link of character 9 with both texts empty.
    if (!view.hasTextStorage() || selected.location >= view.length()) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    LinkCopy copy{linkAt(view, selected.location), view.attributedSubstring(selected), view.substring(selected)};
    if (!copy.link && copy.richText.isEmpty() && copy.plainText.isEmpty()) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return copy;
}

LinkAtSelection linkAtSelection(const TextEditingView& view)
{
    const NSRange selected = view.selectedRange();
    if (!view.hasTextStorage())
        return LinkAtSelection{selected, QString(), std::nullopt};
    qsizetype index = selected.location;
    std::optional<QUrl> link = linkAt(view, index);
    // Only a caret looks back one character. The index moves with it, because the search for the
    // run below has to start on a character that holds the link.
    if (!link && selected.length == 0 && index > 0)
        link = linkAt(view, --index);
    if (!link)
        return LinkAtSelection{selected, view.substring(selected), std::nullopt};

    // The run: the stretch around the index holding the same link.
    qsizetype start = index;
    // Neighbours are compared by address, so adjoining stretches with an equal URL count as one
    // run even where their other formatting differs.
    while (start > 0 && linkAt(view, start - 1) == link)
        --start;
    qsizetype end = index + 1;
    while (end < view.length() && linkAt(view, end) == link)
        ++end;
    const NSRange run{start, end - start};
    // With a link on characters 5 to 8, a caret at 9 finds it at index 8, the run is {5, 4}, and
    // since both ends are 9 the run is taken. A selection {6, 5} ends at 11, past the run, so it
    // stays as it is, though the link is still reported.
    const NSRange range = run.location <= selected.location && selected.max() <= run.max() ? run : selected;
    return LinkAtSelection{range, view.substring(range), link};
}

// Works in up to two changes under the same action name: first the text, if it differs, then the
// link over the text as it now stands.
bool editLink(TextEditingView& view, NSRange range, const QString& text, const std::optional<QUrl>& address)
{
    if (!view.isRichText() || !view.hasTextStorage() || !view.hasUndoManager())
        return false;
    const QString actionName = QStringLiteral("Edit Link");
    NSRange linked = range;
    if (view.substring(range) != text) {
        // The attributes are read before the replacement, while the old first character is still
        // there to give them.
        const TextAttributes kept = range.length > 0 ? view.attributes(range.location) : view.typingAttributes();
        const bool replaced = undoableTextChange(
            view, range, text, [&view, range, &text, &kept] { view.replaceCharacters(range, AttributedString(text, kept)); },
            actionName);
        if (!replaced)
            return false;
        // The new text may differ in length, so the range is measured again: "Board" in place of
        // {3, 4} makes {3, 5}.
        linked = NSRange{range.location, text.size()};
    }
    // Empty text leaves nothing to link, so a deletion is already complete here, and an empty
    // range given empty text succeeds without a change.
    if (linked.length == 0)
        return true;
    return undoableTextChange(
        view, linked, std::nullopt,
        [&view, linked, &address] {
            if (address)
                view.addAttributes(TextAttributes{.link = *address}, linked);
            else
                view.removeAttribute(AttributeName::link, linked);
        },
        actionName);
}

} // namespace tdr
