#pragma once
// What one style or one run of a word-processor document says about formatting: each property it
// sets, and nothing about the others. Styles inherit what they leave unset from their parents,
// and the changes of a cascade apply, in order, to a character format or a paragraph style.
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"

#include <QHash>
#include <QString>
#include <optional>

namespace tdr {

struct CharacterFormat;
struct ParagraphStyle;

struct CharacterFormatChanges {
    std::optional<QString> family;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<int> underlineStyle; // NSUnderlineStyle numbers; 0 removes
    std::optional<int> strikethroughStyle;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;

    // Takes every property this leaves unset from `base`.
    void inherit(const CharacterFormatChanges& base);
    void applyTo(CharacterFormat& format) const;
};

struct ParagraphFormatChanges {
    std::optional<NSTextAlignment> alignment;
    std::optional<double> headIndent;      // points
    std::optional<double> firstLineOffset; // points, from the head indent

    void inherit(const ParagraphFormatChanges& base);
    ParagraphStyle paragraphStyle() const;
};

// What a named style sets, for characters and for paragraphs.
struct StyleFormat {
    CharacterFormatChanges character;
    ParagraphFormatChanges paragraph;

    void inherit(const StyleFormat& base);
};

// A style as a document declares it: its own settings and the name of the style it inherits from.
struct DeclaredStyle {
    StyleFormat format;
    QString parent;
};

// Every declared style with all it inherits taken in. A chain of parents ends at a name that is
// not declared, and after 32 steps, so a loop cannot run forever.
QHash<QString, StyleFormat> resolvedStyles(const QHash<QString, DeclaredStyle>& declared);

} // namespace tdr
