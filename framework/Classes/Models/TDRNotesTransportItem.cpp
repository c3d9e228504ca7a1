/*
 * Turns a transport item into a JSON object and back, and into compact bytes and back. Writing
 * runs from jsonData through encode, which asks each note, label and style for its own JSON;
 * reading runs from fromJSONData through decode, which hands each member to a matching reader.
 * Both directions share the names in Key, so changing one there stops matching bytes already
 * written. noteCountOfJSONData stands apart: it scans the bytes and builds no item.
 */
#include "Classes/Models/TDRNotesTransportItem.h"

#include "Classes/Models/TDRNote.h"
#include "Extensions/JSONDecoding.h"
#include "Extensions/JSONScanning.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/DecodingError.h"
#include "Platform/EncodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace tdr {

namespace {

namespace Key {
constexpr char notes[] = "notes";
constexpr char thoughtGroupViewID[] = "thoughtGroupViewID";
constexpr char labels[] = "labels";
constexpr char draggedNoteIndex[] = "draggedNoteIndex";
constexpr char isDraggingFromStyles[] = "isDraggingFromStyles";
constexpr char style[] = "style";
constexpr char centerOffset[] = "centerOffset";
constexpr char mouseOffset[] = "mouseOffset";
} // namespace Key

QLatin1StringView key(const char* text) { return QLatin1StringView(text); }

// JSON has no form for a number that is not finite: the item fails as a whole.
QJsonArray sizeValue(QSizeF size, const char* name)
{
    // Checked before the array is built, because Qt writes NaN and infinity as null in JSON text
    // and the bad side would otherwise pass without an error.
    for (double number : {size.width(), size.height()}) {
        if (!std::isfinite(number))
            throw EncodingError(EncodingError::Kind::invalidValue,
                                QStringLiteral("Unable to encode %1 directly in JSON for key \"%2\".")
                                    .arg(numberText(number), QLatin1StringView(name)));
    }
    return QJsonArray{size.width(), size.height()};
}

} // namespace

QJsonObject TDRNotesTransportItem::encode() const
{
    QJsonArray noteValues;
    // A null note still takes a slot, which keeps draggedNoteIndex valid: for notes a, null, b and
    // index 2, the index still names b after a round trip.
    for (const std::shared_ptr<TDRNote>& note : notes)
        noteValues.append(note ? QJsonValue(note->encode()) : QJsonValue(QJsonValue::Null));
    QJsonArray labelValues;
    for (const Label& label : labels)
        labelValues.append(label.encode());

    QJsonObject object;
    object.insert(key(Key::notes), noteValues);
    if (thoughtGroupViewID)
        object.insert(key(Key::thoughtGroupViewID), NoteStyle::uuidText(*thoughtGroupViewID));
    object.insert(key(Key::labels), labelValues);
    if (draggedNoteIndex)
        object.insert(key(Key::draggedNoteIndex), QJsonValue(*draggedNoteIndex));
    object.insert(key(Key::isDraggingFromStyles), isDraggingFromStyles);
    if (style)
        object.insert(key(Key::style), style->encode());
    object.insert(key(Key::centerOffset), sizeValue(centerOffset, Key::centerOffset));
    object.insert(key(Key::mouseOffset), sizeValue(mouseOffset, Key::mouseOffset));
    return object;
}

TDRNotesTransportItem TDRNotesTransportItem::decode(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject object = objectValue(value, "TDRNotesTransportItem");
    // Filled as a local, so a member that raises halfway leaves the caller without a half-read
    // item.
    TDRNotesTransportItem item;
    // Every picture of the payload shares one budget.
    item.notes = TDRNote::decodeAll(arrayFrom(required(object, Key::notes), Key::notes), true);
    item.thoughtGroupViewID = ifPresent(object, Key::thoughtGroupViewID, uuidFrom);
    for (const QJsonValue& label : arrayFrom(required(object, Key::labels), Key::labels))
        item.labels.push_back(Label::decode(label));
    item.draggedNoteIndex = ifPresent(object, Key::draggedNoteIndex, integerFrom);
    item.isDraggingFromStyles = boolFrom(required(object, Key::isDraggingFromStyles), Key::isDraggingFromStyles);
    // ifPresent passes both the value and the member name; the lambda drops the name, since
    // NoteStyle::decode is given the value alone.
    item.style = ifPresent(object, Key::style,
                           [](const QJsonValue& style, const char*) { return NoteStyle::decode(style); });
    item.centerOffset = sizeFrom(required(object, Key::centerOffset), Key::centerOffset);
    item.mouseOffset = sizeFrom(required(object, Key::mouseOffset), Key::mouseOffset);
    return item;
}

QByteArray TDRNotesTransportItem::jsonData() const
{
    return QJsonDocument(encode()).toJson(QJsonDocument::Compact);
}

TDRNotesTransportItem TDRNotesTransportItem::fromJSONData(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        json::corrupted(QStringLiteral("The given data was not valid JSON. %1").arg(error.errorString()));
    // Valid JSON of the wrong shape also goes through decode, so it meets the same "no object"
    // error as a bad nested value: the text [1,2] parses, arrives as an array and is refused
    // there.
    if (!document.isObject())
        return decode(document.isArray() ? QJsonValue(document.array()) : QJsonValue());
    return decode(document.object());
}

std::optional<qsizetype> TDRNotesTransportItem::noteCountOfJSONData(const QByteArray& data)
{
    return jsonTopLevelArrayLength(data, key(Key::notes));
}

} // namespace tdr
