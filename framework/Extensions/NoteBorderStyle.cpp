/*
 * Converts a note's outline between the stored number, the style value and the text name. The text
 * of each name comes from rawValue(NoteBorderStyleName), which both name lookups and toString() go
 * through, so a spelling is changed in one place. Input that matches nothing gives an empty
 * optional, except in noteBorderStyle(), which falls back to rounded.
 */
#include "Extensions/NoteBorderStyle.h"

namespace tdr {

std::optional<NoteBorderStyle> noteBorderStyleFromRawValue(std::int64_t rawValue)
{
    // The range test is enough because the style numbers run from 0 without a gap, so the array's
    // size is one past the largest: 4 passes, 5 gives none. A new style must take the next number
    // and join the array.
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

std::optional<NoteBorderStyleName> noteBorderStyleNameFromRawValue(const QString& text)
{
    for (NoteBorderStyleName name : allNoteBorderStyleNames) {
        if (rawValue(name) == text)
            return name;
    }
    return std::nullopt;
}

NoteBorderStyle noteBorderStyle(const QString& name)
{
    // Both sides are lowered, so "CLOUD" matches "Cloud" here, while
    // noteBorderStyleNameFromRawValue() turns it down.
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
    // Neither rounded style yields a name, so a caller cannot tell them from no style by this
    // result.
    case NoteBorderStyle::unnamedRounded:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tdr
