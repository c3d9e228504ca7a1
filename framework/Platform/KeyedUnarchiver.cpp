#include "Platform/KeyedArchive.h"

#include "Platform/IndexSet.h"
#include "Platform/KeyedArchiveLayout.h"

#include <QCborParserError>

namespace tdr {

using namespace keyed_archive_layout;

namespace {

QString notAnArchive(const QString& detail)
{
    return QStringLiteral("The data is not a readable archive (%1).").arg(detail);
}

// The root value of the archive bytes, or the reason they cannot be read.
QCborValue readRoot(const QByteArray& data, QString& error)
{
    QCborParserError parserError;
    const QCborValue archive = QCborValue::fromCbor(data, &parserError);
    if (parserError.error != QCborError::NoError) {
        error = notAnArchive(parserError.errorString());
        return {};
    }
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

} // namespace

// ---- KeyedUnarchiver ----

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data, const QStringList& allowedClasses)
    : m_state(std::make_shared<State>())
{
    QString error;
    const QCborValue root = readRoot(data, error);
    if (!error.isEmpty()) {
        failWithError(error);
        return;
    }
    if (!root.isNull() && checkClass(root, allowedClasses, rootKey))
        *this = KeyedUnarchiver(root, m_state);
}

KeyedUnarchiver::KeyedUnarchiver(QCborValue value, std::shared_ptr<State> state)
    : m_value(std::move(value)), m_state(std::move(state))
{
    if (isObject(m_value))
        m_fields = m_value.toMap().value(fieldsKey).toMap();
}

void KeyedUnarchiver::failWithError(const QString& message) const
{
    if (m_state->error.isEmpty())
        m_state->error = message.isEmpty() ? QStringLiteral("The archive could not be read.") : message;
}

QString KeyedUnarchiver::stringClassName() { return QStringLiteral("String"); }
QString KeyedUnarchiver::dataClassName() { return QStringLiteral("Data"); }
QString KeyedUnarchiver::numberClassName() { return QStringLiteral("Number"); }
QString KeyedUnarchiver::arrayClassName() { return QStringLiteral("Array"); }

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
    return QString();
}

QString KeyedUnarchiver::className() const
{
    return classOf(m_value);
}

bool KeyedUnarchiver::checkClass(const QCborValue& value, const QStringList& allowedClasses, const QString& where) const
{
    const QString name = classOf(value);
    if (!name.isEmpty() && allowedClasses.contains(name))
        return true;
    const QString what = name.isEmpty() ? QStringLiteral("a value of no known kind")
                                        : QStringLiteral("a value of class '%1'").arg(name);
    const QString place = where.isEmpty() ? QString() : QStringLiteral(" for key '%1'").arg(where);
    failWithError(QStringLiteral("The archive holds %1%2 where only %3 is allowed.")
                      .arg(what, place, quotedList(allowedClasses)));
    return false;
}

bool KeyedUnarchiver::containsValue(const QString& key) const
{
    return !hasFailed() && m_fields.contains(key);
}

std::optional<QCborValue> KeyedUnarchiver::field(const QString& key) const
{
    if (!containsValue(key))
        return std::nullopt;
    const QCborValue value = m_fields.value(key);
    if (value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QCborValue> KeyedUnarchiver::fieldOfClass(const QString& key, const QStringList& allowedClasses) const
{
    const std::optional<QCborValue> value = field(key);
    if (!value || !checkClass(*value, allowedClasses, key))
        return std::nullopt;
    return value;
}

std::optional<bool> KeyedUnarchiver::decodeBool(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, {numberClassName()});
    if (!value)
        return std::nullopt;
    if (value->isBool())
        return value->toBool();
    if (value->isInteger())
        return value->toInteger() != 0;
    failWithError(QStringLiteral("The value for key '%1' is not a Boolean.").arg(key));
    return std::nullopt;
}

std::optional<qint64> KeyedUnarchiver::decodeInteger(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, {numberClassName()});
    if (!value)
        return std::nullopt;
    if (value->isInteger())
        return value->toInteger();
    failWithError(QStringLiteral("The value for key '%1' is not an integer.").arg(key));
    return std::nullopt;
}

std::optional<double> KeyedUnarchiver::decodeDouble(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, {numberClassName()});
    if (!value)
        return std::nullopt;
    if (value->isDouble() || value->isInteger())
        return value->toDouble();
    failWithError(QStringLiteral("The value for key '%1' is not a number.").arg(key));
    return std::nullopt;
}

std::optional<QString> KeyedUnarchiver::decodeString(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, {stringClassName()});
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QByteArray> KeyedUnarchiver::decodeData(const QString& key) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, {dataClassName()});
    return value ? std::optional<QByteArray>(value->toByteArray()) : std::nullopt;
}

std::optional<QStringList> KeyedUnarchiver::decodeStrings(const QString& key) const
{
    const std::optional<QList<KeyedUnarchiver>> elements = decodeArray(key, {stringClassName()});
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
    const std::optional<QList<KeyedUnarchiver>> elements = decodeArray(key, {numberClassName()});
    if (!elements)
        return std::nullopt;
    QList<qint64> numbers;
    numbers.reserve(elements->size());
    for (const KeyedUnarchiver& element : *elements) {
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

std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeObject(const QString& key, const QStringList& allowedClasses) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, allowedClasses);
    if (!value)
        return std::nullopt;
    return KeyedUnarchiver(*value, m_state);
}

std::optional<QList<KeyedUnarchiver>> KeyedUnarchiver::decodeArray(const QString& key,
                                                                   const QStringList& allowedClasses) const
{
    const std::optional<QCborValue> value = fieldOfClass(key, {arrayClassName()});
    if (!value)
        return std::nullopt;
    const QCborArray array = value->toArray();
    QList<KeyedUnarchiver> elements;
    elements.reserve(array.size());
    for (const QCborValue& element : array) {
        if (!checkClass(element, allowedClasses, key))
            return std::nullopt;
        elements.append(KeyedUnarchiver(element, m_state));
    }
    return elements;
}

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

} // namespace tdr
