#pragma once
// The fixed words that notes are exchanged with: the element, attribute and value names of the
// note element in documents, the pasteboard type identifiers, the image preference keys and the
// cases of the align-notes command. TDRNote names them TDRNote::XMLKeys, TDRNote::XMLElementType,
// TDRNote::UTIString, TDRNote::ImageKeys and TDRNote::Alignment.
//
// Lookups by text compare exactly (letter case included) and give none for anything else.
#include <QString>
#include <optional>

class QJsonValue;

namespace tdr {

// Element, attribute and value names of a note's element, in lookup order.
enum class TDRNoteXMLKeys : int {
    shape,            // "Shape"
    item,             // "Note"
    id,               // "ID"
    fontSize,         // "FontSize"
    position,         // "Position"
    width,            // "Width"
    height,           // "Height"
    level,            // "Level"
    faded,            // "Faded"
    shadow,           // "Shadow"
    sticky,           // "Sticky"
    appearance,       // "Appearance"
    alignment,        // "Alignment"
    right,            // "Right"
    center,           // "Center"
    justify,          // "Justify"
    left,             // "Left"
    textColor,        // "TextColor"
    border,           // "Border"
    weight,           // "Weight"
    style,            // "Style"
    square,           // "Square"
    cloud,            // "Cloud"
    jagged,           // "Jagged"
    fill,             // "Fill"
    imageData,        // "ImageData"
    type,             // "Type"
    pdf,              // "pdf"
    png,              // "png"
    tif,              // "tif"
    bmp,              // "bmp"
    gif,              // "gif"
    jpg,              // "jpg"
    name,             // "Name"
    string,           // "String"
    connectedNoteIDs, // "ConnectedNoteIDs"
    pointsToNoteIDs,  // "PointsToNoteIDs"
    formatting,       // "Formatting"
    range,            // "FormatRange"
    bold,             // "Bold"
    italic,           // "Italic"
    underline,        // "Underline"
    strikethrough,    // "Strikethrough"
    link,             // "Link"
};
inline constexpr int tdrNoteXMLKeysCount = 44;

// How a value sits in the note element: as an attribute, or as a child element.
enum class TDRNoteXMLElementType : int {
    attribute, // "attribute"
    child,     // "child"
};

// Pasteboard type identifiers (used as the MIME format names on the clipboard).
enum class TDRNoteUTIString : int {
    internalPbV2,        // "com.tandrel.internal.pboardTypeV2"
    internalPbV1,        // "com.tandrel.internal.pboardType"
    notes,               // "com.tandrel.notes.pboardType"
    flat,                // "com.merrowquay.quillmesh.flatPboardType"
    structuredV2,        // "com.merrowquay.quillmesh.structuredPboardTypeV2"
    structuredV1,        // "com.merrowquay.quillmesh.structuredPboardType"
    noteStyle,           // "com.tandrel.note-style.pboardType"
    draftwellFreeformV3, // "com.merrowquay.draftwell.pasteboard.freeform-cards"
    draftwellFreeformV2, // "com.merrowquay.draftwell-freeform.pboardType"
    draftwellNotesV3,    // "com.merrowquay.draftwell.pasteboard.note-objects"
    draftwellNotesV2,    // "com.merrowquay.noteObjects.pboardType"
};
inline constexpr int tdrNoteUTIStringCount = 11;

// Preference keys for how the document stores the pictures of image notes. Neither has a factory
// value: unset, they read as false and 0.
enum class TDRNoteImageKeys : int {
    convertAndCompressImagesKey, // "ORLConvertAndCompressImages": re-encode bitmaps as JPEG
    compressionFactorKey,        // "ORLImageCompressionFactor": the JPEG compression factor
};

// The cases of the command that aligns the selected notes with one another.
enum class TDRNoteAlignment : int {
    left,
    right,
    top,
    bottom,
    centerHorizontally,
    centerVertically,
};

QString rawValue(TDRNoteXMLKeys key);
// The same text as a view of the constant: for naming elements and attributes, which needs no
// string of its own.
QLatin1StringView rawValueView(TDRNoteXMLKeys key);
std::optional<TDRNoteXMLKeys> xmlKeysFromRawValue(const QString& rawValue);

QString rawValue(TDRNoteXMLElementType type);
std::optional<TDRNoteXMLElementType> xmlElementTypeFromRawValue(const QString& rawValue);

QString rawValue(TDRNoteUTIString type);
std::optional<TDRNoteUTIString> utiStringFromRawValue(const QString& rawValue);

QString rawValue(TDRNoteImageKeys key);
std::optional<TDRNoteImageKeys> imageKeysFromRawValue(const QString& rawValue);

// JSON forms: the raw text. Decoding raises DecodingError for a value that is no text
// (typeMismatch) or a text that is no raw value (dataCorrupted).
QJsonValue toJSON(TDRNoteXMLKeys key);
TDRNoteXMLKeys xmlKeysFromJSON(const QJsonValue& value);
QJsonValue toJSON(TDRNoteXMLElementType type);
TDRNoteXMLElementType xmlElementTypeFromJSON(const QJsonValue& value);

} // namespace tdr
