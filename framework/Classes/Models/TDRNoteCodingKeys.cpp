/*
 * Maps note coding keys to their texts and back through one table indexed by the key's number, so
 * the table must follow the enumeration's order exactly. The reverse lookup scans that table and
 * gives none for an unknown text.
 */
#include "Classes/Models/TDRNoteCodingKeys.h"

#include <QHashFunctions>

namespace tdr {

namespace {

// In declaration order.
constexpr std::array<const char*, noteCodingKeyCount> keyTexts = {
    "uniqueID",
    "itemType",
    "itemTypeAsInt",
    "string",
    "indentLevel",
    "imageAsData",
    "imageFileType",
    "imageFileName",
    "xmlIncompatibleSVGElement",
    "fontSize",
    "textColorAsData",
    "position",
    "positionAsString",
    "width",
    "shapeHeight",
    "connectedNoteIDs",
    "pointsToNoteIDs",
    "isStickyShape",
    "borderThickness",
    "borderColorAsData",
    "borderType",
    "borderTypeAsInt",
    "fillColor",
    "fillColorAsData",
    "alignment",
    "alignmentAsInt",
    "isFaded",
    "hasShadow",
    "attributesInfo",
};

// Checks the count only: two swapped texts still compile, and a text left out leaves a null
// pointer in the last entry.
static_assert(int(TDRNoteCodingKeys::attributesInfo) + 1 == noteCodingKeyCount);

} // namespace

const char* keyText(TDRNoteCodingKeys key)
{
    return keyTexts[size_t(key)];
}

QString stringValue(TDRNoteCodingKeys key)
{
    return QString::fromLatin1(keyText(key));
}

std::optional<TDRNoteCodingKeys> noteCodingKey(const QString& text)
{
    for (int index = 0; index < noteCodingKeyCount; ++index) {
        if (text == QLatin1StringView(keyTexts[size_t(index)]))
            return TDRNoteCodingKeys(index);
    }
    return std::nullopt;
}

size_t qHash(TDRNoteCodingKeys key, size_t seed)
{
    // Hashes the text, so a key and its QString have equal hashes under the same seed.
    return ::qHash(stringValue(key), seed);
}

} // namespace tdr
