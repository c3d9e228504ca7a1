/*
 * Checks that a QTextDocument laid out by TextContainerLayout breaks and places its lines exactly
 * as the board's own layout and measuring functions do. One helper lays the paragraphs out one
 * after another with layOutParagraph, another reads the lines back from the document's blocks, and
 * both give positions in the whole text so the lists can be compared directly. The remaining tests
 * change the container, the policy, the margin or the text after the first layout and read the
 * result at once, and check which character a point falls on.
 */
#include "Extensions/qt/TextContainerLayout.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/TextLayoutRules.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "support/TestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tdr;

namespace {

// A fixed font family, since line breaks and heights depend on the font's metrics.
QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

TextAttributes inFont(double size)
{
    return TextAttributes{.font = pinned(size)};
}

// A document holding the text, laid out in a container of the width and policy.
struct LaidOut {
    LaidOut(const AttributedString& text, double width, LineHeightPolicy policy = LineHeightPolicy::exact)
        : document(toTextDocument(text)), layout(TextContainerLayout::install(*document))
    {
        // A new QTextDocument has a margin of its own, which would narrow the lines and shift them
        // away from the board's.
        document->setDocumentMargin(0);
        layout->setTextContainer(TextContainer{width, unlimitedTextHeight, 0, policy});
    }

    // Must stay declared before layout: members are initialised in this order, and installing the
    // layout needs the document.
    std::unique_ptr<QTextDocument> document;
    // Not owned here; usable only as long as the document lives.
    TextContainerLayout* layout;
};

// The start counts from the beginning of the whole text, not of the paragraph. Equality compares
// the coordinates exactly, without tolerance, because both sides should come from the same
// arithmetic.
struct Line {
    int start;
    int length;
    double x;
    double y; // from the text's top
    friend bool operator==(const Line&, const Line&) = default;
};

// The lines the board lays the text out in, paragraph by paragraph.
std::vector<Line> boardLines(const AttributedString& text, double width, LineHeightPolicy policy)
{
    std::vector<Line> lines;
    // Each paragraph starts where the one before it ended: its bottom is passed on as the next
    // top, and line positions within a paragraph are added to that.
    double top = 0;
    int position = 0;
    for (const LayoutParagraph& paragraph : toLayoutParagraphs(text)) {
        QTextLayout layout;
        const ParagraphLayoutResult result =
            layOutParagraph(layout, paragraph, TextContainer{width, unlimitedTextHeight, 0, policy}, top);
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            lines.push_back(Line{position + line.textStart(), line.textLength(), line.x(), top + line.y()});
        }
        top = result.bottom;
        // The extra 1 is the separator between paragraphs, which is not part of the paragraph's
        // text. In "WWW\nxyz" the second paragraph starts at 3 + 1 = 4.
        position += int(paragraph.text.size()) + 1;
    }
    return lines;
}

std::vector<Line> documentLines(const QTextDocument& document)
{
    std::vector<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            // A block's position already counts the separators before it, and its layout's y is
            // the block's top, so both values match those of boardLines.
            lines.push_back(Line{block.position() + line.textStart(), line.textLength(), line.x(),
                                 layout->position().y() + line.y()});
        }
    }
    return lines;
}

TEST(TextContainerLayout, LinesBreakAndStackAsTheBoardLaysThemOut)
{
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running");
    AttributedString mixed(words, inFont(12));
    // Ten characters in, nine long: "brown fox" is set larger, so lines holding part of it are
    // taller than those without.
    mixed.addAttributes(inFont(19), NSRange{10, 9});
    AttributedString indented(words + QStringLiteral("\n") + words, inFont(13));
    // The range covers both paragraphs, so the first line of each is indented by 20 and the lines
    // after it by 10.
    indented.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 20, .headIndent = 10}},
                           NSRange{0, indented.length()});
    AttributedString centred(words, inFont(11));
    centred.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.alignment = NSTextAlignment::center}},
                          NSRange{0, centred.length()});
    const struct {
        const char* name;
        AttributedString text;
        double width;
    } cases[] = {
        {"paragraphs and an empty line", AttributedString(words + QStringLiteral("\n\n") + words, inFont(12)), 150},
        {"sizes mixed in a line", mixed, 170},
        {"indents", indented, 160},
        {"centred", centred, 140},
        {"a final line break", AttributedString(words + QStringLiteral("\n"), inFont(17)), 200},
        {"no text", AttributedString(), 100},
        {"a word wider than the container", AttributedString(QStringLiteral("Unbreakablewordhere"), inFont(14)), 40},
        {"a word many lines long among words",
         AttributedString(QStringLiteral("Words before ") + QString(3000, u'w') + QStringLiteral(" and after"), inFont(14)), 120},
    };
    for (const auto& c : cases) {
        for (const LineHeightPolicy policy : {LineHeightPolicy::exact, LineHeightPolicy::wholePoints}) {
            SCOPED_TRACE(std::string(c.name) + (policy == LineHeightPolicy::exact ? " exact" : " whole points"));
            const LaidOut laidOut(c.text, c.width, policy);
            EXPECT_EQ(laidOut.layout->usedHeight(),
                      heightForDrawing(c.text, c.width, false, policy == LineHeightPolicy::wholePoints));
            // The document is as wide as its container even where the lines are shorter or, with
            // the unbreakable word, the container is narrow.
            EXPECT_EQ(laidOut.layout->documentSize(), QSizeF(c.width, laidOut.layout->usedHeight()));
            EXPECT_EQ(documentLines(*laidOut.document), boardLines(c.text, c.width, policy));
        }
    }
}

TEST(TextContainerLayout, TheContainerAndThePolicyLayTheTextOutAgain)
{
    const AttributedString text(QStringLiteral("one two three four five six seven eight nine ten"), inFont(12));
    LaidOut laidOut(text, 1000);
    EXPECT_EQ(laidOut.layout->usedHeight(), heightForDrawing(text, 1000, false, false));
    int sizeChanges = 0;
    // Connected after the first layout, so only the changes made below are counted: one for the
    // width and one for the policy.
    QObject::connect(laidOut.layout, &QAbstractTextDocumentLayout::documentSizeChanged, [&sizeChanges] { ++sizeChanges; });

    laidOut.layout->setContainerWidth(60);
    EXPECT_EQ(laidOut.layout->usedHeight(), heightForDrawing(text, 60, false, false));
    laidOut.layout->setLineHeightPolicy(LineHeightPolicy::wholePoints);
    EXPECT_EQ(laidOut.layout->usedHeight(), heightForDrawing(text, 60, false, true));
    EXPECT_EQ(sizeChanges, 2);

    // Without a width limit the text takes its widest line.
    laidOut.layout->setContainerWidth(unlimitedTextWidth);
    EXPECT_EQ(laidOut.layout->documentSize().width(), laidOut.layout->widestLine());
    EXPECT_EQ(laidOut.layout->widestLine(), widthForDrawing(text, false, true));

    // Typing lays it out again at once.
    QTextCursor(laidOut.document.get()).insertText(QStringLiteral("more "));
    EXPECT_EQ(laidOut.document->begin().layout()->lineAt(0).textLength(), text.length() + 5);
}

TEST(TextContainerLayout, TheDocumentMarginPadsEachLineOnly)
{
    const AttributedString text(QStringLiteral("one two three four five six"), inFont(12));
    LaidOut laidOut(text, 100);
    // The margin is taken off both sides, 100 - 2 * 5 = 90, and the lines start at x = 5. Nothing
    // is added above or below: the first line stays at y = 0 and the height is that of a container
    // 90 wide.
    laidOut.document->setDocumentMargin(5);
    const QTextLine first = laidOut.document->begin().layout()->lineAt(0);
    EXPECT_EQ(first.x(), 5.0);
    EXPECT_EQ(first.width(), 90.0);
    EXPECT_EQ(first.y(), 0.0);
    EXPECT_EQ(laidOut.layout->usedHeight(), heightForDrawing(text, 90, false, false));
}

TEST(TextContainerLayout, HitsFindTheNearestCharacterEdge)
{
    const AttributedString text(QStringLiteral("WWW\nxyz"), inFont(20));
    LaidOut laidOut(text, 400);
    const QTextLine line = laidOut.document->begin().layout()->lineAt(0);
    // The left and right edges of the second W. A fuzzy hit answers with the nearer edge, so it
    // changes from 1 to 2 at the middle, while an exact hit gives 1 over the whole letter.
    const double left = line.cursorToX(1);
    const double right = line.cursorToX(2);
    const double middle = (left + right) / 2;
    const double y = line.height() / 2;
    const TextContainerLayout& layout = *laidOut.layout;
    EXPECT_EQ(layout.hitTest(QPointF(left + 1, y), Qt::FuzzyHit), 1) << "the left part of the second W";
    EXPECT_EQ(layout.hitTest(QPointF(middle - 0.5, y), Qt::FuzzyHit), 1);
    EXPECT_EQ(layout.hitTest(QPointF(middle + 0.5, y), Qt::FuzzyHit), 2);
    EXPECT_EQ(layout.hitTest(QPointF(right - 1, y), Qt::FuzzyHit), 2) << "its right part";
    EXPECT_EQ(layout.hitTest(QPointF(left + 1, y), Qt::ExactHit), 1) << "the character under the point";
    EXPECT_EQ(layout.hitTest(QPointF(right - 1, y), Qt::ExactHit), 1);
    // Above the text the first line, below it the last, beside it the nearer end.
    EXPECT_EQ(layout.hitTest(QPointF(left + 1, -50), Qt::FuzzyHit), 1);
    EXPECT_EQ(layout.hitTest(QPointF(1000, y), Qt::FuzzyHit), 3);
    // The last line starts at 4, after the three letters of the first paragraph and its separator.
    EXPECT_EQ(layout.hitTest(QPointF(-5, 1000), Qt::FuzzyHit), 4);
    // An exact hit needs a character under the point, so positions beside or below the text give
    // -1 where a fuzzy hit takes the nearest one.
    EXPECT_EQ(layout.hitTest(QPointF(1000, y), Qt::ExactHit), -1);
    EXPECT_EQ(layout.hitTest(QPointF(5, 1000), Qt::ExactHit), -1);
    // The second paragraph's block stands below the first.
    const QTextBlock second = laidOut.document->begin().next();
    EXPECT_EQ(layout.blockBoundingRect(second).top(), layout.blockBoundingRect(laidOut.document->begin()).bottom());
    EXPECT_EQ(layout.frameBoundingRect(laidOut.document->rootFrame()), QRectF(QPointF(0, 0), layout.documentSize()));
}

} // namespace
