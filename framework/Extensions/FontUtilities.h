#pragma once
// Fonts: the one conversion from our font sizes to Qt fonts, the default font, and the bold and
// italic traits.
//
// Our font sizes are points, and one point is one device-independent pixel at zoom 1, on every
// device. Fonts made here therefore carry a pixel size (QFont::setPixelSize), which Qt applies
// unchanged on a screen, a QImage, a PDF or a printer, whatever their resolution. Qt pixel sizes
// are whole numbers, so a fractional size is rounded to the nearest whole pixel (13.5 gives 14);
// callers that keep a size (a note's font size) keep it exactly and convert it here when they need
// a font. A font given in Qt points (a system font, a font dialog's answer) is read as that many of
// our points.
#include <QFont>
#include <optional>

namespace tdr {

struct TextAttributes;

// The font at `size` of our points. A size of 0 or less (or not a number) means the font's own size.
QFont fontWithSize(const QFont& font, double size);

// The size in our points that a Qt font stands for: its pixel size, else its point size.
double fontSize(const QFont& font);

// The stand-in for the platform's font manager: trait masks and conversions.
struct NSFontManager {
    NSFontManager() = delete;

    // Trait masks, with the platform's numbers.
    static constexpr unsigned italicFontMask = 0x00000001;
    static constexpr unsigned boldFontMask = 0x00000002;
    static constexpr unsigned unboldFontMask = 0x00000004;
    static constexpr unsigned unitalicFontMask = 0x01000000;

    // boldFontMask and italicFontMask as the font has them.
    static unsigned traits(const QFont& font);
    // The font with each trait of `mask` applied or removed; other masks are ignored.
    static QFont convertFont(const QFont& font, unsigned toHaveTrait);
    static QFont convertFont(const QFont& font, double toSize) { return fontWithSize(font, toSize); }
};

// The font operations the framework uses where no font is given, and to turn bold and italic on
// and off.
struct NSFont {
    NSFont() = delete;

    enum class Trait { bold, italic };

    // The user's font at `size`, else the system font at `size`; 0 means each font's own size.
    static QFont defaultFont(double size = 0);
    // The desktop's general font at `size` (0: its own size).
    static QFont systemFont(double size = 0);
    // The user's font at `size` (0: its own size), none while no user font is set.
    static std::optional<QFont> userFont(double size = 0);
    // Set by the preferences; none falls back to the system font. Safe from any thread.
    static void setUserFont(const std::optional<QFont>& font);

    static bool traitCheck(const QFont& font, Trait contains);
    static QFont traitApply(const QFont& font, Trait trait);
    static QFont traitRemove(const QFont& font, Trait trait);
    // Removes the trait when the font has it, else applies it.
    static QFont traitToggle(const QFont& font, Trait trait);
};

// Text attributes holding exactly one entry: this font.
TextAttributes attributes(const QFont& font);

} // namespace tdr
