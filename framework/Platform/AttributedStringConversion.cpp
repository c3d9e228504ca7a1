/*
 * Carries attributed text into Qt's text formats, documents and layout paragraphs, and back out of
 * formats and documents. Going in, each format gets the Qt properties that can show an attribute,
 * plus the exact value in a property of its own. Coming back, the exact value is used only while
 * the format still shows what that value would have produced; after an edit, Qt's value wins.
 * Paragraph styles travel in block formats, the other attributes in character formats, and a
 * paragraph's terminator in the character format of the block after it. String indexes and
 * document positions differ because "\r\n" is a single break in a document, so documentPosition
 * and stringIndex translate between them. Layout paragraphs are built straight from the text with
 * the same formats, optionally through a LayoutFormatCache that is reused between calls.
 */
#include "Platform/AttributedStringConversion.h"

#include "Platform/AttributedString.h"
#include "Platform/FontUtilities.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tdr {

namespace {

// Properties of ours inside Qt's formats.
enum : int {
    exactAttributesProperty = QTextFormat::UserProperty + 0x7d00, // TextAttributes the format was made from
    exactParagraphStyleProperty,                                  // ParagraphStyle the block format was made from
    paragraphTerminatorProperty,                                  // a paragraph break other than "\n"
    exactFontSizeProperty,                                        // a font size with a fraction, in layout formats
};

const QChar lineFeed(u'\n');
const QChar carriageReturn(u'\r');

// QTextDocument breaks paragraphs at these; U+FDD0 and U+FDD1 are its frame markers.
bool isParagraphTerminator(QChar character)
{
    // The set has to match what QTextCursor::insertText splits at. If one were missing here, the
    // cursor would open a block by itself, without the block format and terminator format that
    // setTextDocumentContent gives each break.
    return character == lineFeed || character == carriageReturn || character == QChar::ParagraphSeparator
        || character == QChar(0xFDD0) || character == QChar(0xFDD1);
}

// Indexes are UTF-16 positions in the whole text. The next paragraph starts at end +
// terminatorLength, and a terminatorLength of 0 marks the last paragraph.
struct Paragraph {
    qsizetype start = 0;
    qsizetype end = 0; // where its terminator starts
    qsizetype terminatorLength = 0;
};

// The paragraphs of a text; after a final terminator comes an empty last paragraph.
std::vector<Paragraph> paragraphsOf(const QString& text)
{
    // The result is never empty: an empty text gives the one paragraph {0, 0, 0}. "a\r\nb" gives
    // {0, 1, 2} and {3, 4, 0}.
    std::vector<Paragraph> result;
    qsizetype start = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (!isParagraphTerminator(text[index]))
            continue;
        const bool crlf = text[index] == carriageReturn && index + 1 < text.size() && text[index + 1] == lineFeed;
        const qsizetype length = crlf ? 2 : 1;
        result.push_back(Paragraph{start, index, length});
        // Steps over the line feed of a "\r\n", which would otherwise end an empty paragraph of
        // its own.
        index += length - 1;
        start = index + 1;
    }
    result.push_back(Paragraph{start, text.size(), 0});
    return result;
}

// ---- Character formats ----

QTextCharFormat::UnderlineStyle toQtUnderlineStyle(int style)
{
    // The low byte says whether there is a line at all, the bits under 0x0700 which pattern it
    // has. A low byte of 2 without pattern bits becomes a plain single underline here; the exact
    // copy in the format is what keeps the difference.
    if ((style & 0xFF) == NSUnderlineStyle::none)
        return QTextCharFormat::NoUnderline;
    switch (style & 0x0700) {
    case NSUnderlineStyle::patternDot: return QTextCharFormat::DotLine;
    case NSUnderlineStyle::patternDash: return QTextCharFormat::DashUnderline;
    case NSUnderlineStyle::patternDashDot: return QTextCharFormat::DashDotLine;
    case NSUnderlineStyle::patternDashDotDot: return QTextCharFormat::DashDotDotLine;
    default: return QTextCharFormat::SingleUnderline;
    }
}

int fromQtUnderlineStyle(QTextCharFormat::UnderlineStyle style)
{
    // Qt's pattern styles imply a line, so the single style is added to each pattern; a pattern
    // with a low byte of none would count as no underline in toQtUnderlineStyle. Qt's other
    // styles, such as waves, come back as single.
    switch (style) {
    case QTextCharFormat::NoUnderline: return NSUnderlineStyle::none;
    case QTextCharFormat::DotLine: return NSUnderlineStyle::single | NSUnderlineStyle::patternDot;
    case QTextCharFormat::DashUnderline: return NSUnderlineStyle::single | NSUnderlineStyle::patternDash;
    case QTextCharFormat::DashDotLine: return NSUnderlineStyle::single | NSUnderlineStyle::patternDashDot;
    case QTextCharFormat::DashDotDotLine: return NSUnderlineStyle::single | NSUnderlineStyle::patternDashDotDot;
    default: return NSUnderlineStyle::single;
    }
}

QString linkText(const TextLink& link)
{
    if (const QUrl* url = std::get_if<QUrl>(&link))
        return url->toString();
    return std::get<QString>(link);
}

// Qt's own properties for the attributes (no exact copy).
QTextCharFormat nativeCharFormat(const TextAttributes& attributes)
{
    QTextCharFormat format;
    if (attributes.font) {
        // Qt's documents scale point sizes by the device's resolution: they get whole pixels.
        format.setFont(wholePixelFont(*attributes.font), QTextCharFormat::FontPropertiesAll);
        // Underline and strikethrough are attributes of their own, not part of the font.
        format.clearProperty(QTextFormat::TextUnderlineStyle);
        format.clearProperty(QTextFormat::FontUnderline);
        format.clearProperty(QTextFormat::FontStrikeOut);
    }
    if (attributes.foregroundColor)
        format.setForeground(attributes.foregroundColor->toQColor());
    if (attributes.backgroundColor)
        format.setBackground(attributes.backgroundColor->toQColor());
    if (attributes.underlineStyle)
        format.setUnderlineStyle(toQtUnderlineStyle(*attributes.underlineStyle));
    if (attributes.underlineColor)
        format.setUnderlineColor(attributes.underlineColor->toQColor());
    // Qt only knows strikethrough as on or off, so the kind of line survives in the exact copy
    // alone.
    if (attributes.strikethroughStyle)
        format.setFontStrikeOut((*attributes.strikethroughStyle & 0xFF) != NSUnderlineStyle::none);
    if (attributes.link) {
        format.setAnchor(true);
        format.setAnchorHref(linkText(*attributes.link));
    }
    return format;
}

// The underline and strikeout properties lie within Qt's range of font properties but are
// attributes of their own here. Counting them would give a font to text that is merely struck out.
bool hasFontProperty(const QTextCharFormat& format)
{
    for (int property = QTextFormat::FirstFontProperty; property <= QTextFormat::LastFontProperty; ++property) {
        if (property == QTextFormat::FontUnderline || property == QTextFormat::FontStrikeOut)
            continue;
        if (format.hasProperty(property))
            return true;
    }
    return false;
}

std::optional<Color> colorProperty(const QTextCharFormat& format, int property)
{
    // An unset colour has to stay absent. Read without this check it would come back as the colour
    // of a default brush and look like a set attribute.
    if (!format.hasProperty(property))
        return std::nullopt;
    // Qt stores the underline colour as a plain colour, while foreground and background are
    // brushes; brushProperty would not find it.
    if (property == QTextFormat::TextUnderlineColor)
        return Color::fromQColor(format.underlineColor());
    return Color::fromQColor(format.brushProperty(property).color());
}

// The attributes Qt's own properties show.
TextAttributes nativeAttributes(const QTextCharFormat& format, const QFont& defaultFont)
{
    TextAttributes attributes;
    if (hasFontProperty(format)) {
        // Whatever the format leaves open is filled in from the default font, so a format that
        // sets only bold still gives a complete font.
        QFont font = format.font().resolve(defaultFont);
        // Underline and strikeout are read separately below. Left in the font, underlining a word
        // would make its font differ from the expected one in fromCharFormat, and the exact font
        // would be given up.
        font.setUnderline(false);
        font.setStrikeOut(false);
        attributes.font = fontWithSize(font, fontSize(font));
    }
    attributes.foregroundColor = colorProperty(format, QTextFormat::ForegroundBrush);
    attributes.backgroundColor = colorProperty(format, QTextFormat::BackgroundBrush);
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        attributes.underlineStyle = fromQtUnderlineStyle(format.underlineStyle());
    attributes.underlineColor = colorProperty(format, QTextFormat::TextUnderlineColor);
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        attributes.strikethroughStyle = format.fontStrikeOut() ? NSUnderlineStyle::single : NSUnderlineStyle::none;
    // A link always reads as a QUrl here, also when it was a QString. fromCharFormat compares two
    // values that both went through this step, so an unchanged string link still comes back as a
    // string.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes.link = QUrl(format.anchorHref());
    return attributes;
}

// ---- Block formats ----

QTextBlockFormat nativeBlockFormat(const ParagraphStyle& style, bool rightToLeft)
{
    QTextBlockFormat format;
    format.setAlignment(toQtAlignment(style.alignment));
    format.setLayoutDirection(toQtLayoutDirection(style.baseWritingDirection));
    if (rightToLeft)
        format.setRightMargin(style.headIndent);
    else
        format.setLeftMargin(style.headIndent);
    // Qt counts the first line's indent from the margin, ParagraphStyle from the edge. A
    // headIndent of 20 with a firstLineHeadIndent of 30 gives margin 20 and indent 10; a hanging
    // first line at 0 gives indent -20.
    format.setTextIndent(style.firstLineHeadIndent - style.headIndent);
    return format;
}

std::optional<ParagraphStyle> nativeParagraphStyle(const QTextBlockFormat& format, bool rightToLeft)
{
    const int properties[] = {QTextFormat::BlockAlignment, QTextFormat::LayoutDirection, QTextFormat::BlockLeftMargin,
                              QTextFormat::BlockRightMargin, QTextFormat::TextIndent};
    // A block with none of these properties has no paragraph style at all, which differs from a
    // style with default values. This is how a paragraph without a style comes back without one.
    if (std::none_of(std::begin(properties), std::end(properties), [&format](int p) { return format.hasProperty(p); }))
        return std::nullopt;
    ParagraphStyle style;
    if (format.hasProperty(QTextFormat::BlockAlignment))
        style.alignment = fromQtAlignment(format.alignment());
    switch (format.layoutDirection()) {
    case Qt::LeftToRight: style.baseWritingDirection = NSWritingDirection::leftToRight; break;
    case Qt::RightToLeft: style.baseWritingDirection = NSWritingDirection::rightToLeft; break;
    default: style.baseWritingDirection = NSWritingDirection::natural; break;
    }
    // Mirrors nativeBlockFormat: the head indent is the margin on the side where lines start, and
    // the text indent is added back to it. With margin 20 and indent 10 the first line is at 30
    // again.
    style.headIndent = rightToLeft ? format.rightMargin() : format.leftMargin();
    style.firstLineHeadIndent = style.headIndent + format.textIndent();
    return style;
}

// ---- Documents ----

// The attributes a character keeps in its format: everything but the paragraph style.
TextAttributes characterAttributes(const TextAttributes& attributes)
{
    TextAttributes result = attributes;
    result.paragraphStyle.reset();
    return result;
}

QTextCharFormat terminatorFormat(const AttributedString& string, const Paragraph& paragraph)
{
    // Takes the attributes of the terminator's first character, so both halves of a "\r\n" share
    // those of the "\r". The paragraph must have a terminator, which holds for all but the last
    // one.
    QTextCharFormat format = toCharFormat(string.attributes(paragraph.end));
    const QString terminator = string.string().mid(paragraph.end, paragraph.terminatorLength);
    // Only an unusual terminator is recorded; fromTextDocument takes a break without the property
    // as "\n".
    if (terminator != QString(lineFeed))
        format.setProperty(paragraphTerminatorProperty, terminator);
    return format;
}

std::optional<ParagraphStyle> styleOf(const AttributedString& string, const Paragraph& paragraph)
{
    // Without this the index below would be -1. For "a\n" the last paragraph starts at 2, past the
    // text, and the minimum picks index 1, the terminator.
    if (string.isEmpty())
        return std::nullopt;
    // The first character, or for an empty last paragraph the terminator before it.
    return string.attributes(std::min(paragraph.start, string.length() - 1)).paragraphStyle;
}

QTextBlockFormat blockFormatFor(const std::optional<ParagraphStyle>& style, const QString& text)
{
    // No style gives a format without properties, which fromBlockFormat reads as no style again.
    return style ? toBlockFormat(*style, isRightToLeft(style, text)) : QTextBlockFormat();
}

void appendCharacters(AttributedString& string, const QString& text, TextAttributes attributes,
                      const std::optional<ParagraphStyle>& style)
{
    // Replaces whatever style the attributes held, also with none, so that all characters of a
    // paragraph leave with its one style.
    attributes.paragraphStyle = style;
    string.append(AttributedString(text, attributes));
}

} // namespace

QFont attributedStringDefaultFont()
{
    return NSFont::defaultFont(12);
}

QTextCharFormat toCharFormat(const TextAttributes& attributes)
{
    const TextAttributes exact = characterAttributes(attributes);
    QTextCharFormat format = nativeCharFormat(exact);
    // Text without attributes keeps a format with no properties, so nothing is stored that would
    // have to be read back.
    if (!exact.isEmpty())
        format.setProperty(exactAttributesProperty, QVariant::fromValue(exact));
    return format;
}

TextAttributes fromCharFormat(const QTextCharFormat& format, const QFont& defaultFont)
{
    const TextAttributes native = nativeAttributes(format, defaultFont);
    const QVariant stored = format.property(exactAttributesProperty);
    // Formats not made by toCharFormat have no exact copy; Qt's own properties are then all there
    // is.
    if (!stored.canConvert<TextAttributes>())
        return native;
    const TextAttributes exact = stored.value<TextAttributes>();
    // Sends the exact attributes through the same lossy conversion, so that rounding and
    // simplification affect both sides alike and only a real edit shows up as a difference.
    const TextAttributes expected = nativeAttributes(nativeCharFormat(exact), defaultFont);
    TextAttributes result;
    // Decided for each attribute separately: if an edit makes exact text bold, its font comes from
    // Qt while its link and double underline stay exact. An attribute that nativeAttributes does
    // not read is absent on both sides and so comes from the exact copy.
    for (AttributeName name : allAttributeNames)
        result.take(name, expected.sameValue(name, native) ? exact : native);
    return result;
}

QTextBlockFormat toBlockFormat(const ParagraphStyle& style, bool rightToLeft)
{
    QTextBlockFormat format = nativeBlockFormat(style, rightToLeft);
    format.setProperty(exactParagraphStyleProperty, QVariant::fromValue(style));
    return format;
}

std::optional<ParagraphStyle> fromBlockFormat(const QTextBlockFormat& format, bool rightToLeft)
{
    const std::optional<ParagraphStyle> native = nativeParagraphStyle(format, rightToLeft);
    const QVariant stored = format.property(exactParagraphStyleProperty);
    // If all the native properties were removed, the style counts as removed, even though the
    // exact copy may still be in the format.
    if (!native || !stored.canConvert<ParagraphStyle>())
        return native;
    const ParagraphStyle exact = stored.value<ParagraphStyle>();
    // Unlike character attributes, the style is kept or dropped as a whole: one changed field,
    // such as the alignment, makes every field come from Qt's properties. Both sides are read with
    // the same direction, so they look at the same margin.
    if (nativeParagraphStyle(nativeBlockFormat(exact, rightToLeft), rightToLeft) == native)
        return exact;
    return native;
}

bool isRightToLeft(const QTextBlockFormat& format, const QString& blockText)
{
    // An automatic direction is settled by the text itself, which is why callers pass the block's
    // characters.
    if (format.layoutDirection() == Qt::LayoutDirectionAuto)
        return blockText.isRightToLeft();
    return format.layoutDirection() == Qt::RightToLeft;
}

bool isRightToLeft(const std::optional<ParagraphStyle>& style, const QString& paragraphText)
{
    // Has to follow the same rule as the overload for block formats. This one picks the margin
    // when a block is written, the other when it is read; if they disagreed, the head indent would
    // be looked for on the wrong side.
    if (style && style->baseWritingDirection != NSWritingDirection::natural)
        return style->baseWritingDirection == NSWritingDirection::rightToLeft;
    return paragraphText.isRightToLeft();
}

Qt::Alignment toQtAlignment(NSTextAlignment alignment)
{
    // Qt swaps left and right in right-to-left text unless AlignAbsolute is set. An explicit left
    // or right therefore carries the flag, while natural uses AlignLeading without it so that it
    // follows the direction.
    switch (alignment) {
    case NSTextAlignment::left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case NSTextAlignment::right: return Qt::AlignRight | Qt::AlignAbsolute;
    case NSTextAlignment::center: return Qt::AlignHCenter;
    case NSTextAlignment::justified: return Qt::AlignJustify;
    case NSTextAlignment::natural: break;
    }
    return Qt::AlignLeading;
}

NSTextAlignment fromQtAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return NSTextAlignment::center;
    if (horizontal & Qt::AlignJustify)
        return NSTextAlignment::justified;
    if (horizontal & Qt::AlignRight)
        return NSTextAlignment::right;
    // AlignLeading has the same value as AlignLeft, so only AlignAbsolute tells an explicit left
    // from natural. Left without the flag falls through to natural.
    if ((horizontal & Qt::AlignLeft) && (horizontal & Qt::AlignAbsolute))
        return NSTextAlignment::left;
    return NSTextAlignment::natural;
}

Qt::LayoutDirection toQtLayoutDirection(NSWritingDirection direction)
{
    switch (direction) {
    case NSWritingDirection::leftToRight: return Qt::LeftToRight;
    case NSWritingDirection::rightToLeft: return Qt::RightToLeft;
    case NSWritingDirection::natural: break;
    }
    return Qt::LayoutDirectionAuto;
}

QTextOption toTextOption(const std::optional<ParagraphStyle>& style, bool rightToLeft)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // No style counts as natural alignment with an automatic direction. `rightToLeft` should
    // already be settled for the paragraph's text, as natural is turned into a fixed side with it.
    const NSTextAlignment alignment = style ? style->alignment : NSTextAlignment::natural;
    // A line takes its option's alignment as it stands: natural is the paragraph's leading edge.
    if (alignment == NSTextAlignment::natural)
        option.setAlignment(rightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft | Qt::AlignAbsolute);
    else
        option.setAlignment(toQtAlignment(alignment));
    option.setTextDirection(style ? toQtLayoutDirection(style->baseWritingDirection) : Qt::LayoutDirectionAuto);
    return option;
}

std::unique_ptr<QTextDocument> toTextDocument(const AttributedString& string)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    // Characters without a font attribute are drawn in this font without their format naming one,
    // so fromTextDocument finds no font on them either.
    document->setDefaultFont(attributedStringDefaultFont());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    setTextDocumentContent(*document, string);
    return document;
}

void setTextDocumentContent(QTextDocument& document, const AttributedString& string)
{
    document.clear();
    QTextCursor cursor(&document);
    // Groups the whole rebuild into one change, so the document does not react to each insertion
    // by itself. The matching endEditBlock must be reached on every path.
    cursor.beginEditBlock();
    const QString& text = string.string();
    const std::vector<Paragraph> paragraphs = paragraphsOf(text);
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        const Paragraph& paragraph = paragraphs[index];
        const QString paragraphText = text.mid(paragraph.start, paragraph.end - paragraph.start);
        const QTextBlockFormat blockFormat = blockFormatFor(styleOf(string, paragraph), paragraphText);
        // A cleared document already has one empty block. The first paragraph formats that block;
        // inserting another would leave an extra empty paragraph at the top.
        if (index == 0) {
            cursor.setBlockFormat(blockFormat);
            // When the first paragraph is empty, index 0 is its terminator. fromTextDocument does
            // not read this format, since no break comes before the first block.
            if (!string.isEmpty())
                cursor.setBlockCharFormat(toCharFormat(string.attributes(0)));
        } else {
            // Qt keeps the format of a paragraph break in the block that follows it, so the new
            // block receives the terminator of the paragraph before.
            cursor.insertBlock(blockFormat, terminatorFormat(string, paragraphs[index - 1]));
        }
        // An empty paragraph makes no calls here; its block alone stands for it.
        string.enumerateAttributes(NSRange{paragraph.start, paragraph.end - paragraph.start},
                                   [&](const TextAttributes& attributes, NSRange range, bool&) {
                                       cursor.insertText(text.mid(range.location, range.length), toCharFormat(attributes));
                                   });
    }
    cursor.endEditBlock();
}

AttributedString fromTextDocument(const QTextDocument& document)
{
    const QFont defaultFont = document.defaultFont();
    AttributedString result;
    std::optional<ParagraphStyle> previousStyle;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // The break before this block ends the previous paragraph and carries its style.
            const QTextCharFormat format = block.charFormat();
            // For "a\r\nb" the second block carries "\r\n", which goes between "a" and "b"; with
            // no property the break is a "\n".
            const QVariant terminator = format.property(paragraphTerminatorProperty);
            const QString breakText = terminator.isValid() ? terminator.toString() : QString(lineFeed);
            appendCharacters(result, breakText, fromCharFormat(format, defaultFont), previousStyle);
        }
        const QTextBlockFormat blockFormat = block.blockFormat();
        const std::optional<ParagraphStyle> style = fromBlockFormat(blockFormat, isRightToLeft(blockFormat, block.text()));
        // Each fragment is a stretch with one character format. An empty block has none, so the
        // style of an empty last block has no character to sit on and is not kept.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                appendCharacters(result, fragment.text(), fromCharFormat(fragment.charFormat(), defaultFont), style);
        }
        // The break after this block is appended in the next round, when `style` already belongs
        // to the following block.
        previousStyle = style;
    }
    return result;
}

int documentPosition(const QString& text, qsizetype index)
{
    // An index outside the text is moved to its nearest end instead of being refused.
    index = std::clamp(index, qsizetype(0), text.size());
    qsizetype position = index;
    // Takes off one position for each "\r\n" that lies wholly before the index. In "a\r\nb" index
    // 3 gives 3 - 1 = 2; index 2, between the two characters, also gives 2, the start of the next
    // block.
    for (qsizetype at = 1; at < index; ++at)
        if (text[at] == lineFeed && text[at - 1] == carriageReturn)
            --position;
    return int(position);
}

qsizetype stringIndex(const QString& text, int documentPosition)
{
    qsizetype position = 0;
    qsizetype index = 0;
    // Walks the text one document position at a time, taking a "\r\n" in one step, so the result
    // never falls between its two characters: position 2 in "a\r\nb" gives index 3. A negative
    // position gives 0, one past the end the text's length.
    while (index < text.size() && position < documentPosition) {
        const bool crlf = text[index] == carriageReturn && index + 1 < text.size() && text[index + 1] == lineFeed;
        index += crlf ? 2 : 1;
        ++position;
    }
    return index;
}

double layoutFontSize(const QTextCharFormat& format)
{
    // Asked first because the pixel size beside it is a whole number: a 12.5 font has 12.5 here
    // and a rounded size there. The answer is 0 when the format names no size.
    if (format.hasProperty(exactFontSizeProperty))
        return format.doubleProperty(exactFontSizeProperty);
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return format.intProperty(QTextFormat::FontPixelSize);
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.doubleProperty(QTextFormat::FontPointSize);
    return 0;
}

namespace {

// Attribute sets a cache keeps: a board's texts share a few (the note font, its bold and italic,
// an underline); a text with more only replaces the oldest.
constexpr size_t cachedFormats = 16;

// Characters Qt breaks a line at inside a paragraph.
bool hasForcedLineBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QChar::LineSeparator || c == u'\v' || c == u'\f' || c == QChar(0x85);
    });
}

QTextCharFormat layoutFormat(const TextAttributes& attributes)
{
    QTextCharFormat format = toCharFormat(attributes);
    if (attributes.font) {
        const double size = fontSize(*attributes.font);
        // Only fractions are recorded, so a missing property means the font's size is whole.
        // toLayoutParagraphs relies on that when it decides whether a run font can be given.
        if (size != std::floor(size))
            format.setProperty(exactFontSizeProperty, size);
    }
    return format;
}

} // namespace

void LayoutFormatCache::useDefaultFont(const QFont& font)
{
    // Cached entries hold fonts filled in from the default font, so another default makes them all
    // stale. Call this before asking for entries.
    if (m_defaultFont && *m_defaultFont == font)
        return;
    m_entries.clear();
    // The refilled cache has its oldest entry in slot 0 again, so replacing has to start there.
    m_nextReplaced = 0;
    m_defaultFont = font;
}

// The reference is good only until the next call of entry or useDefaultFont, as either may
// overwrite or drop what it refers to. Copy what is needed first, as toLayoutParagraphs does.
const LayoutFormatCache::Entry& LayoutFormatCache::entry(const TextAttributes& attributes)
{
    const auto sameCharacters = [&attributes](const Entry& entry) {
        // The paragraph style is the one attribute no format holds.
        return std::all_of(allAttributeNames.begin(), allAttributeNames.end(), [&](AttributeName name) {
            return name == AttributeName::paragraphStyle || entry.attributes.sameValue(name, attributes);
        });
    };
    for (const Entry& entry : m_entries)
        if (sameCharacters(entry))
            return entry;
    Entry entry{characterAttributes(attributes), layoutFormat(attributes), std::nullopt};
    // The font stays absent when the attributes name none, which tells toLayoutParagraphs that the
    // run depends on the layout's own font.
    if (attributes.font)
        entry.font = entry.format.font().resolve(m_defaultFont ? *m_defaultFont : attributedStringDefaultFont());
    if (m_entries.size() < cachedFormats) {
        m_entries.push_back(std::move(entry));
        return m_entries.back();
    }
    // Slots are replaced in turn: the 17th distinct set goes into slot 0, the 18th into slot 1,
    // and after slot 15 it starts over. Being used often does not protect an entry.
    Entry& replaced = m_entries[m_nextReplaced];
    m_nextReplaced = (m_nextReplaced + 1) % cachedFormats;
    replaced = std::move(entry);
    return replaced;
}

QList<LayoutParagraph> toLayoutParagraphs(const AttributedString& string, LayoutFormatCache* formats)
{
    QList<LayoutParagraph> result;
    const QString& text = string.string();
    // Read once for the text, and without a cache only when a paragraph needs it: the default
    // font is read under a lock.
    std::optional<QFont> defaultFont;
    if (formats) {
        defaultFont = attributedStringDefaultFont();
        formats->useDefaultFont(*defaultFont);
    }
    for (const Paragraph& paragraph : paragraphsOf(text)) {
        const NSRange range{paragraph.start, paragraph.end - paragraph.start};
        // An empty text gives -1, which has no attributes, so the default font is used. An empty
        // last paragraph takes the font of the terminator before it.
        const qsizetype first = string.isEmpty() ? -1 : std::min(paragraph.start, string.length() - 1);
        std::optional<QFont> firstFont = string.attributes(first).font;
        if (!firstFont && !defaultFont)
            defaultFont = attributedStringDefaultFont();
        // Made with its font, as a QFont made empty reads the application's font under a lock.
        LayoutParagraph layout{.range = range,
                               .text = text.mid(range.location, range.length),
                               .formats = {},
                               .font = firstFont ? std::move(*firstFont) : *defaultFont,
                               .option = {},
                               .style = styleOf(string, paragraph),
                               .runFont = std::nullopt};
        layout.option = toTextOption(layout.style, isRightToLeft(layout.style, layout.text));
        // False from the start without a cache, so runFont then stays absent.
        bool everyRunNamesAWholeSizeFont = formats != nullptr;
        string.enumerateAttributes(layout.range, [&](const TextAttributes& attributes, NSRange run, bool&) {
            // Format ranges count from the start of the paragraph, runs from the start of the
            // text: a run at 5 in a paragraph that starts at 3 begins at 2.
            const int start = int(run.location - paragraph.start);
            if (!formats) {
                layout.formats.append(QTextLayout::FormatRange{start, int(run.length), layoutFormat(attributes)});
                return;
            }
            const LayoutFormatCache::Entry& entry = formats->entry(attributes);
            layout.formats.append(QTextLayout::FormatRange{start, int(run.length), entry.format});
            // Once a run has no font or a fractional size, this stays false for the rest of the
            // paragraph.
            everyRunNamesAWholeSizeFont = everyRunNamesAWholeSizeFont && entry.font
                                       && !entry.format.hasProperty(exactFontSizeProperty);
            // Only the first run can set this, since a first run that fails the test turns the
            // flag off for good. The font is dropped again below if a later run fails.
            if (everyRunNamesAWholeSizeFont && !layout.runFont)
                layout.runFont = entry.font;
        });
        // A line a break forces may be empty, and Qt gives an empty line the layout's own font.
        if (!everyRunNamesAWholeSizeFont || layout.text.isEmpty() || hasForcedLineBreak(layout.text))
            layout.runFont.reset();
        result.append(std::move(layout));
    }
    return result;
}

} // namespace tdr
