/*
 * Checks the conversion of attributed strings to and from QTextDocument, and to the paragraphs and
 * formats that drive a QTextLayout. One rich sample text is carried through round trips, index
 * mapping and edits made inside the document, and what comes back is compared with the original,
 * attribute by attribute. Other tests read formats made by plain Qt code, measure laid-out lines
 * against indents and alignment, and compare cached layout formats with fresh ones. Line breaks
 * need special care throughout: the string keeps their exact characters while a document knows
 * just separate blocks.
 */
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/AttributedStringPrinting.h"
#include "support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 code units
const QString hebrew = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"); // right-to-left text

// Uses one fixed family, so that fonts compared in these tests differ in nothing but size and
// weight and do not depend on the machine's default font.
QFont pinned(double size, bool bold = false)
{
    QFont font = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
    return bold ? NSFont::traitApply(font, NSFont::Trait::bold) : font;
}

// Sets four fields and leaves the others at their defaults; an indent of 0 and a natural direction
// are what a caller gets without asking.
ParagraphStyle style(NSTextAlignment alignment, double first = 0, double head = 0,
                     NSWritingDirection direction = NSWritingDirection::natural)
{
    ParagraphStyle s;
    s.alignment = alignment;
    s.firstLineHeadIndent = first;
    s.headIndent = head;
    s.baseWritingDirection = direction;
    return s;
}

// Text using every attribute, several paragraph terminators and characters outside the basic plane.
AttributedString richText()
{
    TextAttributes body;
    body.font = pinned(12);
    body.foregroundColor = Color::gray(0.3, 0.9);
    // The fractional indents would reveal rounding on the way through a document.
    body.paragraphStyle = style(NSTextAlignment::justified, 30.1, 10.3);

    TextAttributes decorated = body;
    decorated.font = pinned(18, true);
    decorated.backgroundColor = Color::deviceRGB(0.1, 0.2, 0.3);
    decorated.underlineStyle = NSUnderlineStyle::doubleLine | NSUnderlineStyle::byWord;
    decorated.underlineColor = Color::rgb(0.7, 0.1, 0.2);
    decorated.strikethroughStyle = NSUnderlineStyle::thick;
    decorated.strikethroughColor = Color::rgb(0.2, 0.4, 0.6);
    decorated.originalFont = QFont(QStringLiteral("DejaVu Serif"));

    TextAttributes url = body;
    url.link = QUrl(QStringLiteral("https://example.org/a?b=c"));
    TextAttributes textLink = body;
    // A link may hold a plain string instead of a QUrl, and the round trip has to bring back the
    // same kind.
    textLink.link = QStringLiteral("not a url at all");
    textLink.underlineStyle = NSUnderlineStyle::none;

    TextAttributes rtl;
    rtl.paragraphStyle = style(NSTextAlignment::natural, 0, 24, NSWritingDirection::rightToLeft);

    TextAttributes centred;
    centred.paragraphStyle = style(NSTextAlignment::center);
    centred.font = pinned(14);

    // The pieces end in "\r\n", "\r", a paragraph separator and "\n\n", so the different breaks
    // meet in one text, and runs with different attributes meet in its first paragraph. The whole
    // is 69 UTF-16 units long.
    AttributedString s(QStringLiteral("Plain ") + emoji, body);
    s.append(AttributedString(QStringLiteral("decorated") + emoji, decorated));
    s.append(AttributedString(QStringLiteral(" url "), url));
    s.append(AttributedString(QStringLiteral("text link\r\n"), textLink));
    s.append(AttributedString(hebrew + QStringLiteral(" rtl\r"), rtl));
    s.append(AttributedString(QStringLiteral("no attributes") + QChar(QChar::ParagraphSeparator)));
    s.append(AttributedString(QStringLiteral("centred") + emoji + QStringLiteral("\n\n"), centred));
    return s;
}

} // namespace

TEST(AttributedStringConversion, DocumentRoundTripKeepsEverything)
{
    const AttributedString s = richText();
    const auto document = toTextDocument(s);
    // There are five breaks, with "\r\n" counted once, and the empty paragraph after the last one
    // makes six blocks.
    EXPECT_EQ(document->blockCount(), 6);
    EXPECT_EQ(document->documentMargin(), 0.0);
    EXPECT_EQ(document->defaultFont(), attributedStringDefaultFont());
    EXPECT_EQ(fromTextDocument(*document), s);

    // Small edge cases: no text, a break with nothing around it, a lone surrogate pair, and two
    // different breaks in a row, where "\r\n\r" must not come back as three.
    for (const AttributedString& small : {AttributedString(), AttributedString(QStringLiteral("\n")),
                                          AttributedString(emoji), AttributedString(QStringLiteral("\r\n\r"))})
        EXPECT_EQ(fromTextDocument(*toTextDocument(small)), small);

    // Refilling a document replaces what it held.
    setTextDocumentContent(*document, AttributedString(QStringLiteral("short")));
    EXPECT_EQ(fromTextDocument(*document), AttributedString(QStringLiteral("short")));
}

TEST(AttributedStringConversion, DocumentPositionsMatchStringIndexes)
{
    const AttributedString s = richText();
    const QString& text = s.string();
    const auto document = toTextDocument(s);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "\r\n" pair is one position in the document, so its "\n" has no position that could
        // map back to this index.
        if (i > 0 && text[i] == QLatin1Char('\n') && text[i - 1] == QLatin1Char('\r'))
            continue; // the second half of a "\r\n" break
        const int position = documentPosition(text, i);
        // A document gives the paragraph separator wherever a block ends, whichever break the
        // string has there.
        const QChar expected = (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) ? QChar(QChar::ParagraphSeparator) : text[i];
        EXPECT_EQ(document->characterAt(position), expected) << i;
        EXPECT_EQ(stringIndex(text, position), i);
    }
    // A document counts a closing separator of its own, so its last cursor position is
    // characterCount() - 1. Here the string's end, 69, maps to 68, because the one "\r\n" takes a
    // single position.
    EXPECT_EQ(documentPosition(text, text.size()), document->characterCount() - 1);
    EXPECT_EQ(stringIndex(text, document->characterCount() - 1), text.size());
    // Without "\r\n" the two agree.
    EXPECT_EQ(documentPosition(QStringLiteral("a\nb") + emoji, 5), 5);
}

TEST(AttributedStringConversion, EditsMadeInTheDocumentComeBack)
{
    const AttributedString s = richText();
    const auto document = toTextDocument(s);
    const QString& text = s.string();
    const qsizetype start = text.indexOf(QStringLiteral("decorated"));

    // Bold and a new colour over part of the decorated run.
    QTextCursor cursor(document.get());
    // Positions are converted from string indexes first. The four characters "deco" change and the
    // rest of the run does not, so the run has to be split on reading.
    cursor.setPosition(documentPosition(text, start));
    cursor.setPosition(documentPosition(text, start + 4), QTextCursor::KeepAnchor);
    QTextCharFormat change;
    change.setFontWeight(QFont::Normal);
    change.setForeground(QColor(Qt::green));
    cursor.mergeCharFormat(change);

    // The first paragraph turns right-aligned.
    QTextCursor first(document.get());
    QTextBlockFormat alignment;
    // AlignAbsolute makes this the right-hand side itself; without it Qt reads AlignRight as
    // relative to the text's direction.
    alignment.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    first.mergeBlockFormat(alignment);

    const AttributedString edited = fromTextDocument(*document);
    ASSERT_EQ(edited.string(), text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        TextAttributes expected = s.attributes(i);
        // Merging touched weight and colour alone, so the expected font keeps its size of 18 and
        // loses its bold, while the underline, background and other attributes must be as before.
        if (i >= start && i < start + 4) {
            expected.font = pinned(18);
            expected.foregroundColor = Color::fromQColor(QColor(Qt::green));
        }
        // The "\r" of the first break is at 33, and adding 1 takes in its "\n", so indexes 0 to 34
        // carry the first paragraph's new alignment.
        if (i <= text.indexOf(QLatin1Char('\r')) + 1)
            expected.paragraphStyle->alignment = NSTextAlignment::right; // indents stay exact
        EXPECT_EQ(edited.attributes(i), expected) << i;
    }

    // Typing a paragraph break and text in the document.
    QTextCursor end(document.get());
    end.movePosition(QTextCursor::End);
    // insertText turns the "\n" into a new block, and a block made in the document must read back
    // as "\n".
    end.insertText(QStringLiteral("x\ny"));
    EXPECT_EQ(fromTextDocument(*document).string(), text + QStringLiteral("x\ny"));
}

TEST(AttributedStringConversion, FormatsWithoutOurCopyAreReadFromQt)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontUnderline(true);
    format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    format.setAnchor(true);
    format.setAnchorHref(QStringLiteral("https://example.org"));
    // The format names a weight but no family or size, so these are filled in from the font passed
    // as the second argument. The count of 3 stands for font, underline and link, which shows that
    // nothing else was invented.
    const TextAttributes read = fromCharFormat(format, pinned(12));
    EXPECT_EQ(read.font, pinned(12, true)); // the missing properties from the default font
    EXPECT_EQ(read.underlineStyle, NSUnderlineStyle::single | NSUnderlineStyle::patternDash);
    EXPECT_EQ(read.link, TextLink(QUrl(QStringLiteral("https://example.org"))));
    EXPECT_EQ(read.count(), 3);
    // A format without properties yields no attributes; the default font is not supplied when the
    // format says nothing about a font.
    EXPECT_TRUE(fromCharFormat(QTextCharFormat()).isEmpty());

    // A font sized in points is read as that many of our points.
    QTextCharFormat points;
    points.setFontFamilies({QString::fromLatin1(tdrtest::pinnedFontFamily)});
    points.setFontPointSize(15);
    EXPECT_EQ(fromCharFormat(points).font->pixelSize(), 15);
}

// Qt's documents would scale a point size by the device's resolution: they show a fractional size
// at the nearest whole pixel size, and the exact font comes back from them.
TEST(AttributedStringConversion, FractionalFontSizesAreWholePixelsInDocumentsAndExactInLayouts)
{
    const AttributedString text(QStringLiteral("Between sizes"), TextAttributes{.font = pinned(13.5)});
    const std::unique_ptr<QTextDocument> document = toTextDocument(text);
    // The size 13.5 is shown at 14 pixels in the document. Reading the displayed font back would
    // give 14, so the exact font has to travel with the format, as the next two checks require.
    EXPECT_EQ(document->begin().begin().fragment().charFormat().font().pixelSize(), 14);
    EXPECT_EQ(fromTextDocument(*document), text);
    EXPECT_EQ(fromCharFormat(toCharFormat(text.attributes(0))).font, pinned(13.5));

    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(text);
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(layoutFontSize(paragraphs[0].formats[0].format), 13.5);
    EXPECT_EQ(layoutFontSize(toLayoutParagraphs(AttributedString(QStringLiteral("x"), TextAttributes{.font = pinned(12)}))
                                 [0].formats[0].format),
              12);
    QTextCharFormat points;
    points.setFontPointSize(9.5);
    // A size given in points is read as it stands, and a format with no size gives 0, which a
    // caller can tell from a real size.
    EXPECT_EQ(layoutFontSize(points), 9.5);
    EXPECT_EQ(layoutFontSize(QTextCharFormat()), 0);
}

TEST(AttributedStringConversion, AlignmentAndDirectionMapping)
{
    for (NSTextAlignment a : {NSTextAlignment::left, NSTextAlignment::right, NSTextAlignment::center,
                              NSTextAlignment::justified, NSTextAlignment::natural})
        EXPECT_EQ(fromQtAlignment(toQtAlignment(a)), a);
    // AlignLeft without AlignAbsolute means the leading side in Qt, so it reads as natural and not
    // as left; the vertical flag has no part in the answer.
    EXPECT_EQ(fromQtAlignment(Qt::AlignLeft | Qt::AlignVCenter), NSTextAlignment::natural);
    // Lines take the option's alignment as absolute: natural resolves to the paragraph's leading edge.
    EXPECT_EQ(toTextOption(std::nullopt, false).alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    EXPECT_EQ(toTextOption(std::nullopt, true).alignment(), Qt::AlignRight | Qt::AlignAbsolute);
    const auto natural = style(NSTextAlignment::natural, 0, 0, NSWritingDirection::rightToLeft);
    EXPECT_EQ(toTextOption(natural, true).alignment(), Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_EQ(toTextOption(natural, true).textDirection(), Qt::RightToLeft);
    const QTextOption option =
        toTextOption(style(NSTextAlignment::center, 0, 0, NSWritingDirection::rightToLeft), true);
    EXPECT_EQ(option.alignment(), Qt::AlignHCenter);
    EXPECT_EQ(option.textDirection(), Qt::RightToLeft);
    EXPECT_EQ(option.wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Without a style the text itself decides, and Hebrew reads right to left; an explicit
    // direction in the style overrides the text.
    EXPECT_TRUE(isRightToLeft(std::nullopt, hebrew));
    EXPECT_FALSE(isRightToLeft(style(NSTextAlignment::natural, 0, 0, NSWritingDirection::leftToRight), hebrew));
}

// Layout in the document follows the paragraph styles: indents from the leading edge.
TEST(AttributedStringConversion, DocumentLaysOutIndentsAndAlignment)
{
    // Thirty words are far too long for the width of 200 set below, so the text wraps and has a
    // second line on which headIndent can be measured.
    const QString words = QStringLiteral("word ").repeated(30);
    TextAttributes ltr;
    ltr.font = pinned(12);
    ltr.paragraphStyle = style(NSTextAlignment::natural, 30, 10);
    TextAttributes rtl = ltr;
    // The copy keeps the indents of 30 and 10, which must now be measured from the right edge.
    rtl.paragraphStyle->baseWritingDirection = NSWritingDirection::rightToLeft;
    TextAttributes centred = ltr;
    centred.paragraphStyle = style(NSTextAlignment::center);

    AttributedString s(words + QStringLiteral("\n"), ltr);
    s.append(AttributedString(words + QStringLiteral("\n"), rtl));
    s.append(AttributedString(QStringLiteral("mid"), centred));
    const auto document = toTextDocument(s);
    document->setTextWidth(200);
    document->documentLayout()->documentSize(); // lays the text out

    const QTextBlock first = document->begin();
    EXPECT_DOUBLE_EQ(first.layout()->lineAt(0).naturalTextRect().left(), 30.0);
    EXPECT_DOUBLE_EQ(first.layout()->lineAt(1).naturalTextRect().left(), 10.0);
    const QTextBlock second = first.next();
    // The leading edge is at 200, so the first line ends at 170 and the next one at 190.
    EXPECT_DOUBLE_EQ(second.layout()->lineAt(0).naturalTextRect().right(), 200.0 - 30.0);
    EXPECT_DOUBLE_EQ(second.layout()->lineAt(1).naturalTextRect().right(), 200.0 - 10.0);
    const QTextLine middle = second.next().layout()->lineAt(0);
    EXPECT_NEAR(middle.naturalTextRect().center().x(), 100.0, 0.5);
    EXPECT_NEAR(middle.height(), QFontMetricsF(pinned(12)).height(), 0.5); // whole pixels unless design metrics are asked for
}

TEST(AttributedStringConversion, LayoutParagraphsForQTextLayout)
{
    TextAttributes big;
    big.font = pinned(20);
    TextAttributes centred;
    centred.paragraphStyle = style(NSTextAlignment::center);
    // The first paragraph holds 0 to 1 and its break 2 to 3, the second 4 to 6 and its break 7,
    // and the third starts at 8, the end of the string. The expected ranges leave the breaks out.
    AttributedString s(QStringLiteral("ab\r\n"), centred);
    s.append(AttributedString(emoji, big));
    s.append(AttributedString(QStringLiteral("c\n"), centred));

    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(s);
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0].range, NSMakeRange(0, 2));
    EXPECT_EQ(paragraphs[0].option.alignment(), Qt::AlignHCenter);
    EXPECT_EQ(paragraphs[0].font, attributedStringDefaultFont());
    EXPECT_EQ(paragraphs[1].range, NSMakeRange(4, 3));
    EXPECT_EQ(paragraphs[1].text, emoji + QStringLiteral("c"));
    // The "c" in this paragraph does carry the centred style, but the emoji before it decides for
    // the paragraph.
    EXPECT_FALSE(paragraphs[1].style.has_value()); // its first character has none
    EXPECT_EQ(paragraphs[1].font, pinned(20));
    ASSERT_EQ(paragraphs[1].formats.size(), 2);
    EXPECT_EQ(paragraphs[1].formats[0].start, 0);
    // Starts and lengths count UTF-16 units from the paragraph's start, not the string's: the
    // emoji covers 0 and 1, and "c" begins at 2.
    EXPECT_EQ(paragraphs[1].formats[0].length, 2);
    EXPECT_EQ(paragraphs[1].formats[0].format.font().pixelSize(), 20);
    EXPECT_EQ(paragraphs[1].formats[1].start, 2);
    EXPECT_EQ(paragraphs[2].range, NSMakeRange(8, 0)); // the empty line after the final break
    // No character stands here to supply a style, so it comes from the break before it.
    EXPECT_EQ(paragraphs[2].style, centred.paragraphStyle);

    // The formats drive a QTextLayout: the 20-point emoji makes the line taller than a 12-point one.
    QTextLayout layout(paragraphs[1].text, paragraphs[1].font);
    layout.setFormats(paragraphs[1].formats);
    layout.setTextOption(paragraphs[1].option);
    // QTextLayout hands out lines between beginLayout and endLayout, and the line must be given
    // its width before its height means anything.
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(500);
    layout.endLayout();
    EXPECT_GT(line.height(), QFontMetricsF(pinned(12)).height());
}

TEST(AttributedStringConversion, LayoutFormatsFromACacheAreTheFormatsMadeAnew)
{
    // More attribute sets than the cache keeps, in every order, so entries are replaced and found
    // again; sets differing only in their paragraph style share a format.
    std::vector<TextAttributes> sets;
    // Sizes 6 to 29 give 72 sets, and the two added below make 74. Multiples of 3 get half a point
    // more and even sizes are bold, so size 6 gives 6.5 bold and size 9 gives 9.5 regular.
    for (int size = 6; size < 30; ++size) {
        sets.push_back(TextAttributes{.font = pinned(size + (size % 3 == 0 ? 0.5 : 0), size % 2 == 0)});
        sets.push_back(TextAttributes{.font = pinned(size), .underlineStyle = NSUnderlineStyle::single});
        sets.push_back(TextAttributes{.font = pinned(size), .paragraphStyle = style(NSTextAlignment::center, size)});
    }
    sets.push_back(TextAttributes{.foregroundColor = Color::rgb(1, 0, 0), .link = QUrl(QStringLiteral("https://example.org"))});
    sets.push_back(TextAttributes{});
    // One cache serves all three rounds, so later texts meet entries left by earlier ones, where a
    // wrongly matched or stale format would show.
    LayoutFormatCache cache;
    for (int round = 0; round < 3; ++round) {
        for (size_t first = 0; first < sets.size(); ++first) {
            AttributedString text(QStringLiteral("one two three\nfour five six"), sets[first]);
            // The 12 characters from index 4 are "two three\nfo", so both paragraphs change format
            // partway through. As 7 and 74 share no factor, a round lays each set over the text
            // once, and the round number shifts the pairing.
            text.addAttributes(sets[(first * 7 + size_t(round)) % sets.size()], NSRange{4, 12});
            text.append(AttributedString(QStringLiteral(" end") + emoji, sets[(first + 5) % sets.size()]));
            const QList<LayoutParagraph> made = toLayoutParagraphs(text);
            const QList<LayoutParagraph> cached = toLayoutParagraphs(text, &cache);
            // The lists are indexed together below, so the test must stop if their lengths differ.
            ASSERT_EQ(cached.size(), made.size());
            for (qsizetype p = 0; p < made.size(); ++p) {
                EXPECT_EQ(cached[p].font, made[p].font);
                ASSERT_EQ(cached[p].formats.size(), made[p].formats.size());
                for (qsizetype f = 0; f < made[p].formats.size(); ++f) {
                    EXPECT_EQ(cached[p].formats[f].start, made[p].formats[f].start);
                    EXPECT_EQ(cached[p].formats[f].length, made[p].formats[f].length);
                    EXPECT_EQ(cached[p].formats[f].format, made[p].formats[f].format) << round << ' ' << first;
                }
            }
        }
    }
}
