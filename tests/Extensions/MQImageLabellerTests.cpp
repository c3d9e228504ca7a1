/*
 * Checks how a label is put onto a picture: on one line in the middle when it fits, broken at
 * spaces when it is too wide, and left out when no breaking makes it fit. The helpers paint a flat
 * picture, label it in a pinned font and look for the pixels that changed. Positions and sizes are
 * therefore judged from the drawn result and from metrics of that same font, with no stored
 * picture to compare against.
 */
#include "Extensions/FontUtilities.h"
#include "Extensions/MQImageLabeller.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QRect>
#include <cmath>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

const QColor background(60, 60, 60);

QFont pinned(double size = 12)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

double textWidth(const QString& text)
{
    // QFontMetricsF::size() breaks at line feeds, so a text of several lines gives the width of
    // its widest line here and the height of all its lines in textHeight().
    return QFontMetricsF(pinned()).size(Qt::AlignHCenter, text).width();
}

double textHeight(const QString& text)
{
    return QFontMetricsF(pinned()).size(Qt::AlignHCenter, text).height();
}

Image plain(double width, double height)
{
    QImage bitmap(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(background);
    return Image(bitmap);
}

MQImageLabeller labelled(const Image& image, const QString& label)
{
    return MQImageLabeller(image, label, Color::rgb(1, 1, 1), pinned());
}

// The smallest rectangle holding every pixel that differs from the background.
QRect inkBounds(const QImage& image)
{
    // A null rectangle united with another gives the other, so the first differing pixel sets the
    // bounds. A picture without ink returns an empty rectangle, which callers can test for.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(MQImageLabeller, AFittingLabelIsOneLineCentredOnThePicture)
{
    const Image image = plain(200, 80);
    const MQImageLabeller labeller = labelled(image, QStringLiteral("Unsupported Image Type"));
    EXPECT_EQ(labeller.labelText(), QStringLiteral("Unsupported Image Type"));

    ASSERT_TRUE(labeller.labelledImage());
    const QImage result = labeller.labelledImage()->bitmap();
    EXPECT_EQ(result.size(), QSize(200, 80));
    const QRect ink = inkBounds(result);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_NEAR(ink.center().y(), 40, 4); // ink sits inside the line box, between ascent and descent
    EXPECT_LT(ink.height(), textHeight(QStringLiteral("Unsupported")) + 1);
}

TEST(MQImageLabeller, ALabelTooWideIsBrokenAtSpacesFromItsEnd)
{
    const QString label = QStringLiteral("Unsupported Image Type");
    const double oneLine = textWidth(label);
    const double twoLines = textWidth(QStringLiteral("Unsupported Image"));
    const double threeLines = textWidth(QStringLiteral("Unsupported"));
    // Flooring takes less than one point off a width, so these gaps of two points ensure that each
    // width chosen below still has room for the next shorter line. Without them the label could
    // break once more than expected.
    ASSERT_LT(twoLines + 12, oneLine + 10);
    ASSERT_LT(threeLines + 12, twoLines + 10);

    // Widths just under each break point: a box more than 5 points from the left edge needs
    // a width above the text's own width plus 10.
    const MQImageLabeller two = labelled(plain(std::floor(oneLine + 10), 100), label);
    EXPECT_EQ(two.labelText(), QStringLiteral("Unsupported Image\nType"));
    const MQImageLabeller three = labelled(plain(std::floor(twoLines + 10), 100), label);
    // The last space is broken first and the breaks already made stay, so "Image" and "Type" end
    // up on separate lines.
    EXPECT_EQ(three.labelText(), QStringLiteral("Unsupported\nImage\nType"));

    const QRect ink = inkBounds(three.labelledImage()->bitmap());
    EXPECT_GT(ink.height(), 2 * textHeight(QStringLiteral("Image"))); // three lines drawn
    EXPECT_NEAR(ink.center().x(), std::floor(twoLines + 10) / 2, 2);
}

TEST(MQImageLabeller, ALabelThatCannotFitIsDroppedAndThePictureCopied)
{
    const QString word = QStringLiteral("Unsupported");
    struct Case {
        const char* what;
        QString label;
        double width;
        double height;
    };
    const double wrappedHeight = textHeight(QStringLiteral("Unsupported\nImage"));
    // Each row misses the room by a little or has nothing to draw. A lone word has no space to
    // break at and gets 8 points beyond its width where more than 10 are needed. In the second row
    // the width is enough for "Unsupported", so it is the height that fails.
    const Case cases[] = {
        {"one word too wide", word, std::floor(textWidth(word) + 8), 60},
        {"wrapped label too tall", QStringLiteral("Unsupported Image"), std::floor(textWidth(word) + 20),
         std::floor(wrappedHeight + 8)},
        {"picture 10 points wide", QStringLiteral("A"), 10, 60},
        {"picture 3 points wide", QStringLiteral("A B"), 3, 60},
        {"empty label", QString(), 100, 60},
    };
    for (const Case& c : cases) {
        const Image image = plain(c.width, c.height);
        const MQImageLabeller labeller = labelled(image, c.label);
        EXPECT_EQ(labeller.labelText(), QString()) << c.what;
        ASSERT_TRUE(labeller.labelledImage()) << c.what;
        // QImage compares unequal when the formats differ, so both sides are brought to one format
        // to compare pixels only.
        EXPECT_EQ(labeller.labelledImage()->bitmap().convertToFormat(QImage::Format_ARGB32),
                  image.bitmap().convertToFormat(QImage::Format_ARGB32))
            << c.what;
    }
}

TEST(MQImageLabeller, APictureWithoutPixelsIsItsOwnLabelledImage)
{
    // A PDF header and end marker with no page between them give an image that has nothing to draw
    // a label on.
    const Image pdf = Image::fromData(QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
    const MQImageLabeller labeller = labelled(pdf, QStringLiteral("Label"));
    ASSERT_TRUE(labeller.labelledImage());
    EXPECT_EQ(*labeller.labelledImage(), pdf);
    EXPECT_EQ(labeller.labelText(), QString());
}
