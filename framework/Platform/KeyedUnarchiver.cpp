/*
 * Reads typed values out of a CBOR archive. The bytes are parsed whole and their envelope checked,
 * then the root value is wrapped in a coder that holds its class name and fields; reading an
 * object or an array wraps the values found in further coders. Those coders share one state, so an
 * error met deep inside reaches the others, and keyed reads return nothing once hasFailed() is
 * true; decodeValueSeparately starts a state of its own. A value whose class the caller did not
 * allow is a failure, while a missing or null field is not.
 */
#include "Platform/KeyedArchive.h"

#include "Platform/IndexSet.h"
#include "Platform/KeyedArchiveLayout.h"

#include <QCborParserError>

namespace tdr {

using namespace keyed_archive_layout;

namespace {

// Never empty, so the constructor can tell failure from success by the text alone.
QString notAnArchive(const QString& detail)
{
    return QStringLiteral("The data is not a readable archive (%1).").arg(detail);
}

// The root value of the archive bytes, or the reason they cannot be read.
QCborValue rootOfBytes(const QByteArray& data, QString& error)
{
    QCborParserError parserError;
    const QCborValue archive = QCborValue::fromCbor(data, &parserError);
    if (parserError.error != QCborError::NoError) {
        error = notAnArchive(parserError.errorString());
        return {};
    }
    // fromCbor stops after the first complete value, so an offset of 8 in 10 bytes means that two
    // bytes follow the archive.
    if (parserError.offset != data.size()) {
        error = notAnArchive(QStringLiteral("bytes after the end"));
        return {};
    }
    const QCborMap envelope = archive.taggedValue().toMap();
    if (!archive.isTag() || archive.tag() != QCborKnownTags::Signature
        || envelope.value(archiverKey).toString() != archiverName || !envelope.value(versionKey).isInteger()
        || !envelope.contains(rootKey)) {
        error = notAnArchive(QStringLiteral("no archive header"));
        return {};
    }
    // Compared only after isInteger() held, so a version of another type is reported as a missing
    // header and not as version 0.
    if (envelope.value(versionKey).toInteger() != archiveVersion) {
        error = notAnArchive(QStringLiteral("version %1").arg(envelope.value(versionKey).toInteger()));
        return {};
    }
    return envelope.value(rootKey);
}

QString quotedList(const QStringList& names)
{
    return QLatin1Char('\'') + names.join(QLatin1String("', '")) + QLatin1Char('\'');
}

// The class list of a plain read, made once: every field read checks one.
template <QString (*name)()>
const QStringList& onlyClass()
{
    static const QStringList classes = {name()};
    return classes;
}

const QStringList& onlyNumbers() { return onlyClass<&KeyedUnarchiver::numberClassName>(); }
const QStringList& onlyStrings() { return onlyClass<&KeyedUnarchiver::stringClassName>(); }
const QStringList& onlyData() { return onlyClass<&KeyedUnarchiver::dataClassName>(); }
const QStringList& onlyArrays() { return onlyClass<&KeyedUnarchiver::arrayClassName>(); }

} // namespace

// ---- KeyedUnarchiver ----

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data, const QStringList& allowedClasses)
    : m_state(std::make_shared<State>())
{
    QString error;
    const QCborValue root = rootOfBytes(data, error);
    if (!error.isEmpty()) {
        failWithError(error);
        return;
    }
    readRoot(root, allowedClasses);
}

KeyedUnarchiver KeyedUnarchiver::forArchivedValue(const QCborValue& root, const QStringList& allowedClasses)
{
    KeyedUnarchiver coder(QCborValue(), std::make_shared<State>());
    coder.readRoot(root, allowedClasses);
    return coder;
}

void KeyedUnarchiver::readRoot(const QCborValue& root, const QStringList& allowedClasses)
{
    // A null root is an empty archive, not an error: the coder stays without fields and records no
    // failure.
    if (root.isNull())
        return;
    // Built on the same state, so taking its place below keeps any error already recorded. A
    // refused root leaves this coder without fields.
    KeyedUnarchiver rootCoder(root, m_state);
    if (checkClass(rootCoder.m_className, allowedClasses, rootKey))
        *this = std::move(rootCoder);
}

// Works out the class once, when the value is wrapped. An object's class name is whatever the
// archive says and may be empty; a plain value has no fields, so keyed reads on it find nothing.
KeyedUnarchiver::KeyedUnarchiver(QCborValue value, std::shared_ptr<State> state)
    : m_value(std::move(value)), m_state(std::move(state))
{
    if (isObject(m_value)) {
        const QCborMap object = m_value.toMap();
        m_className = object.value(classKey).toString();
        m_fields = object.value(fieldsKey).toMap();
    } else {
        m_className = classOf(m_value);
    }
}

// Keeps the first message and drops later ones. An empty message gets a default text, because an
// empty error stands for no failure. The method can be const because the error lives in the shared
// state.
void KeyedUnarchiver::failWithError(const QString& message) const
{
    if (m_state->error.isEmpty())
        m_state->error = message.isEmpty() ? QStringLiteral("The archive could not be read.") : message;
}

QString KeyedUnarchiver::stringClassName() { return QStringLiteral("String"); }
QString KeyedUnarchiver::dataClassName() { return QStringLiteral("Data"); }
QString KeyedUnarchiver::numberClassName() { return QStringLiteral("Number"); }
QString KeyedUnarchiver::arrayClassName() { return QStringLiteral("Array"); }
QString KeyedUnarchiver::nullClassName() { return QStringLiteral("Null"); }

// Maps a CBOR value to the name that allowed lists are matched against. Booleans, integers and
// doubles all count as Number, so the decode methods tell them apart afterwards. A value of a kind
// not listed here gives an empty name, which checkClass always refuses.
QString KeyedUnarchiver::classOf(const QCborValue& value)
{
    if (value.isString())
        return stringClassName();
    if (value.isByteArray())
        return dataClassName();
    if (value.isInteger() || value.isDouble() || value.isBool())
        return numberClassName();
    if (value.isArray())
        return arrayClassName();
    if (isObject(value))
        return value.toMap().value(classKey).toString();
    if (value.isNull() || value.isUndefined())
        return nullClassName();
    return QString();
}

bool KeyedUnarchiver::checkClass(const QString& name, const QStringList& allowedClasses, const QString& where) const
{
    if (!name.isEmpty() && allowedClasses.contains(name))
        return true;
    refuseClass(name, allowedClasses, where);
    return false;
}

// The single-class form makes a list only when it refuses, for the message.
bool KeyedUnarchiver::checkClass(const QString& name, const QString& allowedClass, const QString& where) const
{
    if (!name.isEmpty() && name == allowedClass)
        return true;
    refuseClass(name, {allowedClass}, where);
    return false;
}

void KeyedUnarchiver::refuseClass(const QString& name, const QStringList& allowedClasses, const QString& where) const
{
    const QString what = name.isEmpty() ? QStringLiteral("a value of no known kind")
                                        : QStringLiteral("a value of class '%1'").arg(name);
    const QString place = where.isEmpty() ? QString() : QStringLiteral(" for key '%1'").arg(where);
    // All three parts go in through one arg() call, so a '%2' inside an archived class name is not
    // taken for a placeholder.
    failWithError(QStringLiteral("The archive holds %1%2 where only %3 is allowed.")
                      .arg(what, place, quotedList(allowedClasses)));
}

// True for a field that holds null as well, although field() and the decode methods treat that as
// absent.
bool KeyedUnarchiver::containsValue(const QString& key) const
{
    return !hasFailed() && m_fields.contains(key);
}

QStringList KeyedUnarchiver::keys() const
{
    QStringList names;
    if (hasFailed())
        return names;
    names.reserve(m_fields.size());
    // CBOR allows map keys of other types; those are left out, so the list can be shorter than the
    // map.
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        if (it.key().isString())
            names.append(it.key().toString());
    }
    return names;
}

QString KeyedUnarchiver::classNameForKey(const QString& key) const
{
    const std::optional<QCborValue> value = field(key);
    return value ? classOf(*value) : QString();
}

// The step under the keyed decode methods. Missing and null both give nothing and record no
// failure, so optional fields need no check beforehand. Only null counts: an undefined value is
// returned and has the class Null.
std::optional<QCborValue> KeyedUnarchiver::field(const QString& key) const
{
    if (hasFailed())
        return std::nullopt;
    const QCborMap::ConstIterator found = m_fields.constFind(key);
    if (found == m_fields.constEnd())
        return std::nullopt;
    QCborValue value = found.value();
    if (value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QCborValue> KeyedUnarchiver::fieldOfClass(const QString& key, const QStringList& allowedClasses) const
{
    const std::optional<QCborValue> value = field(key);
    if (!value || !checkClass(classOf(*value), allowedClasses, key))
        return std::nullopt;
    return value;
}

// An integer counts by its truth, so 2 reads as true and 0 as false; a double, even 1.0, passes
// the Number check and then fails here.
std::optional<bool> KeyedUnarchiver::decodeBool(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, onlyNumbers());
    if (!value)
        return std::nullopt;
    if (value->isBool())
        return value->toBool();
    if (value->isInteger())
        return value->toInteger() != 0;
    failWithError(QStringLiteral("The value for key '%1' is not a Boolean.").arg(key));
    return std::nullopt;
}

// No conversion: a Boolean or a double such as 3.0 fails instead of being read as 1 or 3.
std::optional<qint64> KeyedUnarchiver::decodeInteger(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, onlyNumbers());
    if (!value)
        return std::nullopt;
    if (value->isInteger())
        return value->toInteger();
    failWithError(QStringLiteral("The value for key '%1' is not an integer.").arg(key));
    return std::nullopt;
}

std::optional<double> KeyedUnarchiver::decodeDouble(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, onlyNumbers());
    if (!value)
        return std::nullopt;
    if (value->isDouble() || value->isInteger())
        return value->toDouble();
    failWithError(QStringLiteral("The value for key '%1' is not a number.").arg(key));
    return std::nullopt;
}

std::optional<QString> KeyedUnarchiver::decodeString(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, onlyStrings());
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QByteArray> KeyedUnarchiver::decodeData(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, onlyData());
    return value ? std::optional<QByteArray>(value->toByteArray()) : std::nullopt;
}

// An absent field gives nothing, an empty array an empty list.
std::optional<QStringList> KeyedUnarchiver::decodeStrings(const QString& key) const
{
    const std::optional<QList<KeyedUnarchiver>> elements = decodeArray(key, onlyStrings());
    if (!elements)
        return std::nullopt;
    QStringList texts;
    texts.reserve(elements->size());
    for (const KeyedUnarchiver& element : *elements)
        texts.append(element.m_value.toString());
    return texts;
}

std::optional<QList<qint64>> KeyedUnarchiver::decodeIntegers(const QString& key) const
{
    const std::optional<QList<KeyedUnarchiver>> elements = decodeArray(key, onlyNumbers());
    if (!elements)
        return std::nullopt;
    QList<qint64> numbers;
    numbers.reserve(elements->size());
    for (const KeyedUnarchiver& element : *elements) {
        // The Number check lets doubles and Booleans through; one of them fails the whole array,
        // with no partial list returned.
        if (!element.m_value.isInteger()) {
            failWithError(QStringLiteral("The array for key '%1' holds a value that is not an integer.").arg(key));
            return std::nullopt;
        }
        numbers.append(element.m_value.toInteger());
    }
    return numbers;
}

std::optional<IndexSet> KeyedUnarchiver::decodeIndexSet(const QString& key) const
{
    return decodeObject<IndexSet>(key);
}

// Serves the list and single-name forms, picking the checkClass overload by type. The new coder
// uses this one's state, so a failure inside the object stops later reads here too.
template <typename Allowed>
std::optional<KeyedUnarchiver> KeyedUnarchiver::objectUnder(const QString& key, const Allowed& allowed) const
{
    const std::optional<QCborValue> value = field(key);
    if (!value)
        return std::nullopt;
    KeyedUnarchiver object(*value, m_state);
    if (!checkClass(object.m_className, allowed, key))
        return std::nullopt;
    return object;
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeObject(const QString& key, const QStringList& allowedClasses) const
{
    return objectUnder(key, allowedClasses);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeObjectOfClass(const QString& key, const QString& allowedClass) const
{
    return objectUnder(key, allowedClass);
}

std::optional<QList<KeyedUnarchiver>> KeyedUnarchiver::decodeArray(const QString& key,
                                                                   const QStringList& allowedClasses) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, onlyArrays());
    if (!value)
        return std::nullopt;
    return elementsOf(*value, allowedClasses, key);
}

// For a coder that is itself an array. It has no key, so the message leaves out the 'for key'
// part.
std::optional<QList<KeyedUnarchiver>> KeyedUnarchiver::arrayElements(const QStringList& allowedClasses) const
{
    if (hasFailed() || !checkClass(m_className, arrayClassName(), QString()))
        return std::nullopt;
    return elementsOf(m_value, allowedClasses, QString());
}

// One refused element refuses the whole array. Nulls are not skipped here as they are in field():
// with only String allowed, ["a", null] fails, because the second element has the class Null.
std::optional<QList<KeyedUnarchiver>> KeyedUnarchiver::elementsOf(const QCborValue& value,
                                                                  const QStringList& allowedClasses,
                                                                  const QString& where) const
{
    const QCborArray array = value.toArray();
    QList<KeyedUnarchiver> elements;
    elements.reserve(array.size());
    for (const QCborValue& element : array) {
        KeyedUnarchiver elementCoder(element, m_state);
        if (!checkClass(elementCoder.m_className, allowedClasses, where))
            return std::nullopt;
        elements.append(std::move(elementCoder));
    }
    return elements;
}

// Gives the value a state of its own, so errors while reading it do not fail this archive. Even a
// refused class is recorded only there and goes away with the coder: the caller gets nothing and
// this coder can go on. The pictureBudget is carried over to the new state.
std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeValueSeparately(const QString& key,
                                                                      const QStringList& allowedClasses) const
{
    const std::optional<QCborValue> value = field(key);
    if (!value)
        return std::nullopt;
    auto state = std::make_shared<State>();
    state->pictureBudget = m_state->pictureBudget;
    KeyedUnarchiver separate(*value, std::move(state));
    if (!separate.checkClass(separate.m_className, allowedClasses, key))
        return std::nullopt;
    return separate;
}

// The methods from here on read the coder's own value, not a field. A value of another kind gives
// nothing and records no failure, unlike the keyed reads.
std::optional<QString> KeyedUnarchiver::stringValue() const
{
    if (hasFailed() || !m_value.isString())
        return std::nullopt;
    return m_value.toString();
}

std::optional<double> KeyedUnarchiver::numberValue() const
{
    if (hasFailed() || !(m_value.isDouble() || m_value.isInteger()))
        return std::nullopt;
    return m_value.toDouble();
}

std::optional<QByteArray> KeyedUnarchiver::dataValue() const
{
    if (hasFailed() || !m_value.isByteArray())
        return std::nullopt;
    return m_value.toByteArray();
}

std::optional<bool> KeyedUnarchiver::boolValue() const
{
    if (hasFailed() || !m_value.isBool())
        return std::nullopt;
    return m_value.toBool();
}

std::optional<qint64> KeyedUnarchiver::integerValue() const
{
    if (hasFailed() || !m_value.isInteger())
        return std::nullopt;
    return m_value.toInteger();
}

} // namespace tdr
