// Writing a note as its "Note" or "Shape" element, through an XMLWriter (into a tree or straight
// into a document's bytes): attributes in a fixed order, each only where it means something for
// the note's kind, then "Appearance", the text or the picture, the links and the formatting runs.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteImageManager.h"
#include "Classes/Models/TDRNoteVocabulary.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/StringUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLWriter.h"

#include <cmath>

namespace tdr {

namespace {

using Key = TDRNoteXMLKeys;

// Names go to the XML layer as views of the constants: no string is made for them.
QLatin1StringView word(Key key)
{
    return rawValueView(key);
}

// Natural alignment has no word, so writeAppearance leaves the "Alignment" element out for it.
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
    // The negated test also turns away NaN sizes, and it keeps the division below from dividing by
    // zero.
    const QSizeF size = picture.size();
    if (!(size.width() > 0 && size.height() > 0))
        return std::nullopt;
    // Keeps the picture's proportions: 400 by 300 at a note width of 200 gives 300 * (200 / 400) =
    // 150. An extreme width can still overflow, hence the finite check.
    const double height = size.height() * (noteWidth / size.width());
    if (!std::isfinite(height))
        return std::nullopt;
    return height;
}

void writeString(XMLWriter& writer, const QString& text)
{
    // A CDATA section keeps white space that plain text between tags would lose.
    if (!containsOnlyWhitespace(text)) {
        writer.textElement(word(Key::string), text);
        return;
    }
    // A failure is only logged, and the rest of the note is still written.
    if (!writer.cdataElement(word(Key::string), text))
        logger.error(QStringLiteral("Could not create string element"));
}

void writeFormatting(XMLWriter& writer, const std::vector<TDRNote::AttributeRun>& runs)
{
    // The table fixes the order of the style attributes whatever the order in the run, and a style
    // listed twice in a run still gives one attribute.
    static const std::pair<TDRNote::Style, Key> styles[] = {
        {TDRNote::Style::bold, Key::bold},
        {TDRNote::Style::italic, Key::italic},
        {TDRNote::Style::underline, Key::underline},
        {TDRNote::Style::strikethrough, Key::strikethrough},
    };
    writer.startElement(word(Key::formatting));
    for (const TDRNote::AttributeRun& run : runs) {
        // A run without a range has nothing to put in its element's text, so it is dropped. The
        // reader produces such runs from text that is not two integers. If all runs are dropped,
        // an empty "Formatting" remains, which the reader ignores.
        if (!run.range)
            continue;
        writer.startElement(word(Key::range));
        for (const auto& [style, key] : styles) {
            if (run.contains(style))
                writer.attribute(word(key), xmlString(true));
        }
        if (run.link)
            writer.attribute(word(Key::link), xmlString(*run.link));
        // Attributes belong to the start tag, so the text must come after all of them when the
        // writer goes straight to bytes.
        writer.text(xmlString(*run.range));
        writer.endElement();
    }
    writer.endElement();
}

QLatin1StringView elementName(const TDRNote& note)
{
    return word(note.itemType() == TDRNote::NoteType::shape ? Key::shape : Key::item);
}

void writeAppearance(XMLWriter& writer, const TDRNote& note, bool isShape)
{
    // Written even when nothing goes into it, as for a shape without border or fill.
    writer.startElement(word(Key::appearance));
    if (!isShape) {
        if (const std::optional<QLatin1StringView> alignment = alignmentWord(note.alignment()))
            writer.textElement(word(Key::alignment), QString(*alignment));
        if (note.textColor())
            writer.textElement(word(Key::textColor), xmlString(*note.textColor()));
    }
    // Any one of the three is enough for a "Border" element. An unnamedRounded border with no
    // thickness and no colour therefore gives an element with neither attributes nor text.
    if (note.borderThickness() > 0 || note.borderColor() || note.borderType() != NoteBorderStyle::rounded) {
        // Without a border colour the element's text is empty, which the reader takes as no
        // colour.
        const QString color = note.borderColor() ? xmlString(*note.borderColor()) : QString();
        writer.startElement(word(Key::border));
        if (note.borderThickness() > 0)
            writer.attribute(word(Key::weight), xmlString(note.borderThickness()));
        if (const std::optional<QLatin1StringView> style = borderStyleWord(note.borderType()))
            writer.attribute(word(Key::style), QString(*style));
        writer.text(color);
        writer.endElement();
    }
    if (note.fillColor())
        writer.textElement(word(Key::fill), xmlString(*note.fillColor()));
    writer.endElement();
}

} // namespace

// Drives the writer strictly from front to back: all attributes of the note element first, then
// its children. An attribute added later must go before writeAppearance, which starts the first
// child.
void TDRNote::writeXmlRepresentation(XMLWriter& writer) const
{
    const TDRNote& note = *this;
    const bool isShape = note.itemType() == TDRNote::NoteType::shape;
    // Shape wins over image: a shape that holds an image is written without picture data and
    // without text.
    const bool isTextNote = !isShape && !note.image();

    writer.startElement(elementName(note));
    writer.attribute(word(Key::id), xmlString(note.uniqueID()));
    if (isTextNote)
        writer.attribute(word(Key::fontSize), xmlString(note.fontSize()));
    // A level of 0 is left out, so a note without the attribute is one that is not indented.
    if (isTextNote && note.indentLevel() > 0)
        writer.attribute(word(Key::level), xmlString(note.indentLevel()));
    writer.attribute(word(Key::position), xmlString(note.position()));
    writer.attribute(word(Key::width), xmlString(note.width()));
    if (note.isFaded())
        writer.attribute(word(Key::faded), xmlString(true));
    if (note.hasShadow())
        writer.attribute(word(Key::shadow), xmlString(true));
    // "Sticky" is written for a shape even when false, unlike "Faded" and "Shadow", which appear
    // only when true. "Height" has two sources: a shape's own stored height, or for a picture the
    // height worked out from its proportions and the note's width.
    if (isShape) {
        writer.attribute(word(Key::sticky), xmlString(note.isStickyShape()));
        writer.attribute(word(Key::height), xmlString(note.shapeHeight()));
    } else if (note.image()) {
        if (const std::optional<double> height = pictureHeight(*note.image(), note.width()))
            writer.attribute(word(Key::height), xmlString(*height));
    }

    writeAppearance(writer, note, isShape);

    if (isTextNote) {
        writeString(writer, note.string().value_or(QString()));
    } else if (!isShape) {
        // When the image manager gives no element, the note is written without "ImageData".
        if (std::optional<XMLElement> imageData = TDRNote::ImageManager::imageDataElement(note))
            writer.addElement(*imageData);
    }

    // An empty set gives no element at all, here and for the arrows below.
    if (!note.connectedNoteIDs().isEmpty())
        writer.textElement(word(Key::connectedNoteIDs), xmlString(note.connectedNoteIDs()));
    if (!note.pointsToNoteIDs().isEmpty())
        writer.textElement(word(Key::pointsToNoteIDs), xmlString(note.pointsToNoteIDs()));

    const std::optional<QString>& text = note.string();
    // Ranges refer to positions in the text, so formatting is written only where there is text.
    // Text of white space alone counts as text here.
    if (isTextNote && text && !text->isEmpty() && note.attributesInfo() && !note.attributesInfo()->empty())
        writeFormatting(writer, *note.attributesInfo());
    writer.endElement();
}

std::optional<XMLElement> TDRNote::xmlRepresentation() const
{
    // Without a parent the writer builds a tree of its own, and the note is its first element.
    XMLTreeWriter writer;
    writeXmlRepresentation(writer);
    return writer.firstElement();
}

void TDRNote::appendXmlRepresentation(XMLElement& parent) const
{
    // Given a parent, the same writing adds the note's element below it, so both forms have the
    // same content.
    XMLTreeWriter writer(parent);
    writeXmlRepresentation(writer);
}

std::optional<XMLElement> TDRNote::XMLRepresentation() const
{
    return xmlRepresentation();
}

} // namespace tdr
