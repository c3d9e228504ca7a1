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

QString word(Key key)
{
    return rawValue(key);
}

std::optional<QString> alignmentWord(NSTextAlignment alignment)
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
std::optional<QString> borderStyleWord(NoteBorderStyle style)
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

} // namespace

std::optional<XMLElement> TDRNote::xmlRepresentation() const
{
    const bool isShape = itemType() == NoteType::shape;
    const bool isTextNote = !isShape && !image();

    XMLElement element(word(isShape ? Key::shape : Key::item));
    element.setAttribute(word(Key::id), xmlString(uniqueID()));
    if (isTextNote)
        element.setAttribute(word(Key::fontSize), xmlString(fontSize()));
    if (isTextNote && indentLevel() > 0)
        element.setAttribute(word(Key::level), xmlString(indentLevel()));
    element.setAttribute(word(Key::position), xmlString(position()));
    element.setAttribute(word(Key::width), xmlString(width()));
    if (isFaded())
        element.setAttribute(word(Key::faded), xmlString(true));
    if (hasShadow())
        element.setAttribute(word(Key::shadow), xmlString(true));
    if (isShape) {
        element.setAttribute(word(Key::sticky), xmlString(isStickyShape()));
        element.setAttribute(word(Key::height), xmlString(shapeHeight()));
    } else if (image()) {
        if (const std::optional<double> height = pictureHeight(*image(), width()))
            element.setAttribute(word(Key::height), xmlString(*height));
    }

    XMLElement appearance(word(Key::appearance));
    element.addChild(appearance);
    if (!isShape) {
        if (const std::optional<QString> alignment = alignmentWord(this->alignment()))
            appearance.addChildElement(word(Key::alignment), *alignment);
        if (textColor())
            appearance.addChildElement(word(Key::textColor), xmlString(*textColor()));
    }
    if (borderThickness() > 0 || borderColor() || borderType() != NoteBorderStyle::rounded) {
        XMLElement border = appearance.addChildElement(word(Key::border), borderColor() ? xmlString(*borderColor()) : QString());
        if (borderThickness() > 0)
            border.setAttribute(word(Key::weight), xmlString(borderThickness()));
        if (const std::optional<QString> style = borderStyleWord(borderType()))
            border.setAttribute(word(Key::style), *style);
    }
    if (fillColor())
        appearance.addChildElement(word(Key::fill), xmlString(*fillColor()));

    if (isTextNote) {
        addStringChild(element, string().value_or(QString()));
    } else if (!isShape) {
        if (std::optional<XMLElement> imageData = ImageManager::imageDataElement(*this))
            element.addChild(*imageData);
    }

    if (!connectedNoteIDs().isEmpty())
        element.addChildElement(word(Key::connectedNoteIDs), xmlString(connectedNoteIDs()));
    if (!pointsToNoteIDs().isEmpty())
        element.addChildElement(word(Key::pointsToNoteIDs), xmlString(pointsToNoteIDs()));

    if (isTextNote && string() && !string()->isEmpty() && attributesInfo() && !attributesInfo()->empty())
        addFormatting(element, *attributesInfo());
    return element;
}

std::optional<XMLElement> TDRNote::XMLRepresentation() const
{
    return xmlRepresentation();
}

} // namespace tdr
