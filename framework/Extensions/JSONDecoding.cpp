/*
 * Reads typed values out of parsed JSON, throwing DecodingError as soon as one does not fit. A
 * caller usually fetches a member with required, which settles missing and null, and hands the
 * result to the reader for its kind. The simple readers check the JSON type and convert; the
 * richer ones build on them and add their own range or format checks. A wrong type ends in
 * typeMismatch, and a value of the right type that cannot be used ends in dataCorrupted.
 */
#include "Extensions/JSONDecoding.h"

#include "Extensions/NoteBorderStyle.h"
#include "Platform/DecodingError.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace tdr::json {

QString kindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // Null and undefined both land here, so a value that was never there is also reported as null.
    default:
        return QStringLiteral("null");
    }
}

void mismatch(const char* wanted, const QJsonValue& found, const char* key)
{
    // The three texts go into one arg call, which fills all places at once, so a key that itself
    // contains "%3" is not expanded again.
    throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode %1 for key \"%2\" but found %3 instead.")
                                                               .arg(QLatin1StringView(wanted), QLatin1StringView(key), kindOf(found)));
}

void corrupted(const QString& description)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, description);
}

QJsonValue required(const QJsonObject& object, const char* key)
{
    const auto found = object.constFind(QLatin1StringView(key));
    if (found == object.constEnd())
        throw DecodingError(DecodingError::Kind::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(QLatin1StringView(key)));
    // A key that is present but null gets its own error kind, so a caller can tell it from an
    // absent key.
    if (found->isNull())
        throw DecodingError(DecodingError::Kind::valueNotFound,
                            QStringLiteral("Expected a value for key \"%1\" but found null instead.").arg(QLatin1StringView(key)));
    return *found;
}

QJsonObject objectValue(const QJsonValue& value, const char* what)
{
    if (!value.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode %1 as an object but found %2 instead.")
                                                                   .arg(QLatin1StringView(what), kindOf(value)));
    return value.toObject();
}

bool boolFrom(const QJsonValue& value, const char* key)
{
    if (!value.isBool())
        mismatch("Bool", value, key);
    return value.toBool();
}

QString stringFrom(const QJsonValue& value, const char* key)
{
    if (!value.isString())
        mismatch("String", value, key);
    return value.toString();
}

double doubleFrom(const QJsonValue& value, const char* key)
{
    // JSON has a single number type, so isDouble also holds for integers: 3 reads as 3.0.
    if (!value.isDouble())
        mismatch("Double", value, key);
    return value.toDouble();
}

QJsonArray arrayFrom(const QJsonValue& value, const char* key)
{
    if (!value.isArray())
        mismatch("Array", value, key);
    return value.toArray();
}

qint64 integerFrom(const QJsonValue& value, const char* key)
{
    if (!value.isDouble())
        mismatch("Int", value, key);
    // QJsonValue can hold an integer exactly, and the variant shows when it does. Going through
    // double instead would round beyond 2^53: 9007199254740993 would come back as
    // 9007199254740992.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double real = value.toDouble();
    // 2^63 is exact as a double while the largest qint64 is not, so the upper bound is exclusive
    // and the lower one, -2^63, inclusive.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Writing the range test as a negation also refuses NaN, for which every comparison is false.
    // It must come before the cast below, which is undefined for a double out of range. The
    // truncation test refuses fractions: 2.5 truncates to 2.
    if (!(real >= -limit && real < limit) || std::trunc(real) != real)
        corrupted(QStringLiteral("Parsed JSON number <%1> for key \"%2\" does not fit in Int.")
                      .arg(QString::number(real), QLatin1StringView(key)));
    return qint64(real);
}

QUuid uuidFrom(const QJsonValue& value, const char* key)
{
    const QString text = stringFrom(value, key);
    const QUuid uuid = QUuid::fromString(text);
    // QUuid::fromString answers the nil UUID for unreadable text too, so only the text itself
    // tells a real nil from a failure.
    const bool isNil = text == QStringLiteral("00000000-0000-0000-0000-000000000000");
    // The length test turns away the 38-character form in braces, which QUuid would also read.
    if (text.size() != 36 || (uuid.isNull() && !isNil))
        corrupted(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return uuid;
}

namespace {

// Two numbers in a list, as sizes and points are coded; `type` and `names` are for messages.
std::pair<double, double> numberPairFrom(const QJsonValue& value, const char* key, const char* type, const char* names)
{
    if (!value.isArray())
        mismatch(type, value, key);
    const QJsonArray pair = value.toArray();
    // Only a short list is refused; elements after the second are ignored, so [10, 20, 30] reads
    // as 10 and 20.
    if (pair.size() < 2)
        throw DecodingError(DecodingError::Kind::valueNotFound, QStringLiteral("Expected %1 for key \"%2\" but the list ends early.")
                                                                    .arg(QLatin1StringView(names), QLatin1StringView(key)));
    // Braced initializers are evaluated in order, so when both elements are bad the error is about
    // the first.
    return {doubleFrom(pair.at(0), key), doubleFrom(pair.at(1), key)};
}

} // namespace

QSizeF sizeFrom(const QJsonValue& value, const char* key)
{
    const auto [width, height] = numberPairFrom(value, key, "CGSize", "width and height");
    return QSizeF(width, height);
}

QPointF pointFrom(const QJsonValue& value, const char* key)
{
    const auto [x, y] = numberPairFrom(value, key, "CGPoint", "x and y");
    return QPointF(x, y);
}

NSTextAlignment alignmentFrom(const QJsonValue& value, const char* key)
{
    const qint64 number = integerFrom(value, key);
    // The check is made while the number is still 64 bits wide: 2147483648 is refused here rather
    // than changed by a conversion to a narrower integer.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        corrupted(QStringLiteral("Parsed JSON number <%1> for key \"%2\" does not fit in NSTextAlignment.")
                      .arg(number)
                      .arg(QLatin1StringView(key)));
    return NSTextAlignment(number);
}

NoteBorderStyle borderStyleFrom(const QJsonValue& value, const char* key)
{
    const qint64 number = integerFrom(value, key);
    if (const std::optional<NoteBorderStyle> style = noteBorderStyleFromRawValue(number))
        return *style;
    // corrupted never returns, which is why no value follows it.
    corrupted(QStringLiteral("Cannot initialize NoteBorderStyle from invalid Int value %1").arg(number));
}

QByteArray dataFrom(const QJsonValue& value)
{
    // The value arrives without a key and may not have passed through required, so null and
    // undefined are checked here.
    if (value.isNull() || value.isUndefined())
        throw DecodingError(DecodingError::Kind::valueNotFound, QStringLiteral("Expected data but found null instead."));
    if (!value.isString())
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            QStringLiteral("Expected data but found %1 instead.").arg(kindOf(value)));
    // Without the abort option Qt skips characters outside the Base64 alphabet, and damaged text
    // would decode to wrong bytes with no error.
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("The data is not valid Base64 text."));
    return *bytes;
}

} // namespace tdr::json
