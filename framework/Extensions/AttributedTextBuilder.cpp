/*
 * Gathers text in one string beside a list of segments, each naming a character format and a
 * paragraph style by index, and turns them into an AttributedString at the end. Appending extends
 * the last segment or opens a new one; ending a paragraph writes its style into the segments added
 * since the previous end. Callers either end paragraphs themselves, or begin them and leave the
 * ending to the next beginning or to the finish. Finishing also empties the builder, so it can
 * start on another text.
 */
#include "Extensions/AttributedTextBuilder.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/TextAttributes.h"

namespace tdr {

TextAttributes CharacterFormat::attributes() const
{
    QFont font = family.isEmpty() ? NSFont::defaultFont(size) : fontWithSize(QFont(family), size);
    // Each trait is applied to the font the step before left, so bold and italic add up.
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

namespace {

// Zero and minus zero are equal, so they hash alike.
size_t hashNumber(double value, size_t seed) { return ::qHash(value == 0 ? 0.0 : value, seed); }

// An absent colour leaves the seed as it was, so red as the only foreground and red as the only
// background hash alike; equality then tells the two formats apart.
size_t hashColor(const std::optional<Color>& color, size_t seed)
{
    if (!color)
        return seed;
    seed = qHashMulti(seed, int(color->space()));
    if (color->isPattern())
        return seed; // patterns compare by their pictures
    for (const double component : {color->red(), color->green(), color->blue(), color->alpha()})
        seed = hashNumber(component, seed);
    return seed;
}

} // namespace

size_t qHash(const CharacterFormat& format, size_t seed)
{
    seed = qHashMulti(seed, format.family, format.bold, format.italic, format.underlineStyle,
                      format.strikethroughStyle, format.link.has_value());
    seed = hashNumber(format.size, seed);
    for (const std::optional<Color>* color : {&format.foregroundColor, &format.backgroundColor,
                                               &format.underlineColor, &format.strikethroughColor})
        seed = hashColor(*color, seed);
    return format.link ? qHash(*format.link, seed) : seed;
}

size_t qHash(const ParagraphStyle& style, size_t seed)
{
    seed = qHashMulti(seed, int(style.alignment), int(style.baseWritingDirection));
    return hashNumber(style.headIndent, hashNumber(style.firstLineHeadIndent, seed));
}

quint32 AttributedTextBuilder::formatIndex(const CharacterFormat& format)
{
    const auto found = m_formatIndexes.constFind(format);
    if (found != m_formatIndexes.constEnd())
        return *found;
    // The size before the push is the index the new entry takes: 0 for the first format, 1 for the
    // next different one. List and hash must therefore grow together.
    const quint32 index = quint32(m_formats.size());
    m_formats.push_back(format);
    m_formatIndexes.insert(format, index);
    return index;
}

qint32 AttributedTextBuilder::paragraphStyleIndex(const ParagraphStyle& style)
{
    const auto found = m_paragraphStyleIndexes.constFind(style);
    if (found != m_paragraphStyleIndexes.constEnd())
        return *found;
    const qint32 index = qint32(m_paragraphStyles.size());
    m_paragraphStyles.push_back(style);
    m_paragraphStyleIndexes.insert(style, index);
    return index;
}

void AttributedTextBuilder::append(const QString& text, const CharacterFormat& format)
{
    if (text.isEmpty())
        return;
    // A paragraph's first characters open a segment even when the format is unchanged, because a
    // segment carries just one paragraph style. The size test comes first, which also keeps back()
    // off an empty list.
    const bool continuesSegment = m_segments.size() > m_paragraphStart && m_formats[m_segments.back().format] == format;
    if (!continuesSegment)
        m_segments.push_back(Segment{m_text.size(), formatIndex(format)});
    m_text += text;
}

void AttributedTextBuilder::endParagraph(const ParagraphStyle& style)
{
    // A paragraph without characters has no segment to carry its style, so the style is not even
    // stored.
    if (style != ParagraphStyle{} && m_paragraphStart < m_segments.size()) {
        const qint32 index = paragraphStyleIndex(style);
        for (size_t segment = m_paragraphStart; segment < m_segments.size(); ++segment)
            m_segments[segment].paragraphStyle = index;
    }
    m_paragraphStart = m_segments.size();
}

void AttributedTextBuilder::beginParagraph(const CharacterFormat& markFormat, const ParagraphStyle& style)
{
    if (m_openParagraph) {
        // The terminator goes in before the paragraph is ended, so that its segment still takes
        // the style of the paragraph it closes.
        append(QStringLiteral("\n"), m_openParagraph->markFormat);
        endParagraph(m_openParagraph->style);
    }
    m_openParagraph = OpenParagraph{markFormat, style};
}

// Runs over the finished text, since a pair may arrive split over two appends. Each replacement is
// one unit for one, so the segment starts stay right.
void AttributedTextBuilder::replaceUnpairedSurrogates()
{
    QChar* const text = m_text.data();
    const qsizetype size = m_text.size();
    for (qsizetype index = 0; index < size; ++index) {
        if (text[index].isHighSurrogate() && index + 1 < size && text[index + 1].isLowSurrogate())
            ++index; // a whole pair
        else if (text[index].isSurrogate())
            text[index] = QChar::ReplacementCharacter;
    }
}

void AttributedTextBuilder::clear()
{
    m_text.clear();
    m_segments.clear();
    m_formats.clear();
    m_formatIndexes.clear();
    m_paragraphStyles.clear();
    m_paragraphStyleIndexes.clear();
    m_paragraphStart = 0;
    m_openParagraph.reset();
}

AttributedString AttributedTextBuilder::finish()
{
    if (m_openParagraph)
        endParagraph(m_openParagraph->style);
    m_openParagraph.reset();
    replaceUnpairedSurrogates();

    // One attribute set per pair of format and paragraph style that the text uses.
    std::vector<TextAttributes> palette;
    QHash<quint64, size_t> paletteIndexes;
    std::vector<AttributedString::PaletteRun> runs;
    runs.reserve(m_segments.size());
    for (const Segment& segment : m_segments) {
        // The format fills the upper half and the style the lower. Without the cast to quint32, a
        // style of -1 would widen to all ones and wipe out the format; with it, format 2 and style
        // -1 give 0x00000002FFFFFFFF.
        const quint64 key = (quint64(segment.format) << 32) | quint32(segment.paragraphStyle);
        auto found = paletteIndexes.constFind(key);
        if (found == paletteIndexes.constEnd()) {
            TextAttributes attributes = m_formats[segment.format].attributes();
            if (segment.paragraphStyle >= 0)
                attributes.paragraphStyle = m_paragraphStyles[size_t(segment.paragraphStyle)];
            found = paletteIndexes.insert(key, palette.size());
            palette.push_back(std::move(attributes));
        }
        runs.push_back(AttributedString::PaletteRun{segment.start, *found});
    }
    QString text = std::move(m_text);
    // The palette holds its own attributes by now, so the format and style lists can go.
    clear();
    return AttributedString(std::move(text), palette, runs);
}

} // namespace tdr
