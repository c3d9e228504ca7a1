/*
 * Combines partial formatting settings, where an unset optional means "nothing said". Inheriting
 * runs from the most specific settings outwards and fills only gaps, while applying overwrites the
 * target with whatever is set. resolvedStyles uses the first to flatten chains of parent styles,
 * and the results are then applied to concrete character and paragraph formats.
 */
#include "Extensions/Import/FormatChanges.h"

#include "Extensions/AttributedTextBuilder.h"
#include "Platform/ParagraphStyle.h"

namespace tdr {

namespace {

template <typename T>
void inheritValue(std::optional<T>& value, const std::optional<T>& base)
{
    if (!value)
        value = base;
}

template <typename T>
void applyValue(const std::optional<T>& value, T& target)
{
    if (value)
        target = *value;
}

} // namespace

void CharacterFormatChanges::inherit(const CharacterFormatChanges& base)
{
    inheritValue(family, base.family);
    inheritValue(size, base.size);
    inheritValue(bold, base.bold);
    inheritValue(italic, base.italic);
    inheritValue(underlineStyle, base.underlineStyle);
    inheritValue(strikethroughStyle, base.strikethroughStyle);
    inheritValue(foregroundColor, base.foregroundColor);
    inheritValue(backgroundColor, base.backgroundColor);
}

void CharacterFormatChanges::applyTo(CharacterFormat& format) const
{
    applyValue(family, format.family);
    applyValue(size, format.size);
    applyValue(bold, format.bold);
    applyValue(italic, format.italic);
    applyValue(underlineStyle, format.underlineStyle);
    applyValue(strikethroughStyle, format.strikethroughStyle);
    if (foregroundColor)
        format.foregroundColor = foregroundColor;
    if (backgroundColor)
        format.backgroundColor = backgroundColor;
}

void ParagraphFormatChanges::inherit(const ParagraphFormatChanges& base)
{
    inheritValue(alignment, base.alignment);
    inheritValue(headIndent, base.headIndent);
    inheritValue(firstLineOffset, base.firstLineOffset);
}

ParagraphStyle ParagraphFormatChanges::paragraphStyle() const
{
    // The first line's indent is counted from the margin, not from the head indent: a head indent
    // of 36 with an offset of -18 gives 18, a hanging indent.
    ParagraphStyle style;
    applyValue(alignment, style.alignment);
    style.headIndent = headIndent.value_or(0);
    style.firstLineHeadIndent = style.headIndent + firstLineOffset.value_or(0);
    return style;
}

void StyleFormat::inherit(const StyleFormat& base)
{
    character.inherit(base.character);
    paragraph.inherit(base.paragraph);
}

QHash<QString, StyleFormat> resolvedStyles(const QHash<QString, DeclaredStyle>& declared)
{
    constexpr int maximumInheritance = 32;
    QHash<QString, StyleFormat> result;
    for (auto entry = declared.cbegin(); entry != declared.cend(); ++entry) {
        StyleFormat format;
        QString next = entry.key();
        // Level 0 is the style itself, so its own settings go in first and nearer parents win over
        // farther ones. In a loop such as A, B, A the repeated visits change nothing, since their
        // values are already taken, and the limit ends the walk.
        for (int level = 0; level < maximumInheritance && !next.isEmpty(); ++level) {
            const auto found = declared.constFind(next);
            if (found == declared.cend())
                break;
            format.inherit(found->format);
            next = found->parent;
        }
        result.insert(entry.key(), format);
    }
    return result;
}

} // namespace tdr
