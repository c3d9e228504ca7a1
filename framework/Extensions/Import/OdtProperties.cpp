/*
 * Translates the attributes of OpenDocument property elements into format changes. Each small
 * converter returns none for an absent or unusable value, so the property stays unset and can
 * still be inherited from a parent style. Explicit "off" values such as a normal weight become
 * false or 0 instead, which blocks inheritance. Lengths in the supported units all become points.
 */
#include "Extensions/Import/OdtProperties.h"

#include "Extensions/ColorTextForms.h"
#include "Extensions/Import/MixedContentXML.h"
#include "Extensions/Import/OdfNames.h"
#include "Platform/TextAttributes.h"

#include <QRegularExpression>
#include <cmath>

namespace tdr {

using namespace odf;

namespace {

constexpr double largestLength = 10'000; // points; anything larger is damage, not layout

std::optional<QString> foAttribute(const _xmlNode* node, const char* name)
{
    return attributeValue(node, foNamespace, name);
}

std::optional<QString> styleAttribute(const _xmlNode* node, const char* name)
{
    return attributeValue(node, styleNamespace, name);
}

// Patterns are bits added to the line kind. A solid, wavy or unknown style gives 0, which leaves a
// plain unbroken line.
int linePattern(const QString& style)
{
    if (style == QLatin1String("dotted"))
        return NSUnderlineStyle::patternDot;
    if (style == QLatin1String("dash") || style == QLatin1String("long-dash"))
        return NSUnderlineStyle::patternDash;
    if (style == QLatin1String("dot-dash"))
        return NSUnderlineStyle::patternDashDot;
    if (style == QLatin1String("dot-dot-dash"))
        return NSUnderlineStyle::patternDashDotDot;
    return 0;
}

// The attribute names that differ between underline and line-through, so that lineStyle can serve
// both.
struct LineAttributes {
    const char* style;
    const char* type;
    const char* width;
};
constexpr LineAttributes underline{"text-underline-style", "text-underline-type", "text-underline-width"};
constexpr LineAttributes lineThrough{"text-line-through-style", "text-line-through-type", "text-line-through-width"};

// An underline or a line-through; none when the element sets neither its style nor its type.
std::optional<int> lineStyle(const _xmlNode* node, const LineAttributes& names)
{
    const std::optional<QString> style = styleAttribute(node, names.style);
    const std::optional<QString> type = styleAttribute(node, names.type);
    if (!style && !type)
        return std::nullopt;
    // 0 is a setting of its own: it removes a line that a parent style would otherwise pass on.
    if (style == QStringLiteral("none") || type == QStringLiteral("none"))
        return 0;
    const std::optional<QString> width = styleAttribute(node, names.width);
    int kind = NSUnderlineStyle::single;
    // Double takes precedence over a heavy width. For example, style "dash" with width "bold" and
    // no type gives thick combined with patternDash.
    if (type == QStringLiteral("double"))
        kind = NSUnderlineStyle::doubleLine;
    else if (width == QStringLiteral("bold") || width == QStringLiteral("thick"))
        kind = NSUnderlineStyle::thick;
    return kind | linePattern(style.value_or(QString()));
}

// Numeric weights count as bold from 600 up: "700" is bold, "500" is not. A word other than "bold"
// or "normal" is no number either and leaves the property unset.
std::optional<bool> isBold(const std::optional<QString>& weight)
{
    if (!weight)
        return std::nullopt;
    if (*weight == QLatin1String("bold"))
        return true;
    if (*weight == QLatin1String("normal"))
        return false;
    bool ok = false;
    const int value = weight->toInt(&ok);
    return ok ? std::optional<bool>(value >= 600) : std::nullopt;
}

std::optional<Color> color(const std::optional<QString>& text)
{
    return text ? colorWithHexRGBString(*text) : std::nullopt; // "transparent" is no colour
}

// An unknown value stays unset, so a parent's alignment can still apply.
std::optional<NSTextAlignment> alignment(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    if (*value == QLatin1String("start") || *value == QLatin1String("left"))
        return NSTextAlignment::left;
    if (*value == QLatin1String("end") || *value == QLatin1String("right"))
        return NSTextAlignment::right;
    if (*value == QLatin1String("center"))
        return NSTextAlignment::center;
    if (*value == QLatin1String("justify"))
        return NSTextAlignment::justified;
    return std::nullopt;
}

std::optional<double> length(const std::optional<QString>& text)
{
    return text ? odfLengthInPoints(*text) : std::nullopt;
}

} // namespace

std::optional<double> odfLengthInPoints(const QString& length)
{
    // A unit is required and must be in lower case. A bare number or a percentage does not match
    // and gives none.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+))\s*(cm|mm|in|pt|pc|px)\s*$)"));
    const QRegularExpressionMatch match = pattern.match(length);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    // "pt" needs no conversion and keeps this value. "1.27cm" becomes 1.27 * 72 / 2.54 = 36
    // points, the same as "0.5in".
    double points = value;
    if (unit == QLatin1String("cm"))
        points = value * 72 / 2.54;
    else if (unit == QLatin1String("mm"))
        points = value * 72 / 25.4;
    else if (unit == QLatin1String("in"))
        points = value * 72;
    else if (unit == QLatin1String("pc"))
        points = value * 12;
    else if (unit == QLatin1String("px"))
        points = value * 0.75;
    // A number with too many digits converts to infinity. It is rejected here, before the clamp
    // could turn it into a plausible limit value.
    if (!std::isfinite(points))
        return std::nullopt;
    // Both signs are limited, because indents may be negative: "5000in" is 360000 points and comes
    // out as 10000.
    return std::clamp(points, -largestLength, largestLength);
}

QString odfFontFamily(const QString& value)
{
    // Takes off the quotes around a name such as 'Liberation Serif'. The size check keeps a lone
    // quote character from being treated as a quoted name.
    QString family = value.trimmed();
    if (family.size() >= 2 && (family.startsWith(QLatin1Char('\'')) || family.startsWith(QLatin1Char('"'))))
        family = family.mid(1, family.size() - 2);
    return family;
}

CharacterFormatChanges odtTextProperties(const _xmlNode* properties, const QHash<QString, QString>& fontFamilies)
{
    CharacterFormatChanges changes;
    // A font face name counts only if the document declares it; otherwise the family written
    // directly on the properties is used, and with neither the family stays unset.
    if (const std::optional<QString> name = styleAttribute(properties, "font-name"); name && fontFamilies.contains(*name))
        changes.family = fontFamilies.value(*name);
    else if (const std::optional<QString> family = foAttribute(properties, "font-family"))
        changes.family = odfFontFamily(*family);
    // Sizes relative to the parent ("120%") are not followed.
    if (const std::optional<double> size = length(foAttribute(properties, "font-size")); size && *size > 0)
        changes.size = *size;
    changes.bold = isBold(foAttribute(properties, "font-weight"));
    // Any other value, such as "normal", sets italic to false and so overrides an italic parent.
    if (const std::optional<QString> style = foAttribute(properties, "font-style"))
        changes.italic = *style == QLatin1String("italic") || *style == QLatin1String("oblique");
    changes.underlineStyle = lineStyle(properties, underline);
    changes.strikethroughStyle = lineStyle(properties, lineThrough);
    changes.foregroundColor = color(foAttribute(properties, "color"));
    changes.backgroundColor = color(foAttribute(properties, "background-color"));
    return changes;
}

ParagraphFormatChanges odtParagraphProperties(const _xmlNode* properties)
{
    ParagraphFormatChanges changes;
    changes.alignment = alignment(foAttribute(properties, "text-align"));
    changes.headIndent = length(foAttribute(properties, "margin-left"));
    // Relative to the left margin, as firstLineOffset expects; a negative value makes a hanging
    // indent.
    changes.firstLineOffset = length(foAttribute(properties, "text-indent"));
    return changes;
}

} // namespace tdr
