/*
 * Translates Word's run and paragraph properties into sets of format changes. Small helpers turn
 * attribute text into numbers, colours, underline styles and alignments, and the two public
 * functions store the results. A field left unset means that the element says nothing usable on
 * that point, so that a style or the document defaults can supply it; this is why most unreadable
 * values give none instead of a substitute.
 */
#include "Extensions/Import/DocxProperties.h"

#include "Extensions/ColorTextForms.h"
#include "Extensions/Import/DocxNames.h"
#include "Extensions/XMLElement.h"
#include "Platform/TextAttributes.h"

#include <QHash>
#include <cmath>

namespace tdr {

namespace {

constexpr double twipsPerPoint = 20.0;
constexpr double largestIndent = 10'000; // points; anything larger is damage, not layout

QString valueOf(const XMLElement& element, const DocxNames& names)
{
    // A missing value and an empty one look the same to the callers.
    return names.attribute(element, "val").value_or(QString());
}

// "w:b" and its kin: on unless the value says off.
bool toggleValue(const XMLElement& element, const DocxNames& names)
{
    const QString value = valueOf(element, names);
    // A bare "w:b" has no value and so counts as on, as do "1" and "true". The result is stored
    // even when it is off, so a run can switch off the bold of its style.
    return !(value == QLatin1String("0") || value == QLatin1String("false") || value == QLatin1String("off")
             || value == QLatin1String("none"));
}

std::optional<double> number(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> twips(const XMLElement& element, const DocxNames& names, QAnyStringView name)
{
    const std::optional<double> value = number(names.attribute(element, name));
    if (!value)
        return std::nullopt;
    // "720" becomes 36 points and "-360" becomes -18. "400000" would be 20000 points and is held
    // at 10000.
    return std::clamp(*value / twipsPerPoint, -largestIndent, largestIndent);
}

// "auto" and anything else that is not six hexadecimal digits set no colour.
std::optional<Color> hexColor(const std::optional<QString>& text)
{
    if (!text || *text == QLatin1String("auto"))
        return std::nullopt;
    return colorWithHexRGBString(*text);
}

int underlineStyle(const QString& value)
{
    // "none" maps to 0, a value in its own right that takes away a style's underline. The wavy
    // kinds fall back to a straight line of the same weight. The table is built once, on the first
    // call.
    static const QHash<QString, int> styles = {
        {QStringLiteral("none"), 0},
        {QStringLiteral("single"), NSUnderlineStyle::single},
        {QStringLiteral("words"), NSUnderlineStyle::single | NSUnderlineStyle::byWord},
        {QStringLiteral("double"), NSUnderlineStyle::doubleLine},
        {QStringLiteral("wavyDouble"), NSUnderlineStyle::doubleLine},
        {QStringLiteral("thick"), NSUnderlineStyle::thick},
        {QStringLiteral("wavyHeavy"), NSUnderlineStyle::thick},
        {QStringLiteral("dotted"), NSUnderlineStyle::single | NSUnderlineStyle::patternDot},
        {QStringLiteral("dottedHeavy"), NSUnderlineStyle::thick | NSUnderlineStyle::patternDot},
        {QStringLiteral("dash"), NSUnderlineStyle::single | NSUnderlineStyle::patternDash},
        {QStringLiteral("dashLong"), NSUnderlineStyle::single | NSUnderlineStyle::patternDash},
        {QStringLiteral("dashedHeavy"), NSUnderlineStyle::thick | NSUnderlineStyle::patternDash},
        {QStringLiteral("dashLongHeavy"), NSUnderlineStyle::thick | NSUnderlineStyle::patternDash},
        {QStringLiteral("dotDash"), NSUnderlineStyle::single | NSUnderlineStyle::patternDashDot},
        {QStringLiteral("dashDotHeavy"), NSUnderlineStyle::thick | NSUnderlineStyle::patternDashDot},
        {QStringLiteral("dotDotDash"), NSUnderlineStyle::single | NSUnderlineStyle::patternDashDotDot},
        {QStringLiteral("dashDotDotHeavy"), NSUnderlineStyle::thick | NSUnderlineStyle::patternDashDotDot},
    };
    return styles.value(value, NSUnderlineStyle::single); // "single" when absent, and for "wave"
}

std::optional<Color> highlightColor(const QString& name)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("black"), QColor(0, 0, 0)},         {QStringLiteral("blue"), QColor(0, 0, 255)},
        {QStringLiteral("cyan"), QColor(0, 255, 255)},      {QStringLiteral("green"), QColor(0, 255, 0)},
        {QStringLiteral("magenta"), QColor(255, 0, 255)},   {QStringLiteral("red"), QColor(255, 0, 0)},
        {QStringLiteral("yellow"), QColor(255, 255, 0)},    {QStringLiteral("white"), QColor(255, 255, 255)},
        {QStringLiteral("darkBlue"), QColor(0, 0, 128)},    {QStringLiteral("darkCyan"), QColor(0, 128, 128)},
        {QStringLiteral("darkGreen"), QColor(0, 128, 0)},   {QStringLiteral("darkMagenta"), QColor(128, 0, 128)},
        {QStringLiteral("darkRed"), QColor(128, 0, 0)},     {QStringLiteral("darkYellow"), QColor(128, 128, 0)},
        {QStringLiteral("darkGray"), QColor(128, 128, 128)}, {QStringLiteral("lightGray"), QColor(192, 192, 192)},
    };
    const auto color = colors.constFind(name);
    // A name outside the table, which is matched with its exact capitals, sets no colour.
    if (color == colors.constEnd())
        return std::nullopt;
    return Color::rgb(color->redF(), color->greenF(), color->blueF());
}

std::optional<NSTextAlignment> alignment(const QString& value)
{
    if (value == QLatin1String("left") || value == QLatin1String("start"))
        return NSTextAlignment::left;
    if (value == QLatin1String("right") || value == QLatin1String("end"))
        return NSTextAlignment::right;
    if (value == QLatin1String("center"))
        return NSTextAlignment::center;
    // The suffix test takes in "lowKashida", "mediumKashida" and "highKashida" together. A value
    // matched by none of these tests gives no alignment, which leaves the choice to the style.
    if (value == QLatin1String("both") || value == QLatin1String("distribute") || value.endsWith(QLatin1String("Kashida"))
        || value == QLatin1String("thaiDistribute"))
        return NSTextAlignment::justified;
    return std::nullopt;
}

} // namespace

CharacterFormatChanges docxRunProperties(const XMLElement& runProperties, const DocxNames& names)
{
    CharacterFormatChanges changes;
    // Each child sets its own field, and a child outside Word's namespace has an empty local name
    // and matches no branch. If the same property occurs twice with usable values, the later one
    // replaces the earlier, shading excepted.
    runProperties.enumerateChildElements([&changes, &names](const XMLElement& property) {
        const QString name = names.localName(property);
        if (name == QLatin1String("rFonts")) {
            // Theme fonts name no family here and leave the default font.
            const std::optional<QString> family = names.attribute(property, "ascii");
            // An empty name is not stored, as it would displace the family given by a style.
            if (family && !family->isEmpty())
                changes.family = *family;
        } else if (name == QLatin1String("b")) {
            changes.bold = toggleValue(property, names);
        } else if (name == QLatin1String("i")) {
            changes.italic = toggleValue(property, names);
        } else if (name == QLatin1String("u")) {
            changes.underlineStyle = underlineStyle(valueOf(property, names));
        } else if (name == QLatin1String("strike")) {
            changes.strikethroughStyle = toggleValue(property, names) ? NSUnderlineStyle::single : 0;
        } else if (name == QLatin1String("dstrike")) {
            changes.strikethroughStyle = toggleValue(property, names) ? NSUnderlineStyle::doubleLine : 0;
        } else if (name == QLatin1String("sz")) {
            // The size is counted in half points: "24" gives 12 points. "4000" would give 2000 and
            // is held at 1638; zero, negative and unreadable sizes leave the field unset.
            const std::optional<double> halfPoints = number(names.attribute(property, "val"));
            if (halfPoints && *halfPoints > 0)
                changes.size = std::min(*halfPoints / 2, 1638.0);
        } else if (name == QLatin1String("color")) {
            // The test keeps "auto" from replacing the field with a value: the colour is assigned
            // when one was really read.
            if (const std::optional<Color> color = hexColor(names.attribute(property, "val")))
                changes.foregroundColor = color;
        } else if (name == QLatin1String("highlight")) {
            if (const std::optional<Color> color = highlightColor(valueOf(property, names)))
                changes.backgroundColor = color;
        } else if (name == QLatin1String("shd")) {
            // Highlight and shading share the background field, and highlight wins in either
            // order: it assigns outright, while shading fills the field when it is still empty.
            if (const std::optional<Color> color = hexColor(names.attribute(property, "fill")); color && !changes.backgroundColor)
                changes.backgroundColor = color;
        }
    });
    return changes;
}

ParagraphFormatChanges docxParagraphProperties(const XMLElement& paragraphProperties, const DocxNames& names)
{
    ParagraphFormatChanges changes;
    if (const std::optional<XMLElement> justification = names.child(paragraphProperties, "jc"))
        changes.alignment = alignment(valueOf(*justification, names));
    if (const std::optional<XMLElement> indentation = names.child(paragraphProperties, "ind")) {
        // "start" and "left" are two spellings of the same indent; "start" is preferred, and
        // "left" is read when it is absent or not a number.
        changes.headIndent = twips(*indentation, names, "start");
        if (!changes.headIndent)
            changes.headIndent = twips(*indentation, names, "left");
        // A hanging indent takes precedence over "firstLine" and is stored as a negative offset.
        // With "left" at 720 and "hanging" at 360 the head indent is 36 points and the first
        // line's offset -18, so that line begins 18 points before the others.
        if (const std::optional<double> hanging = twips(*indentation, names, "hanging"))
            changes.firstLineOffset = -*hanging;
        else
            changes.firstLineOffset = twips(*indentation, names, "firstLine");
    }
    return changes;
}

} // namespace tdr
