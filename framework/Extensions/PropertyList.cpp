/*
 * Turns QVariant trees into XML property lists and back, and moves them through a pasteboard. Both
 * directions recurse over the tree, one call per value, and give up by throwing a private type
 * from whatever depth the trouble is found at. The two public conversion functions catch it and
 * return an empty optional, so callers never see these exceptions. A value that can't be written
 * is reported by the empty result alone, whereas a failed read also logs its reason.
 */
#include "Extensions/PropertyList.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLWriter.h"
#include "Platform/Pasteboard.h"

#include <QDateTime>

#include <cmath>

namespace tdr {

namespace {

// A value a property list cannot hold.
struct Unsupported {};

// Appends one value to the writer and calls itself for the contents of dicts and arrays. A throw
// leaves elements open in the writer, so the caller must discard the output.
void write(XMLWriter& writer, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        writer.startElement(u"dict");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writer.textElement(u"key", it.key());
            write(writer, it.value());
        }
        writer.endElement();
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        writer.startElement(u"array");
        // toList() also converts a QStringList, so one loop serves both types.
        for (const QVariant& element : value.toList())
            write(writer, element);
        writer.endElement();
        return;
    }
    case QMetaType::QString:
        writer.textElement(u"string", value.toString());
        return;
    case QMetaType::QByteArray:
        writer.textElement(u"data", QString::fromLatin1(value.toByteArray().toBase64()));
        return;
    case QMetaType::Bool:
        writer.startElement(value.toBool() ? u"true" : u"false");
        writer.endElement();
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        writer.textElement(u"integer", QString::number(value.toLongLong()));
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // The reader takes signed 64-bit integers, so 9223372036854775807 is the largest value
        // written; one more is refused instead of wrapping to a negative number.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw Unsupported();
        writer.textElement(u"integer", QString::number(value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            throw Unsupported();
        // Seventeen significant digits identify every finite double, so the number survives the
        // round trip: 0.1 is written as 0.10000000000000001.
        writer.textElement(u"real", QString::number(number, 'g', 17));
        return;
    }
    case QMetaType::QDateTime:
        // Qt::ISODate has whole seconds, so milliseconds are lost on the way out. Converting to
        // UTC first makes the text end in "Z".
        writer.textElement(u"date", value.toDateTime().toUTC().toString(Qt::ISODate));
        return;
    // An invalid QVariant lands here too, so one empty entry deep in a map makes the whole list
    // unwritable.
    default:
        throw Unsupported();
    }
}

// Carries the reason out of read() to the log line in propertyListFromData().
struct Refused {
    QString reason;
};

QVariant read(const XMLElement& element)
{
    const QString name = element.name();
    if (name == QLatin1StringView("dict")) {
        QVariantMap map;
        const std::vector<XMLElement> children = element.childElements();
        // Keys and values are siblings in pairs, so an even count is what makes children[i + 1]
        // below a valid index.
        if (children.size() % 2 != 0)
            throw Refused{QStringLiteral("a dict with a key without a value")};
        for (size_t i = 0; i < children.size(); i += 2) {
            if (children[i].name() != QLatin1StringView("key"))
                throw Refused{QStringLiteral("a dict entry without a key")};
            // A repeated key replaces the value read before it.
            map.insert(children[i].stringValue(), read(children[i + 1]));
        }
        return map;
    }
    if (name == QLatin1StringView("array")) {
        QVariantList list;
        for (const XMLElement& child : element.childElements())
            list.append(read(child));
        return list;
    }
    if (name == QLatin1StringView("string"))
        return element.stringValue();
    if (name == QLatin1StringView("data")) {
        // Base64 text may be wrapped and indented, and the strict decoding would refuse that
        // whitespace, so it is removed first.
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            element.stringValue().toLatin1().simplified().replace(' ', ""), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw Refused{QStringLiteral("data that is not Base64")};
        return decoded.decoded;
    }
    if (name == QLatin1StringView("integer")) {
        bool ok = false;
        const qint64 number = element.stringValue().trimmed().toLongLong(&ok);
        if (!ok)
            throw Refused{QStringLiteral("an integer that is not a 64-bit number")};
        return number;
    }
    if (name == QLatin1StringView("real")) {
        bool ok = false;
        const double number = element.stringValue().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            throw Refused{QStringLiteral("a real that is not a finite number")};
        return number;
    }
    if (name == QLatin1StringView("true"))
        return true;
    if (name == QLatin1StringView("false"))
        return false;
    if (name == QLatin1StringView("date")) {
        const QDateTime date = QDateTime::fromString(element.stringValue().trimmed(), Qt::ISODate);
        if (!date.isValid())
            throw Refused{QStringLiteral("a date that cannot be read")};
        // A time with an offset is shifted: 12:00:00+02:00 comes back as 10:00:00 UTC.
        return date.toUTC();
    }
    throw Refused{QStringLiteral("an unknown element \"%1\"").arg(name)};
}

} // namespace

std::optional<QByteArray> propertyListData(const QVariant& value)
{
    XMLTreeWriter writer;
    writer.startElement(u"plist");
    writer.attribute(u"version", QStringLiteral("1.0"));
    try {
        write(writer, value);
    } catch (const Unsupported&) {
        return std::nullopt;
    }
    writer.endElement();
    if (!writer.firstElement())
        return std::nullopt;
    return XMLDocument::adoptingRootElement(*writer.firstElement()).compactXmlData();
}

std::optional<QVariant> propertyListFromData(const QByteArray& data, const QString& type)
{
    // Returns std::nullopt so that each failure can log and leave in one statement.
    auto refuse = [&type](const QString& reason) {
        logger.error(QStringLiteral("Could not read the property list for %1: %2").arg(type, reason));
        return std::nullopt;
    };
    XMLError error;
    const std::optional<XMLDocument> document = XMLDocument::fromData(data, &error);
    if (!document)
        return refuse(error.message.isEmpty() ? QStringLiteral("not XML") : error.message.trimmed());
    const std::optional<XMLElement> root = document->rootElement();
    if (!root || root->name() != QLatin1StringView("plist"))
        return refuse(QStringLiteral("no plist element"));
    const std::vector<XMLElement> values = root->childElements();
    if (values.size() != 1)
        return refuse(QStringLiteral("a plist element without exactly one value"));
    try {
        return read(values.front());
    } catch (const Refused& refused) {
        return refuse(refused.reason);
    }
}

bool setPropertyList(Pasteboard& pasteboard, const QVariant& value, const QString& type)
{
    const std::optional<QByteArray> data = propertyListData(value);
    // The pasteboard is left untouched when the value can't be written.
    return data && pasteboard.setData(*data, type);
}

std::optional<QVariant> propertyList(const Pasteboard& pasteboard, const QString& type)
{
    const std::optional<QByteArray> data = pasteboard.data(type);
    // A type without data on the pasteboard logs nothing here, unlike bytes that can't be read.
    if (!data)
        return std::nullopt;
    return propertyListFromData(*data, type);
}

} // namespace tdr
