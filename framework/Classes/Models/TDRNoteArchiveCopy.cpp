// The note a keyed-archive round trip gives back, made field by field without the archive.
//
// Every step mirrors TDRNote::encode and TDRNote::decode (TDRNoteKeyedArchive.cpp): what the
// writer leaves out, what a value's text or CBOR form turns it into, and the order in which the
// reader assigns through the setters. A change to either must be made here too; the deep copy tests
// compare this copy with the archive's on notes holding every kind of value.
#include "Classes/Models/TDRNoteKeyedArchive.h"

#include "Classes/Models/TDRNoteAttributeRunAsObject.h"
#include "Extensions/Archivable.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/Timer.h"
#include "Extensions/ValueTextForms.h"

#include <QUrl>

namespace tdr {

namespace {

const QString pictureTimingLabel = QStringLiteral("encondig tiff rep");

std::optional<QString> archived(const std::optional<QString>& text)
{
    return text ? std::optional<QString>(archivedText(*text)) : std::nullopt;
}

// Components travel as doubles and come back through the same factories; a pattern (or a kind
// the archive does not name) goes through the archive itself, which encodes its picture.
std::optional<Color> archived(const std::optional<Color>& color)
{
    if (!color)
        return std::nullopt;
    switch (color->space()) {
    case Color::Space::deviceRGB:
        return Color::deviceRGB(color->red(), color->green(), color->blue(), color->alpha());
    case Color::Space::plainRGB:
        return Color::rgb(color->red(), color->green(), color->blue(), color->alpha());
    case Color::Space::gray:
        return Color::gray(color->white(), color->alpha());
    case Color::Space::pattern:
        break;
    }
    QString error;
    const std::optional<QCborValue> value = KeyedArchiver::archivedValue(*color, &error);
    if (!value)
        throw ArchiveError(error);
    const KeyedUnarchiver coder = KeyedUnarchiver::forArchivedValue(*value, {ArchiveCoding<Color>::className()});
    std::optional<Color> copy = coder.decode<Color>();
    if (coder.hasFailed())
        throw ArchiveError(coder.error());
    return copy;
}

// A link is read from its text three times on the way (the run's archive object, the URL's own
// archive, the run made again). A text that reads back as itself gives the same URL every time,
// so one reading does when the URL writes that text again.
std::optional<QUrl> archived(const std::optional<QUrl>& link)
{
    if (!link)
        return std::nullopt;
    const QString text = xmlString(*link);
    const std::optional<QUrl> once = fromString<QUrl>(text);
    if (!once || xmlString(*once) == text)
        return once;
    const std::optional<QUrl> twice = fromString<QUrl>(xmlString(*once));
    if (!twice)
        throw ArchiveError(QStringLiteral("The archive holds a URL that cannot be read."));
    return fromString<QUrl>(xmlString(*twice));
}

// Ranges travel as their text, which writes a negative part as "0,0".
std::optional<NSRange> archived(const std::optional<NSRange>& range)
{
    if (!range)
        return std::nullopt;
    if (range->location < 0 || range->length < 0)
        return NSRange{0, 0};
    return range;
}

// Styles travel as their names; a value that names no style is dropped.
std::vector<TDRNote::Style> archived(const std::vector<TDRNote::Style>& styles)
{
    std::vector<TDRNote::Style> kept;
    kept.reserve(styles.size());
    for (TDRNote::Style style : styles) {
        switch (style) {
        case TDRNote::Style::underline:
        case TDRNote::Style::strikethrough:
        case TDRNote::Style::bold:
        case TDRNote::Style::italic:
            kept.push_back(style);
            break;
        }
    }
    return kept;
}

std::vector<TDRNote::AttributeRun> archived(const std::vector<TDRNote::AttributeRun>& runs)
{
    std::vector<TDRNote::AttributeRun> copies;
    copies.reserve(runs.size());
    for (const TDRNote::AttributeRun& run : runs)
        copies.push_back({archived(run.styles), archived(run.link), archived(run.range)});
    return copies;
}

NSTextAlignment alignmentFrom(qint64 number)
{
    if (number < qint64(NSTextAlignment::left) || number > qint64(NSTextAlignment::natural))
        return NSTextAlignment::natural;
    return NSTextAlignment(number);
}

} // namespace

std::shared_ptr<TDRNote> archiveRoundTripCopy(const TDRNote& from)
{
    auto note = std::make_shared<TDRNote>();
    note->setUniqueID(from.uniqueID());
    note->setItemType(noteTypeFromRawValue(rawValue(from.itemType())).value_or(TDRNote::NoteType::item));
    note->setString(archived(from.string()));
    note->setIndentLevel(TDRNote::indentLevelWithinBoard(from.indentLevel()));
    // An empty picture is not archived; any other is shared, as inside a picture-sharing scope.
    // Storing it is timed, as the archive times it.
    const std::optional<Image>& picture = from.image();
    if (picture && (picture->hasOriginalData() || !picture->isNull()))
        Timer::time(pictureTimingLabel, [&] { note->setImage(picture); });
    if (from.imageFileName())
        note->setImageFileName(archived(from.imageFileName()));
    if (const std::optional<TDRNote::XMLIncompatibleImageElement>& kept = from.xmlIncompatibleSVGElement()) {
        TDRNote::XMLIncompatibleImageElement copy{TDRNote::XMLIncompatibleImageElement::ImageType::svg, archived(kept->name),
                                                  archivedText(kept->base64str)};
        // A verbatim payload's attributes travel as texts, name then value.
        if (kept->verbatimAttributes) {
            copy.verbatimAttributes.emplace();
            for (const TDRNote::XMLIncompatibleImageElement::Attribute& attribute : *kept->verbatimAttributes)
                copy.verbatimAttributes->push_back({archivedText(attribute.name), archivedText(attribute.value)});
        }
        note->setXmlIncompatibleSVGElement(std::move(copy));
    } else
        note->setXmlIncompatibleSVGElement(std::nullopt);
    note->setImageFileType(bridgedImageFileType(rawValue(from.imageFileType())).value_or(BridgedImageFileType::jpeg));
    note->setFontSize(clampedBoardLength(from.fontSize(), 12.0));
    note->setTextColor(archived(from.textColor()));
    // The position travels as its text, to tenths.
    const QPointF position(readBackXmlNumber(from.position().x()), readBackXmlNumber(from.position().y()));
    note->setPosition(QPointF(clampedBoardCoordinate(position.x(), 20.0), clampedBoardCoordinate(position.y(), 20.0)));
    note->setWidth(clampedBoardLength(from.width(), 200.0));
    note->setShapeHeight(clampedBoardLength(from.shapeHeight(), 150.0));
    // Index sets travel as their text, which reads back as the same set.
    note->setConnectedNoteIDs(from.connectedNoteIDs());
    note->setPointsToNoteIDs(from.pointsToNoteIDs());
    note->setIsStickyShape(from.isStickyShape());
    note->setBorderThickness(TDRNote::borderThicknessWithinBoard(from.borderThickness()));
    note->setBorderType(noteBorderStyleFromRawValue(rawValue(from.borderType())).value_or(NoteBorderStyle::rounded));
    note->setBorderColor(archived(from.borderColor()));
    note->setFillColor(archived(from.fillColor()));
    note->setAlignment(alignmentFrom(qint64(from.alignment())));
    note->setIsFaded(from.isFaded());
    note->setHasShadow(from.hasShadow());
    if (from.attributesInfo()) {
        note->setAttributesInfo(std::vector<TDRNote::AttributeRun>());
        note->setAttributesInfo(archived(*from.attributesInfo()));
    }
    return note;
}

} // namespace tdr
