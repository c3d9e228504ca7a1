// The data store's coded form: the whole board as one JSON object. Every member is written and
// every member is required; the form's key family also names "uiSettings", which is neither written
// nor read.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Extensions/JSONDecoding.h"
#include "Platform/PictureBudget.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tdr {

namespace {

namespace Keys {
constexpr char id[] = "id";
constexpr char notes[] = "notes";
constexpr char allNotesIndexedByID[] = "allNotesIndexedByID";
constexpr char isEditable[] = "isEditable";
constexpr char codablePrintInfo[] = "codablePrintInfo";
constexpr char labels[] = "labels";
constexpr char noteStyles[] = "noteStyles";
constexpr char noteFittingAdjustments[] = "noteFittingAdjustments";
} // namespace Keys

QLatin1StringView key(const char* text)
{
    return QLatin1StringView(text);
}

// Each record's own encode(), in order.
template <typename Records>
QJsonArray encodeEach(const Records& records)
{
    QJsonArray array;
    for (const auto& record : records)
        array.append(record.encode());
    return array;
}

template <typename Record>
std::vector<Record> decodeEach(const QJsonObject& object, const char* key)
{
    std::vector<Record> records;
    for (const QJsonValue& value : json::arrayFrom(json::required(object, key), key))
        records.push_back(Record::decode(value));
    return records;
}

// Unique id → note index as an object keyed by the id in decimal, the form a map with integer keys
// takes in JSON.
QJsonObject encodeIndexMap(const DataStore::NoteIndexesByID& indexes)
{
    QJsonObject object;
    for (auto entry = indexes.constBegin(); entry != indexes.constEnd(); ++entry)
        object.insert(QString::number(entry.key()), QJsonValue(entry.value()));
    return object;
}

DataStore::NoteIndexesByID decodeIndexMap(const QJsonValue& value)
{
    const QJsonObject object = json::objectValue(value, Keys::allNotesIndexedByID);
    DataStore::NoteIndexesByID indexes;
    indexes.reserve(object.size());
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        bool isNumber = false;
        const qint64 uniqueID = entry.key().toLongLong(&isNumber);
        if (!isNumber)
            json::corrupted(QStringLiteral("Expected Int key but found String key \"%1\" instead.").arg(entry.key()));
        indexes.insert(uniqueID, json::integerFrom(entry.value(), Keys::allNotesIndexedByID));
    }
    return indexes;
}

} // namespace

QJsonObject DataStore::encode() const
{
    QJsonArray notes;
    for (const std::shared_ptr<TDRNote>& note : m_notes) {
        if (note) // a null entry is no note
            notes.append(note->encode());
    }
    const TDRThoughtGroupViewInterface* canvas = thoughtGroupView();
    const bool isEditable = canvas ? canvas->isEditable() : m_decodedIsEditable.value_or(true);

    QJsonObject object;
    object.insert(key(Keys::id), NoteStyle::uuidText(m_id));
    object.insert(key(Keys::notes), notes);
    object.insert(key(Keys::allNotesIndexedByID), encodeIndexMap(allNoteIndexesByID()));
    object.insert(key(Keys::isEditable), isEditable);
    object.insert(key(Keys::codablePrintInfo), m_printInfo.encode());
    object.insert(key(Keys::labels), encodeEach(m_labels));
    object.insert(key(Keys::noteStyles), encodeEach(m_noteStyles));
    object.insert(key(Keys::noteFittingAdjustments), m_noteFittingAdjustments.encode());
    return object;
}

// A new store first (default styles and print info included, as any construction), then each
// member in turn; a failure throws the store away.
std::unique_ptr<DataStore> DataStore::decode(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject object = objectValue(value, "DataStore");
    const PictureBudget::Scope pictures;
    auto store = std::make_unique<DataStore>();

    store->setId(uuidFrom(required(object, Keys::id), Keys::id));
    store->setNotes(TDRNote::decodeAll(arrayFrom(required(object, Keys::notes), Keys::notes), false));
    store->setAllNoteIndexesByID(decodeIndexMap(required(object, Keys::allNotesIndexedByID)));
    store->m_decodedIsEditable = boolFrom(required(object, Keys::isEditable), Keys::isEditable);
    store->setPrintInfo(CodablePrintInfo::decode(required(object, Keys::codablePrintInfo)));
    store->setLabels(decodeEach<Label>(object, Keys::labels));
    store->setNoteStyles(decodeEach<NoteStyle>(object, Keys::noteStyles));
    store->setNoteFittingAdjustments(NoteFittingAdjustments::decode(required(object, Keys::noteFittingAdjustments)));
    return store;
}

} // namespace tdr
