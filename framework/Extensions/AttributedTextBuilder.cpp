#include "Extensions/AttributedTextBuilder.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/TextAttributes.h"

namespace tdr {

TextAttributes CharacterFormat::attributes() const
{
    QFont font = family.isEmpty() ? NSFont::defaultFont(size) : fontWithSize(QFont(family), size);
    if (bold)
        font = NSFont::traitApply(font, NSFont::Trait::bold);
    if (italic)
        font = NSFont::traitApply(font, NSFont::Trait::italic);
    TextAttributes result{.font = font,
                          .foregroundColor = foregroundColor,
                          .backgroundColor = backgroundColor,
                          .underlineColor = underlineColor,
                          .strikethroughColor = strikethroughColor};
    if (underlineStyle != 0)
        result.underlineStyle = underlineStyle;
    if (strikethroughStyle != 0)
        result.strikethroughStyle = strikethroughStyle;
    if (link)
        result.link = *link;
    return result;
}

void AttributedTextBuilder::append(const QString& text, const CharacterFormat& format)
{
    if (text.isEmpty())
        return;
    m_length += text.size();
    if (m_segments.size() > m_paragraphStart && m_segments.back().format == format) {
        m_segments.back().text += text;
        return;
    }
    m_segments.push_back(Segment{text, format, std::nullopt});
}

void AttributedTextBuilder::endParagraph(const ParagraphStyle& style)
{
    if (style != ParagraphStyle{})
        for (size_t index = m_paragraphStart; index < m_segments.size(); ++index)
            m_segments[index].paragraphStyle = style;
    m_paragraphStart = m_segments.size();
}

void AttributedTextBuilder::beginParagraph(const CharacterFormat& markFormat, const ParagraphStyle& style)
{
    if (m_openParagraph) {
        append(QStringLiteral("\n"), m_openParagraph->markFormat);
        endParagraph(m_openParagraph->style);
    }
    m_openParagraph = OpenParagraph{markFormat, style};
}

void AttributedTextBuilder::replaceUnpairedSurrogates()
{
    // The pair's low half may sit in the next segment when the format changed between them.
    QChar* pendingHigh = nullptr;
    for (Segment& segment : m_segments) {
        for (QChar& character : segment.text) {
            if (pendingHigh && !character.isLowSurrogate())
                *pendingHigh = QChar::ReplacementCharacter;
            if (character.isHighSurrogate()) {
                pendingHigh = &character;
                continue;
            }
            if (character.isLowSurrogate() && !pendingHigh)
                character = QChar::ReplacementCharacter;
            pendingHigh = nullptr;
        }
    }
    if (pendingHigh)
        *pendingHigh = QChar::ReplacementCharacter;
}

AttributedString AttributedTextBuilder::finish()
{
    if (m_openParagraph)
        endParagraph(m_openParagraph->style);
    m_openParagraph.reset();
    replaceUnpairedSurrogates();
    AttributedString result;
    for (const Segment& segment : m_segments) {
        TextAttributes attributes = segment.format.attributes();
        attributes.paragraphStyle = segment.paragraphStyle;
        result.append(AttributedString(segment.text, attributes));
    }
    m_segments.clear();
    m_paragraphStart = 0;
    m_length = 0;
    return result;
}

} // namespace tdr
