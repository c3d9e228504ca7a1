/*
 * Converts a kept picture to its JSON object and back. Both directions share the key constants
 * below, so a key changed there changes for writing and reading alike, and JSON stored earlier no
 * longer matches. Optional members are left out of the object when unset, and decoding turns their
 * absence back into unset.
 */
#include "Classes/Models/TDRNoteXMLIncompatibleImageElement.h"

#include "Extensions/JSONDecoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace tdr {

namespace {
using namespace json;
constexpr char imageTypeKey[] = "imageType";
constexpr char nameKey[] = "name";
constexpr char base64strKey[] = "base64str";
constexpr char attributesKey[] = "attributes";
// Same text as nameKey but one level down: this one names an attribute inside the list, the other
// the picture.
constexpr char attributeNameKey[] = "name";
constexpr char attributeValueKey[] = "value";

// Takes the value and its key like stringFrom, so that ifPresent can call either. An empty array
// gives an empty list, which is not the same as none.
std::vector<TDRNoteXMLIncompatibleImageElement::Attribute> attributesFrom(const QJsonValue& value, const char* key)
{
    std::vector<TDRNoteXMLIncompatibleImageElement::Attribute> attributes;
    for (const QJsonValue& entry : arrayFrom(value, key)) {
        const QJsonObject object = objectValue(entry, "Attribute");
        attributes.push_back({stringFrom(required(object, attributeNameKey), attributeNameKey),
                              stringFrom(required(object, attributeValueKey), attributeValueKey)});
    }
    return attributes;
}
} // namespace

QString rawValue(TDRNoteXMLIncompatibleImageElement::ImageType type)
{
    switch (type) {
    case TDRNoteXMLIncompatibleImageElement::ImageType::svg:
        return QStringLiteral("svg");
    }
    // Reached only by a number that is no case, and gives a null string.
    return QString();
}

std::optional<TDRNoteXMLIncompatibleImageElement::ImageType> imageTypeFromRawValue(const QString& text)
{
    // A new case must also join allImageTypes; otherwise encode writes its word but decode rejects
    // it.
    for (const auto type : TDRNoteXMLIncompatibleImageElement::allImageTypes) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

QJsonObject TDRNoteXMLIncompatibleImageElement::encode() const
{
    QJsonObject object{{QLatin1StringView(imageTypeKey), rawValue(imageType)},
                       {QLatin1StringView(base64strKey), base64str}};
    if (name)
        object.insert(QLatin1StringView(nameKey), *name);
    if (verbatimAttributes) {
        // An array of pairs keeps the attributes' order, which a QJsonObject would lose by sorting
        // its keys.
        QJsonArray attributes;
        for (const Attribute& attribute : *verbatimAttributes)
            attributes.append(QJsonObject{{QLatin1StringView(attributeNameKey), attribute.name},
                                          {QLatin1StringView(attributeValueKey), attribute.value}});
        object.insert(QLatin1StringView(attributesKey), attributes);
    }
    return object;
}

TDRNoteXMLIncompatibleImageElement TDRNoteXMLIncompatibleImageElement::decode(const QJsonValue& value)
{
    const QJsonObject object = objectValue(value, "XMLIncompatibleImageElement");
    const QString typeText = stringFrom(required(object, imageTypeKey), imageTypeKey);
    const std::optional<ImageType> type = imageTypeFromRawValue(typeText);
    // The dereference of type below relies on corrupted raising and not returning.
    if (!type)
        corrupted(QStringLiteral("Cannot initialize ImageType from invalid String value %1").arg(typeText));
    TDRNoteXMLIncompatibleImageElement element;
    element.imageType = *type;
    element.name = ifPresent(object, nameKey, stringFrom);
    element.base64str = stringFrom(required(object, base64strKey), base64strKey);
    element.verbatimAttributes = ifPresent(object, attributesKey, attributesFrom);
    return element;
}

} // namespace tdr
