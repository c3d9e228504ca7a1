// The note's JSON form: the writer, and the lenient reader that never rejects a note for one bad
// member but makes what it read obey the note's rules and the board's limits.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteCodingKeys.h"

#include "Extensions/Archivable.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/IndexSetCoding.h"
#include "Extensions/JSONDecoding.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/BitmapEncoding.h"
#include "Platform/DecodingError.h"
#include "Platform/EncodingError.h"
#include "Platform/PictureBudget.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace tdr {

namespace {

using namespace json;
using Key = TDRNoteCodingKeys;

// ---- Writing ---------------------------------------------------------------------------------

class NoteObject {
public:
    void insert(Key key, const QJsonValue& value) { m_object.insert(QLatin1StringView(keyText(key)), value); }

    // A missing value is written as an explicit null, so its key is there in the object.
    // insertData() does the opposite and leaves the key out.
    template <typename T>
    void insertOrNull(Key key, const std::optional<T>& value)
    {
        insert(key, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
    }

    // JSON has no NaN or infinity, and Qt would turn them into null when it writes the text, so
    // the value passes finite() first.
    void insertNumber(Key key, double value) { insert(key, finite(value, key)); }

    // Uses the standard Base64 alphabet, the one dataFrom() accepts on the way back. Empty bytes
    // that are present still give the key, with an empty text.
    void insertData(Key key, const std::optional<QByteArray>& data)
    {
        if (data)
            insert(key, QString::fromLatin1(data->toBase64()));
    }

    // Static, so that the position, whose two numbers sit in an array, gets the same check as a
    // plain number.
    static double finite(double value, Key key)
    {
        // The exception leaves encode() altogether: one number that is not finite means no JSON
        // for the note, not a note with a gap.
        if (!std::isfinite(value))
            throw EncodingError(EncodingError::Kind::invalidValue, QStringLiteral("Unable to encode %1 directly in JSON for key \"%2\".")
                                                                       .arg(numberText(value), stringValue(key)));
        return value;
    }

    const QJsonObject& object() const { return m_object; }

private:
    QJsonObject m_object;
};

// The bytes the picture came from, else TIFF of a picture made in memory; none when neither.
std::optional<QByteArray> pictureData(const std::optional<Image>& image)
{
    if (!image)
        return std::nullopt;
    // The original bytes come first, so a picture read from a file goes out without being encoded
    // again, and bytes that never decoded still go out as they came.
    if (image->hasOriginalData())
        return image->originalData();
    return representationUsingType(image->bitmap(), NSBitmapImageFileType::tiff);
}

// A colour's keyed archive; none (after the archive's log line) when it cannot be made.
std::optional<QByteArray> colorData(const std::optional<Color>& color)
{
    if (!color)
        return std::nullopt;
    return archived(*color);
}

// ---- Reading ---------------------------------------------------------------------------------

// The member read with `read`; none when it is missing, null or unreadable, without a word.
template <typename Read>
auto member(const QJsonObject& object, Key key, Read read) -> std::optional<decltype(read(QJsonValue(), ""))>
{
    // Only DecodingError is turned into "none"; another exception passes through. When `read`
    // itself returns an optional, as pictureFrom() and colorFrom() do, the result is an optional
    // inside an optional: the outer one says the member was read, the inner one whether it held
    // anything.
    try {
        return ifPresent(object, keyText(key), read);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// Base64 text as the JSON coder reads binary data: the standard alphabet, nothing else.
QByteArray dataFrom(const QJsonValue& value, const char* key)
{
    // Decoding stops at the first character outside the alphabet, white space and line breaks
    // included, instead of skipping it. An empty text is no error and gives empty bytes.
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(stringFrom(value, key).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The line below takes the bytes without asking again, so corrupted() must not return.
    if (!bytes)
        corrupted(QStringLiteral("Encountered Data is not valid Base64 for key \"%1\".").arg(QLatin1StringView(key)));
    return *bytes;
}

// The picture in the bytes. Bytes that do not decode are kept as they are, as everywhere a
// picture is read, so a picture copied from a document survives; no bytes give no picture.
std::optional<Image> pictureFrom(const QJsonValue& value, const char* key)
{
    const QByteArray bytes = dataFrom(value, key);
    // The member was read but holds no picture, so take() assigns this none to the field rather
    // than leaving the field alone.
    if (bytes.isEmpty())
        return std::nullopt;
    return Image::fromData(bytes);
}

// The colour in a keyed archive; an archive that holds no colour is logged by unarchive().
std::optional<Color> colorFrom(const QJsonValue& value, const char* key)
{
    return unarchive<Color>(dataFrom(value, key));
}

// A number that names no type fails this one member only. take() then leaves the type of a newly
// made note, where the archive reader chooses NoteType::item.
TDRNote::NoteType noteTypeFrom(const QJsonValue& value, const char* key)
{
    const qint64 number = integerFrom(value, key);
    if (const std::optional<TDRNote::NoteType> type = noteTypeFromRawValue(number))
        return *type;
    corrupted(QStringLiteral("Cannot initialize NoteType from invalid Int value %1").arg(number));
}

BridgedImageFileType imageFileTypeFrom(const QJsonValue& value, const char* key)
{
    const qint64 number = integerFrom(value, key);
    if (const std::optional<BridgedImageFileType> type = bridgedImageFileType(number))
        return *type;
    corrupted(QStringLiteral("Cannot initialize BridgedImageFileType from invalid Int value %1").arg(number));
}

// The key goes unused, but the parameter must stay: member() calls its readers with a value and a
// key.
TDRNote::XMLIncompatibleImageElement svgElementFrom(const QJsonValue& value, const char*)
{
    return TDRNote::XMLIncompatibleImageElement::decode(value);
}

// One bad run fails them all.
std::vector<TDRNote::AttributeRun> runsFrom(const QJsonValue& value, const char* key)
{
    if (!value.isArray())
        mismatch("Array<AttributeRun>", value, key);
    // An exception from one element drops the runs gathered so far, and the note keeps the
    // attributesInfo it was made with. An empty array is no failure and gives an empty list.
    std::vector<TDRNote::AttributeRun> runs;
    for (const QJsonValue element : value.toArray())
        runs.push_back(TDRNote::AttributeRun::decode(element));
    return runs;
}

} // namespace

// Fills the object through the getters. Optional texts, the SVG element and the runs are written
// as null when missing, while pictures and colours without data leave their key out. The reader
// treats a null and a missing key alike. Throws EncodingError when a number is not finite.
QJsonObject TDRNote::encode() const
{
    NoteObject note;
    note.insert(Key::uniqueID, uniqueID());
    note.insert(Key::itemType, rawValue(itemType()));
    note.insertOrNull(Key::string, string());
    note.insert(Key::indentLevel, indentLevel());
    note.insertData(Key::imageAsData, pictureData(image()));
    note.insert(Key::xmlIncompatibleSVGElement,
                xmlIncompatibleSVGElement() ? QJsonValue(xmlIncompatibleSVGElement()->encode()) : QJsonValue(QJsonValue::Null));
    note.insert(Key::imageFileType, rawValue(imageFileType()));
    note.insertOrNull(Key::imageFileName, imageFileName());
    note.insertNumber(Key::fontSize, fontSize());
    note.insertData(Key::textColorAsData, colorData(textColor()));
    // The point is an array of x, then y, so (40, 60) becomes [40, 60]. Each coordinate is checked
    // on its own, and an error names the position key for both.
    note.insert(Key::position, QJsonArray{NoteObject::finite(position().x(), Key::position),
                                          NoteObject::finite(position().y(), Key::position)});
    note.insertNumber(Key::width, width());
    note.insertNumber(Key::shapeHeight, shapeHeight());
    note.insert(Key::connectedNoteIDs, encodeIndexSet(connectedNoteIDs()));
    note.insert(Key::pointsToNoteIDs, encodeIndexSet(pointsToNoteIDs()));
    note.insert(Key::isStickyShape, isStickyShape());
    note.insert(Key::borderThickness, borderThickness());
    note.insert(Key::borderType, qint64(rawValue(borderType())));
    note.insertData(Key::borderColorAsData, colorData(borderColor()));
    note.insertData(Key::fillColorAsData, colorData(fillColor()));
    note.insert(Key::alignment, int(alignment()));
    note.insert(Key::isFaded, isFaded());
    note.insert(Key::hasShadow, hasShadow());
    // An empty list is written as [] and a missing one as null, so the two stay apart in the JSON.
    if (attributesInfo()) {
        QJsonArray runs;
        for (const AttributeRun& run : *attributesInfo())
            runs.append(run.encode());
        note.insert(Key::attributesInfo, runs);
    } else {
        note.insert(Key::attributesInfo, QJsonValue::Null);
    }
    return note.object();
}

// What decodeAll() prepares for one note before the note itself is read. `bytes` is none when the
// picture member is missing, null or not valid Base64.
struct TDRNote::PictureAhead {
    std::optional<QByteArray> bytes;
    std::optional<QImage> bitmap;
};

// The null pointer tells the reader below that nothing was prepared, so it reads the picture from
// the object itself.
std::shared_ptr<TDRNote> TDRNote::decode(const QJsonValue& value)
{
    return decode(value, nullptr);
}

// Works in two passes: the first collects the picture bytes of the whole list so that they can be
// decoded together, the second builds the notes. The result has one entry for each value, in the
// same order. An exception from a single value ends the whole call.
std::vector<std::shared_ptr<TDRNote>> TDRNote::decodeAll(const QJsonArray& values, bool nullIsAbsent)
{
    // Must be open before the pictures are decoded ahead and stay open through the second pass, so
    // that the list is counted as one.
    const PictureBudget::Scope budget;
    std::vector<PictureAhead> pictures(size_t(values.size()));
    // Runs parallel to `pictures`. A value without a picture keeps an empty entry, so that one
    // index means the same note in both lists.
    std::vector<QByteArray> bytes(pictures.size());
    for (size_t index = 0; index < pictures.size(); ++index) {
        const QJsonValue value = values.at(qsizetype(index));
        if (!value.isObject())
            continue;
        // A bad picture text becomes none here, through member(), and does not stop the list.
        pictures[index].bytes = member(value.toObject(), Key::imageAsData, [](const QJsonValue& data, const char* key) { return dataFrom(data, key); });
        if (pictures[index].bytes)
            bytes[index] = *pictures[index].bytes;
    }
    // The second pass takes bitmaps by the index of the note, so this must give one entry for each
    // entry of `bytes`, in the same order.
    std::vector<std::optional<QImage>> bitmaps = Image::decodedAhead(bytes);
    // Drops this list's hold on the data. `pictures` still holds the bytes that the notes are made
    // from.
    bytes.clear();

    std::vector<std::shared_ptr<TDRNote>> notes;
    notes.reserve(pictures.size());
    for (size_t index = 0; index < pictures.size(); ++index) {
        const QJsonValue value = values.at(qsizetype(index));
        // The null pointer keeps the slot, so later notes do not move up. Without nullIsAbsent a
        // null goes to decode() like any other value.
        if (nullIsAbsent && value.isNull()) {
            notes.push_back(nullptr);
            continue;
        }
        pictures[index].bitmap = std::move(bitmaps[index]);
        notes.push_back(decode(value, &pictures[index]));
    }
    return notes;
}

std::shared_ptr<TDRNote> TDRNote::decode(const QJsonValue& value, PictureAhead* picture)
{
    const QJsonObject object = objectValue(value, "TDRNote");
    // The budget of the reader of many notes, when there is one; else the note's own.
    const PictureBudget::Scope pictures;

    // First the members as read, each on its own, into a plain note...
    TDRNote read;
    // A member that gives nothing leaves the field as the new note had it, so the defaults of
    // TDRNote stand in for what is missing or unreadable.
    auto take = [&object](Key key, auto reader, auto& field) {
        if (auto found = member(object, key, reader))
            field = std::move(*found);
    };
    // The readers write straight into the note's data and no setter runs, so the order of these
    // lines does not matter as it does in the archive reader.
    take(Key::uniqueID, integerFrom, read.m_d->uniqueID);
    take(Key::itemType, noteTypeFrom, read.m_d->itemType);
    take(Key::string, stringFrom, read.m_d->string);
    take(Key::indentLevel, integerFrom, read.m_d->indentLevel);
    // With a prepared picture the member is not read again. Missing or empty bytes leave the field
    // alone, and the bitmap is moved out, so a PictureAhead serves one note only.
    if (!picture)
        take(Key::imageAsData, pictureFrom, read.m_d->rareForWriting().image);
    else if (picture->bytes && !picture->bytes->isEmpty())
        read.m_d->rareForWriting().image = Image::fromData(*picture->bytes, QString(), std::move(picture->bitmap));
    take(Key::xmlIncompatibleSVGElement, svgElementFrom, read.m_d->rareForWriting().xmlIncompatibleSVGElement);
    take(Key::imageFileType, imageFileTypeFrom, read.m_d->imageFileType);
    take(Key::imageFileName, stringFrom, read.m_d->rareForWriting().imageFileName);
    take(Key::fontSize, doubleFrom, read.m_d->fontSize);
    take(Key::textColorAsData, colorFrom, read.m_d->rareForWriting().textColor);
    take(Key::position, pointFrom, read.m_d->position);
    take(Key::width, doubleFrom, read.m_d->width);
    take(Key::shapeHeight, doubleFrom, read.m_d->shapeHeight);
    take(Key::connectedNoteIDs, decodeIndexSet, read.m_d->connectedNoteIDs);
    take(Key::pointsToNoteIDs, decodeIndexSet, read.m_d->pointsToNoteIDs);
    take(Key::isStickyShape, boolFrom, read.m_d->isStickyShape);
    take(Key::borderThickness, integerFrom, read.m_d->borderThickness);
    take(Key::borderType, borderStyleFrom, read.m_d->borderType);
    take(Key::borderColorAsData, colorFrom, read.m_d->rareForWriting().borderColor);
    take(Key::fillColorAsData, colorFrom, read.m_d->rareForWriting().fillColor);
    take(Key::alignment, alignmentFrom, read.m_d->alignment);
    take(Key::isFaded, boolFrom, read.m_d->isFaded);
    take(Key::hasShadow, boolFrom, read.m_d->hasShadow);
    take(Key::attributesInfo, runsFrom, read.m_d->attributesInfo);

    // ...brought within the board, since the clipboard is outside input...
    read.m_d->position = QPointF(clampedBoardCoordinate(read.m_d->position.x(), 20.0), clampedBoardCoordinate(read.m_d->position.y(), 20.0));
    // The archive reader passes the same numbers for the same fields: 20 for the position, 200 for
    // the width, 150 for the shape height and 12 for the font size. Change them in both places, or
    // a note will read differently from its two forms.
    read.m_d->width = clampedBoardLength(read.m_d->width, 200.0);
    read.m_d->shapeHeight = clampedBoardLength(read.m_d->shapeHeight, 150.0);
    read.m_d->fontSize = clampedBoardLength(read.m_d->fontSize, 12.0);
    read.m_d->borderThickness = borderThicknessWithinBoard(read.m_d->borderThickness);
    read.m_d->indentLevel = indentLevelWithinBoard(read.m_d->indentLevel);

    // ...then assigned through the setters, so every field rule holds on the note handed out.
    std::shared_ptr<TDRNote> note = read.copy();
    // Must come after copy(), which reads the same object: the element is moved out of `read`
    // here, and `read` is not used again.
    note->setXmlIncompatibleSVGElement(std::move(read.m_d->rareForWriting().xmlIncompatibleSVGElement));
    return note;
}

} // namespace tdr
