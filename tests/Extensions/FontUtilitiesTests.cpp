/*
 * Checks how fonts are sized, measured, chosen as the default and given bold or italic. Sizes go
 * through fontWithSize, which picks whole pixels or fractional points, and the measuring tests
 * then show what that choice means on devices of different resolution. The font under test mostly
 * comes from pinned, so expected numbers rest on one known family. The user font is state shared
 * by the whole process: the test that sets it holds a guard so that later tests start without one.
 */
#include "Extensions/FontUtilities.h"
#include "Platform/TextAttributes.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Built with the very function under test, so a whole size such as 12 comes back in pixels and a
// fractional one such as 13.5 in points.
QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

// Clears the user font whatever a test does.
struct UserFontGuard {
    // Runs on an early return from a failed ASSERT too. It leaves no user font at all rather than
    // putting back an earlier one.
    ~UserFontGuard() { NSFont::setUserFont(std::nullopt); }
};

// Rows of an image that hold a dark pixel.
int inkedRows(const QImage& image)
{
    int rows = 0;
    // A row counts once, at its first pixel darker than middle gray; the faint edges of
    // antialiased strokes alone add no row.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(FontSize, WholeSizesArePixelSizesAndFractionsStayExact)
{
    struct Case {
        double size;
        double kept;    // fontSize of the font made
        int wholePixels; // its wholePixelFont
    };
    // 13.5 is kept and rounds up to 14 whole pixels, 13.4 rounds down to 13; 0.5 and 0.2 are both
    // raised to 1, the smallest size, which is whole and so is expected in pixels.
    const Case cases[] = {{12, 12, 12}, {13.5, 13.5, 14}, {13.4, 13.4, 13}, {0.5, 1, 1}, {0.2, 1, 1}, {72, 72, 72}, {7.25, 7.25, 7}};
    for (const Case& c : cases) {
        const QFont font = pinned(c.size);
        EXPECT_EQ(fontSize(font), c.kept) << c.size;
        // QFont reports -1 for the unit it was not given, so reading pixelSize or pointSizeF also
        // proves which unit was chosen.
        if (c.kept == std::floor(c.kept))
            EXPECT_EQ(font.pixelSize(), int(c.kept)) << c.size;
        else
            EXPECT_EQ(font.pointSizeF(), c.kept) << c.size << ": Qt points count as our points";
        EXPECT_EQ(wholePixelFont(font).pixelSize(), c.wholePixels) << c.size;
        EXPECT_EQ(wholePixelFont(font).family(), font.family());
        EXPECT_EQ(fontWithSize(font, 0), font) << c.size << ": size 0 keeps the font as it is";
    }
    EXPECT_EQ(wholePixelFont(pinned(12)), pinned(12));
    // 0, negative or not a number: the font's own size.
    QFont points(QString::fromLatin1(tdrtest::pinnedFontFamily));
    points.setPointSizeF(10);
    EXPECT_EQ(fontSize(points), 10.0); // a Qt point is one of our points
    // The number stays but the unit changes: 10 points given size 0 become 10 pixels, since 10 is
    // whole.
    EXPECT_EQ(fontWithSize(points, 0).pixelSize(), 10);
    points.setPointSizeF(10.5);
    EXPECT_EQ(fontSize(fontWithSize(points, 0)), 10.5);
    EXPECT_EQ(fontWithSize(pinned(18), -3).pixelSize(), 18);
    // NaN compares false with every number, so it has to fall back like 0 and -3 do, not slip past
    // a range check.
    EXPECT_EQ(fontWithSize(pinned(18), std::nan("")).pixelSize(), 18);
    // Absurd sizes stay a font whose metrics Qt gets right.
    EXPECT_EQ(fontWithSize(pinned(18), 1e300).pixelSize(), int(largestFontSize));
    // The limit comes before the choice of unit: 40000.5 has a fraction, yet the result is in
    // whole pixels.
    EXPECT_EQ(fontWithSize(pinned(18), 40000.5).pixelSize(), int(largestFontSize));
    // A line is taller than its em, as ascent plus descent exceed the size, so a height at or
    // below the limit would point to overflowed metrics.
    EXPECT_GT(QFontMetricsF(fontWithSize(pinned(18), 40000)).height(), largestFontSize);
    EXPECT_EQ(NSFontManager::convertFont(pinned(12), 20.0).pixelSize(), 20);
    EXPECT_EQ(fontSize(NSFontManager::convertFont(pinned(12), 20.5)), 20.5);
}

// A size of 12 is 12 device-independent pixels on every device.
TEST(FontSize, MeasuresTheSameOnImagesOfAnyResolutionAndOnAWidget)
{
    const QFont font = pinned(12);
    const QString text = QStringLiteral("Measured text, with ascenders and descenders: Hgjpq");

    QImage screenImage(10, 10, QImage::Format_ARGB32);
    QImage image72(10, 10, QImage::Format_ARGB32);
    image72.setDotsPerMeterX(2835); // 72 dpi
    image72.setDotsPerMeterY(2835);
    QImage image300(10, 10, QImage::Format_ARGB32);
    image300.setDotsPerMeterX(11811); // 300 dpi
    image300.setDotsPerMeterY(11811);
    QWidget widget;

    const QFontMetricsF reference(font, &widget);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
    for (QPaintDevice* device : std::initializer_list<QPaintDevice*>{&screenImage, &image72, &image300}) {
        const QFontMetricsF metrics(font, device);
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(text), reference.horizontalAdvance(text)) << device->logicalDpiY();
        EXPECT_DOUBLE_EQ(metrics.height(), reference.height()) << device->logicalDpiY();
        EXPECT_DOUBLE_EQ(metrics.ascent(), reference.ascent()) << device->logicalDpiY();
    }
    // The em is 12 pixels: DejaVu Sans's ascent and descent are 1901 and 483 of its 2048 units.
    EXPECT_NEAR(reference.ascent() + reference.descent(), 12.0 * (1901 + 483) / 2048, 0.05);
    EXPECT_NEAR(reference.height(), 13.97, 0.05);

    // Drawn, the capital H is DejaVu Sans's cap height (1493 of 2048 units): about 9 rows at 12.
    QImage drawn(40, 30, QImage::Format_ARGB32);
    drawn.setDotsPerMeterX(2835);
    drawn.setDotsPerMeterY(2835);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The point is the left end of the baseline, so the letter stands on y 20 and fills the
        // rows above it.
        painter.drawText(QPointF(5, 20), QStringLiteral("H"));
    }
    // 12 * 1493 / 2048 is 8.75, so 8 or 9 rows pass.
    EXPECT_NEAR(inkedRows(drawn), 12.0 * 1493 / 2048, 1.0);
}

// Qt's own measuring scales point sizes by the device's resolution; the whole-pixel form of a
// fractional size does not.
TEST(FontSize, TheWholePixelFormMeasuresTheSameOnEveryDevice)
{
    // 13.5 is a size in points until wholePixelFont turns it into 14 pixels.
    const QFont font = wholePixelFont(pinned(13.5));
    const QString text = QStringLiteral("Hgjpq measured");
    QImage image72(10, 10, QImage::Format_ARGB32);
    image72.setDotsPerMeterX(2835);
    image72.setDotsPerMeterY(2835);
    QImage image300(10, 10, QImage::Format_ARGB32);
    image300.setDotsPerMeterX(11811);
    image300.setDotsPerMeterY(11811);
    QWidget widget;
    const QFontMetricsF reference(font, &widget);
    for (QPaintDevice* device : std::initializer_list<QPaintDevice*>{&image72, &image300}) {
        const QFontMetricsF metrics(font, device);
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(text), reference.horizontalAdvance(text)) << device->logicalDpiY();
        EXPECT_DOUBLE_EQ(metrics.height(), reference.height()) << device->logicalDpiY();
    }
    // Ties the result to a real size: the rounded 13.5 measures like a plain 14.
    EXPECT_DOUBLE_EQ(reference.height(), QFontMetricsF(pinned(14)).height());
}

TEST(NSFont, DefaultFontIsTheUserFontElseTheSystemFont)
{
    UserFontGuard guard;
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Holds only if no earlier test left a user font behind.
    EXPECT_FALSE(NSFont::userFont().has_value());
    const QFont standard = NSFont::defaultFont();
    EXPECT_EQ(standard.family(), system.family());
    EXPECT_EQ(fontSize(standard), fontSize(system)); // size 0: the font's own size
    EXPECT_EQ(standard, NSFont::systemFont());
    EXPECT_EQ(NSFont::defaultFont(20).pixelSize(), 20);

    // family() returns the name asked for, not the font matched, so the checks below pass even
    // where this family is not installed.
    QFont user(QStringLiteral("DejaVu Serif"));
    user.setPixelSize(11);
    NSFont::setUserFont(user);
    EXPECT_EQ(NSFont::defaultFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(NSFont::defaultFont().pixelSize(), 11);
    EXPECT_EQ(NSFont::defaultFont(20).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(NSFont::defaultFont(20).pixelSize(), 20);
    EXPECT_EQ(NSFont::systemFont(20).family(), system.family());

    NSFont::setUserFont(std::nullopt);
    EXPECT_EQ(NSFont::defaultFont(), NSFont::systemFont());
}

TEST(NSFont, TraitsAreTestedAppliedRemovedAndToggled)
{
    const QFont regular = pinned(12);
    QFont italic = regular;
    italic.setItalic(true);

    EXPECT_FALSE(NSFont::traitCheck(italic, NSFont::Trait::bold));
    EXPECT_TRUE(NSFont::traitCheck(italic, NSFont::Trait::italic));
    EXPECT_EQ(NSFontManager::traits(italic), NSFontManager::italicFontMask);

    const QFont bold = NSFont::traitApply(regular, NSFont::Trait::bold);
    EXPECT_TRUE(NSFont::traitCheck(bold, NSFont::Trait::bold));
    EXPECT_EQ(bold.weight(), QFont::Bold);
    // Equality with the font it started from shows that removal undoes the weight and touches
    // nothing else.
    EXPECT_EQ(NSFont::traitRemove(bold, NSFont::Trait::bold), regular);
    EXPECT_EQ(NSFont::traitRemove(italic, NSFont::Trait::italic), regular);
    EXPECT_EQ(bold.pixelSize(), 12); // size and family stay
    EXPECT_EQ(bold.family(), regular.family());

    // Toggling asks for the unbold (unitalic) mask when the font has the trait, else for the trait.
    EXPECT_EQ(NSFont::traitToggle(bold, NSFont::Trait::bold), NSFontManager::convertFont(bold, NSFontManager::unboldFontMask));
    EXPECT_EQ(NSFont::traitToggle(regular, NSFont::Trait::bold), NSFontManager::convertFont(regular, NSFontManager::boldFontMask));
    EXPECT_EQ(NSFont::traitToggle(italic, NSFont::Trait::italic), regular);
    EXPECT_EQ(NSFont::traitToggle(regular, NSFont::Trait::italic), italic);

    // Combined masks, as the note model asks for them.
    const QFont boldOnly = NSFontManager::convertFont(italic, NSFontManager::boldFontMask | NSFontManager::unitalicFontMask);
    EXPECT_EQ(NSFontManager::traits(boldOnly), NSFontManager::boldFontMask);
    const QFont italicOnly = NSFontManager::convertFont(bold, NSFontManager::unboldFontMask | NSFontManager::italicFontMask);
    EXPECT_EQ(NSFontManager::traits(italicOnly), NSFontManager::italicFontMask);

    // Removing bold from a font that is not bold leaves its weight.
    QFont light = regular;
    light.setWeight(QFont::Light);
    // Unbold does not mean normal weight: Light stays Light.
    EXPECT_EQ(NSFont::traitRemove(light, NSFont::Trait::bold).weight(), QFont::Light);
}

TEST(NSFont, AttributesHoldExactlyTheFont)
{
    const QFont font = pinned(15);
    const TextAttributes a = attributes(font);
    // A count of 1 rules out another attribute set beside the font.
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.font, font);
}
