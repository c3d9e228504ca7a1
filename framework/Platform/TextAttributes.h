#pragma once
// The attributes one character of an AttributedString can carry. Each attribute is optional:
// absent and present are different states (an underline style of 0 is present).
#include "Platform/Color.h"
#include "Platform/ParagraphStyle.h"

#include <QFont>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>
#include <variant>

namespace tdr {

enum class AttributeName {
    font,
    foregroundColor,
    backgroundColor,
    paragraphStyle,
    underlineStyle,
    underlineColor,
    strikethroughStyle,
    strikethroughColor,
    link,
    originalFont, // the font the text system replaced during font substitution
};

inline constexpr std::array<AttributeName, 10> allAttributeNames = {
    AttributeName::font,          AttributeName::foregroundColor,    AttributeName::backgroundColor,
    AttributeName::paragraphStyle, AttributeName::underlineStyle,    AttributeName::underlineColor,
    AttributeName::strikethroughStyle, AttributeName::strikethroughColor, AttributeName::link,
    AttributeName::originalFont,
};

// The platform's underline and strikethrough style numbers: a line kind in the low byte, optionally
// combined with one pattern and with by-word.
struct NSUnderlineStyle {
    NSUnderlineStyle() = delete;
    static constexpr int none = 0x00;
    static constexpr int single = 0x01;
    static constexpr int thick = 0x02;
    static constexpr int doubleLine = 0x09;
    static constexpr int patternDot = 0x0100;
    static constexpr int patternDash = 0x0200;
    static constexpr int patternDashDot = 0x0300;
    static constexpr int patternDashDotDot = 0x0400;
    static constexpr int byWord = 0x8000;
};

// A link target: a URL, or a plain text (which callers parse, or not, as their rules say).
using TextLink = std::variant<QUrl, QString>;

// Made with designated initialisers: TextAttributes{.font = font, .underlineStyle = NSUnderlineStyle::single}.
struct TextAttributes {
    std::optional<QFont> font = std::nullopt;
    std::optional<Color> foregroundColor = std::nullopt;
    std::optional<Color> backgroundColor = std::nullopt;
    std::optional<ParagraphStyle> paragraphStyle = std::nullopt;
    std::optional<int> underlineStyle = std::nullopt;     // NSUnderlineStyle numbers
    std::optional<Color> underlineColor = std::nullopt;
    std::optional<int> strikethroughStyle = std::nullopt; // NSUnderlineStyle numbers
    std::optional<Color> strikethroughColor = std::nullopt;
    std::optional<TextLink> link = std::nullopt;
    std::optional<QFont> originalFont = std::nullopt;

    bool has(AttributeName name) const;
    void remove(AttributeName name);
    // Gives this attribute the other's value for it, present or absent.
    void take(AttributeName name, const TextAttributes& other);
    // Whether both hold the same value for the attribute (both absent counts as the same).
    bool sameValue(AttributeName name, const TextAttributes& other) const;
    // Only the named attribute, as this holds it.
    TextAttributes only(AttributeName name) const;
    // Every attribute present in `other` replaces this one's; the rest stay.
    void merge(const TextAttributes& other);

    bool isEmpty() const { return count() == 0; }
    int count() const; // attributes present

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

} // namespace tdr
