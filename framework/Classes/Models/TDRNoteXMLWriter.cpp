// Writing a note as its "Note" or "Shape" element: attributes in a fixed order, each only where it
// means something for the note's kind, then "Appearance", the text or the picture, the links and
// the formatting runs.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteImageManager.h"
#include "Classes/Models/TDRNoteVocabulary.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/StringUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"

#include <cmath>

namespace tdr {

namespace {

using Key = TDRNoteXMLKeys;

// Names go to the XML layer as views of the constants: no string is made for them.
QLatin1StringView word(Key key)
{
    return rawValueView(key);
}

std::optional<QLatin1StringView> alignmentWord(NSTextAlignment alignment)
{
    switch (alignment) {
    case NSTextAlignment::left: return word(Key::left);
    case NSTextAlignment::right: return word(Key::right);
    case NSTextAlignment::center: return word(Key::center);
    case NSTextAlignment::justified: return word(Key::justify);
    case NSTextAlignment::natural: break;
    }
    return std::nullopt;
}

// Rounded borders (and the unnamed style) have no word.
std::optional<QLatin1StringView> borderStyleWord(NoteBorderStyle style)
{
    switch (style) {
    case NoteBorderStyle::square: return word(Key::square);
    case NoteBorderStyle::jagged: return word(Key::jagged);
    case NoteBorderStyle::cloud: return word(Key::cloud);
    case NoteBorderStyle::rounded:
    case NoteBorderStyle::unnamedRounded: break;
    }
    return std::nullopt;
}

// The picture's height at the note's width; none for a picture without a size.
std::optional<double> pictureHeight(const Image& picture, double noteWidth)
{
    const QSizeF size = picture.size();
    if (!(size.width() > 0 && size.height() > 0))
        return std::nullopt;
    const double height = size.height() * (noteWidth / size.width());
    if (!std::isfinite(height))
        return std::nullopt;
    return height;
}

void addStringChild(XMLElement& element, const QString& text)
{
    // A CDATA section keeps white space that plain text between tags would lose.
    if (!containsOnlyWhitespace(text)) {
        element.addChildElement(word(Key::string), text);
        return;
    }
    if (!element.addCDATAChildElement(word(Key::string), text))
        logger.error(QStringLiteral("Could not create string element"));
}

void addFormatting(XMLElement& element, const std::vector<TDRNote::AttributeRun>& runs)
{
    XMLElement formatting = element.addChildElement(word(Key::formatting), QString());
    static const std::pair<TDRNote::Style, Key> styles[] = {
        {TDRNote::Style::bold, Key::bold},
        {TDRNote::Style::italic, Key::italic},
        {TDRNote::Style::underline, Key::underline},
        {TDRNote::Style::strikethrough, Key::strikethrough},
    };
    for (const TDRNote::AttributeRun& run : runs) {
        if (!run.range)
            continue;
        XMLElement range = formatting.addChildElement(word(Key::range), xmlString(*run.range));
        for (const auto& [style, key] : styles) {
            if (run.contains(style))
                range.setAttribute(word(key), xmlString(true));
        }
        if (run.link)
            range.setAttribute(word(Key::link), xmlString(*run.link));
    }
}

QLatin1StringView elementName(const TDRNote& note)
{
    return word(note.itemType() == TDRNote::NoteType::shape ? Key::shape : Key::item);
}

// Fills the note's empty "Note" or "Shape" element; children are made in the element's own
// document, so nothing is copied or moved.
void writeContents(const TDRNote& note, XMLElement& element)
{
    const bool isShape = note.itemType() == TDRNote::NoteType::shape;
    const bool isTextNote = !isShape && !note.image();

    element.setAttribute(word(Key::id), xmlString(note.uniqueID()));
    if (isTextNote)
        element.setAttribute(word(Key::fontSize), xmlString(note.fontSize()));
    if (isTextNote && note.indentLevel() > 0)
        element.setAttribute(word(Key::level), xmlString(note.indentLevel()));
    element.setAttribute(word(Key::position), xmlString(note.position()));
    element.setAttribute(word(Key::width), xmlString(note.width()));
    if (note.isFaded())
        element.setAttribute(word(Key::faded), xmlString(true));
    if (note.hasShadow())
        element.setAttribute(word(Key::shadow), xmlString(true));
    if (isShape) {
        element.setAttribute(word(Key::sticky), xmlString(note.isStickyShape()));
        element.setAttribute(word(Key::height), xmlString(note.shapeHeight()));
    } else if (note.image()) {
        if (const std::optional<double> height = pictureHeight(*note.image(), note.width()))
            element.setAttribute(word(Key::height), xmlString(*height));
    }

    XMLElement appearance = element.addChildElement(word(Key::appearance), QString());
    if (!isShape) {
        if (const std::optional<QLatin1StringView> alignment = alignmentWord(note.alignment()))
            appearance.addChildElement(word(Key::alignment), QString(*alignment));
        if (note.textColor())
            appearance.addChildElement(word(Key::textColor), xmlString(*note.textColor()));
    }
    if (note.borderThickness() > 0 || note.borderColor() || note.borderType() != NoteBorderStyle::rounded) {
        XMLElement border = appearance.addChildElement(word(Key::border), note.borderColor() ? xmlString(*note.borderColor()) : QString());
        if (note.borderThickness() > 0)
            border.setAttribute(word(Key::weight), xmlString(note.borderThickness()));
        if (const std::optional<QLatin1StringView> style = borderStyleWord(note.borderType()))
            border.setAttribute(word(Key::style), QString(*style));
    }
    if (note.fillColor())
        appearance.addChildElement(word(Key::fill), xmlString(*note.fillColor()));

    if (isTextNote) {
        addStringChild(element, note.string().value_or(QString()));
    } else if (!isShape) {
        if (std::optional<XMLElement> imageData = TDRNote::ImageManager::imageDataElement(note))
            element.addChild(*imageData);
    }

    if (!note.connectedNoteIDs().isEmpty())
        element.addChildElement(word(Key::connectedNoteIDs), xmlString(note.connectedNoteIDs()));
    if (!note.pointsToNoteIDs().isEmpty())
        element.addChildElement(word(Key::pointsToNoteIDs), xmlString(note.pointsToNoteIDs()));

    const std::optional<QString>& text = note.string();
    if (isTextNote && text && !text->isEmpty() && note.attributesInfo() && !note.attributesInfo()->empty())
        addFormatting(element, *note.attributesInfo());
}

} // namespace

std::optional<XMLElement> TDRNote::xmlRepresentation() const
{
    XMLElement element(elementName(*this));
    writeContents(*this, element);
    return element;
}

void TDRNote::appendXmlRepresentation(XMLElement& parent) const
{
    XMLElement element = parent.addChildElement(elementName(*this), QString());
    writeContents(*this, element);
}

std::optional<XMLElement> TDRNote::XMLRepresentation() const
{
    return xmlRepresentation();
}

} // namespace tdr
