/*
 * Maps the note vocabulary's enum cases to their fixed words and back. Each enum has one constant
 * array in which a word's index is the case's number, so going to text is an indexed read and
 * going from text is a linear search. The public functions only bind an enum to its array, and the
 * JSON decoders add exceptions to the same search. The arrays are constant, so no call depends on
 * an earlier one, but their order must stay in step with the enums in the header.
 */
#include "Classes/Models/TDRNoteVocabulary.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/DecodingError.h"

#include <QJsonValue>
#include <array>

namespace tdr {

namespace {

// Raw values in case order; a case's number is its position.
const std::array<QLatin1StringView, tdrNoteXMLKeysCount> xmlKeyWords = {
    QLatin1StringView("Shape"),
    QLatin1StringView("Note"),
    QLatin1StringView("ID"),
    QLatin1StringView("FontSize"),
    QLatin1StringView("Position"),
    QLatin1StringView("Width"),
    QLatin1StringView("Height"),
    QLatin1StringView("Level"),
    QLatin1StringView("Faded"),
    QLatin1StringView("Shadow"),
    QLatin1StringView("Sticky"),
    QLatin1StringView("Appearance"),
    QLatin1StringView("Alignment"),
    QLatin1StringView("Right"),
    QLatin1StringView("Center"),
    QLatin1StringView("Justify"),
    QLatin1StringView("Left"),
    QLatin1StringView("TextColor"),
    QLatin1StringView("Border"),
    QLatin1StringView("Weight"),
    QLatin1StringView("Style"),
    QLatin1StringView("Square"),
    QLatin1StringView("Cloud"),
    QLatin1StringView("Jagged"),
    QLatin1StringView("Fill"),
    QLatin1StringView("ImageData"),
    QLatin1StringView("Type"),
    QLatin1StringView("pdf"),
    QLatin1StringView("png"),
    QLatin1StringView("tif"),
    QLatin1StringView("bmp"),
    QLatin1StringView("gif"),
    QLatin1StringView("jpg"),
    QLatin1StringView("Name"),
    QLatin1StringView("String"),
    QLatin1StringView("ConnectedNoteIDs"),
    QLatin1StringView("PointsToNoteIDs"),
    QLatin1StringView("Formatting"),
    QLatin1StringView("FormatRange"),
    QLatin1StringView("Bold"),
    QLatin1StringView("Italic"),
    QLatin1StringView("Underline"),
    QLatin1StringView("Strikethrough"),
    QLatin1StringView("Link"),
};

// The size is a literal because this enum has no count constant. A third case added without a
// third word would still compile, and word would then throw for it.
const std::array<QLatin1StringView, 2> xmlElementTypeWords = {
    QLatin1StringView("attribute"),
    QLatin1StringView("child"),
};

// Too few words would compile and leave empty views at the end, which an empty text would then
// match. The order is the enum's, with V2 ahead of V1: structuredV1 is number 5 and so takes the
// sixth word.
const std::array<QLatin1StringView, tdrNoteUTIStringCount> utiWords = {
    QLatin1StringView("com.tandrel.internal.pboardTypeV2"),
    QLatin1StringView("com.tandrel.internal.pboardType"),
    QLatin1StringView("com.tandrel.notes.pboardType"),
    QLatin1StringView("com.merrowquay.quillmesh.flatPboardType"),
    QLatin1StringView("com.merrowquay.quillmesh.structuredPboardTypeV2"),
    QLatin1StringView("com.merrowquay.quillmesh.structuredPboardType"),
    QLatin1StringView("com.tandrel.note-style.pboardType"),
    QLatin1StringView("com.merrowquay.draftwell.pasteboard.freeform-cards"),
    QLatin1StringView("com.merrowquay.draftwell-freeform.pboardType"),
    QLatin1StringView("com.merrowquay.draftwell.pasteboard.note-objects"),
    QLatin1StringView("com.merrowquay.noteObjects.pboardType"),
};

const std::array<QLatin1StringView, 2> imageKeyWords = {
    QLatin1StringView("ORLConvertAndCompressImages"),
    QLatin1StringView("ORLImageCompressionFactor"),
};

template <typename Enum, size_t N>
QString word(const std::array<QLatin1StringView, N>& words, Enum value)
{
    // The bounds check of at turns a number outside the enum, including a negative one cast to a
    // huge size_t, into std::out_of_range instead of a read past the array.
    return QString(words.at(size_t(value)));
}

// Enum appears only in the return type, so callers must name it, while N is deduced from the
// array.
template <typename Enum, size_t N>
std::optional<Enum> caseNamed(const std::array<QLatin1StringView, N>& words, const QString& text)
{
    // The first match wins, so the words within one array must be distinct. With xmlKeyWords,
    // "Note" stops at index 1 and gives item, while "note" runs through all 44 and gives none.
    for (size_t i = 0; i < N; ++i) {
        if (text == words[i])
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

template <typename Enum, size_t N>
Enum caseFromJSON(const std::array<QLatin1StringView, N>& words, const QJsonValue& value, const char* typeName)
{
    // Checked before the search because toString turns a value that is no string into an empty
    // one, which would then be reported as dataCorrupted instead of typeMismatch.
    if (!value.isString())
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            QStringLiteral("Expected to decode String for %1").arg(QLatin1StringView(typeName)));
    if (const std::optional<Enum> found = caseNamed<Enum>(words, value.toString()))
        return *found;
    // Both texts go in through a single arg call, so a "%1" or "%2" inside the rejected value is
    // shown as it is and not replaced.
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        QStringLiteral("Cannot initialize %1 from invalid String value %2")
                            .arg(QLatin1StringView(typeName), value.toString()));
}

} // namespace

QString rawValue(TDRNoteXMLKeys key) { return word(xmlKeyWords, key); }
// The view points at a string literal and so stays valid for the whole run of the program.
QLatin1StringView rawValueView(TDRNoteXMLKeys key) { return xmlKeyWords.at(size_t(key)); }
// The rawValue overloads are told apart by their enum argument. The way back takes the same
// QString for each enum, so these functions need names of their own.
std::optional<TDRNoteXMLKeys> xmlKeysFromRawValue(const QString& rawValue)
{
    return caseNamed<TDRNoteXMLKeys>(xmlKeyWords, rawValue);
}

QString rawValue(TDRNoteXMLElementType type) { return word(xmlElementTypeWords, type); }
std::optional<TDRNoteXMLElementType> xmlElementTypeFromRawValue(const QString& rawValue)
{
    return caseNamed<TDRNoteXMLElementType>(xmlElementTypeWords, rawValue);
}

QString rawValue(TDRNoteUTIString type) { return word(utiWords, type); }
std::optional<TDRNoteUTIString> utiStringFromRawValue(const QString& rawValue)
{
    return caseNamed<TDRNoteUTIString>(utiWords, rawValue);
}

QString rawValue(TDRNoteImageKeys key) { return word(imageKeyWords, key); }
std::optional<TDRNoteImageKeys> imageKeysFromRawValue(const QString& rawValue)
{
    return caseNamed<TDRNoteImageKeys>(imageKeyWords, rawValue);
}

QJsonValue toJSON(TDRNoteXMLKeys key) { return rawValue(key); }
TDRNoteXMLKeys xmlKeysFromJSON(const QJsonValue& value)
{
    // The last argument appears only in the error messages.
    return caseFromJSON<TDRNoteXMLKeys>(xmlKeyWords, value, "XMLKeys");
}

QJsonValue toJSON(TDRNoteXMLElementType type) { return rawValue(type); }
TDRNoteXMLElementType xmlElementTypeFromJSON(const QJsonValue& value)
{
    return caseFromJSON<TDRNoteXMLElementType>(xmlElementTypeWords, value, "XMLElementType");
}

QString TDRNote::utiString(UTIString type) { return rawValue(type); }

} // namespace tdr
