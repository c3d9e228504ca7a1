// Note text drawn with the layout rules on every kind of device: the same size, in the same place.
#include "Extensions/FontUtilities.h"
#include "Extensions/TextLayoutRules.h"
#include "Extensions/TextLayoutWithoutLigatures.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/PDFRasterizer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace tdr;

namespace {

constexpr double zoom = 8;
constexpr double noteWidth = 120;
constexpr double noteHeight = 30;
const QSize canvasPixels(int(noteWidth * zoom), int(noteHeight * zoom));

AttributedString capitals(double size)
{
    return AttributedString(QStringLiteral("HHHH"),
                            TextAttributes{.font = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size)});
}

// Lays the note out and draws it at the painter's origin, as whatever shows a note does.
void drawNote(QPainter& painter, const AttributedString& note)
{
    double bottom = 0;
    for (const LayoutParagraph& paragraph : toLayoutParagraphs(note)) {
        QTextLayout layout;
        const ParagraphLayoutResult laidOut = layOutParagraph(layout, paragraph, TextContainer{.width = noteWidth}, bottom);
        drawParagraph(painter, layout, laidOut.scale, QPointF(0, 0));
        bottom = laidOut.bottom;
    }
}

// The rectangle of the dark pixels.
QRect ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage onImage(const AttributedString& note, int dotsPerMeter)
{
    QImage image(canvasPixels, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    drawNote(painter, note);
    return image;
}

class NoteWidget : public QWidget {
public:
    explicit NoteWidget(AttributedString note) : m_note(std::move(note)) { resize(canvasPixels); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.scale(zoom, zoom);
        drawNote(painter, m_note);
    }

private:
    AttributedString m_note;
};

QImage onWidget(const AttributedString& note)
{
    NoteWidget widget(note);
    return widget.grab().toImage();
}

// A PDF page as large as the zoomed note, drawn in points and rasterised at one pixel per point.
QImage inPDF(const AttributedString& note)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(canvasPixels), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        const double devicePerPoint = writer.resolution() / 72.0;
        painter.scale(devicePerPoint * zoom, devicePerPoint * zoom);
        drawNote(painter, note);
    }
    QImage page = rasterizeFirstPDFPage(buffer.data());
    EXPECT_EQ(page.size(), canvasPixels);
    return page;
}

struct Device {
    const char* name;
    std::function<QImage(const AttributedString&)> draw;
};

const std::vector<Device>& allDevices()
{
    static const std::vector<Device> all = {
        {"image at 96 dpi", [](const AttributedString& note) { return onImage(note, 3780); }},
        {"image at 72 dpi", [](const AttributedString& note) { return onImage(note, 2835); }},
        {"image at 300 dpi", [](const AttributedString& note) { return onImage(note, 11811); }},
        {"widget", onWidget},
        {"PDF", inPDF},
    };
    return all;
}

// The ink of each line: the box of every run of rows with dark pixels.
std::vector<QRect> lineInk(const QImage& image)
{
    std::vector<QRect> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        QRect row;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                row |= QRect(x, y, 1, 1);
        if (row.isEmpty()) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back(row);
        else
            lines.back() |= row;
        inLine = true;
    }
    return lines;
}

// A paragraph's lines (first character, length) and glyphs as one of the layouts lays it out.
struct LaidOutParagraph {
    std::vector<std::pair<int, int>> lines;
    qsizetype glyphs = 0;
    ParagraphLayoutResult result;
};

LaidOutParagraph laidOut(const LayoutParagraph& paragraph, double width, bool forReadingBack)
{
    QTextLayout layout;
    const TextContainer container{.width = width};
    LaidOutParagraph laid;
    laid.result = forReadingBack ? layOutParagraphWithoutLigatures(layout, paragraph, container, 0)
                                 : layOutParagraph(layout, paragraph, container, 0);
    for (int index = 0; index < layout.lineCount(); ++index)
        laid.lines.emplace_back(layout.lineAt(index).textStart(), layout.lineAt(index).textLength());
    for (const QGlyphRun& run : layout.glyphRuns())
        laid.glyphs += run.glyphIndexes().size();
    return laid;
}

} // namespace

// Text laid out for a PDF or a print keeps "fi", "ffi" and "fl" as the letters typed, so a reader
// of the file finds them; and every line holds the characters the note was measured with.
TEST(TextDrawing, TextForReadingBackHasNoLigaturesOnTheMeasuredLines)
{
    const QFont font = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12);
    AttributedString note(QStringLiteral("flights office affine fluffy "), TextAttributes{.font = font});
    QFont bold = font;
    bold.setBold(true);
    note.append(AttributedString(QStringLiteral("official"), TextAttributes{.font = bold}));
    note.append(AttributedString(QStringLiteral(" flow"), TextAttributes{.font = fontWithSize(font, 13.5)}));
    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(note);
    ASSERT_EQ(paragraphs.size(), 1);
    const LayoutParagraph& paragraph = paragraphs.front();
    const qsizetype characters = paragraph.text.size();
    if (laidOut(paragraph, unlimitedTextWidth, false).glyphs == characters)
        GTEST_SKIP() << "the pinned font draws no ligatures here";

    EXPECT_EQ(laidOut(paragraph, unlimitedTextWidth, true).glyphs, characters) << "every run, whatever its font";
    for (double width = 30; width <= 420; width += 7.5) {
        const LaidOutParagraph measured = laidOut(paragraph, width, false);
        const LaidOutParagraph read = laidOut(paragraph, width, true);
        EXPECT_EQ(read.lines, measured.lines) << width;
        EXPECT_EQ(read.result.bottom, measured.result.bottom) << width;
    }

    // A word that fits its line only with its ligatures keeps them rather than break elsewhere.
    const AttributedString word(QStringLiteral("office"), TextAttributes{.font = font});
    const LayoutParagraph wordParagraph = toLayoutParagraphs(word).front();
    const double ligated = laidOut(wordParagraph, unlimitedTextWidth, false).result.widestLine;
    const LaidOutParagraph measured = laidOut(wordParagraph, ligated, false);
    ASSERT_EQ(measured.lines.size(), 1u);
    const LaidOutParagraph read = laidOut(wordParagraph, ligated, true);
    EXPECT_EQ(read.lines, measured.lines);
    EXPECT_EQ(read.glyphs, measured.glyphs) << "the letters apart are wider than the line";
}

TEST(TextDrawing, FractionalSizesDrawAtTheirSizeOnEveryDevice)
{
    const std::vector<Device>& devices = allDevices();
    const double sizes[] = {13, 13.5, 14};
    for (const auto& device : devices) {
        std::vector<QRect> boxes;
        for (const double size : sizes) {
            const QRect box = ink(device.draw(capitals(size)));
            ASSERT_FALSE(box.isEmpty()) << device.name << " " << size;
            // DejaVu Sans's capital H is 1493 of its 2048 units tall.
            EXPECT_NEAR(box.height(), zoom * size * 1493 / 2048, 1.5) << device.name << " " << size;
            boxes.push_back(box);
        }
        EXPECT_LT(boxes[0].height(), boxes[1].height()) << device.name;
        EXPECT_LT(boxes[1].height(), boxes[2].height()) << device.name;
        EXPECT_LT(boxes[0].width(), boxes[1].width()) << device.name;
        EXPECT_LT(boxes[1].width(), boxes[2].width()) << device.name;
    }

    // Every device puts the 13.5-point capitals in the same place, as the layout measured them.
    const QRect reference = ink(devices[0].draw(capitals(13.5)));
    for (const auto& device : devices) {
        const QRect box = ink(device.draw(capitals(13.5)));
        EXPECT_NEAR(box.top(), reference.top(), 1) << device.name;
        EXPECT_NEAR(box.bottom(), reference.bottom(), 1) << device.name;
        EXPECT_NEAR(box.left(), reference.left(), 1) << device.name;
        EXPECT_NEAR(box.right(), reference.right(), 1.5) << device.name;
    }
    // The baseline sits at the measured line's ascent: the capitals end just above the descent.
    const double lineHeight = heightForDrawing(capitals(13.5), noteWidth, false, false);
    const double descent = 13.5 * 483 / 2048;
    EXPECT_NEAR(reference.bottom() + 1, zoom * (lineHeight - descent), 1.5);
}

TEST(TextDrawing, AWordWiderThanTheNoteBreaksAtTheNotesWidthOnEveryDevice)
{
    // Twenty capitals: thirteen fill the first line, the rest go on the second.
    const AttributedString word = AttributedString(
        QString(20, u'H'), TextAttributes{.font = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12)});
    const double advance = 12.0 * 1540 / 2048; // of DejaVu Sans's capital H
    const std::vector<QRect> reference = lineInk(allDevices().front().draw(word));
    for (const Device& device : allDevices()) {
        SCOPED_TRACE(device.name);
        const std::vector<QRect> lines = lineInk(device.draw(word));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_LE(lines[0].right(), zoom * noteWidth) << "no ink past the note's width";
        EXPECT_GT(lines[0].right(), zoom * (noteWidth - advance)) << "the line is filled to the note's width";
        EXPECT_LT(lines[1].right(), lines[0].right());
        for (size_t line = 0; line < lines.size(); ++line) {
            EXPECT_NEAR(lines[line].top(), reference[line].top(), 1) << line;
            EXPECT_NEAR(lines[line].bottom(), reference[line].bottom(), 1) << line;
            EXPECT_NEAR(lines[line].left(), reference[line].left(), 1) << line;
            EXPECT_NEAR(lines[line].right(), reference[line].right(), 1.5) << line;
        }
    }
}
