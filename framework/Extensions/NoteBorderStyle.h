#pragma once
// The outline of a note and its names. The model and the file formats store them, so they sit
// below the canvas, whose vocabulary (TDRTGVConstants.h) takes them over.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tdr {

// The outline of a note. The numbers are stored in documents, note styles and preferences.
enum class NoteBorderStyle : std::int64_t {
    rounded = 0,        // rectangle with rounded corners
    square = 1,         // plain rectangle
    jagged = 2,         // zig-zag outline; the note needs extra horizontal text padding
    cloud = 3,          // cloud outline; the note needs extra horizontal text padding
    unnamedRounded = 4, // has no name; draws and converts like rounded
};

inline constexpr std::array<NoteBorderStyle, 5> allNoteBorderStyles = {
    NoteBorderStyle::rounded, NoteBorderStyle::square, NoteBorderStyle::jagged,
    NoteBorderStyle::cloud, NoteBorderStyle::unnamedRounded,
};

constexpr std::int64_t rawValue(NoteBorderStyle style) { return static_cast<std::int64_t>(style); }

// The style for a stored number 0 to 4; none for any other number.
std::optional<NoteBorderStyle> noteBorderStyleFromRawValue(std::int64_t rawValue);

// The names of the four named styles.
enum class NoteBorderStyleName {
    rounded,
    square,
    jagged,
    cloud,
};

inline constexpr std::array<NoteBorderStyleName, 4> allNoteBorderStyleNames = {
    NoteBorderStyleName::rounded, NoteBorderStyleName::square,
    NoteBorderStyleName::jagged, NoteBorderStyleName::cloud,
};

// "Rounded", "Square", "Jagged", "Cloud".
QString rawValue(NoteBorderStyleName name);

// The name whose text equals `rawValue` exactly (case-sensitive); none for anything else.
std::optional<NoteBorderStyleName> noteBorderStyleNameFromRawValue(const QString& rawValue);

// The style a name stands for, compared without regard to case; rounded for the empty text and
// for anything that is none of the four names.
NoteBorderStyle noteBorderStyle(const QString& name);

// The name of a style: "Square", "Jagged" or "Cloud"; none for rounded, for the unnamed value 4 and
// for no style. A writer that needs a name for those uses "Rounded".
std::optional<QString> toString(std::optional<NoteBorderStyle> style);

} // namespace tdr
