/*
 * Maps stored numbers, menu tags and modifier keys to the board's enum values, keeping no state.
 * Numbers are range-checked before each cast, so none yields a value without an enumerator.
 */
#include "Protocols/TDRTGVConstants.h"

namespace tdr {

using Constants = TDRThoughtGroupViewConstants;

std::optional<Constants::NoteConnectionStyle> noteConnectionStyleFromRawValue(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return static_cast<Constants::NoteConnectionStyle>(rawValue);
}

Constants::NoteConnectionStyle noteConnectionStyleForDoubleClick(bool command, bool shift, bool option)
{
    using Style = Constants::NoteConnectionStyle;
    // Pairs come before single keys, or Command with Option would stop at the Option test. All
    // three keys give arrowsBothWays; Shift alone falls through to none.
    if (command && shift)
        return Style::arrowsBothWays;
    if (command && option)
        return Style::arrowFromNewNote;
    if (option)
        return Style::arrowToNewNote;
    if (command)
        return Style::line;
    return Style::none;
}

Constants::NoteConnectionStyle noteConnectionStyleForMenuItemTag(std::int64_t tag)
{
    if (tag < 0 || tag > 3)
        return Constants::NoteConnectionStyle::none;
    // Tags start at line, so 0 becomes 1 and 3 becomes 4.
    return static_cast<Constants::NoteConnectionStyle>(tag + 1);
}

Constants::SelectionType selectionTypeForModifiers(bool shift, bool option)
{
    // Past this test exactly one key is down, so shift alone decides.
    if (shift == option)
        return Constants::SelectionType::selectCurrentOnly;
    return shift ? Constants::SelectionType::addToSelection : Constants::SelectionType::subtractFromSelection;
}

std::optional<Constants::TextDirection> textDirectionFromInt(std::int64_t value)
{
    // -1 is none's number, yet it does not come back as a direction.
    if (value < 0 || value > 3)
        return std::nullopt;
    // The check above ran on all 64 bits; narrowed to int first, 4294967296 would become 0 and
    // pass as left.
    return static_cast<Constants::TextDirection>(value);
}

Constants::TextDirection opposite(Constants::TextDirection direction)
{
    using Direction = Constants::TextDirection;
    switch (direction) {
    case Direction::left:
        return Direction::right;
    case Direction::right:
        return Direction::left;
    case Direction::top:
        return Direction::bottom;
    case Direction::bottom:
        return Direction::top;
    case Direction::none:
        break;
    }
    return Direction::none;
}

} // namespace tdr
