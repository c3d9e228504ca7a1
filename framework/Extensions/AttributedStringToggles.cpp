// Strikethrough and underline toggled over a range, decided by the range's first character.
#include "Extensions/AttributedStringUtilities.h"

#include "Platform/AttributedString.h"

namespace tdr {

namespace {

// `single` must set the same attribute that `name` names, or a second toggle would not find what
// the first one added. If only the b of "abc" carries the line, toggling all three adds it to
// each, and toggling again clears them.
void toggleLine(AttributedString& string, NSRange range, AttributeName name, const TextAttributes& single)
{
    // The start has to lie inside the text, because its attributes are read next.
    if (range.location == NSNotFound || range.location < 0 || range.length <= 0 || range.location >= string.length())
        return;
    if (string.attributes(range.location).has(name))
        string.removeAttribute(name, range);
    else
        string.addAttributes(single, range);
}

} // namespace

void toggleStrikethrough(AttributedString& string, NSRange range)
{
    toggleLine(string, range, AttributeName::strikethroughStyle,
               TextAttributes{.strikethroughStyle = NSUnderlineStyle::single});
}

void toggleUnderline(AttributedString& string, NSRange range)
{
    toggleLine(string, range, AttributeName::underlineStyle,
               TextAttributes{.underlineStyle = NSUnderlineStyle::single});
}

} // namespace tdr
