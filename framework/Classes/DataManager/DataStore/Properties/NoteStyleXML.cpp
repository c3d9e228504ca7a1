// The "Style" element: flags as attributes, each set value as a child whose text is the value.
// It differs from the note element in its words: justified alignment is "Justified" (and
// "Justify" is read too), a rounded border is written as "Rounded", and the border style is read
// without regard to letter case.
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"
#include "Extensions/XMLWriter.h"

namespace tdr {

namespace {

namespace Names {
constexpr char element[] = "Style";

// Attributes, in the order written.
constexpr char name[] = "Name";
// Carries m_uniqueID; the m_id of the JSON form does not appear in the element.
constexpr char id[] = "ID";
constexpr char shortcut[] = "Shortcut";
constexpr char affectFontStyle[] = "AffectFontStyle";
// Stands for the flag that covers both the alignment and the indent level.
constexpr char affectAlignment[] = "AffectAlignment";
constexpr char affectTextColor[] = "AffectTextColor";
// Stands for the bodyStyle flag.
constexpr char affectNoteBody[] = "AffectNoteBody";
constexpr char affectFade[] = "AffectFade";
// This element says "Sticky" where the code says magnetic, both for the flag here and for the
// value child below.
constexpr char affectSticky[] = "AffectSticky";
constexpr char affectSize[] = "AffectSize";

// Children, in the order written.
constexpr char fontSize[] = "FontSize";
constexpr char alignment[] = "Alignment";
constexpr char indent[] = "Indent";
constexpr char textColor[] = "TextColor";
constexpr char borderThickness[] = "BorderThickness";
constexpr char borderStyle[] = "BorderStyle";
constexpr char borderColor[] = "BorderColor";
constexpr char fillColor[] = "FillColor";
constexpr char size[] = "Size";
constexpr char faded[] = "Faded";
constexpr char sticky[] = "Sticky";
constexpr char shadow[] = "Shadow";
constexpr char isBold[] = "IsBold";
constexpr char isItalic[] = "IsItalic";
constexpr char isUnderlined[] = "IsUnderlined";
constexpr char isStruckthrough[] = "IsStruckthrough";

// Words of this element.
constexpr char left[] = "Left";
constexpr char right[] = "Right";
constexpr char center[] = "Center";
constexpr char justified[] = "Justified";
// Read only; the writer uses the longer word, so an element holding "Justify" comes out as
// "Justified" when written again.
constexpr char justify[] = "Justify";
// Written for a set border type that toString has no text for.
constexpr char rounded[] = "Rounded";
} // namespace Names

// None for natural alignment and for any number that is not a known alignment.
std::optional<QString> alignmentWord(NSTextAlignment alignment)
{
    // The switch has no default branch, so compilers can warn when an alignment is added to the
    // enumeration. A stored number outside the enumeration matches no case and reaches the return
    // below.
    switch (alignment) {
    case NSTextAlignment::left:
        return QString::fromLatin1(Names::left);
    case NSTextAlignment::right:
        return QString::fromLatin1(Names::right);
    case NSTextAlignment::center:
        return QString::fromLatin1(Names::center);
    case NSTextAlignment::justified:
        return QString::fromLatin1(Names::justified);
    case NSTextAlignment::natural:
        break;
    }
    return std::nullopt;
}

// Exact words; anything else is natural, which is then a set alignment.
NSTextAlignment alignmentFromWord(const QString& word)
{
    // The comparison respects letter case: "left" is not "Left" and falls through to natural. The
    // border style is more lenient.
    if (word == QLatin1StringView(Names::left))
        return NSTextAlignment::left;
    if (word == QLatin1StringView(Names::right))
        return NSTextAlignment::right;
    if (word == QLatin1StringView(Names::center))
        return NSTextAlignment::center;
    if (word == QLatin1StringView(Names::justified) || word == QLatin1StringView(Names::justify))
        return NSTextAlignment::justified;
    return NSTextAlignment::natural;
}

template <typename Value>
void textElementIfSet(XMLWriter& writer, const char* name, const std::optional<Value>& value)
{
    // An unset value produces no child, not an empty one. The difference matters, since childValue
    // reads the text of an empty child as a value.
    if (value)
        writer.textElement(name, xmlString(*value));
}

// The first child of exactly that name, its text (the empty text too) read as a T; none when
// there is no such child, or for a colour whose text is no colour.
template <typename T>
std::optional<T> childValue(const XMLElement& element, const char* name)
{
    const std::optional<QString> text = element.stringValueOfFirstChildElement(name);
    if (!text)
        return std::nullopt;
    return fromString<T>(*text);
}

} // namespace

// Runs the same writeXml that serves streamed output, only with a writer that builds a tree, so
// both forms have the same content by construction.
XMLElement NoteStyle::asXml() const
{
    XMLTreeWriter writer;
    writeXml(writer);
    // The dereference relies on writeXml having started an element, which it does in every case.
    // The element is returned by value because the writer that built it ends with this function.
    return *writer.firstElement();
}

void NoteStyle::writeXml(XMLWriter& writer) const
{
    // The order of calls matters: attributes belong to the start tag, so all of them must be
    // written before the first child, and endElement closes the element after the last.
    writer.startElement(Names::element);
    writer.attribute(Names::name, m_name);
    writer.attribute(Names::id, m_uniqueID);
    // An empty shortcut is left out, and a reader that finds no such attribute keeps the one from
    // the default constructor.
    if (!m_keyboardShortcut.isEmpty())
        writer.attribute(Names::shortcut, m_keyboardShortcut);

    const IncludedAttributes& flags = m_includedAttributes;
    // These five are written whether on or off, because the reader leaves a flag at its default
    // when the attribute is missing.
    writer.attribute(Names::affectFontStyle, xmlString(flags.fontStyle));
    writer.attribute(Names::affectAlignment, xmlString(flags.textAlignmentAndIndent));
    writer.attribute(Names::affectTextColor, xmlString(flags.textColor));
    writer.attribute(Names::affectNoteBody, xmlString(flags.bodyStyle));
    writer.attribute(Names::affectFade, xmlString(flags.fadedSetting));
    // Written only when on; a reader takes their absence as off.
    if (flags.magneticSetting)
        writer.attribute(Names::affectSticky, xmlString(true));
    if (flags.sizeSetting)
        writer.attribute(Names::affectSize, xmlString(true));

    const Attributes& values = m_attributes;
    textElementIfSet(writer, Names::fontSize, values.fontSize);
    // Two tests, since an alignment may be set and still have no word. A natural alignment
    // therefore writes nothing and is read back as unset, not as natural.
    if (values.alignment) {
        if (const std::optional<QString> word = alignmentWord(*values.alignment))
            writer.textElement(Names::alignment, *word);
    }
    textElementIfSet(writer, Names::indent, values.indentLevel);
    textElementIfSet(writer, Names::textColor, values.textColor);
    textElementIfSet(writer, Names::borderThickness, values.borderThickness);
    // The test comes first so that an unset border type writes no child; otherwise value_or would
    // turn it into a rounded border.
    if (values.borderType)
        writer.textElement(Names::borderStyle, toString(values.borderType).value_or(QString::fromLatin1(Names::rounded)));
    textElementIfSet(writer, Names::borderColor, values.borderColor);
    textElementIfSet(writer, Names::fillColor, values.fillColor);
    textElementIfSet(writer, Names::size, values.size);
    textElementIfSet(writer, Names::faded, values.faded);
    textElementIfSet(writer, Names::sticky, values.magnetic);
    textElementIfSet(writer, Names::shadow, values.shadow);
    textElementIfSet(writer, Names::isBold, values.isBold);
    textElementIfSet(writer, Names::isItalic, values.isItalic);
    textElementIfSet(writer, Names::isUnderlined, values.isUnderlined);
    textElementIfSet(writer, Names::isStruckthrough, values.isStruckthrough);
    writer.endElement();
}

NoteStyle::NoteStyle(const XMLElement& xml) : NoteStyle()
{
    // The default constructor has run already, so a missing attribute leaves its member unchanged,
    // while an attribute that is present but empty replaces it with the empty text.
    if (const std::optional<QString> name = xml.attribute(Names::name))
        m_name = *name;
    if (const std::optional<QString> uniqueID = xml.attribute(Names::id))
        m_uniqueID = *uniqueID;
    if (const std::optional<QString> shortcut = xml.attribute(Names::shortcut))
        m_keyboardShortcut = *shortcut;

    // Dereferencing the result relies on fromString<bool> giving a value for whatever text the
    // attribute holds; only a missing attribute keeps the default flag.
    auto readFlag = [&](const char* name, bool& flag) {
        if (const std::optional<QString> text = xml.attribute(name))
            flag = *fromString<bool>(*text);
    };
    IncludedAttributes& flags = m_includedAttributes;
    readFlag(Names::affectFontStyle, flags.fontStyle);
    readFlag(Names::affectAlignment, flags.textAlignmentAndIndent);
    readFlag(Names::affectNoteBody, flags.bodyStyle);
    readFlag(Names::affectTextColor, flags.textColor);
    readFlag(Names::affectSize, flags.sizeSetting);
    readFlag(Names::affectFade, flags.fadedSetting);
    readFlag(Names::affectSticky, flags.magneticSetting);

    Attributes& values = m_attributes;
    // The values are assigned directly, so a missing child sets none and clears whatever the
    // default constructor put there. This is unlike the flags above, which keep their defaults.
    values.fontSize = childValue<double>(xml, Names::fontSize);
    values.textColor = childValue<Color>(xml, Names::textColor);
    values.borderColor = childValue<Color>(xml, Names::borderColor);
    values.fillColor = childValue<Color>(xml, Names::fillColor);
    values.borderThickness = childValue<qint64>(xml, Names::borderThickness);
    values.indentLevel = childValue<qint64>(xml, Names::indent);
    // Read as plain text first, because the mapping from a name to a border style is done by
    // noteBorderStyle, which the dictionary reader uses too.
    if (const std::optional<QString> name = childValue<QString>(xml, Names::borderStyle))
        values.borderType = noteBorderStyle(*name);
    // Once the child exists the alignment is set, whatever its word: "Center" gives center, and an
    // unknown word such as "Middle" gives natural. Only a missing child leaves it unset.
    if (const std::optional<QString> word = childValue<QString>(xml, Names::alignment))
        values.alignment = alignmentFromWord(*word);
    values.size = childValue<QSizeF>(xml, Names::size);
    values.faded = childValue<bool>(xml, Names::faded);
    values.magnetic = childValue<bool>(xml, Names::sticky);
    values.shadow = childValue<bool>(xml, Names::shadow);
    values.isBold = childValue<bool>(xml, Names::isBold);
    values.isItalic = childValue<bool>(xml, Names::isItalic);
    values.isUnderlined = childValue<bool>(xml, Names::isUnderlined);
    values.isStruckthrough = childValue<bool>(xml, Names::isStruckthrough);
}

} // namespace tdr
