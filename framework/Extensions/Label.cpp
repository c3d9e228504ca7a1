/*
 * Holds a connection's text with the ids it joins, and converts it to and from its outside forms.
 * Both XML routes share writeXml, while the index-set helpers do the work for the ids in XML, JSON
 * and dictionary keys. JSON reading is strict and throws, whereas reading a dictionary key falls
 * back to no ids.
 */
#include "Extensions/Label.h"

#include "Extensions/IndexSetCoding.h"
#include "Extensions/JSONDecoding.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLWriter.h"

#include <QJsonObject>

namespace tdr {

namespace {

constexpr char elementName[] = "Label";
constexpr char idsAttribute[] = "IDs";

namespace Keys {
constexpr char string[] = "string";
constexpr char connectedNoteIDs[] = "connectedNoteIDs";
} // namespace Keys

} // namespace

Label::Label(QString string, IndexSet connectedNoteIDs)
    : m_string(std::move(string)), m_connectedNoteIDs(std::move(connectedNoteIDs))
{
}

Label Label::fromKey(const QString& key, const QString& value)
{
    return Label(value, fromString<IndexSet>(key).value_or(IndexSet()));
}

// Ids between the two ends are lost: a label with 3, 7 and 12 gives "3,12", which fromKey reads
// back as 3 and 12 only.
QString Label::key() const
{
    const std::optional<IndexSet::Index> lowest = m_connectedNoteIDs.first();
    const std::optional<IndexSet::Index> highest = m_connectedNoteIDs.last();
    if (!lowest || !highest)
        return QString();
    return QString::number(*lowest) + QLatin1Char(',') + QString::number(*highest);
}

XMLElement Label::asXml() const
{
    XMLTreeWriter writer;
    writeXml(writer);
    // The dereference relies on writeXml having started an element, which it does for an empty
    // label too.
    return *writer.firstElement();
}

void Label::writeXml(XMLWriter& writer) const
{
    writer.startElement(elementName);
    // The attribute belongs to the start tag, so it is written before the text.
    writer.attribute(idsAttribute, xmlString(m_connectedNoteIDs));
    writer.text(m_string);
    writer.endElement();
}

bool operator==(const Label& a, const Label& b)
{
    if (a.m_connectedNoteIDs != b.m_connectedNoteIDs)
        return false;
    // The plain comparison comes first because normalizing builds new strings. Decomposing makes a
    // precomposed "é" equal to "e" followed by a combining accent.
    return a.m_string == b.m_string
        || a.m_string.normalized(QString::NormalizationForm_D) == b.m_string.normalized(QString::NormalizationForm_D);
}

Label::Dictionary Label::dictionary(const std::vector<Label>& labels)
{
    Dictionary entries;
    entries.reserve(qsizetype(labels.size()));
    for (const Label& label : labels) {
        // A label without ids names no pair: its key would be the empty text.
        if (!label.connectedNoteIDs().isEmpty())
            entries.insert(label.key(), label.string());
    }
    return entries;
}

QJsonObject Label::encode() const
{
    return {{QLatin1StringView(Keys::string), m_string},
            {QLatin1StringView(Keys::connectedNoteIDs), encodeIndexSet(m_connectedNoteIDs)}};
}

Label Label::decode(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject object = objectValue(value, "Label");
    // The text is read before the ids, so when both are bad the error concerns the text.
    QString string = stringFrom(required(object, Keys::string), Keys::string);
    IndexSet ids = decodeIndexSet(required(object, Keys::connectedNoteIDs), Keys::connectedNoteIDs);
    return Label(std::move(string), std::move(ids));
}

} // namespace tdr
