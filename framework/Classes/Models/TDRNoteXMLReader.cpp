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
#include "Extensions/XMLPlainElement.h"

#include <QUrl>

#include <algorithm>
#include <type_traits>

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
template <typename T, typename Element>
std::optional<T> valueFor(Key key, const Element& element, Placement placement = Placement::attribute)
{
    const std::optional<QString> text = placement == Placement::attribute
        ? element.attribute(word(key))
        : element.stringValueOfFirstChildElement(word(key));
    if (!text)
        return std::nullopt;
    return fromString<T>(*text);
}

// Calls `set` with the value when there is one. A missing element is logged and changes nothing.
template <typename T, typename Setter, typename Element>
void set(Setter set, Key key, const std::optional<Element>& element, Placement placement = Placement::attribute)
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

template <typename Element>
TDRNote::AttributeRun runFromElement(const Element& element)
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

// The picture of an image note from its "ImageData" child.
void readPicture(TDRNote& note, const XMLElement& element, const XMLElement& imageData,
                 TDRThoughtGroupViewInterface* canvas)
{
    const double displayHeight = *fromString<double>(element.attribute(word(Key::height)).value_or(defaultPictureHeight));
    const TDRNote::ImageManager manager(&note, element, QSizeF(note.width(), displayHeight), canvas);
    std::optional<TDRNote::ImageManager::Reader> reader = manager.reader();
    if (reader) {
        note.setImageFileType(reader->fileType());
        if (std::optional<Image> picture = reader->image())
            note.setImage(std::move(picture));
        if (std::optional<QString> name = imageData.attribute(word(Key::name)))
            note.setImageFileName(std::move(name));
        if (manager.isIncompatible()) {
            if (std::optional<TDRNote::XMLIncompatibleImageElement> kept = manager.xmlIncompatibleElement()) {
                note.setXmlIncompatibleSVGElement(std::move(kept));
                // Kept pictures are never shown: the placeholder stands in.
                note.setImage(reader->placeholderImage());
            }
        }
    } else {
        logger.error(QStringLiteral("Could not create image reader"));
    }
    // Pictures are never lost: what could not be decoded goes back as it stood.
    if (!reader || reader->isUndecodable())
        manager.keepUndecodedPayload(note);
}

// The note read from its element, a tree's or one read without a tree: the same reading either way.
template <typename Element>
void readNote(TDRNote& note, const Element& element, TDRThoughtGroupViewInterface* canvas)
{
    using AttributeRun = TDRNote::AttributeRun;
    const std::optional<Element> self(element);
    // The name decides the kind: "Shape", "BackgroundShape"... are shapes, anything else a note.
    const bool isShape = element.name().contains(word(Key::shape));
    note.setItemType(isShape ? TDRNote::NoteType::shape : TDRNote::NoteType::item);

    // Never written, but read: the child "String" or the picture replaces it below.
    set<QString>([&note](QString text) { note.setString(std::move(text)); }, Key::string, self);
    set<long long>([&note](long long id) { note.setUniqueID(id); }, Key::id, self);
    set<double>([&note](double size) { note.setFontSize(clampedBoardLength(size)); }, Key::fontSize, self);
    set<QPointF>([&note](QPointF point) { note.setPosition(QPointF(clampedBoardCoordinate(point.x()), clampedBoardCoordinate(point.y()))); },
                 Key::position, self);
    set<double>([&note](double width) { note.setWidth(clampedBoardLength(width)); }, Key::width, self);
    if (isShape)
        set<double>([&note](double height) { note.setShapeHeight(clampedBoardLength(height)); }, Key::height, self);
    set<long long>([&note](long long level) { note.setIndentLevel(TDRNote::indentLevelWithinBoard(level)); },
                   Key::level, self);
    set<bool>([&note](bool faded) { note.setIsFaded(faded); }, Key::faded, self);
    set<bool>([&note](bool shadow) { note.setHasShadow(shadow); }, Key::shadow, self);
    set<bool>([&note](bool sticky) { note.setIsStickyShape(sticky); }, Key::sticky, self);

    const std::optional<Element> appearance = element.firstChildElement(word(Key::appearance));
    if (appearance) {
        if (const std::optional<QString> alignment = appearance->stringValueOfFirstChildElement(word(Key::alignment)))
            note.setAlignment(alignmentFromWord(*alignment));
    }
    set<Color>([&note](Color color) { note.setTextColor(color); }, Key::textColor, appearance, Placement::child);
    if (const std::optional<Element> border = appearance ? appearance->firstChildElement(word(Key::border)) : std::nullopt) {
        // An empty or unreadable text is no colour.
        note.setBorderColor(fromString<Color>(border->stringValue()));
        set<long long>([&note](long long weight) { note.setBorderThickness(TDRNote::borderThicknessWithinBoard(weight)); }, Key::weight, border);
        if (const std::optional<QString> style = border->attribute(word(Key::style)))
            note.setBorderType(borderStyleFromWord(*style));
    }
    set<Color>([&note](Color color) { note.setFillColor(color); }, Key::fill, appearance, Placement::child);

    if (const std::optional<Element> imageData = element.firstChildElement(word(Key::imageData))) {
        if constexpr (std::is_same_v<Element, XMLElement>) {
            readPicture(note, element, *imageData, canvas);
        } else {
            // A picture is read from the tree's element only.
            element.markNotPlain();
            return;
        }
    } else {
        note.setString(element.stringValueOfFirstChildElement(word(Key::string)).value_or(QString()));
    }

    // Connections before arrows: arrows outside the connections are refused.
    set<IndexSet>([&note](IndexSet ids) { note.setConnectedNoteIDs(std::move(ids)); }, Key::connectedNoteIDs, self, Placement::child);
    set<IndexSet>([&note](IndexSet ids) { note.setPointsToNoteIDs(std::move(ids)); }, Key::pointsToNoteIDs, self, Placement::child);

    if (note.image())
        return;
    // After the text, which clears the runs. Every child element is a run, whatever its name.
    const std::optional<Element> formatting = element.firstChildElement(word(Key::formatting));
    if (!formatting || formatting->childCount() == 0)
        return;
    std::vector<AttributeRun> runs;
    formatting->enumerateChildElements([&runs](const Element& child) { runs.push_back(runFromElement(child)); });
    note.setAttributesInfo(runs.empty() ? std::nullopt : std::optional(std::move(runs)));
}

} // namespace

TDRNote::TDRNote(const XMLElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas)
    : TDRNote()
{
    readNote(*this, xmlRepresentation, canvas);
}

TDRNote::TDRNote(const XMLPlainElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas)
    : TDRNote()
{
    readNote(*this, xmlRepresentation, canvas);
}

std::shared_ptr<TDRNote> TDRNote::fromXml(const XMLElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas)
{
    return std::make_shared<TDRNote>(xmlRepresentation, canvas);
}

std::shared_ptr<TDRNote> TDRNote::fromXml(const XMLPlainElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas)
{
    return std::make_shared<TDRNote>(xmlRepresentation, canvas);
}

} // namespace tdr
