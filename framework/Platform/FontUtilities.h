#pragma once
// Fonts: the one conversion from our font sizes to Qt fonts, the default font, and the bold and
// italic traits.
//
// Our font sizes are points, and one point is one device-independent pixel at zoom 1, on every
// device. A whole size becomes a Qt pixel size (QFont::setPixelSize), which Qt applies unchanged
// on a screen, a QImage, a PDF or a printer, whatever their resolution. Qt pixel sizes are whole
// numbers, so a size with a fraction is kept exactly as a Qt point size of the same number (13.5
// stays 13.5): a font given in Qt points counts as that many of our points anyway. Our text layout
// (TextLayoutRules.h) reads such a size as points and lays it out the same on every device; Qt's
// own text drawing and measuring (QPainter::drawText, QFontMetricsF, QTextDocument) would scale a
// point size by each device's resolution, so they take wholePixelFont(font) instead.
#include <QFont>
#include <cstdint>
#include <optional>

namespace tdr {

struct TextAttributes;

// The largest font size. Qt's font metrics overflow once a font's ascent reaches 16,384 pixels;
// this leaves room for fonts whose ascent passes their em.
inline constexpr double largestFontSize = 8192;

// The font at `size` of our points: a pixel size when the size is whole, else a point size of the
// same number. A size of 0 or less (or not a number) means the font's own size; sizes below 1 give
// 1, and sizes above largestFontSize give largestFontSize.
QFont fontWithSize(const QFont& font, double size);

// The size in our points that a Qt font stands for: its pixel size, else its point size.
double fontSize(const QFont& font);

// The font at the whole pixel size nearest its size (at least 1): the form for Qt's own text
// drawing and measuring, which then agree on every device. A whole-size font comes back unchanged.
QFont wholePixelFont(const QFont& font);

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

    // The size of small interface text, fixed so that labels look alike on every desktop.
    static constexpr double smallSystemFontSize = 11;

    // The user's font at `size`, else the system font at `size`; 0 means each font's own size.
    static QFont defaultFont(double size = 0);
    // The desktop's general font at `size` (0: its own size).
    static QFont systemFont(double size = 0);
    // The user's font at `size` (0: its own size), none while no user font is set.
    static std::optional<QFont> userFont(double size = 0);
    // Set by the preferences; none falls back to the system font. Safe from any thread.
    static void setUserFont(const std::optional<QFont>& font);
    // How many times the user's font was set: what was measured in the default font holds while
    // this stays.
    static std::uint64_t userFontChanges();

    static bool traitCheck(const QFont& font, Trait contains);
    static QFont traitApply(const QFont& font, Trait trait);
    static QFont traitRemove(const QFont& font, Trait trait);
    // Removes the trait when the font has it, else applies it.
    static QFont traitToggle(const QFont& font, Trait trait);
};

// The installed family of that name (family names match without regard to case, as fontconfig
// matches them), in the spelling the font database uses; none when no such family is installed.
std::optional<QString> installedFontFamily(const QString& name);

// Text attributes holding exactly one entry: this font.
TextAttributes attributes(const QFont& font);

} // namespace tdr
