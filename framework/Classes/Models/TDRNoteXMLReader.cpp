// Reading a note from its "Note" or "Shape" element. The element is outside input: nothing in it
// fails the reading, unreadable values take the text forms' fallbacks, and numbers are kept within
// the board before they reach the note.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteImageManager.h"
#include "Classes/Models/TDRNoteVocabulary.h"

#include "Extensions/BoardGeometry.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"

#include <QUrl>

#include <algorithm>

namespace tdr {

namespace {

using Key = TDRNoteXMLKeys;
using Placement = TDRNoteXMLElementType;

// Display height of a picture whose note element has no "Height".
const QString defaultPictureHeight = QStringLiteral("20");

// Names reach the XML layer as views of the constants: no string is made to look one up.
QLatin1StringView word(Key key)
{
    return rawValueView(key);
}

// The value under the key, as an attribute or as the text of the first child of that name, read
// with the text forms; none when there is no such attribute or child (or no colour or link in it).
template <typename T>
std::optional<T> valueFor(Key key, const XMLElement& element, Placement placement = Placement::attribute)
{
    const std::optional<QString> text = placement == Placement::attribute
        ? element.attribute(word(key))
        : element.stringValueOfFirstChildElement(word(key));
    if (!text)
        return std::nullopt;
    return fromString<T>(*text);
}

// Calls `set` with the value when there is one. A missing element is logged and changes nothing.
template <typename T, typename Setter>
void set(Setter set, Key key, const std::optional<XMLElement>& element, Placement placement = Placement::attribute)
{
    if (!element) {
        logger.error(QStringLiteral("Element is nil"));
        return;
    }
    if (std::optional<T> value = valueFor<T>(key, *element, placement))
        set(std::move(*value));
}

// The value whose word the text is, exactly; `otherwise` for any other text.
template <typename Value, size_t count>
Value valueForWord(const std::pair<Key, Value> (&words)[count], const QString& text, Value otherwise)
{
    for (const auto& [key, value] : words) {
        if (text == word(key))
            return value;
    }
    return otherwise;
}

NSTextAlignment alignmentFromWord(const QString& text)
{
    static const std::pair<Key, NSTextAlignment> words[] = {
        {Key::right, NSTextAlignment::right},
        {Key::center, NSTextAlignment::center},
        {Key::justify, NSTextAlignment::justified},
        {Key::left, NSTextAlignment::left},
    };
    return valueForWord(words, text, NSTextAlignment::natural);
}

NoteBorderStyle borderStyleFromWord(const QString& text)
{
    static const std::pair<Key, NoteBorderStyle> words[] = {
        {Key::square, NoteBorderStyle::square},
        {Key::cloud, NoteBorderStyle::cloud},
        {Key::jagged, NoteBorderStyle::jagged},
    };
    return valueForWord(words, text, NoteBorderStyle::rounded);
}

// Only a text of two comma-separated integers is a range; any other text gives a run without one.
std::optional<NSRange> rangeFromText(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || text.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return std::nullopt;
    if (!integerFromText(QStringView(text).left(comma)) || !integerFromText(QStringView(text).mid(comma + 1)))
        return std::nullopt;
    return fromString<NSRange>(text);
}

// Whether the text lower-cased is exactly "yes". ASCII text is compared as it stands: no other
// character lower-cases to one of those letters.
bool isYes(const QString& text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return text.toLower() == QLatin1String("yes");
    return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

TDRNote::AttributeRun runFromElement(const XMLElement& element)
{
    TDRNote::AttributeRun run;
    run.range = rangeFromText(element.stringValue());
    static const std::pair<Key, TDRNote::Style> styles[] = {
        {Key::bold, TDRNote::Style::bold},
        {Key::italic, TDRNote::Style::italic},
        {Key::underline, TDRNote::Style::underline},
        {Key::strikethrough, TDRNote::Style::strikethrough},
    };
    for (const auto& [key, style] : styles) {
        const std::optional<QString> value = element.attribute(word(key));
        if (value && isYes(*value))
            run.styles.push_back(style);
    }
    if (const std::optional<QString> link = element.attribute(word(Key::link)))
        run.link = fromString<QUrl>(*link);
    return run;
}

} // namespace

TDRNote::TDRNote(const XMLElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas)
    : TDRNote()
{
    const XMLElement& element = xmlRepresentation;
    // The name decides the kind: "Shape", "BackgroundShape"... are shapes, anything else a note.
    const bool isShape = element.name().contains(word(Key::shape));
    setItemType(isShape ? NoteType::shape : NoteType::item);

    // Never written, but read: the child "String" or the picture replaces it below.
    set<QString>([this](QString text) { setString(std::move(text)); }, Key::string, element);
    set<long long>([this](long long id) { setUniqueID(id); }, Key::id, element);
    set<double>([this](double size) { setFontSize(clampedBoardLength(size)); }, Key::fontSize, element);
    set<QPointF>([this](QPointF point) { setPosition(QPointF(clampedBoardCoordinate(point.x()), clampedBoardCoordinate(point.y()))); },
                 Key::position, element);
    set<double>([this](double width) { setWidth(clampedBoardLength(width)); }, Key::width, element);
    if (isShape)
        set<double>([this](double height) { setShapeHeight(clampedBoardLength(height)); }, Key::height, element);
    set<long long>([this](long long level) { setIndentLevel(indentLevelWithinBoard(level)); },
                   Key::level, element);
    set<bool>([this](bool faded) { setIsFaded(faded); }, Key::faded, element);
    set<bool>([this](bool shadow) { setHasShadow(shadow); }, Key::shadow, element);
    set<bool>([this](bool sticky) { setIsStickyShape(sticky); }, Key::sticky, element);

    const std::optional<XMLElement> appearance = element.firstChildElement(word(Key::appearance));
    if (appearance) {
        if (const std::optional<QString> alignment = appearance->stringValueOfFirstChildElement(word(Key::alignment)))
            setAlignment(alignmentFromWord(*alignment));
    }
    set<Color>([this](Color color) { setTextColor(color); }, Key::textColor, appearance, Placement::child);
    if (const std::optional<XMLElement> border = appearance ? appearance->firstChildElement(word(Key::border)) : std::nullopt) {
        // An empty or unreadable text is no colour.
        setBorderColor(fromString<Color>(border->stringValue()));
        set<long long>([this](long long weight) { setBorderThickness(borderThicknessWithinBoard(weight)); }, Key::weight, border);
        if (const std::optional<QString> style = border->attribute(word(Key::style)))
            setBorderType(borderStyleFromWord(*style));
    }
    set<Color>([this](Color color) { setFillColor(color); }, Key::fill, appearance, Placement::child);

    if (const std::optional<XMLElement> imageData = element.firstChildElement(word(Key::imageData))) {
        const double displayHeight = *fromString<double>(element.attribute(word(Key::height)).value_or(defaultPictureHeight));
        const ImageManager manager(this, element, QSizeF(width(), displayHeight), canvas);
        std::optional<ImageManager::Reader> reader = manager.reader();
        if (reader) {
            setImageFileType(reader->fileType());
            if (std::optional<Image> picture = reader->image())
                setImage(std::move(picture));
            if (std::optional<QString> name = imageData->attribute(word(Key::name)))
                setImageFileName(std::move(name));
            if (manager.isIncompatible()) {
                if (std::optional<XMLIncompatibleImageElement> kept = manager.xmlIncompatibleElement()) {
                    setXmlIncompatibleSVGElement(std::move(kept));
                    // Kept pictures are never shown: the placeholder stands in.
                    setImage(reader->placeholderImage());
                }
            }
        } else {
            logger.error(QStringLiteral("Could not create image reader"));
        }
        // Pictures are never lost: what could not be decoded goes back as it stood.
        if (!reader || reader->isUndecodable())
            manager.keepUndecodedPayload(*this);
    } else {
        setString(element.stringValueOfFirstChildElement(word(Key::string)).value_or(QString()));
    }

    // Connections before arrows: arrows outside the connections are refused.
    set<IndexSet>([this](IndexSet ids) { setConnectedNoteIDs(std::move(ids)); }, Key::connectedNoteIDs, element, Placement::child);
    set<IndexSet>([this](IndexSet ids) { setPointsToNoteIDs(std::move(ids)); }, Key::pointsToNoteIDs, element, Placement::child);

    if (image())
        return;
    // After the text, which clears the runs. Every child element is a run, whatever its name.
    const std::optional<XMLElement> formatting = element.firstChildElement(word(Key::formatting));
    if (!formatting || formatting->childCount() == 0)
        return;
    std::vector<AttributeRun> runs;
    formatting->enumerateChildElements([&runs](const XMLElement& child) { runs.push_back(runFromElement(child)); });
    setAttributesInfo(runs.empty() ? std::nullopt : std::optional(std::move(runs)));
}

std::shared_ptr<TDRNote> TDRNote::fromXml(const XMLElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas)
{
    return std::make_shared<TDRNote>(xmlRepresentation, canvas);
}

} // namespace tdr
