// Links in the selected text: remove, open, make and copy.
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

} // namespace tdr
