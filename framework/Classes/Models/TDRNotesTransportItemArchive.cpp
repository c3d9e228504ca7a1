// The transport item's dictionary form in our keyed archive, for the older clipboard type: a
// dictionary object whose entries are property-list values (texts, data, numbers, Booleans,
// arrays, dictionaries), sizes, and the notes through their own archive coding.
#include "Classes/Models/TDRNotesTransportItem.h"

#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Extensions/VariantUtilities.h"

#include <QSizeF>

namespace tdr {

namespace {

using Notes = TDRNotesTransportItem::Notes;

struct ArchivedDictionary;

// A size as the style dictionary holds it.
struct ArchivedSize {
    QSizeF size;
    // This name is stored in the archive and compared in valueOf, so a changed name no longer
    // matches archives already written.
    static QString archiveClassName() { return QStringLiteral("Size"); }
    void encode(KeyedArchiver& archiver) const
    {
        archiver.encode(QStringLiteral("width"), size.width());
        archiver.encode(QStringLiteral("height"), size.height());
    }
    static std::optional<ArchivedSize> decode(const KeyedUnarchiver& coder)
    {
        const std::optional<double> width = coder.decodeDouble(QStringLiteral("width"));
        const std::optional<double> height = coder.decodeDouble(QStringLiteral("height"));
        // A size with one side missing is refused, not completed with zero: a width of 3 without a
        // height fails the coder.
        if (!width || !height) {
            coder.failWithError(QStringLiteral("A size has no width or height."));
            return std::nullopt;
        }
        return ArchivedSize{QSizeF(*width, *height)};
    }
};

// The archived form of a text-keyed map, used for the root and for each nested dictionary. Writing
// recurses through elementOf and reading through valueOf, so the depth follows the data.
struct ArchivedDictionary {
    QVariantMap map;
    static QString archiveClassName() { return QStringLiteral("Dictionary"); }
    void encode(KeyedArchiver& archiver) const;
    static std::optional<ArchivedDictionary> decode(const KeyedUnarchiver& coder);
};

// The classes a dictionary entry may have. A kind that elementOf writes and valueOf reads belongs
// in this list as well, so the three change together.
const QStringList& valueClasses()
{
    static const QStringList classes = {KeyedUnarchiver::stringClassName(), KeyedUnarchiver::dataClassName(),
                                        KeyedUnarchiver::numberClassName(), KeyedUnarchiver::arrayClassName(),
                                        ArchivedDictionary::archiveClassName(), ArchivedSize::archiveClassName(),
                                        TDRNote::archiveClassName()};
    return classes;
}

// Arrays also admit null, because dropping an empty entry would shift the positions of those after
// it.
const QStringList& elementClasses()
{
    static const QStringList classes = valueClasses() + QStringList{KeyedUnarchiver::nullClassName()};
    return classes;
}

// Declared ahead because elementOf and elementsOf call each other for lists within lists.
KeyedArchiver::Element elementOf(const QVariant& value, KeyedArchiver& archiver);

QList<KeyedArchiver::Element> elementsOf(const QVariant& value, KeyedArchiver& archiver)
{
    QList<KeyedArchiver::Element> elements;
    // The typed note list is told apart from a general list by its exact meta type. A null note
    // becomes an empty element, so a, null, b gives three elements.
    if (value.metaType() == QMetaType::fromType<Notes>()) {
        for (const std::shared_ptr<TDRNote>& note : value.value<Notes>())
            elements.append(note ? archiver.objectElement(note) : KeyedArchiver::Element());
        return elements;
    }
    for (const QVariant& element : value.toList())
        elements.append(elementOf(element, archiver));
    return elements;
}

KeyedArchiver::Element elementOf(const QVariant& value, KeyedArchiver& archiver)
{
    // Built-in types have constant ids and fit the switch. The note list and the single note get
    // their ids at run time, so they are compared by meta type further down.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return value.toByteArray();
    // Both size types are stored as doubles, so a QSize of 3 by 4 reads back as a QSizeF of 3.0 by
    // 4.0.
    case QMetaType::QSizeF:
    case QMetaType::QSize:
        return archiver.objectElement(ArchivedSize{value.toSizeF()});
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return archiver.objectElement(ArchivedDictionary{value.toMap()});
    // Both lists become the same archived array; a QStringList therefore reads back as a
    // QVariantList of texts.
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return KeyedArchiver::Element(elementsOf(value, archiver));
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Notes>())
        return KeyedArchiver::Element(elementsOf(value, archiver));
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<TDRNote>>()) {
        if (const auto note = value.value<std::shared_ptr<TDRNote>>())
            return archiver.objectElement(note);
        return {};
    }
    // Settled before the integer test, so that a double of 2.0 stays a double and is not written
    // as the integer 2.
    if (isFloatingPoint(value))
        return value.toDouble();
    if (const std::optional<qint64> integer = exactIntegerValue(value))
        return *integer;
    // Reached by values that matched no kind above: an empty QVariant is written as null, while a
    // null QString has already left through the text case.
    if (value.isNull())
        return {};
    // The recorded failure is what makes archivedDict return none; the empty element after it only
    // satisfies the return type.
    archiver.failWithError(QStringLiteral("A value of type '%1' cannot be archived.")
                               .arg(QString::fromLatin1(value.metaType().name())));
    return {};
}

void ArchivedDictionary::encode(KeyedArchiver& archiver) const
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        archiver.encodeElement(it.key(), elementOf(it.value(), archiver));
}

// The value an element reader holds; none (without failing) for null.
std::optional<QVariant> valueOf(const KeyedUnarchiver& element)
{
    if (element.hasFailed())
        return std::nullopt;
    const QString kind = element.className();
    // An element may name a kind its value is not of: none then, never a value read as another.
    if (kind == KeyedUnarchiver::stringClassName()) {
        const std::optional<QString> text = element.stringValue();
        return text ? std::optional<QVariant>(QVariant(*text)) : std::nullopt;
    }
    if (kind == KeyedUnarchiver::dataClassName()) {
        const std::optional<QByteArray> data = element.dataValue();
        return data ? std::optional<QVariant>(QVariant(*data)) : std::nullopt;
    }
    if (kind == KeyedUnarchiver::numberClassName()) {
        // Tried from the narrowest kind to the widest. fromDict accepts "IsDraggingFromStyles"
        // only as a Bool, so the flag must not come out as an integer.
        if (const std::optional<bool> flag = element.boolValue())
            return QVariant(*flag);
        if (const std::optional<qint64> integer = element.integerValue())
            return QVariant(*integer);
        return QVariant(element.numberValue().value_or(0.0));
    }
    if (kind == ArchivedSize::archiveClassName()) {
        const std::optional<ArchivedSize> size = element.decode<ArchivedSize>();
        return size ? std::optional<QVariant>(QVariant(size->size)) : std::nullopt;
    }
    if (kind == ArchivedDictionary::archiveClassName()) {
        const std::optional<ArchivedDictionary> dictionary = element.decode<ArchivedDictionary>();
        return dictionary ? std::optional<QVariant>(QVariant(dictionary->map)) : std::nullopt;
    }
    if (kind == TDRNote::archiveClassName()) {
        const auto note = element.decode<std::shared_ptr<TDRNote>>();
        return note ? std::optional<QVariant>(QVariant::fromValue(*note)) : std::nullopt;
    }
    if (kind != KeyedUnarchiver::arrayClassName())
        return std::nullopt;
    const std::optional<QList<KeyedUnarchiver>> elements = element.arrayElements(elementClasses());
    if (!elements)
        return std::nullopt;
    // An array that holds notes (and nulls, the absent entries) is the note list itself.
    bool notesOnly = !elements->isEmpty();
    // Nulls alone count as notes too: an array of two nulls becomes a Notes with two absent
    // entries. An empty array starts out false and ends as an empty QVariantList, which fromDict
    // passes over, leaving its default empty note list.
    for (const KeyedUnarchiver& item : *elements) {
        if (item.className() != TDRNote::archiveClassName() && !item.isNull())
            notesOnly = false;
    }
    if (notesOnly) {
        Notes notes;
        // A note that cannot be decoded is pushed as null first; the failure test right after it
        // tells this apart from a stored null and refuses the whole list.
        for (const KeyedUnarchiver& item : *elements) {
            notes.push_back(item.isNull() ? nullptr : item.decode<std::shared_ptr<TDRNote>>().value_or(nullptr));
            if (item.hasFailed())
                return std::nullopt;
        }
        return QVariant::fromValue(notes);
    }
    QVariantList list;
    for (const KeyedUnarchiver& item : *elements) {
        // Must come before valueOf, which returns none for null; the test below would take that
        // for a failed read and refuse the list.
        if (item.isNull()) {
            list.append(QVariant());
            continue;
        }
        const std::optional<QVariant> value = valueOf(item);
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return QVariant(list);
}

std::optional<ArchivedDictionary> ArchivedDictionary::decode(const KeyedUnarchiver& coder)
{
    ArchivedDictionary dictionary;
    for (const QString& key : coder.keys()) {
        // A null entry reads as absent.
        const std::optional<KeyedUnarchiver> entry = coder.decodeObject(key, valueClasses());
        // None has two meanings here: the coder failed, which ends the read, or the entry is null,
        // which is skipped.
        if (!entry) {
            if (coder.hasFailed())
                return std::nullopt;
            continue;
        }
        const std::optional<QVariant> value = valueOf(*entry);
        // valueOf can return none without recording a failure, so one is recorded here with the
        // key; otherwise the refusal would carry no reason.
        if (!value) {
            coder.failWithError(QStringLiteral("The dictionary entry '%1' could not be read.").arg(key));
            return std::nullopt;
        }
        dictionary.map.insert(key, *value);
    }
    return dictionary;
}

} // namespace

std::optional<QByteArray> TDRNotesTransportItem::archivedDict(QString* error) const
{
    return KeyedArchiver::archivedData(ArchivedDictionary{asDict()}, error);
}

std::optional<QVariantMap> TDRNotesTransportItem::unarchivedDict(const QByteArray& data, QString* error)
{
    // Only a dictionary is accepted as the root object.
    const KeyedUnarchiver coder(data, {ArchivedDictionary::archiveClassName()});
    // The scope needs a name: an unnamed temporary would end at its own semicolon, before the
    // notes and their pictures are decoded on the next line.
    const PictureBudget::Scope pictures(coder.pictureBudget());
    std::optional<ArchivedDictionary> dictionary = coder.decode<ArchivedDictionary>();
    // Copied before the result is tested, so the caller's string is overwritten on success as
    // well.
    if (error)
        *error = coder.error();
    // A value may come back although a failure was recorded on the way, so both are tested.
    if (!dictionary || coder.hasFailed())
        return std::nullopt;
    return std::move(dictionary->map);
}

} // namespace tdr
