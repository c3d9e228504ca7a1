#pragma once
// Our keyed archive: an object graph written as CBOR (RFC 8949), each object naming its class, and
// read back with a class check at every object, as secure coding does.
//
// Byte layout:
//   archive := tag 55799 ("self-described CBOR", bytes D9 D9 F7) wrapping the map
//              { "archiver": "TandKit", "version": 1, "root": object | null }
//   object  := { "class": text, "fields": { key text => value, ... } }
//   value   := integer | double | true | false | null | text | bytes | [ value, ... ] | object
// Where a class is checked, plain values answer to built-in class names: text is "String", bytes
// "Data", integers, doubles and Booleans "Number", arrays "Array". An index set is the object
// "IndexSet" with the one field "ranges": [first, last, first, last, ...] (inclusive runs).
//
// A type T is archivable through ArchiveCoding<T>. By default that asks T itself:
//   static QString archiveClassName();
//   void encode(KeyedArchiver& archiver) const;
//   static std::optional<T> decode(const KeyedUnarchiver& coder);
// Platform types (colours, fonts, images, attributed strings: Extensions/Archivable.h) specialise
// ArchiveCoding instead. A decoder that finds its fields unusable calls coder.failWithError().
#include "Platform/PictureBudget.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

namespace tdr {

class IndexSet;
class KeyedArchiver;
class KeyedUnarchiver;

template <typename T>
struct ArchiveCoding {
    static QString className() { return T::archiveClassName(); }
    static void encode(const T& value, KeyedArchiver& archiver) { value.encode(archiver); }
    static std::optional<T> decode(const KeyedUnarchiver& coder) { return T::decode(coder); }
};

template <>
struct ArchiveCoding<IndexSet> {
    static QString className();
    static void encode(const IndexSet& value, KeyedArchiver& archiver);
    static std::optional<IndexSet> decode(const KeyedUnarchiver& coder);
};

// The archiver's or unarchiver's own failure, for callers that pass it on as an exception (the
// coded-form wrappers). Its message is the text the archive operations report.
class ArchiveError : public std::exception {
public:
    explicit ArchiveError(const QString& message) : m_message(message), m_what(message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Text as an archive gives it back: the text itself, or, for text that is not valid UTF-16 (a
// lone surrogate), what its UTF-8 form holds.
QString archivedText(const QString& text);

// Writes the fields of one object; nested objects get archivers of their own.
class KeyedArchiver {
public:
    explicit KeyedArchiver(const QString& className);

    // The archive bytes of `root`, or none with the reason in `error`.
    template <typename T>
    static std::optional<QByteArray> archivedData(const T& root, QString* error = nullptr);
    // The archive's root object as a value, or none with the reason in `error`: for an archive
    // read back at once in this process (KeyedUnarchiver::forArchivedValue), which then skips
    // writing and parsing the bytes. It reads back exactly as the bytes would.
    template <typename T>
    static std::optional<QCborValue> archivedValue(const T& root, QString* error = nullptr);

    const QString& className() const { return m_className; }

    void encode(const QString& key, bool value);
    void encode(const QString& key, int value);
    void encode(const QString& key, qint64 value);
    void encode(const QString& key, double value);
    void encode(const QString& key, const QString& value);
    void encode(const QString& key, const QByteArray& value);
    void encode(const QString& key, const QStringList& values); // an array of texts
    void encode(const QString& key, const QList<qint64>& values); // an array of integers
    void encode(const QString& key, const IndexSet& value);
    void encode(const QString& key, const char*) = delete; // would silently become a Boolean

    template <typename T>
    void encodeObject(const QString& key, const T& object);
    // None is stored as null and reads back as none.
    template <typename T>
    void encodeObject(const QString& key, const std::optional<T>& object);
    // An array of objects of one class, in order.
    template <typename Range>
    void encodeObjects(const QString& key, const Range& objects);

    // Arrays whose elements differ in kind (a property list's): each element a plain value, null
    // (the default) or an object made by objectElement(), whose failure fails this archiver.
    class Element {
    public:
        Element() = default;
        Element(bool value) : m_value(value) {}
        Element(int value) : m_value(qint64(value)) {}
        Element(qint64 value) : m_value(value) {}
        Element(double value) : m_value(value) {}
        Element(const QString& value) : m_value(archivedText(value)) {}
        Element(const QByteArray& value) : m_value(value) {}
        Element(const QList<Element>& elements);
        Element(const char*) = delete;

    private:
        friend class KeyedArchiver;
        explicit Element(QCborValue value) : m_value(std::move(value)) {}
        QCborValue m_value = QCborValue(nullptr);
    };
    template <typename T>
    Element objectElement(const T& object) { return Element(objectValue(object)); }
    void encodeElement(const QString& key, const Element& element);
    void encodeElements(const QString& key, const QList<Element>& elements);

    // For encoders of objects that cannot be archived: the whole archive fails with this reason.
    // The first failure wins.
    void failWithError(const QString& message);
    bool hasFailed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // This object as the archive's root; empty once archiving has failed.
    QByteArray encodedData() const;
    // This object as the archive's root value; null once archiving has failed.
    QCborValue encodedValue() const;

private:
    // The archiver of `root`, or none with the reason in `error`.
    template <typename T>
    static std::optional<KeyedArchiver> archivedRoot(const T& root, QString* error);
    template <typename T>
    QCborValue objectValue(const T& object);
    QCborMap objectMap() const;

    QString m_className;
    QCborMap m_fields;
    QString m_error;
};

// Reads one archived object (or, for elements of arrays, one plain value). The first failure —
// damaged bytes, a class that is not allowed, a value of the wrong type, a decoder's complaint —
// is kept for the whole archive: every read after it answers none, and error() tells why.
// A missing key is not a failure: it answers none.
class KeyedUnarchiver {
public:
    // Reads the archive; its root object must be of one of `allowedClasses`. A null root is no
    // failure: isNull() is true and every read answers none.
    KeyedUnarchiver(const QByteArray& data, const QStringList& allowedClasses);
    // Reads the root value KeyedArchiver::archivedValue made, as the reader of its bytes would.
    static KeyedUnarchiver forArchivedValue(const QCborValue& root, const QStringList& allowedClasses);

    // How many elements the array under `key` among the root object's fields holds, read from
    // the bytes in one pass without building the archive (KeyedArchivePeek.cpp), so that a reader
    // can refuse an archive by its size first; none when the bytes are no archive or hold no
    // such array.
    static std::optional<qsizetype> rootFieldArrayLength(const QByteArray& data, const QString& key);

    // The root object of `data` as a T, or none; when the archive failed, `error` tells why.
    template <typename T>
    static std::optional<T> unarchivedObject(const QByteArray& data, QString* error = nullptr);

    bool hasFailed() const { return !m_state->error.isEmpty(); }
    QString error() const { return m_state->error; }
    void failWithError(const QString& message) const;

    // The budget that the pictures of the whole archive share, when no reader around it has one
    // open (PictureBudget::Scope(coder.pictureBudget())).
    PictureBudget& pictureBudget() const { return *m_state->pictureBudget; }

    bool isNull() const { return m_value.isNull() || m_value.isUndefined(); }
    // The class of what this reads: the object's own, or a built-in name for a plain value.
    QString className() const { return m_className; }

    bool containsValue(const QString& key) const;
    // The keys of this object as archived, in their stored order; none for a plain value or once
    // the archive has failed. For readers of dictionaries, whose keys are data.
    QStringList keys() const;
    // The class of the value under `key` without reading it: a built-in name for a plain value,
    // empty when absent, null or of no known kind. Never fails the archive.
    QString classNameForKey(const QString& key) const;
    // Booleans also read from integers (non-zero is true); doubles also from integers.
    std::optional<bool> decodeBool(const QString& key) const;
    std::optional<qint64> decodeInteger(const QString& key) const;
    std::optional<double> decodeDouble(const QString& key) const;
    std::optional<QString> decodeString(const QString& key) const;
    std::optional<QByteArray> decodeData(const QString& key) const;
    std::optional<QStringList> decodeStrings(const QString& key) const;
    std::optional<QList<qint64>> decodeIntegers(const QString& key) const;
    std::optional<IndexSet> decodeIndexSet(const QString& key) const;

    // The object under `key` as a T; it must be of T's class.
    template <typename T>
    std::optional<T> decodeObject(const QString& key) const;
    // A reader of the object under `key`, which must be of one of `allowedClasses`; for callers
    // that choose what to build by className().
    std::optional<KeyedUnarchiver> decodeObject(const QString& key, const QStringList& allowedClasses) const;
    // The array under `key`, one reader per element; every element must be of one of `allowedClasses`.
    std::optional<QList<KeyedUnarchiver>> decodeArray(const QString& key, const QStringList& allowedClasses) const;
    // The value under `key` (of one of `allowedClasses`) with a failure state of its own: what
    // goes wrong inside it fails only it, so a lenient reader can drop one entry and keep the
    // rest. It shares this archive's picture budget.
    std::optional<KeyedUnarchiver> decodeValueSeparately(const QString& key, const QStringList& allowedClasses) const;
    // The array under `key`, every element an object of T's class.
    template <typename T>
    std::optional<QList<T>> decodeObjects(const QString& key) const;

    // This element or object read as a T; it must be of T's class.
    template <typename T>
    std::optional<T> decode() const;
    // This element read as a plain value of that kind; none (without failing) for another kind.
    std::optional<QString> stringValue() const;
    std::optional<double> numberValue() const;
    std::optional<QByteArray> dataValue() const;
    std::optional<bool> boolValue() const; // a Boolean only
    std::optional<qint64> integerValue() const; // an integer only
    // This element read as an array, one reader per element; every element must be of one of
    // `allowedClasses` (nullClassName() admits null elements).
    std::optional<QList<KeyedUnarchiver>> arrayElements(const QStringList& allowedClasses) const;

    static QString stringClassName();
    static QString dataClassName();
    static QString numberClassName();
    static QString arrayClassName();
    // Null, as an element of an array; a keyed null reads as absent instead.
    static QString nullClassName();

private:
    struct State {
        QString error;
        std::shared_ptr<PictureBudget> pictureBudget = std::make_shared<PictureBudget>();
    };

    KeyedUnarchiver(QCborValue value, std::shared_ptr<State> state);
    // Takes the root value of either form: none for a null root, else it must be of an allowed class.
    void readRoot(const QCborValue& root, const QStringList& allowedClasses);
    // The value under `key` if present and not failed; null values count as absent.
    std::optional<QCborValue> field(const QString& key) const;
    // The value under `key` if it is of one of the classes; a value of another class fails.
    std::optional<QCborValue> fieldOfClass(const QString& key, const QStringList& allowedClasses) const;
    // Whether a value of class `name` (empty: no known kind) is allowed; else the archive fails.
    bool checkClass(const QString& name, const QStringList& allowedClasses, const QString& where) const;
    // The same for one class, without building a list on every object read.
    bool checkClass(const QString& name, const QString& allowedClass, const QString& where) const;
    // Fails the archive for a value of class `name` where only `allowedClasses` may be.
    void refuseClass(const QString& name, const QStringList& allowedClasses, const QString& where) const;
    std::optional<KeyedUnarchiver> decodeObjectOfClass(const QString& key, const QString& allowedClass) const;
    std::optional<QList<KeyedUnarchiver>> elementsOf(const QCborValue& array, const QStringList& allowedClasses,
                                                     const QString& where) const;
    // The reader of the object under `key` if its class is allowed (a list, or one class).
    template <typename Allowed>
    std::optional<KeyedUnarchiver> objectUnder(const QString& key, const Allowed& allowed) const;
    static QString classOf(const QCborValue& value);

    QCborValue m_value;
    QString m_className; // of m_value, found once
    QCborMap m_fields; // of an object; empty for plain values
    std::shared_ptr<State> m_state;
};

// ---- templates ----

template <typename T>
QCborValue KeyedArchiver::objectValue(const T& object)
{
    KeyedArchiver nested(ArchiveCoding<T>::className());
    ArchiveCoding<T>::encode(object, nested);
    if (nested.hasFailed())
        failWithError(nested.error());
    return nested.objectMap();
}

template <typename T>
std::optional<KeyedArchiver> KeyedArchiver::archivedRoot(const T& root, QString* error)
{
    KeyedArchiver archiver(ArchiveCoding<T>::className());
    ArchiveCoding<T>::encode(root, archiver);
    if (error)
        *error = archiver.error();
    if (archiver.hasFailed())
        return std::nullopt;
    return archiver;
}

template <typename T>
std::optional<QByteArray> KeyedArchiver::archivedData(const T& root, QString* error)
{
    const std::optional<KeyedArchiver> archiver = archivedRoot(root, error);
    return archiver ? std::optional<QByteArray>(archiver->encodedData()) : std::nullopt;
}

template <typename T>
std::optional<QCborValue> KeyedArchiver::archivedValue(const T& root, QString* error)
{
    const std::optional<KeyedArchiver> archiver = archivedRoot(root, error);
    return archiver ? std::optional<QCborValue>(archiver->encodedValue()) : std::nullopt;
}

template <typename T>
void KeyedArchiver::encodeObject(const QString& key, const T& object)
{
    m_fields.insert(key, objectValue(object));
}

template <typename T>
void KeyedArchiver::encodeObject(const QString& key, const std::optional<T>& object)
{
    m_fields.insert(key, object ? objectValue(*object) : QCborValue(nullptr));
}

template <typename Range>
void KeyedArchiver::encodeObjects(const QString& key, const Range& objects)
{
    QCborArray array;
    for (const auto& object : objects)
        array.append(objectValue(object));
    m_fields.insert(key, array);
}

template <typename T>
std::optional<T> KeyedUnarchiver::unarchivedObject(const QByteArray& data, QString* error)
{
    const KeyedUnarchiver coder(data, {ArchiveCoding<T>::className()});
    std::optional<T> object = coder.decode<T>();
    if (coder.hasFailed())
        object.reset();
    if (error)
        *error = coder.error();
    return object;
}

template <typename T>
std::optional<T> KeyedUnarchiver::decode() const
{
    if (hasFailed() || isNull() || !checkClass(m_className, ArchiveCoding<T>::className(), QString()))
        return std::nullopt;
    std::optional<T> object = ArchiveCoding<T>::decode(*this);
    if (hasFailed())
        return std::nullopt;
    return object;
}

template <typename T>
std::optional<T> KeyedUnarchiver::decodeObject(const QString& key) const
{
    const std::optional<KeyedUnarchiver> object = decodeObjectOfClass(key, ArchiveCoding<T>::className());
    if (!object)
        return std::nullopt;
    return object->decode<T>();
}

template <typename T>
std::optional<QList<T>> KeyedUnarchiver::decodeObjects(const QString& key) const
{
    const std::optional<QList<KeyedUnarchiver>> elements = decodeArray(key, {ArchiveCoding<T>::className()});
    if (!elements)
        return std::nullopt;
    QList<T> objects;
    objects.reserve(elements->size());
    for (const KeyedUnarchiver& element : *elements) {
        std::optional<T> object = element.decode<T>();
        if (!object) {
            if (!hasFailed())
                failWithError(QStringLiteral("An element of the array for key '%1' could not be read.").arg(key));
            return std::nullopt;
        }
        objects.append(std::move(*object));
    }
    return objects;
}

} // namespace tdr
