/*
 * Turns stored numbers, names, menu tags and modifier keys into the board's enumeration values,
 * and border styles back into names. The functions keep no state. Number conversions answer none
 * for a value out of range, while the border style lookup by name and the menu tag lookup fall
 * back to a default value instead. Border style names have one spelling, given by rawValue, which
 * the lookups and toString all go through.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"

namespace tdr {

// The bound is the number of listed styles, so the cast holds only while the styles are numbered
// from 0 without gaps.
std::optional<NoteBorderStyle> noteBorderStyleFromRawValue(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue >= std::int64_t(allNoteBorderStyles.size()))
        return std::nullopt;
    return static_cast<NoteBorderStyle>(rawValue);
}

QString rawValue(NoteBorderStyleName name)
{
    switch (name) {
    case NoteBorderStyleName::rounded:
        return QStringLiteral("Rounded");
    case NoteBorderStyleName::square:
        return QStringLiteral("Square");
    case NoteBorderStyleName::jagged:
        return QStringLiteral("Jagged");
    case NoteBorderStyleName::cloud:
        return QStringLiteral("Cloud");
    }
    return QString();
}

// The match is exact: "Cloud" is found, "cloud" is not. noteBorderStyle is the lookup that ignores
// case.
std::optional<NoteBorderStyleName> noteBorderStyleNameFromRawValue(const QString& text)
{
    for (NoteBorderStyleName name : allNoteBorderStyleNames) {
        if (rawValue(name) == text)
            return name;
    }
    return std::nullopt;
}

// Ignores case, so "CLOUD" gives cloud. An empty or unknown name gives rounded.
NoteBorderStyle noteBorderStyle(const QString& name)
{
    const QString wanted = name.toLower();
    for (NoteBorderStyleName candidate : allNoteBorderStyleNames) {
        if (rawValue(candidate).toLower() != wanted)
            continue;
        switch (candidate) {
        case NoteBorderStyleName::square:
            return NoteBorderStyle::square;
        case NoteBorderStyleName::jagged:
            return NoteBorderStyle::jagged;
        case NoteBorderStyleName::cloud:
            return NoteBorderStyle::cloud;
        case NoteBorderStyleName::rounded:
            return NoteBorderStyle::rounded;
        }
    }
    return NoteBorderStyle::rounded;
}

// Both rounded styles answer none, just as a missing style does, so a caller cannot tell the three
// apart from the result.
std::optional<QString> toString(std::optional<NoteBorderStyle> style)
{
    if (!style)
        return std::nullopt;
    switch (*style) {
    case NoteBorderStyle::square:
        return rawValue(NoteBorderStyleName::square);
    case NoteBorderStyle::jagged:
        return rawValue(NoteBorderStyleName::jagged);
    case NoteBorderStyle::cloud:
        return rawValue(NoteBorderStyleName::cloud);
    case NoteBorderStyle::rounded:
    case NoteBorderStyle::unnamedRounded:
        return std::nullopt;
    }
    return std::nullopt;
}

using Constants = TDRThoughtGroupViewConstants;

std::optional<Constants::NoteConnectionStyle> noteConnectionStyleFromRawValue(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return static_cast<Constants::NoteConnectionStyle>(rawValue);
}

// The order of the tests decides combinations. All three keys give arrowsBothWays, because command
// with shift is tested first, and command with option must come before option alone. Shift adds
// nothing without command: alone it gives none, and with option it gives arrowToNewNote.
Constants::NoteConnectionStyle noteConnectionStyleForDoubleClick(bool command, bool shift, bool option)
{
    using Style = Constants::NoteConnectionStyle;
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

// Tags run one below the style numbers: tag 0 gives style 1 and tag 3 gives style 4. Tags outside
// 0 to 3 give none, so no tag wraps into another style.
Constants::NoteConnectionStyle noteConnectionStyleForMenuItemTag(std::int64_t tag)
{
    if (tag < 0 || tag > 3)
        return Constants::NoteConnectionStyle::none;
    return static_cast<Constants::NoteConnectionStyle>(tag + 1);
}

Constants::SelectionType selectionTypeForModifiers(bool shift, bool option)
{
    // Equal means neither key or both, so holding shift and option together cancels out to a plain
    // selection.
    if (shift == option)
        return Constants::SelectionType::selectCurrentOnly;
    return shift ? Constants::SelectionType::addToSelection : Constants::SelectionType::subtractFromSelection;
}

std::optional<Constants::TextDirection> textDirectionFromInt(std::int64_t value)
{
    // -1 is none's number, yet it does not come back as a direction.
    if (value < 0 || value > 3)
        return std::nullopt;
    return static_cast<Constants::TextDirection>(value);
}

// Applying it twice gives the direction back; none is its own opposite.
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
