/*
 * Checks measured heights and widths of note text, mostly as exact equalities. Text is split into
 * paragraphs, each laid out from the bottom of the one before, and the last bottom is the height;
 * several tests run this layout themselves as a reference for the measuring calls. Fractional font
 * sizes are laid out enlarged by a scale, so layout widths are divided by it to get points. Two
 * pieces of state outlive a single call: the shared text manager, which remembers the last
 * behaviour used, and the default font, which the last test changes and puts back.
 */
#include "Extensions/FontUtilities.h"
#include "Extensions/PinnedText.h"
#include "Extensions/TextLayoutRules.h"
#include "Extensions/TextManager.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace tdr;

namespace {

using tdrtest::pinned;
using tdrtest::text;

// The exact height of one line of the pinned font.
double lineHeightOf(double size)
{
    // Meant for whole sizes, which on their own are laid out at scale 1; a fractional size goes
    // through enlarged metrics and need not match this sum. A negative leading counts as zero.
    const QFontMetricsF metrics(pinned(size));
    return metrics.ascent() + metrics.descent() + std::max(metrics.leading(), 0.0);
}

double measure(const AttributedString& string, double width, bool padding = false, bool compatibility = false)
{
    return heightForDrawing(string, width, padding, compatibility);
}

// How wide the text is on one line, as the layout rules set it, in points.
double naturalWidth(const AttributedString& string)
{
    QTextLayout layout;
    const ParagraphLayoutResult laidOut =
        layOutParagraph(layout, toLayoutParagraphs(string).first(), TextContainer{.width = 1e6}, 0);
    // Only the first line of the first paragraph is read; at a width of a million these texts do
    // not wrap. Dividing by the scale returns points: at 13.5 the layout is set at 27, and 90
    // units there are 45 points. Indents are not included.
    return layout.lineAt(0).naturalTextWidth() / laidOut.scale;
}

// Layout units per point of the text's first paragraph.
double scaleOf(const AttributedString& string)
{
    QTextLayout layout;
    return layOutParagraph(layout, toLayoutParagraphs(string).first(), TextContainer{.width = 300}, 0).scale;
}

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running");

} // namespace

TEST(TextMeasurement, OneLineIsTheFontsExactLineHeight)
{
    // DejaVu Sans at 12 points: 11.140625 + 2.828125, not a whole number.
    const double exact = lineHeightOf(12);
    // A whole line height would make the rounding check below pass with or without rounding. Here
    // 13.96875 must become 14.
    ASSERT_NE(exact, std::floor(exact)) << "the pinned font should give a fractional line height";
    EXPECT_EQ(measure(text("Hello"), 300), exact);
    EXPECT_EQ(measure(text("Hello"), 300, false, true), std::ceil(exact)) << "compatibility rounds lines up";
    EXPECT_EQ(measure(text("Hello", 24), 300), lineHeightOf(24));
}

TEST(TextMeasurement, SameTextSameHeightEveryCall)
{
    const AttributedString note = text(sentence);
    const double first = measure(note, 120);
    // Another text, size, width and both flags, so that anything left over from this call would
    // show in the repeats.
    measure(text("Something else entirely\nover two lines", 30), 50, true, true);
    EXPECT_EQ(measure(note, 120), first);
    EXPECT_EQ(measure(note, 120), first);
}

TEST(TextMeasurement, SwitchingBehaviourAndBackGivesTheFirstHeight)
{
    // The manager that heightForDrawing works through: the state read from it here is what the
    // measuring calls leave behind.
    TextManager& manager = TextManager::shared();
    const AttributedString a = text(sentence);
    const AttributedString b = text("Another note\nwith a second line", 17);
    for (const bool compatibility : {true, false}) {
        const double first = measure(a, 130, false, compatibility);
        EXPECT_EQ(manager.didUseStringDrawingCompatibility(), compatibility);
        measure(b, 90, false, !compatibility);
        EXPECT_EQ(manager.didUseStringDrawingCompatibility(), !compatibility);
        EXPECT_EQ(manager.lineHeightPolicy(), lineHeightPolicy(!compatibility));
        EXPECT_EQ(measure(a, 130, false, compatibility), first) << "compatibility " << compatibility;
    }
}

TEST(TextMeasurement, PaddingTakesTwoPointsFromEachEndOfEveryLine)
{
    const AttributedString note = text("alpha beta");
    // One point to spare. Padding takes 2 + 2 = 4, leaving the text 3 points short, so it wraps
    // into two lines; 4 points more bring back one line.
    const double width = naturalWidth(note) + 1;
    EXPECT_EQ(measure(note, width, false), lineHeightOf(12));
    EXPECT_EQ(measure(note, width, true), 2 * lineHeightOf(12));
    EXPECT_EQ(measure(note, width + 4, true), lineHeightOf(12));
}

TEST(TextMeasurement, LinesStackWithoutRounding)
{
    const double line = lineHeightOf(12);
    const struct {
        const char* name;
        QString string;
        int lines;
    } cases[] = {
        {"one paragraph", "one", 1},
        {"line feed", "one\ntwo", 2},
        {"carriage return", "one\rtwo", 2},
        {"CR LF is one break", "one\r\ntwo", 2},
        {"paragraph separator", "one\u2029two", 2},
        {"a final break adds an empty line", "one\n", 2},
        {"empty paragraphs count", "\n\n", 3},
    };
    for (const auto& c : cases) {
        // Exact equality holds for the products because a line of 13.96875 is 447/32, which a
        // double holds exactly, as it does these small multiples.
        EXPECT_EQ(measure(text(c.string), 300), c.lines * line) << c.name;
        // Each line is rounded up before stacking, not the total.
        EXPECT_EQ(measure(text(c.string), 300, false, true), c.lines * std::ceil(line)) << c.name;
    }
}

TEST(TextMeasurement, WrapsAtWordsAndInsideWordsOnlyWhenNeeded)
{
    const double line = lineHeightOf(12);
    const AttributedString words = text(sentence);
    const double wrapped = measure(words, 100);
    EXPECT_GT(wrapped, 3 * line);
    EXPECT_DOUBLE_EQ(std::fmod(wrapped, line), 0.0) << "whole lines";
    // A word longer than the line is broken inside, rather than overflowing.
    EXPECT_EQ(measure(text("Supercalifragilisticexpialidocious"), 40), measure(text("Supercalifragilisticexpialidocious"), 40));
    EXPECT_GT(measure(text("Supercalifragilisticexpialidocious"), 40), 2 * line);
}

TEST(TextMeasurement, TheTallestFontSetsTheLineHeight)
{
    AttributedString mixed = text("small BIG small");
    mixed.addAttributes(TextAttributes{.font = pinned(24)}, NSRange{6, 3});
    EXPECT_EQ(measure(mixed, 500), lineHeightOf(24));

    // Characters without a font are in the default font, not in the first character's font.
    AttributedString partly = text("x", 6);
    partly.append(AttributedString("default font"));
    // Had the tail taken the font of the x, this line would be as low as 6-point text.
    EXPECT_EQ(measure(partly, 500), measure(AttributedString("default font"), 500));
}

TEST(TextMeasurement, EmptyTextIsOneLineOfItsFont)
{
    EXPECT_GT(measure(AttributedString(), 100), 0.0);
    EXPECT_EQ(measure(AttributedString(), 100), measure(AttributedString("x"), 100));
    // An empty last paragraph is as tall as its terminator's font.
    AttributedString big = text("a");
    big.append(text("\n", 24));
    // The 24-point break does not raise the line it ends, which stays at 12; it sets only the
    // empty line after it.
    EXPECT_EQ(measure(big, 100), lineHeightOf(12) + lineHeightOf(24));
}

TEST(TextMeasurement, IndentsNarrowTheirLines)
{
    // Two lines of "alpha beta" when nothing is indented.
    const AttributedString plain = text("alpha beta alpha beta");
    // Two words and a point to spare, so the assertion below fixes a start of two lines. An indent
    // of 5 uses up more than the spare point on the lines it applies to: on the first line it
    // gives alpha / beta alpha / beta, on the later ones alpha beta / alpha / beta, three lines
    // either way.
    const double width = naturalWidth(text("alpha beta")) + 1;
    ASSERT_EQ(measure(plain, width), 2 * lineHeightOf(12));
    for (const ParagraphStyle& style : {ParagraphStyle{.firstLineHeadIndent = 5}, ParagraphStyle{.headIndent = 5}}) {
        AttributedString indented = plain;
        indented.addAttributes(TextAttributes{.paragraphStyle = style}, plain.wholeRange());
        EXPECT_EQ(measure(indented, width), 3 * lineHeightOf(12)) << style.firstLineHeadIndent;
        EXPECT_EQ(measure(indented, width + 5), 2 * lineHeightOf(12)) << style.firstLineHeadIndent;
    }
}

TEST(TextMeasurement, DegenerateWidthsStillMeasure)
{
    const AttributedString note = text("ab cd");
    const double narrowest = measure(note, 0);
    EXPECT_EQ(narrowest, 4 * lineHeightOf(12)) << "one character on each line; the space hangs after the b";
    // Negative and NaN widths measure as 0 does; infinity and the largest double below act as no
    // limit, so neither may overflow when turned into layout units.
    EXPECT_EQ(measure(note, -20), narrowest);
    EXPECT_EQ(measure(note, std::numeric_limits<double>::quiet_NaN()), narrowest);
    EXPECT_EQ(measure(note, std::numeric_limits<double>::infinity()), lineHeightOf(12));
    EXPECT_EQ(measure(note, std::numeric_limits<double>::max()), lineHeightOf(12));
}

TEST(TextMeasurement, PlainTextMeasuresAsAttributedText)
{
    const TextAttributes attributes{.font = pinned(15)};
    for (const bool padding : {false, true}) {
        for (const bool compatibility : {false, true}) {
            EXPECT_EQ(heightForDrawing(sentence, 110, padding, compatibility, attributes),
                      heightForDrawing(AttributedString(sentence, attributes), 110, padding, compatibility));
        }
    }
}

TEST(TextMeasurement, DrawingWithTheSameRulesStaysInsideTheMeasuredHeight)
{
    // Scales of 1, 2 and 16, so drawing is checked both as laid out and scaled down from an
    // enlarged layout.
    for (const double size : {14.0, 13.5, 13.3}) {
        const AttributedString note = text("Ink must stay inside\nthe measured height of a note", size);
        const double width = 90;
        const double height = measure(note, width);
        const double zoom = 3;

        // Wider and taller than the text needs: 40 spare rows at the bottom, so ink below the
        // measured height would be seen and not cut off.
        QImage image(int(width * zoom) + 10, int(std::ceil(height * zoom)) + 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        double bottom = 0;
        for (const LayoutParagraph& paragraph : toLayoutParagraphs(note)) {
            layouts.push_back(std::make_unique<QTextLayout>());
            // Each paragraph starts at the bottom of the one before, and its lines take their
            // depth from there; that is why both are drawn at the origin.
            const ParagraphLayoutResult laidOut = layOutParagraph(*layouts.back(), paragraph, TextContainer{.width = width}, bottom);
            bottom = laidOut.bottom;
            drawParagraph(painter, *layouts.back(), laidOut.scale, QPointF(0, 0));
        }
        painter.end();
        EXPECT_EQ(bottom, height) << size;

        // Rows are scanned downwards, so the last assignment is the lowest dark row; with nothing
        // drawn it stays -1 and the first check fails.
        int lowestInk = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    lowestInk = y;
        // Ink must reach into the last line: below the height less one line. For a fractional
        // size, the line height of the whole size underneath is a little smaller than the real
        // one, which makes the bound slightly stricter.
        EXPECT_GT(lowestInk, int((height - lineHeightOf(std::floor(size))) * zoom)) << size << ": the last line is drawn";
        EXPECT_LT(lowestInk, int(std::ceil(height * zoom))) << size;
    }
}

TEST(TextMeasurement, FractionalSizesMeasureBetweenTheirWholeNeighbours)
{
    for (const double size : {13.5, 13.25, 12.75, 13.3, 9.5}) {
        // None of the sizes is whole, so the neighbours differ: 13.5 lies between 13 and 14, and
        // its line of about 13.5 × 2384 / 2048 = 15.71 between their 15.13 and 16.30.
        const double below = std::floor(size), above = std::ceil(size);
        const double height = measure(text("Hello", size), 300);
        EXPECT_GT(height, lineHeightOf(below)) << size;
        EXPECT_LT(height, lineHeightOf(above)) << size;
        // DejaVu Sans's ascent and descent are 1901 and 483 of its 2048 units.
        EXPECT_NEAR(height, size * (1901 + 483) / 2048, 1.0 / 16) << size;
        EXPECT_GT(naturalWidth(text(sentence, size)), naturalWidth(text(sentence, below))) << size;
        EXPECT_LT(naturalWidth(text(sentence, size)), naturalWidth(text(sentence, above))) << size;
        EXPECT_EQ(measure(text(sentence, size), 120, true, true), measure(text(sentence, size), 120, true, true)) << size;
    }
    // In a paragraph with a larger fractional run, the run sets the line height.
    AttributedString mixed = text("small BIG small");
    mixed.addAttributes(TextAttributes{.font = pinned(13.5)}, NSRange{6, 3});
    EXPECT_EQ(measure(mixed, 500), measure(text("BIG", 13.5), 500));
    // The empty line after a final break is as tall as its fractional terminator's font.
    AttributedString terminated = text("a");
    terminated.append(text("\n", 13.5));
    EXPECT_EQ(measure(terminated, 100), lineHeightOf(12) + measure(text("x", 13.5), 100));
}

TEST(TextMeasurement, HugeFontsMeasureAtTheLargestFontSize)
{
    // Qt's metrics of DejaVu Sans overflow beyond 17,650 pixels; sizes stop well before.
    const double largest = measure(text("x", largestFontSize), 1e6);
    EXPECT_NEAR(largest, largestFontSize * (1901 + 483) / 2048, 1.0);
    EXPECT_EQ(measure(text("x", 20000), 1e6), largest);
    EXPECT_EQ(measure(text("x", 20000.5), 1e6), largest);
}

TEST(TextLayoutRules, FractionalSizesLayOutAtTheScaleThatMakesThemWhole)
{
    // The scale is the smallest of 1, 2, 4, 8 and 16 that makes the size whole: 13.25 × 4 = 53,
    // 13.0625 × 16 = 209. 13.3 never gets there (13.3 × 16 = 212.8) and takes 16. The size limit
    // can stop it sooner: 1000.3 × 8 = 8002.4 is allowed and 1000.3 × 16 = 16004.8 is not.
    const struct {
        double size;
        double scale;
    } cases[] = {
        {12, 1}, {13.5, 2}, {13.25, 4}, {13.125, 8}, {13.0625, 16},
        {13.3, 16},    // never whole: the finest scale
        {1000.3, 8},   // 16 would pass the largest font size in pixels
        {5000.5, 1},   // even 2 would: laid out at the nearest whole size
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleOf(text("x", c.size)), c.scale) << c.size;
    // One scale serves the whole paragraph, so the finest need wins: 13.75 × 4 = 55, and 13 × 4 =
    // 52 stays whole.
    AttributedString mixed = text("whole and quarter", 13);
    mixed.addAttributes(TextAttributes{.font = pinned(13.75)}, NSRange{0, 5});
    EXPECT_EQ(scaleOf(mixed), 4);
    AttributedString withDefault = text("x", 13.5);
    withDefault.append(AttributedString(QStringLiteral(" default font")));
    EXPECT_EQ(scaleOf(withDefault), 2);
    EXPECT_EQ(scaleOf(text("", 13.5)), 1) << "an empty text is one line of the default font";
}

TEST(TextLayoutRules, ScaledLayoutsKeepTheirLengthsInReach)
{
    // At scale 16, widths, indents and depths stay inside what Qt's fixed point holds.
    AttributedString indented = text("a few words to wrap", 13.3);
    // Five million points at scale 16 would be 80 million units, far beyond the 16,777,215 checked
    // below. Only a positive height is asked for here, not an exact one.
    indented.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 5e6, .headIndent = 5e6}},
                           indented.wholeRange());
    EXPECT_GT(measure(indented, 1e7), 0.0);
    EXPECT_EQ(measure(text("wide", 13.3), 1e9), measure(text("wide", 13.3), 300));

    // A paragraph deeper than the scaled positions reach stops there, like a full container.
    // (Lines of about 600 points, one character each, reach it in under 2,000 lines.)
    const AttributedString tall = text(QString(2000, u'x'), 511.3);
    QTextLayout layout;
    // Width 0 puts one letter on a line. A line is about 511.3 × 2384 / 2048 = 595 points, 9,523
    // units at scale 16, so 16,777,215 is reached after some 1,761 lines and the 2,000 letters
    // cannot all be placed.
    const ParagraphLayoutResult laidOut = layOutParagraph(layout, toLayoutParagraphs(tall).first(), TextContainer{.width = 0}, 0);
    const double line = measure(text("x", 511.3), 300);
    EXPECT_EQ(laidOut.scale, 16);
    EXPECT_FALSE(laidOut.complete);
    // The two bounds place the stop within one line of the limit: the last line kept fits, and
    // another would not.
    EXPECT_LE(laidOut.bottom * 16, 16777215.0);
    EXPECT_GT(laidOut.bottom * 16, 16777215.0 - line * 16);
}

// ---- The width of the widest line ----

TEST(TextMeasurement, WidthIsTheWidestLineLaidOutWithoutLimit)
{
    EXPECT_EQ(widthForDrawing(text(sentence), false, false), naturalWidth(text(sentence)));
    EXPECT_EQ(widthForDrawing(text("short\n" + sentence + "\nmiddling line"), false, false), naturalWidth(text(sentence)))
        << "the widest paragraph counts";
    EXPECT_EQ(widthForDrawing(text("alpha   "), false, false), naturalWidth(text("alpha   ")))
        << "blanks that end a paragraph count, as drawing sizes count them";
    EXPECT_GT(widthForDrawing(text("alpha   "), false, false), widthForDrawing(text("alpha"), false, false));
    EXPECT_EQ(widthForDrawing(text(sentence), true, false), naturalWidth(text(sentence)) + 2 * standardLineFragmentPadding);
    EXPECT_EQ(widthForDrawing(text(sentence), false, true), widthForDrawing(text(sentence), false, false))
        << "the line-height policy does not change widths";
    EXPECT_EQ(widthForDrawing(AttributedString(), false, false), 0.0);
    EXPECT_GT(widthForDrawing(text(sentence, 24), false, false), widthForDrawing(text(sentence, 12), false, false));

    AttributedString indented = text("alpha beta");
    indented.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 10.5}},
                           indented.wholeRange());
    // naturalWidth() leaves indents out, while the drawing width counts them, so the 10.5 is added
    // by hand.
    EXPECT_EQ(widthForDrawing(indented, false, false), naturalWidth(text("alpha beta")) + 10.5);
}

TEST(TextMeasurement, TextMeasuredAtItsWidthKeepsItsLines)
{
    AttributedString mixed = text("A mixed line with BIG words\nand a second, rather longer paragraph of text", 13);
    mixed.addAttributes(TextAttributes{.font = NSFont::traitApply(pinned(21), NSFont::Trait::bold)}, NSRange{18, 3});
    AttributedString indented = text(sentence + "\n" + sentence + " again");
    indented.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.alignment = NSTextAlignment::right,
                                                                           .firstLineHeadIndent = 7.25,
                                                                           .headIndent = 30}},
                           indented.wholeRange());
    const AttributedString samples[] = {text("Hello"), text(sentence, 11), mixed, indented,
                                        text("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and more"),
                                        AttributedString(sentence + "\n\n" + sentence)};
    for (const AttributedString& sample : samples) {
        for (const bool padding : {false, true}) {
            const double unlimited = heightForDrawing(sample, unlimitedTextWidth, padding, false);
            const double width = widthForDrawing(sample, padding, false);
            EXPECT_EQ(heightForDrawing(sample, width, padding, false), unlimited) << sample.string().toStdString();
            EXPECT_EQ(heightForDrawing(sample, std::ceil(width), padding, false), unlimited);
            // The width is the least that works, to within a point: without this check, any larger
            // value would pass too.
            EXPECT_GT(heightForDrawing(sample, width - 1, padding, false), unlimited)
                << "a point less breaks a line: " << sample.string().toStdString();
        }
    }
}

// ---- The same measurements in another process ----

namespace {

// Names the file the child writes to. The parent sets the variable and the child reads it, so both
// must use this one constant.
const char* const childOutputVariable = "TANDREL_TEXT_MEASUREMENT_OUTPUT";

// Heights of a few notes, written exactly (hexadecimal floating point).
QStringList sampleHeights()
{
    AttributedString mixed = text(sentence + "\n" + sentence, 13);
    mixed.addAttributes(TextAttributes{.font = NSFont::traitApply(pinned(19), NSFont::Trait::bold)}, NSRange{4, 12});
    const AttributedString samples[] = {text("Hello"), text(sentence, 11), text(sentence + "\n\n" + sentence, 16),
                                        mixed, AttributedString(sentence), text(sentence, 13.5), text(sentence, 10.3)};
    // 112 values, from 7 samples, 4 widths and both settings of each flag. Both processes run this
    // same function, so the order of the loops is the order compared.
    QStringList heights;
    for (const AttributedString& sample : samples)
        for (const double width : {0.0, 57.5, 140.0, 1000.0})
            for (const bool padding : {false, true})
                for (const bool compatibility : {false, true})
                    heights << QString::asprintf("%a", measure(sample, width, padding, compatibility));
    return heights;
}

} // namespace

TEST(TextMeasurement, SameHeightsInAnotherProcess)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath("heights.txt");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childOutputVariable), output);
    child.setProcessEnvironment(environment);
    // The same executable, narrowed to one test. That test is disabled in ordinary runs, so the
    // second flag is needed or the child would run nothing and write no file.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TextMeasurementChild.DISABLED_WritesSampleHeights", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The child joins with line feeds and adds none at the end, so splitting gives back exactly
    // its list.
    const QStringList theirs = QString::fromUtf8(file.readAll()).split('\n');
    EXPECT_EQ(theirs, sampleHeights());
}

// Run only by SameHeightsInAnotherProcess, in a process of its own.
TEST(TextMeasurementChild, DISABLED_WritesSampleHeights)
{
    const QString output = qEnvironmentVariable(childOutputVariable);
    ASSERT_FALSE(output.isEmpty());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sampleHeights().join('\n').toUtf8());
}

namespace {

// The height and widest line of the text laid out paragraph by paragraph from formats made anew,
// as drawing lays it out.
std::pair<double, double> laidOutWithoutACache(const AttributedString& string, double width)
{
    // The bottom carries from paragraph to paragraph as the next one's top, and ends as the
    // height. Each paragraph gets a new layout, so nothing is reused between them.
    double bottom = 0;
    double widest = 0;
    for (const LayoutParagraph& paragraph : toLayoutParagraphs(string)) {
        QTextLayout layout;
        const ParagraphLayoutResult laidOut = layOutParagraph(layout, paragraph, TextContainer{.width = width}, bottom);
        bottom = laidOut.bottom;
        widest = std::max(widest, laidOut.widestLine);
    }
    return {bottom, widest};
}

} // namespace

TEST(TextMeasurement, TheTextSystemMeasuresWhatDrawingLaysOut)
{
    // Fonts that differ from the pinned ones in letter spacing or stretch, not just in family and
    // size: anything reused by family and size alone would give these the wrong widths.
    QFont spaced = pinned(13);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont condensed = pinned(12);
    condensed.setStretch(QFont::Condensed);
    const QFont bold = NSFont::traitApply(pinned(12), NSFont::Trait::bold);
    const QFont italic = NSFont::traitApply(pinned(16), NSFont::Trait::italic);
    auto runs = [&](const QString& string, const QFont& base, std::vector<std::pair<NSRange, TextAttributes>> added) {
        AttributedString result(string, TextAttributes{.font = base});
        for (const auto& [range, attributes] : added)
            result.addAttributes(attributes, range);
        return result;
    };
    auto joined = [](AttributedString first, const AttributedString& second) {
        first.append(second);
        return first;
    };
    const QString words = QStringLiteral("draft plan. review the budget timeline and launch it");
    const std::vector<AttributedString> texts = {
        text(words),
        text(words, 16),
        text(words, 13.5),
        runs(words, pinned(12), {{NSRange{6, 5}, TextAttributes{.font = bold}}, {NSRange{20, 9}, TextAttributes{.font = italic}}}),
        runs(words, pinned(12), {{NSRange{0, 12}, TextAttributes{.underlineStyle = NSUnderlineStyle::single}}}),
        runs(words, pinned(12), {{NSRange{3, 9}, TextAttributes{.foregroundColor = Color::rgb(1, 0, 0)}}}),
        AttributedString(words, TextAttributes{.foregroundColor = Color::rgb(0, 0, 1)}),
        joined(AttributedString(words), text(QStringLiteral(" and the rest"), 9)),
        joined(text(words, 9), AttributedString(QStringLiteral(" unfonted tail"))),
        runs(words, spaced, {{NSRange{10, 4}, TextAttributes{.font = pinned(12)}}}),
        runs(words, condensed, {}),
        text(QStringLiteral("first line\u2028second\u2028"), 16),
        text(QStringLiteral("tab\tstop\vvertical\v\nnext paragraph\n\nafter an empty one"), 16),
        text(QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and latin \u0645\u0631\u062d\u0628\u0627")),
        text(QStringLiteral("emoji \U0001F600 and \u4e2d\u6587 fallbacks")),
        text(QString()),
    };
    std::vector<AttributedString> measured = texts;
    // And notes as boards hold them: runs of other fonts, sizes, underlines and colours anywhere,
    // the same runs again and again (so the text system reuses what it made for them).
    const std::vector<TextAttributes> runAttributes = {
        TextAttributes{.font = bold},
        TextAttributes{.font = italic},
        TextAttributes{.font = pinned(10.5)},
        TextAttributes{.underlineStyle = NSUnderlineStyle::single},
        TextAttributes{.foregroundColor = Color::rgb(0, 0.5, 0)},
    };
    // A fixed seed, so each run builds the same 200 notes and an index in a failure can be found
    // again.
    std::uint64_t state = 7;
    auto next = [&state](int bound) {
        // A linear congruential step; unsigned overflow wraps, which is well defined. Dropping the
        // low 33 bits leaves 31, so the value fits an int without going negative. The bound must
        // be above zero.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int((state >> 33) % std::uint64_t(bound));
    };
    for (int note = 0; note < 200; ++note) {
        // The number makes each note's text different and never empty, so the draw of a run's
        // start below has a positive bound.
        QString string = QString::number(note) + u' ';
        for (int word = 3 + next(30); word > 0; --word)
            string += words.split(u' ')[next(8)] + (next(12) == 0 ? u'\n' : u' ');
        AttributedString generated(string, TextAttributes{.font = pinned(next(4) == 0 ? 16 : 12)});
        for (int run = next(3); run > 0; --run) {
            // A start anywhere in the text, and a length of 1 to 16 cut at the end: in 40
            // characters, a start at 35 and a length of 10 give 5.
            const qsizetype start = next(int(string.size()));
            generated.addAttributes(runAttributes[size_t(next(int(runAttributes.size())))],
                                    NSRange{start, std::min<qsizetype>(1 + next(16), string.size() - start)});
        }
        measured.push_back(generated);
    }
    // Kept for all three rounds, so the second measures with whatever the first left in it, and
    // the third after the default font has changed under it.
    TextManager manager;
    // The last round in another default font, which the characters without a font take.
    struct UserFontGuard {
        // The default font outlives this test; the destructor puts it back however the test is
        // left, or tests that run later would measure text without a font in the serif one.
        ~UserFontGuard() { NSFont::setUserFont(std::nullopt); }
    } guard;
    for (int round = 0; round < 3; ++round) {
        // Anything the manager kept for characters without a font is out of date from here on; it
        // must measure them in the new font, as the fresh layouts do.
        if (round == 2) {
            QFont user(QStringLiteral("DejaVu Serif"));
            user.setPixelSize(15);
            user.setFixedPitch(true);
            NSFont::setUserFont(user);
        }
        for (size_t index = 0; index < measured.size(); ++index) {
            for (const double width : {40.0, 120.0, unlimitedTextWidth}) {
                // The fresh layout is made under the same default font as the measurement, so each
                // round compares like with like.
                const auto [height, widest] = laidOutWithoutACache(measured[index], width);
                const TextManager::Measurement measurement = manager.measureForDrawing(measured[index], width, false, false);
                EXPECT_EQ(measurement.height, height) << index << " at " << width << " in round " << round;
                EXPECT_EQ(measurement.widestLine, widest) << index << " at " << width << " in round " << round;
            }
        }
    }
}
