/*
 * Carries a formatting run through a keyed archive by way of an object whose styles are plain
 * texts. On the way out attributeRunToObject builds that object and encode writes it; on the way
 * in decode fills one and attributeRunToStruct makes the run again. Links are written as text and
 * parsed anew in both conversions as well as in the archive. The secure-coding flag is one value
 * for the whole process, not one per object.
 */
#include "Classes/Models/TDRNoteAttributeRunAsObject.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/KeyedArchive.h"

namespace tdr {

namespace {

bool secureCodingSupported = true;

const QString stylesKey = QStringLiteral("styles");
const QString linkKey = QStringLiteral("link");
const QString rangeKey = QStringLiteral("range");

// A link as an archived object of its own, class "URL" with its absolute text under "string", so
// that the class check can tell a URL from a text.
struct ArchivedURL {
    QUrl url;

    static QString archiveClassName() { return QStringLiteral("URL"); }

    void encode(KeyedArchiver& archiver) const { archiver.encode(QStringLiteral("string"), xmlString(url)); }

    // A missing text and an unreadable one end alike: the failure goes to the coder and no URL is
    // returned.
    static std::optional<ArchivedURL> decode(const KeyedUnarchiver& coder)
    {
        const std::optional<QString> text = coder.decodeString(QStringLiteral("string"));
        std::optional<QUrl> url = text ? fromString<QUrl>(*text) : std::nullopt;
        if (!url) {
            coder.failWithError(QStringLiteral("The archive holds a URL that cannot be read."));
            return std::nullopt;
        }
        return ArchivedURL{std::move(*url)};
    }
};

// The texts of an archived "styles" value: an array's text elements in order; nothing for a text.
QVariantList decodeStyles(const KeyedUnarchiver& coder)
{
    const QStringList allowed = {KeyedUnarchiver::arrayClassName(), KeyedUnarchiver::stringClassName()};
    // The class is checked first because a text is allowed under this key too, and it gives an
    // empty list instead of an error. Only an array goes on to be read element by element.
    const std::optional<KeyedUnarchiver> value = coder.decodeObject(stylesKey, allowed);
    if (!value || value->className() != KeyedUnarchiver::arrayClassName())
        return {};
    QVariantList styles;
    for (const KeyedUnarchiver& element : coder.decodeArray(stylesKey, allowed).value_or(QList<KeyedUnarchiver>())) {
        if (const std::optional<QString> text = element.stringValue())
            styles.append(*text);
    }
    return styles;
}

// Drops a link whose own text does not parse, without raising an error. archiveRoundTripCopy
// reproduces this reading together with the archive's, so a change here has to be matched there.
std::optional<QUrl> parsedLink(const std::optional<QUrl>& link)
{
    if (!link)
        return std::nullopt;
    return fromString<QUrl>(xmlString(*link));
}

} // namespace

bool TDRNote::AttributeRunAsObject::supportsSecureCoding() { return secureCodingSupported; }
void TDRNote::AttributeRunAsObject::setSupportsSecureCoding(bool supports) { secureCodingSupported = supports; }

QString TDRNote::AttributeRunAsObject::archiveClassName()
{
    return QStringLiteral("TDRNoteAttributeRunAsObject");
}

void TDRNote::AttributeRunAsObject::encode(KeyedArchiver& archiver) const
{
    QStringList texts;
    // Elements that are not texts are left out, so "Bold", 7, "Italic" is archived as "Bold",
    // "Italic".
    for (const QVariant& style : styles) {
        if (style.typeId() == QMetaType::QString)
            texts.append(style.toString());
    }
    archiver.encode(stylesKey, texts);
    archiver.encodeObject(linkKey, link ? std::optional<ArchivedURL>(ArchivedURL{*link}) : std::nullopt);
    if (range)
        archiver.encode(rangeKey, xmlString(*range));
}

// Trouble with a field is reported through the coder, not the return value, which holds an object
// on every path. A caller must therefore ask the coder whether reading failed.
std::optional<TDRNote::AttributeRunAsObject> TDRNote::AttributeRunAsObject::decode(const KeyedUnarchiver& coder)
{
    AttributeRunAsObject object;
    object.styles = decodeStyles(coder);
    if (const std::optional<ArchivedURL> link = coder.decodeObject<ArchivedURL>(linkKey))
        object.link = link->url;
    if (const std::optional<QString> range = coder.decodeString(rangeKey))
        object.range = fromString<NSRange>(*range);
    return object;
}

TDRNote::AttributeRunAsObject TDRNote::attributeRunToObject(const AttributeRun& run)
{
    AttributeRunAsObject object;
    for (Style style : run.styles)
        object.styles.append(rawValue(style));
    object.link = parsedLink(run.link);
    object.range = run.range;
    return object;
}

// A text that names no style is skipped, but an element that is not a text ends the conversion at
// once. Link and range are set after the loop, so "Bold", 7, "Italic" gives a run with bold alone
// and neither link nor range.
TDRNote::AttributeRun TDRNote::attributeRunToStruct(const AttributeRunAsObject& object)
{
    AttributeRun run;
    for (const QVariant& element : object.styles) {
        if (element.typeId() != QMetaType::QString) {
            logger.error(QStringLiteral("Style must be NSString"));
            return run;
        }
        if (const std::optional<Style> style = noteStyleFromRawValue(element.toString()))
            run.styles.push_back(*style);
    }
    run.link = parsedLink(object.link);
    run.range = object.range;
    return run;
}

} // namespace tdr
