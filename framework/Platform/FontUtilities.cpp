/*
 * Turns sizes in our points into Qt fonts, keeps the user's default font, and reads or changes
 * bold and italic. The sized getters of NSFont end in fontWithSize(), which picks pixel or point
 * size, and the trait functions go through the NSFontManager masks. The user's font, the last
 * default font made and the change count sit in one process-wide setting; its mutex guards the two
 * fonts, while the count is atomic.
 */
#include "Platform/FontUtilities.h"

#include "Platform/TextAttributes.h"

#include <QFontDatabase>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace tdr {

namespace {

constexpr double fallbackSize = 12.0;
// Anything smaller still draws at one pixel. Qt's font metrics overflow once a font's ascent
// reaches 16,384 pixels (DejaVu Sans at 17,651 pixels measures a negative height); 8,192 leaves
// room for fonts whose ascent passes their em.
constexpr double smallestSize = 1.0;
constexpr double largestSize = largestFontSize;

// A function-local static holds the one instance, so it is made on first use whatever the order of
// static initialization.
struct UserFontSetting {
    std::mutex mutex;
    std::optional<QFont> font;
    // The last default font handed out and the font and size it was made from: every measuring
    // asks for it, and making it anew allocates.
    struct Made {
        QFont from;
        double size = 0;
        QFont font;
    };
    std::optional<Made> lastDefault;
    // Atomic so that userFontChanges() can read it without taking the mutex.
    std::atomic<std::uint64_t> changes = 0;
};

UserFontSetting& userFontSetting()
{
    static UserFontSetting setting;
    return setting;
}

struct TraitMasks {
    unsigned test;
    unsigned apply;
    unsigned remove;
};

TraitMasks masks(NSFont::Trait trait)
{
    if (trait == NSFont::Trait::bold)
        return {NSFontManager::boldFontMask, NSFontManager::boldFontMask, NSFontManager::unboldFontMask};
    return {NSFontManager::italicFontMask, NSFontManager::italicFontMask, NSFontManager::unitalicFontMask};
}

} // namespace

double fontSize(const QFont& font)
{
    // Qt reports -1 for the unit a font was not set in, so a font set to 13 pixels answers here
    // and one set to 13.5 points answers below.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return fallbackSize;
}

QFont fontWithSize(const QFont& font, double size)
{
    // Written as a negation so that NaN, for which every comparison is false, also takes the
    // font's own size; infinity is caught by the second test.
    if (!(size > 0) || !std::isfinite(size))
        size = fontSize(font);
    size = std::clamp(size, smallestSize, largestSize);
    QFont result = font;
    // 13.0 becomes 13 pixels, while 13.5 becomes 13.5 points, because a pixel size can only be an
    // int. Setting one unit unsets the other in the copy.
    if (size == std::floor(size))
        result.setPixelSize(int(size));
    else
        result.setPointSizeF(size);
    return result;
}

QFont wholePixelFont(const QFont& font)
{
    // Halves round up: 13.5 gives 14 pixels. Clamping first keeps 0.4 from rounding to 0, which Qt
    // does not accept as a pixel size.
    const int pixels = int(std::round(std::clamp(fontSize(font), smallestSize, largestSize)));
    // A font set to 12 points has pixel size -1, so it does not stop here and comes back as 12
    // pixels.
    if (font.pixelSize() == pixels)
        return font;
    QFont result = font;
    result.setPixelSize(pixels);
    return result;
}

unsigned NSFontManager::traits(const QFont& font)
{
    unsigned mask = 0;
    if (font.bold())
        mask |= boldFontMask;
    if (font.italic())
        mask |= italicFontMask;
    return mask;
}

QFont NSFontManager::convertFont(const QFont& font, unsigned toHaveTrait)
{
    QFont result = font;
    // Only a change of state changes the weight, so a light face is not made regular by "unbold".
    if ((toHaveTrait & boldFontMask) && !result.bold())
        result.setWeight(QFont::Bold);
    // Removal is tested after adding, so a mask asking for both bold and unbold ends at normal
    // weight; italic and unitalic behave alike.
    if ((toHaveTrait & unboldFontMask) && result.bold())
        result.setWeight(QFont::Normal);
    if (toHaveTrait & italicFontMask)
        result.setItalic(true);
    if (toHaveTrait & unitalicFontMask)
        result.setItalic(false);
    return result;
}

QFont NSFont::defaultFont(double size)
{
    UserFontSetting& setting = userFontSetting();
    std::lock_guard lock(setting.mutex);
    // The source font is looked up on each call and compared with the one remembered, so a new
    // user font or a changed system font misses the stored result without anyone having to reset
    // it.
    const QFont from = setting.font ? *setting.font : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (setting.lastDefault && setting.lastDefault->size == size && setting.lastDefault->from == from)
        return setting.lastDefault->font;
    QFont font = fontWithSize(from, size);
    setting.lastDefault = UserFontSetting::Made{from, size, font};
    return font;
}

QFont NSFont::systemFont(double size)
{
    return fontWithSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size);
}

std::optional<QFont> NSFont::userFont(double size)
{
    UserFontSetting& setting = userFontSetting();
    std::lock_guard lock(setting.mutex);
    if (!setting.font)
        return std::nullopt;
    return fontWithSize(*setting.font, size);
}

void NSFont::setUserFont(const std::optional<QFont>& font)
{
    UserFontSetting& setting = userFontSetting();
    std::lock_guard lock(setting.mutex);
    setting.font = font;
    // Counted even when the same font is set again, so a changed number means the font may differ,
    // not that it does.
    ++setting.changes;
}

std::uint64_t NSFont::userFontChanges()
{
    // Relaxed order is enough for the number itself; it does not order any other data between
    // threads.
    return userFontSetting().changes.load(std::memory_order_relaxed);
}

bool NSFont::traitCheck(const QFont& font, Trait contains)
{
    return (NSFontManager::traits(font) & masks(contains).test) != 0;
}

QFont NSFont::traitApply(const QFont& font, Trait trait)
{
    return NSFontManager::convertFont(font, masks(trait).apply);
}

QFont NSFont::traitRemove(const QFont& font, Trait trait)
{
    return NSFontManager::convertFont(font, masks(trait).remove);
}

QFont NSFont::traitToggle(const QFont& font, Trait trait)
{
    return traitCheck(font, trait) ? traitRemove(font, trait) : traitApply(font, trait);
}

TextAttributes attributes(const QFont& font)
{
    return TextAttributes{.font = font};
}

std::optional<QString> installedFontFamily(const QString& name)
{
    if (name.isEmpty() || !QFontDatabase::hasFamily(name))
        return std::nullopt;
    // The database is listed only after hasFamily() has accepted the name, to find its own
    // spelling: asked for "dejavu sans", this returns "DejaVu Sans" if that is how it is listed. A
    // name accepted but not found in the list goes back as the caller spelled it.
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    }
    return name;
}

} // namespace tdr
