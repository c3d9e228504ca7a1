#pragma once
// The names of a note's stored values (TDRNote::CodingKeys), shared by its JSON form and its
// keyed-archive form; each form uses its own subset. A key's text is its case name; keys have no
// integer form.
#include <QString>
#include <array>
#include <optional>

namespace tdr {

enum class TDRNoteCodingKeys : int {
    uniqueID,
    itemType,
    itemTypeAsInt,
    string,
    indentLevel,
    imageAsData,
    imageFileType,
    imageFileName,
    xmlIncompatibleSVGElement,
    fontSize,
    textColorAsData,
    position,
    positionAsString,
    width,
    shapeHeight,
    connectedNoteIDs,
    pointsToNoteIDs,
    isStickyShape,
    borderThickness,
    borderColorAsData,
    borderType,
    borderTypeAsInt,
    fillColor,
    fillColorAsData,
    alignment,
    alignmentAsInt,
    isFaded,
    hasShadow,
    attributesInfo,
};

inline constexpr int noteCodingKeyCount = 29;

// The key's text, Latin-1, for code that keys QJsonObject or archive fields by C strings.
const char* keyText(TDRNoteCodingKeys key);
QString stringValue(TDRNoteCodingKeys key);
// The key with exactly that text (case matters); none for anything else.
std::optional<TDRNoteCodingKeys> noteCodingKey(const QString& text);

// Keys hash as their texts.
size_t qHash(TDRNoteCodingKeys key, size_t seed = 0);

} // namespace tdr
