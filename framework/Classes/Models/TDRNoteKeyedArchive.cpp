// The note's keyed-archive form: the writer, and the reader that refuses values of classes it does
// not allow, keeps what it reads within the board and assigns it through the setters.
#include "Classes/Models/TDRNoteKeyedArchive.h"

#include "Classes/Models/TDRNoteAttributeRunAsObject.h"
#include "Classes/Models/TDRNoteCodingKeys.h"
#include "Extensions/Archivable.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/Timer.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/BitmapEncoding.h"
#include "Platform/PictureBudget.h"

#include <QUuid>
#include <array>

namespace tdr {

namespace {

using Key = TDRNoteCodingKeys;

// The key texts, made once: every note read or written looks up two dozen of them.
const QString& keyString(Key key)
{
    // Built on the first call; the language makes that first call run once even when several
    // threads arrive together.
    static const std::array<QString, noteCodingKeyCount> strings = [] {
        std::array<QString, noteCodingKeyCount> made;
        // The enumerator's number is the index, so the keys must run from 0 to noteCodingKeyCount
        // - 1 without gaps.
        for (int index = 0; index < noteCodingKeyCount; ++index)
            made[size_t(index)] = stringValue(Key(index));
        return made;
    }();
    return strings[size_t(key)];
}

// Not taken from the key table because it is the stem of several keys: the SVG element is stored
// under this text with endings such as ".name".
const QString svgKey = QStringLiteral("xmlIncompatibleSVGElement");
const QString pictureTimingLabel = QStringLiteral("encondig tiff rep");

// The innermost sharing scope of this thread. Another thread sees null and archives whole
// pictures.
thread_local TDRNotePictureSharing* currentPictureSharing = nullptr;

// ---- Writing ---------------------------------------------------------------------------------

// What "imageAsData" holds: a reference inside a sharing scope; else the bytes the picture was
// read from, or TIFF of a picture made in memory. None for an empty picture.
std::optional<QByteArray> archivedPicture(const std::optional<Image>& image)
{
    // A picture whose bytes did not decode still counts, since it has its original data. Only one
    // with neither original data nor a bitmap is dropped.
    if (!image || (!image->hasOriginalData() && image->isNull()))
        return std::nullopt;
    // Asked first, so that inside a scope no TIFF is made and no picture bytes are stored. Such an
    // archive gives its pictures back only while the same scope is current.
    if (TDRNotePictureSharing* sharing = TDRNotePictureSharing::current())
        return sharing->reference(*image);
    if (image->hasOriginalData())
        return image->originalData();
    return representationUsingType(image->bitmap(), NSBitmapImageFileType::tiff);
}

// ---- Reading ---------------------------------------------------------------------------------

// The picture in the bytes: the shared one a reference names, else the decoded bytes, which are
// kept even when they do not decode. No bytes, no picture.
std::optional<Image> pictureFrom(const std::optional<QByteArray>& data)
{
    if (!data || data->isEmpty())
        return std::nullopt;
    if (const TDRNotePictureSharing* sharing = TDRNotePictureSharing::current()) {
        // Bytes that are not a reference of this scope give none here and go on to be decoded as
        // an ordinary picture.
        if (std::optional<Image> shared = sharing->picture(*data))
            return shared;
    }
    return Image::fromData(*data);
}

NSTextAlignment alignmentFrom(qint64 number)
{
    // The two named values are the ends of the range, which makes the cast below valid. An
    // enumerator added after `natural` would be read as `natural` until this check is widened.
    if (number < qint64(NSTextAlignment::left) || number > qint64(NSTextAlignment::natural))
        return NSTextAlignment::natural;
    return NSTextAlignment(number);
}

// The runs of an "attributesInfo" array; none when the key holds no array (a text or a run
// object alone is allowed there, and ignored). Elements that are texts are logged and skipped.
std::optional<std::vector<TDRNote::AttributeRun>> runsFrom(const KeyedUnarchiver& coder)
{
    const QString& key = keyString(Key::attributesInfo);
    const QString runClass = TDRNote::AttributeRunAsObject::archiveClassName();
    // A text or a single run is allowed only so that finding one is not refused as a wrong class.
    // The check below then ignores it.
    const QStringList allowed = {KeyedUnarchiver::arrayClassName(), runClass, KeyedUnarchiver::stringClassName()};
    const std::optional<KeyedUnarchiver> value = coder.decodeObject(key, allowed);
    if (!value || value->className() != KeyedUnarchiver::arrayClassName())
        return std::nullopt;
    // The same key is read a second time, now for its elements, whose allowed classes no longer
    // include the array.
    const std::optional<QList<KeyedUnarchiver>> elements =
        coder.decodeArray(key, {runClass, KeyedUnarchiver::stringClassName()});
    if (!elements)
        return std::nullopt;
    std::vector<TDRNote::AttributeRun> runs;
    runs.reserve(size_t(elements->size()));
    for (const KeyedUnarchiver& element : *elements) {
        if (element.className() != runClass) {
            logger.error(QStringLiteral("Could not cast"));
            continue;
        }
        // A skipped text costs one element, but a run that gives none here discards the whole
        // list, the runs already read included.
        const std::optional<TDRNote::AttributeRunAsObject> run = element.decode<TDRNote::AttributeRunAsObject>();
        if (!run) // the archive has failed
            return std::nullopt;
        runs.push_back(TDRNote::attributeRunToStruct(*run));
    }
    return runs;
}

} // namespace

// A text of its own, so renaming the C++ class does not change the name.
QString TDRNote::archiveClassName()
{
    return QStringLiteral("TDRNote");
}

// Texts, the picture, the SVG element and the runs leave their keys out when missing; the reader
// tells by the missing key. The position and both sets of ids are stored as text, which the reader
// parses back with fromString().
void TDRNote::encode(KeyedArchiver& coder) const
{
    coder.encode(keyString(Key::uniqueID), uniqueID());
    coder.encode(keyString(Key::itemTypeAsInt), rawValue(itemType()));
    if (string())
        coder.encode(keyString(Key::string), *string());
    coder.encode(keyString(Key::indentLevel), indentLevel());
    if (const std::optional<QByteArray> picture = archivedPicture(image()))
        Timer::time(pictureTimingLabel, [&] { coder.encode(keyString(Key::imageAsData), *picture); });
    // The qualifier is needed: inside this member function a plain encode would find TDRNote's own
    // encode and hide the function of the namespace.
    if (xmlIncompatibleSVGElement())
        tdr::encode(coder, *xmlIncompatibleSVGElement(), svgKey);
    if (imageFileName())
        coder.encode(keyString(Key::imageFileName), *imageFileName());
    coder.encode(keyString(Key::imageFileType), qint64(rawValue(imageFileType())));
    coder.encode(keyString(Key::fontSize), fontSize());
    coder.encodeObject(keyString(Key::textColorAsData), textColor());
    coder.encode(keyString(Key::positionAsString), xmlString(position()));
    coder.encode(keyString(Key::width), width());
    coder.encode(keyString(Key::shapeHeight), shapeHeight());
    coder.encode(keyString(Key::connectedNoteIDs), xmlString(connectedNoteIDs()));
    coder.encode(keyString(Key::pointsToNoteIDs), xmlString(pointsToNoteIDs()));
    coder.encode(keyString(Key::isStickyShape), isStickyShape());
    coder.encode(keyString(Key::borderThickness), borderThickness());
    coder.encode(keyString(Key::borderTypeAsInt), qint64(rawValue(borderType())));
    coder.encodeObject(keyString(Key::borderColorAsData), borderColor());
    coder.encodeObject(keyString(Key::fillColorAsData), fillColor());
    coder.encode(keyString(Key::alignmentAsInt), qint64(alignment()));
    coder.encode(keyString(Key::isFaded), isFaded());
    coder.encode(keyString(Key::hasShadow), hasShadow());
    // The runs are turned into their object form first, since that is the class the archive
    // stores. An empty list is written too; only a missing one leaves the key out.
    if (attributesInfo()) {
        std::vector<AttributeRunAsObject> runs;
        runs.reserve(attributesInfo()->size());
        for (const AttributeRun& run : *attributesInfo())
            runs.push_back(attributeRunToObject(run));
        coder.encodeObjects(keyString(Key::attributesInfo), runs);
    }
}

// Builds a new note and assigns each value through its setter, so the order counts where one
// setter's rule looks at another field or resets it. Values that are missing or out of range are
// replaced, not reported, and a note is returned in either case.
std::shared_ptr<TDRNote> TDRNote::decode(const KeyedUnarchiver& coder)
{
    // A missing number reads as 0 and a missing flag as false, unlike the JSON reader, which keeps
    // the new note's value. The limits and fallbacks below therefore also see these zeros.
    auto integer = [&coder](Key key) { return coder.decodeInteger(keyString(key)).value_or(0); };
    auto number = [&coder](Key key) { return coder.decodeDouble(keyString(key)).value_or(0.0); };
    auto flag = [&coder](Key key) { return coder.decodeBool(keyString(key)).value_or(false); };
    auto text = [&coder](Key key) { return coder.decodeString(keyString(key)); };
    auto color = [&coder](Key key) { return coder.decodeObject<Color>(keyString(key)); };
    // The budget of the reader around the archive, else the archive's own.
    const PictureBudget::Scope pictures(coder.pictureBudget());

    auto note = std::make_shared<TDRNote>();
    note->setUniqueID(integer(Key::uniqueID));
    // A number that names no type becomes an item, so the note is kept.
    note->setItemType(noteTypeFromRawValue(integer(Key::itemTypeAsInt)).value_or(NoteType::item));
    note->setString(text(Key::string));
    note->setIndentLevel(indentLevelWithinBoard(integer(Key::indentLevel)));
    // The setter runs only when there is a picture, and the file name below is treated the same
    // way.
    if (std::optional<Image> picture = pictureFrom(coder.decodeData(keyString(Key::imageAsData))))
        note->setImage(std::move(picture));
    if (std::optional<QString> name = text(Key::imageFileName))
        note->setImageFileName(std::move(name));
    note->setXmlIncompatibleSVGElement(decodeXmlIncompatibleSVGElementForKey(coder, svgKey));
    note->setImageFileType(bridgedImageFileType(integer(Key::imageFileType)).value_or(BridgedImageFileType::jpeg));
    note->setFontSize(clampedBoardLength(number(Key::fontSize), 12.0));
    note->setTextColor(color(Key::textColorAsData));
    // A missing key leaves the position of the new note. A text that does not parse counts as (0,
    // 0), which then passes through the board limits like any other point.
    if (const std::optional<QString> position = text(Key::positionAsString)) {
        const QPointF point = fromString<QPointF>(*position).value_or(QPointF());
        note->setPosition(QPointF(clampedBoardCoordinate(point.x(), 20.0), clampedBoardCoordinate(point.y(), 20.0)));
    }
    note->setWidth(clampedBoardLength(number(Key::width), 200.0));
    note->setShapeHeight(clampedBoardLength(number(Key::shapeHeight), 150.0));
    // The connections before the arrows, which their rule checks against them.
    if (const std::optional<QString> ids = text(Key::connectedNoteIDs))
        note->setConnectedNoteIDs(fromString<IndexSet>(*ids).value_or(IndexSet()));
    if (const std::optional<QString> ids = text(Key::pointsToNoteIDs))
        note->setPointsToNoteIDs(fromString<IndexSet>(*ids).value_or(IndexSet()));
    note->setIsStickyShape(flag(Key::isStickyShape));
    note->setBorderThickness(borderThicknessWithinBoard(integer(Key::borderThickness)));
    // A number that names no style gives the rounded border.
    note->setBorderType(noteBorderStyleFromRawValue(integer(Key::borderTypeAsInt)).value_or(NoteBorderStyle::rounded));
    note->setBorderColor(color(Key::borderColorAsData));
    note->setFillColor(color(Key::fillColorAsData));
    note->setAlignment(alignmentFrom(integer(Key::alignmentAsInt)));
    note->setIsFaded(flag(Key::isFaded));
    note->setHasShadow(flag(Key::hasShadow));
    // Last: every assignment of the text empties the runs.
    if (std::optional<std::vector<AttributeRun>> runs = runsFrom(coder)) {
        note->setAttributesInfo(std::vector<AttributeRun>());
        note->setAttributesInfo(std::move(runs));
    }
    return note;
}

// ---- Notes as archived objects ----------------------------------------------------------------

void ArchiveCoding<std::shared_ptr<TDRNote>>::encode(const std::shared_ptr<TDRNote>& note, KeyedArchiver& archiver)
{
    // There is no note to call, so the archive is marked as failed and nothing is written for this
    // entry.
    if (!note) {
        archiver.failWithError(QStringLiteral("A missing note cannot be archived."));
        return;
    }
    note->encode(archiver);
}

std::optional<std::shared_ptr<TDRNote>> ArchiveCoding<std::shared_ptr<TDRNote>>::decode(const KeyedUnarchiver& coder)
{
    // TDRNote::decode() hands out a note whatever values it found, so the optional returned here
    // is not empty.
    return TDRNote::decode(coder);
}

// ---- The SVG element ---------------------------------------------------------------------------

namespace {
// The endings are added to the key given: "xmlIncompatibleSVGElement" becomes
// "xmlIncompatibleSVGElement.name". Writer and reader both build their keys here, so they cannot
// drift apart.
QString nameKey(const QString& key) { return key + QStringLiteral(".name"); }
QString base64Key(const QString& key) { return key + QStringLiteral(".base64str"); }
// A payload kept verbatim: its attributes as one list of texts, name then value.
QString attributesKey(const QString& key) { return key + QStringLiteral(".attributes"); }
} // namespace

void encode(KeyedArchiver& coder, const TDRNote::XMLIncompatibleImageElement& xmlIncompatibleSVGElement, const QString& forKey)
{
    if (xmlIncompatibleSVGElement.name)
        coder.encode(nameKey(forKey), *xmlIncompatibleSVGElement.name);
    // Written without a condition, even when empty, because the reader takes this key as the sign
    // that there is an element at all.
    coder.encode(base64Key(forKey), xmlIncompatibleSVGElement.base64str);
    if (const auto& attributes = xmlIncompatibleSVGElement.verbatimAttributes) {
        // Two attributes a=1 and b=2 become the list a, 1, b, 2. An empty attribute list is
        // written as an empty list, which keeps it apart from an element without one.
        QStringList texts;
        for (const TDRNote::XMLIncompatibleImageElement::Attribute& attribute : *attributes)
            texts << attribute.name << attribute.value;
        coder.encode(attributesKey(forKey), texts);
    }
}

std::optional<TDRNote::XMLIncompatibleImageElement> decodeXmlIncompatibleSVGElementForKey(const KeyedUnarchiver& coder,
                                                                                         const QString& key)
{
    std::optional<QString> name = coder.decodeString(nameKey(key));
    std::optional<QString> base64str = coder.decodeString(base64Key(key));
    // Without this text there is no element, whatever the other keys hold.
    if (!base64str)
        return std::nullopt;
    // The image type is not in the archive, so it is set to svg here.
    TDRNote::XMLIncompatibleImageElement element{TDRNote::XMLIncompatibleImageElement::ImageType::svg, std::move(name),
                                                 std::move(*base64str)};
    if (const std::optional<QStringList> texts = coder.decodeStrings(attributesKey(key))) {
        // A list that does not pair up is no payload of ours: without its attributes it would
        // go back as an SVG picture.
        if (texts->size() % 2 != 0)
            return std::nullopt;
        // Makes the list before the loop, so an empty list of texts still gives attributes that
        // are present but empty.
        element.verbatimAttributes.emplace();
        // The even size checked above keeps at + 1 in range: four texts give pairs at 0 and 2.
        for (qsizetype at = 0; at < texts->size(); at += 2)
            element.verbatimAttributes->push_back({texts->at(at), texts->at(at + 1)});
    }
    return element;
}

// ---- Picture sharing ----------------------------------------------------------------------------

TDRNotePictureSharing::TDRNotePictureSharing()
    : m_enclosing(currentPictureSharing),
      m_marker(QByteArrayLiteral("\0TDRNotePictureSharing:") + QUuid::createUuid().toRfc4122() + ':')
{
    // The initialisers have already saved the enclosing scope, so this must not run before them.
    // The marker holds a new UUID, so a reference made in another scope, even the enclosing one,
    // does not match here.
    currentPictureSharing = this;
}

TDRNotePictureSharing::~TDRNotePictureSharing()
{
    // Scopes must end in the reverse order of their making and on the thread that made them, as
    // local variables do. Otherwise the pointer would name a scope that is gone or the wrong one.
    currentPictureSharing = m_enclosing;
}

// Null outside any scope. The pointer is good only as long as that scope lives.
TDRNotePictureSharing* TDRNotePictureSharing::current()
{
    return currentPictureSharing;
}

QByteArray TDRNotePictureSharing::reference(const Image& picture)
{
    // The scope keeps the picture until it ends, so the reference can be resolved after the note
    // it came from is gone. The same picture given twice is kept twice, under two numbers.
    m_pictures.push_back(picture);
    // The number is the index of the picture just added: for the third one the size is 3, so the
    // marker is followed by "2".
    return m_marker + QByteArray::number(qulonglong(m_pictures.size() - 1));
}

std::optional<Image> TDRNotePictureSharing::picture(const QByteArray& reference) const
{
    // Ordinary picture bytes leave here, which is how pictureFrom() tells them from a reference.
    if (!reference.startsWith(m_marker))
        return std::nullopt;
    bool isNumber = false;
    const qulonglong index = reference.sliced(m_marker.size()).toULongLong(&isNumber);
    // With three pictures "2" is the last that resolves; "3", an empty rest or other text gives
    // none. The check also keeps the index below within the list.
    if (!isNumber || index >= m_pictures.size())
        return std::nullopt;
    // Hands out a copy and keeps its own, so one reference can be resolved as often as the archive
    // is read.
    return m_pictures[size_t(index)];
}

} // namespace tdr
