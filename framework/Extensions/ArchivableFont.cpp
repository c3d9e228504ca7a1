/*
 * Archives a font as family, size, weight and italic fields plus Qt's own description of
 * everything else. Decoding checks the fields first, builds the font from the description and then
 * lays the separate fields over it. That order matters, since fromString replaces the whole font
 * and would wipe out whatever was set before it.
 */
#include "Extensions/Archivable.h"

#include "Extensions/FontUtilities.h"

#include <QFont>
#include <cmath>

namespace tdr {

namespace {

const QString familyKey = QStringLiteral("family");
const QString familiesKey = QStringLiteral("families");
const QString sizeKey = QStringLiteral("size");
const QString weightKey = QStringLiteral("weight");
const QString italicKey = QStringLiteral("italic");
const QString detailsKey = QStringLiteral("details");

// Qt's description separates its fields by commas, so a family name with a comma would break it:
// the family travels in a field of its own and the description names this stand-in.
const QString standInFamily = QStringLiteral("-");

QString detailsOf(const QFont& font)
{
    QFont rest = font;
    rest.setFamily(standInFamily);
    return rest.toString();
}

} // namespace

QString ArchiveCoding<QFont>::className()
{
    return QStringLiteral("Font");
}

void ArchiveCoding<QFont>::encode(const QFont& font, KeyedArchiver& archiver)
{
    archiver.encode(familyKey, font.family());
    // A single family is already held by its own field, so the list is written just for fonts with
    // fallbacks.
    if (font.families().size() > 1)
        archiver.encode(familiesKey, font.families());
    archiver.encode(sizeKey, fontSize(font));
    archiver.encode(weightKey, int(font.weight()));
    archiver.encode(italicKey, font.italic());
    archiver.encode(detailsKey, detailsOf(font));
}

std::optional<QFont> ArchiveCoding<QFont>::decode(const KeyedUnarchiver& coder)
{
    const std::optional<QString> family = coder.decodeString(familyKey);
    const std::optional<double> size = coder.decodeDouble(sizeKey);
    const std::optional<qint64> weight = coder.decodeInteger(weightKey);
    const std::optional<bool> italic = coder.decodeBool(italicKey);
    const std::optional<QString> details = coder.decodeString(detailsKey);
    // The weight must lie in Qt's range before it is cast to the enum. A description starting
    // "-,12" passes the prefix test, while one naming a real family does not.
    const bool usable = family && size && std::isfinite(*size) && *size >= 0 && weight && *weight >= 1
        && *weight <= 1000 && italic && details && details->startsWith(standInFamily + QLatin1Char(','));
    QFont font;
    if (!usable || !font.fromString(*details)) {
        coder.failWithError(QStringLiteral("The archived font is incomplete."));
        return std::nullopt;
    }
    const std::optional<QStringList> families = coder.decodeStrings(familiesKey);
    // The list counts only if it starts with the separately stored family; otherwise that family
    // wins and the fallbacks are dropped.
    if (families && !families->isEmpty() && families->first() == *family)
        font.setFamilies(*families);
    else
        font.setFamily(*family);
    font.setWeight(QFont::Weight(*weight));
    // QFont also answers italic for an oblique style, and setItalic(true) would turn oblique into
    // italic, so it is called only on a real difference.
    if (font.italic() != *italic)
        font.setItalic(*italic);
    return fontWithSize(font, *size);
}

} // namespace tdr
