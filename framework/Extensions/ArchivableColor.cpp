/*
 * Turns a colour into keyed archive fields and back. Encoding writes the space as a name, then the
 * alpha, then just the values that space has: three components for the RGB spaces, one for gray,
 * an image for a pattern. Decoding reads the name and alpha first, because the space decides which
 * further keys are looked up, and it reports a failure to the unarchiver when no colour can be
 * built.
 */
#include "Extensions/Archivable.h"

#include "Platform/Color.h"
#include "Platform/Image.h"

#include <array>

namespace tdr {

namespace {

const QString spaceKey = QStringLiteral("space");
const QString alphaKey = QStringLiteral("alpha");
const QString redKey = QStringLiteral("red");
const QString greenKey = QStringLiteral("green");
const QString blueKey = QStringLiteral("blue");
const QString whiteKey = QStringLiteral("white");
const QString imageKey = QStringLiteral("image");

struct SpaceName {
    Color::Space space;
    const char* name;
};

// The names are written into archives, so changing one makes archives that hold it undecodable. A
// new space needs a row here and a larger array size, as well as a case in encode.
constexpr std::array<SpaceName, 4> spaceNames{{
    {Color::Space::deviceRGB, "deviceRGB"},
    {Color::Space::plainRGB, "plainRGB"},
    {Color::Space::gray, "gray"},
    {Color::Space::pattern, "pattern"},
}};

std::optional<Color::Space> spaceNamed(const QString& name)
{
    for (const SpaceName& entry : spaceNames) {
        if (name == QLatin1String(entry.name))
            return entry.space;
    }
    return std::nullopt;
}

// A space without a row gives a null string, which spaceNamed matches to nothing, so such a colour
// fails on decoding instead of coming back in a wrong space.
QString nameOf(Color::Space space)
{
    for (const SpaceName& entry : spaceNames) {
        if (entry.space == space)
            return QLatin1String(entry.name);
    }
    return QString();
}

// Whatever is not gray is read as RGB here, so the caller has to take out the pattern space first.
// One missing component makes the whole colour absent.
std::optional<Color> decodeComponents(const KeyedUnarchiver& coder, Color::Space space, double alpha)
{
    if (space == Color::Space::gray) {
        const std::optional<double> white = coder.decodeDouble(whiteKey);
        return white ? std::optional<Color>(Color::gray(*white, alpha)) : std::nullopt;
    }
    const std::optional<double> red = coder.decodeDouble(redKey);
    const std::optional<double> green = coder.decodeDouble(greenKey);
    const std::optional<double> blue = coder.decodeDouble(blueKey);
    if (!red || !green || !blue)
        return std::nullopt;
    return space == Color::Space::deviceRGB ? Color::deviceRGB(*red, *green, *blue, alpha)
                                            : Color::rgb(*red, *green, *blue, alpha);
}

} // namespace

QString ArchiveCoding<Color>::className()
{
    return QStringLiteral("Color");
}

void ArchiveCoding<Color>::encode(const Color& color, KeyedArchiver& archiver)
{
    archiver.encode(spaceKey, nameOf(color.space()));
    archiver.encode(alphaKey, color.alpha());
    switch (color.space()) {
    case Color::Space::deviceRGB:
    case Color::Space::plainRGB:
        archiver.encode(redKey, color.red());
        archiver.encode(greenKey, color.green());
        archiver.encode(blueKey, color.blue());
        break;
    case Color::Space::gray:
        archiver.encode(whiteKey, color.white());
        break;
    case Color::Space::pattern:
        // A pattern without an image still writes an empty one, because decode takes a missing
        // image object for a failure.
        archiver.encodeObject(imageKey, color.patternImage() ? *color.patternImage() : Image());
        break;
    }
}

std::optional<Color> ArchiveCoding<Color>::decode(const KeyedUnarchiver& coder)
{
    const std::optional<Color::Space> space = spaceNamed(coder.decodeString(spaceKey).value_or(QString()));
    const std::optional<double> alpha = coder.decodeDouble(alphaKey);
    std::optional<Color> color;
    if (space && alpha && *space == Color::Space::pattern) {
        if (std::optional<Image> image = coder.decodeObject<Image>(imageKey)) {
            // An image without pixels that still holds its original bytes is kept. With neither,
            // it is the empty image encode wrote, and the pattern gets a null pointer again.
            const bool empty = image->isNull() && !image->hasOriginalData();
            color = Color::pattern(empty ? nullptr : std::make_shared<const Image>(std::move(*image))).withAlpha(*alpha);
        }
    } else if (space && alpha) {
        color = decodeComponents(coder, *space, *alpha);
    }
    if (!color)
        coder.failWithError(QStringLiteral("The archived colour is incomplete."));
    return color;
}

} // namespace tdr
