/*
 * Carries a note style to the pasteboard and back through a property list. Writing starts from the
 * style's own dictionary, rewrites the few attributes that would not survive the trip, and hands
 * the result to the pasteboard. Reading runs in two layers: the dictionary is fetched and its size
 * restored, then a style is built from it and its border corrected. The two directions mirror each
 * other, so a change to how a value is written needs the matching change in the reader.
 */
#include "Classes/Coordinator/TDRNoteStyleClipboard.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/PropertyList.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/Pasteboard.h"

namespace tdr {

namespace {

namespace Key = NoteStyleKey;

// Any text that names no alignment reads back as natural.
const QString naturalAlignmentWord = QStringLiteral("Natural");
const QString roundedBorderName = QStringLiteral("Rounded");

// Takes exactly two numbers with one comma between them: "120,80.5" gives 120 by 80.5, while "120"
// and "1,2,3" give none. It works only as long as numberText puts no comma inside a number.
std::optional<QSizeF> sizeFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<double> width = numberFromText(parts[0]);
    const std::optional<double> height = numberFromText(parts[1]);
    if (!width || !height)
        return std::nullopt;
    return QSizeF(*width, *height);
}

} // namespace

QVariantMap noteStylePropertyList(const NoteStyle& style)
{
    QVariantMap dictionary = style.asBridgedDict();
    QVariantMap attributes = dictionary.value(QLatin1StringView(Key::attributes)).toMap();
    const NoteStyle::Attributes& values = style.attributes();
    if (values.size)
        attributes.insert(QLatin1StringView(Key::size),
                          numberText(values.size->width()) + QLatin1Char(',') + numberText(values.size->height()));
    // Fills in an alignment only when the style has one and the dictionary left it out, so a word
    // already there is kept.
    if (values.alignment && !attributes.contains(QLatin1StringView(Key::alignment)))
        attributes.insert(QLatin1StringView(Key::alignment), naturalAlignmentWord);
    // The unnamed rounded style keeps its number, which the dictionary reader does not take.
    if (values.borderType == NoteBorderStyle::rounded)
        attributes.insert(QLatin1StringView(Key::borderType), roundedBorderName);
    else if (values.borderType == NoteBorderStyle::unnamedRounded)
        attributes.insert(QLatin1StringView(Key::borderType), qint64(rawValue(NoteBorderStyle::unnamedRounded)));
    // toMap() returned a copy, so the edits are lost unless the attributes are put back.
    dictionary.insert(QLatin1StringView(Key::attributes), attributes);
    return dictionary;
}

bool writeNoteStyle(Pasteboard& pasteboard, const NoteStyle& style)
{
    // Declaring empties the pasteboard, so it has to come before the data is set.
    pasteboard.declareTypes({PasteboardType::TDRNoteStyle()});
    return setPropertyList(pasteboard, noteStylePropertyList(style), PasteboardType::TDRNoteStyle());
}

std::optional<QVariantMap> noteStyleDictionary(const Pasteboard& pasteboard)
{
    const std::optional<QVariant> list = propertyList(pasteboard, PasteboardType::TDRNoteStyle());
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap dictionary = list->toMap();
    const QLatin1StringView attributesKey(Key::attributes);
    if (dictionary.value(attributesKey).typeId() == QMetaType::QVariantMap) {
        QVariantMap attributes = dictionary.value(attributesKey).toMap();
        const QLatin1StringView sizeKey(Key::size);
        // Text that does not parse is removed rather than left, so a reader finds either a QSizeF
        // or no size here, not a string.
        if (attributes.value(sizeKey).typeId() == QMetaType::QString) {
            if (const std::optional<QSizeF> size = sizeFromText(attributes.value(sizeKey).toString()))
                attributes.insert(sizeKey, *size);
            else
                attributes.remove(sizeKey);
        }
        dictionary.insert(attributesKey, attributes);
    }
    return dictionary;
}

std::optional<NoteStyle> noteStyle(const Pasteboard& pasteboard)
{
    const std::optional<QVariantMap> dictionary = noteStyleDictionary(pasteboard);
    if (!dictionary)
        return std::nullopt;
    NoteStyle style(*dictionary);
    const QVariant border =
        dictionary->value(QLatin1StringView(Key::attributes)).toMap().value(QLatin1StringView(Key::borderType));
    // Done after construction because the dictionary reader passes over a numeric border. Either
    // integer type is accepted, and a number that matches no border style leaves the constructor's
    // result alone.
    if (border.typeId() == QMetaType::LongLong || border.typeId() == QMetaType::Int)
        if (const std::optional<NoteBorderStyle> raw = noteBorderStyleFromRawValue(border.toLongLong()))
            style.attributes().borderType = raw;
    return style;
}

} // namespace tdr
