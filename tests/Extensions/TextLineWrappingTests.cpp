// Lines of note text wrapped at word boundaries, and inside a word only where it does not fit on a
// line of its own: the layout rules give exactly the lines Qt's own wrapping gives, long words
// included, and a word wider than the line fills each line to its width.
#include "Extensions/FontUtilities.h"
#include "Extensions/PinnedText.h"
#include "Extensions/TextLayoutRules.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tdr;

namespace {

using tdrtest::pinned;
using tdrtest::text;

// `piece` repeated to `length` characters at least.
QString repeated(const QString& piece, qsizetype length)
{
    // Whole pieces are appended until the length is reached, so the result can overshoot: the 26
    // letters asked for 2,000 give 77 copies, 2,002 characters. An empty piece with a positive
    // length would loop for ever.
    QString result;
    while (result.size() < length)
        result += piece;
    return result;
}

const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// What two wrappings are compared by. The defaulted equality compares the natural width exactly
// too, so lines with the same characters but a different extent count as different. Start and
// length count UTF-16 units within the paragraph.
struct Line {
    int start;
    int length;
    double naturalWidth;
    friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> linesOf(const QTextLayout& layout)
{
    std::vector<Line> lines;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        lines.push_back(Line{line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    return lines;
}

// Shows start and length only; when both lists in a failure print alike, the natural widths are
// what differ.
std::string describe(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text += "[" + std::to_string(line.start) + "+" + std::to_string(line.length) + "] ";
    return text;
}

// The paragraph's lines as the layout rules wrap them.
std::vector<Line> ruledLines(const LayoutParagraph& paragraph, const TextContainer& container)
{
    QTextLayout layout;
    layOutParagraph(layout, paragraph, container, 0);
    return linesOf(layout);
}

// The same layout (text, fonts, options, line widths) wrapped by Qt alone.
std::vector<Line> qtLines(const LayoutParagraph& paragraph, const TextContainer& container)
{
    // Laid out by the rules first, so that the text, formats and options are in the layout; only
    // the line breaking is then done again.
    QTextLayout layout;
    layOutParagraph(layout, paragraph, container, 0);
    // Read before beginLayout(), which discards the lines. These widths are what carries over from
    // the rules' own lines, so indents narrow Qt's lines as well.
    std::vector<double> widths;
    for (int index = 0; index < layout.lineCount(); ++index)
        widths.push_back(layout.lineAt(index).width());
    layout.beginLayout();
    for (size_t index = 0;; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Qt may make more lines than the rules did; those beyond the list take the last width.
        // With widths {154, 172}, the lines at index 2 and later get 172. The rules must have made
        // at least one line, or there is no last width to take.
        line.setLineWidth(widths[std::min(index, widths.size() - 1)]);
    }
    layout.endLayout();
    return linesOf(layout);
}

void expectQtsOwnLines(const AttributedString& string, double width)
{
    const TextContainer container{.width = width};
    for (const LayoutParagraph& paragraph : toLayoutParagraphs(string)) {
        const std::vector<Line> expected = qtLines(paragraph, container);
        const std::vector<Line> lines = ruledLines(paragraph, container);
        EXPECT_EQ(lines, expected) << "at width " << width << "\nexpected " << describe(expected) << "\ngot "
                                   << describe(lines);
    }
}

AttributedString withStyle(AttributedString string, const ParagraphStyle& style)
{
    string.addAttributes(TextAttributes{.paragraphStyle = style}, NSRange{0, string.length()});
    return string;
}

} // namespace

TEST(TextLineWrapping, LinesBreakWhereQtsOwnWrappingBreaksThem)
{
    const QString longWord = repeated(alphabet, 2000);
    AttributedString boldInside = text(longWord);
    // Bold covers characters 500 to 1,199 and the size change below 300 to 499, both inside a word
    // with no place to break, so a break has to be found across runs of different fonts.
    boldInside.addAttributes(TextAttributes{.font = NSFont::traitApply(pinned(12), NSFont::Trait::bold)}, NSRange{500, 700});
    AttributedString largerInside = text(longWord);
    // 20.5 is not whole, so this paragraph is laid out at a larger scale (20.5 × 2 = 41), and the
    // widths compared are in those enlarged units.
    largerInside.addAttributes(TextAttributes{.font = pinned(20.5)}, NSRange{300, 200});
    const struct {
        const char* name;
        AttributedString string;
    } cases[] = {
        {"one long word", text(longWord)},
        {"words around a long word",
         text(QStringLiteral("Some words before it, ") + longWord + QStringLiteral(" and some after it, wrapping as usual."))},
        {"long words in a row", text(longWord + u' ' + repeated(QStringLiteral("zyx"), 900) + u' ' + longWord)},
        {"short words wider than the line", text(QStringLiteral("an extraordinarily incomprehensible internationalisation"))},
        {"hyphens inside", text(repeated(QStringLiteral("abcdefghij-"), 1500))},
        {"a link", text(QStringLiteral("see https://example.com/") + repeated(QStringLiteral("path/segment/"), 80) + longWord)},
        {"soft hyphens inside", text(repeated(QStringLiteral("abcdefgh\u00ADijk"), 1200))},
        {"no-break spaces inside", text(repeated(QStringLiteral("abcdefgh\u00A0"), 1200))},
        {"zero-width spaces inside", text(repeated(QStringLiteral("abcdefghijklm\u200B"), 1200))},
        {"a tab and a line separator inside", text(longWord.left(900) + u'\t' + longWord.left(700) + QChar::LineSeparator + longWord.left(800))},
        {"ideographs", text(repeated(QStringLiteral("漢字仮名交じり文"), 1600))},
        {"right to left", text(repeated(QStringLiteral("אבגדהוזחטיכלמנסעפצקרשת"), 1600))},
        {"combining marks", text(repeated(QStringLiteral("e\u0301"), 2000))},
        {"characters beyond the basic plane", text(repeated(QStringLiteral("𝒜𝒞𝒟"), 1500))},
        {"italic overhang", AttributedString(repeated(QStringLiteral("fj"), 1500),
                                             TextAttributes{.font = NSFont::traitApply(pinned(15), NSFont::Trait::italic)})},
        {"bold inside the word", boldInside},
        {"a fractional size inside the word", largerInside},
        {"justified", withStyle(text(QStringLiteral("A start ") + longWord + QStringLiteral(" an end")),
                                ParagraphStyle{.alignment = NSTextAlignment::justified})},
        {"centred and indented", withStyle(text(QStringLiteral("A start ") + longWord),
                                           ParagraphStyle{.alignment = NSTextAlignment::center, .firstLineHeadIndent = 30, .headIndent = 12})},
        {"paragraphs", text(longWord.left(1000) + u'\n' + QStringLiteral("short words\n") + longWord.left(1500))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From an ordinary line down to none at all: at 0 no character fits, yet each line must
        // take at least one or the layout would never end.
        for (const double width : {184.0, 61.0, 3.0, 0.0})
            expectQtsOwnLines(c.string, width);
    }
}

TEST(TextLineWrapping, WordsNearlyAsWideAsTheLineBreakWhereQtsOwnWrappingBreaksThem)
{
    // Around the lengths at which a word stops fitting a line, and at which its end comes into
    // reach of what fitted.
    for (qsizetype length = 1; length <= 120; ++length) {
        SCOPED_TRACE(length);
        const QString word = repeated(alphabet, length).left(length);
        expectQtsOwnLines(text(word), 184);
        expectQtsOwnLines(text(QStringLiteral("lead ") + word + QStringLiteral(" tail")), 184);
        // The same word again and again, at least 600 characters in all: 300 copies of a
        // one-letter word, 5 of a word of 120 (5 × 121 = 605).
        expectQtsOwnLines(text(repeated(word + u' ', 600)), 100);
    }
    // The other way round: the word stays at 130 letters and the line grows, from 1 to 400 in
    // steps of 3.
    for (int width = 1; width <= 400; width += 3)
        expectQtsOwnLines(text(QStringLiteral("A few words, then ") + repeated(alphabet, 130) + QStringLiteral(" and a few more.")), width);
}

TEST(TextLineWrapping, AWordWiderThanTheLineFillsEveryLineToItsWidth)
{
    const double width = 184;
    const QString word = QString(5000, u'x');
    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(text(word));
    QTextLayout layout;
    layOutParagraph(layout, paragraphs.first(), TextContainer{.width = width}, 0);
    const double advance = QFontMetricsF(pinned(12)).horizontalAdvance(QStringLiteral("x"));
    // One letter throughout, so each line but the last must hold as many as the first.
    const int perLine = layout.lineAt(0).textLength();
    ASSERT_GT(layout.lineCount(), 1);
    for (int index = 0; index + 1 < layout.lineCount(); ++index) {
        SCOPED_TRACE(index);
        const QTextLine line = layout.lineAt(index);
        EXPECT_EQ(line.textLength(), perLine);
        // Together these two bounds mean the line is full: what it holds fits, and one more x
        // would not. At 12 points the layout scale is 1, so layout widths compare with points
        // directly.
        EXPECT_LE(line.naturalTextWidth(), width);
        EXPECT_GT(line.naturalTextWidth() + advance, width) << "the next character would not have fitted";
    }
    // Division rounded up. With 26 letters a line, (5000 + 25) / 26 is 193: 192 full lines hold
    // 4,992 and the last takes 8.
    EXPECT_EQ(layout.lineCount(), (word.size() + perLine - 1) / perLine);
}

TEST(TextLineWrapping, ALongWordsHeightGrowsInProportionToItsLength)
{
    const auto linesOfWord = [](qsizetype length, double width) {
        const double height = heightForDrawing(text(QString(length, u'x')), width, false, false);
        return height / heightForDrawing(text(QStringLiteral("x")), width, false, false);
    };
    for (const double width : {184.0, 40.0}) {
        SCOPED_TRACE(width);
        const double thousand = linesOfWord(1000, width);
        EXPECT_EQ(thousand, std::round(thousand)) << "whole lines";
        for (const qsizetype times : {2, 4, 16}) {
            const double lines = linesOfWord(1000 * times, width);
            // With 26 letters a line, 1,000 take 39 lines, the last part empty. Four times as many
            // take 154: at most 4 × 39 = 156, since the part-empty line is not repeated, and at
            // least 4 × 38 = 152, since 38 lines hold fewer than 1,000.
            EXPECT_LE(lines, times * thousand);
            EXPECT_GE(lines, times * (thousand - 1));
        }
    }
}
