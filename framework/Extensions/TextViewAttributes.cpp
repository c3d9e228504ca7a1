// Strikethrough and the selection's attribute queries.
#include "Extensions/TextEditingView.h"
#include "Extensions/TextViewCommands.h"
#include "Platform/Agnostic.h"

namespace tdr {

// The ranges are toggled one by one, so a mixed selection can gain the line in one range and lose
// it in another. Attribute changes move no characters, so the ranges fetched at the start stay
// right throughout the loop.
void strikethrough(TextEditingView& view)
{
    if (!view.isRichText() || view.selectedRange().length == 0) {
        Agnostic::refuseToComply();
        return;
    }
    const std::optional<std::vector<NSRange>> ranges = view.rangesForUserCharacterAttributeChange();
    if (!ranges || !view.hasTextStorage()) {
        Agnostic::refuseToComply();
        return;
    }
    // The state is read before the change and decides for the whole range: with {2, 5}, a struck
    // character 2 clears characters 2 to 6, whatever the other four hold.
    for (const NSRange& range : *ranges) {
        // Any value counts as struck through, a style of 0 too.
        const bool struck = view.attributes(range.location).strikethroughStyle.has_value();
        undoableTextChange(
            view, range, std::nullopt,
            [&view, range, struck] {
                if (struck)
                    view.removeAttribute(AttributeName::strikethroughStyle, range);
                else
                    view.addAttributes(TextAttributes{.strikethroughStyle = NSUnderlineStyle::single}, range);
            },
            QStringLiteral("Strikethrough"));
    }
}

bool anySelectedCharacter(const TextEditingView& view, const std::function<bool(const TextAttributes&)>& test)
{
    const std::optional<std::vector<NSRange>> ranges = view.rangesForUserCharacterAttributeChange();
    if (!ranges || !view.hasTextStorage())
        return false;
    const qsizetype length = view.length();
    for (const NSRange& range : *ranges) {
        // An insertion point reads the character before it.
        const qsizetype index = range.length > 0 ? range.location : range.location - 1;
        // A caret at 0 gives index -1 and is skipped; in a text of 5 characters a caret at 5 gives
        // 4 and is read.
        if (range.length == 0 && (index < 0 || index >= length))
            continue;
        if (test(view.attributes(index)))
            return true;
    }
    return false;
}

bool selection(const TextEditingView& view, AttributeName has)
{
    // The typing attributes answer first, so a caret can report an attribute no character beside
    // it has, and a view without text storage can still answer true.
    if (view.typingAttributes().has(has))
        return true;
    return anySelectedCharacter(view, [has](const TextAttributes& attributes) { return attributes.has(has); });
}

bool selectionIsStruckthrough(const TextEditingView& view)
{
    return selection(view, AttributeName::strikethroughStyle);
}

bool selectionIsUnderlined(const TextEditingView& view)
{
    return selection(view, AttributeName::underlineStyle);
}

} // namespace tdr
