/*
 * Sends colours and pictures through archived and unarchive and compares what comes back with what
 * went in. Good data must return equal and, for colours, without a log line. Damaged bytes, or an
 * archive of another class, must give no value and exactly one error line. Field-level faults are
 * built by hand with KeyedArchiver and read through KeyedUnarchiver, which hands the reason back
 * in a string.
 */
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCborMap>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;

namespace {

QImage sampleBitmap()
{
    // The bitmap is small but uneven: a half-transparent fill with one opaque red pixel in the
    // last column of the last row. A lost alpha channel or a flipped picture would therefore
    // compare as different.
    QImage bitmap(3, 2, QImage::Format_ARGB32);
    bitmap.fill(qRgba(10, 20, 30, 128));
    bitmap.setPixel(2, 1, qRgba(255, 0, 0, 255));
    return bitmap;
}

QByteArray pngBytes(const QImage& bitmap) { return tdrtest::encodedImage(bitmap); }

} // namespace

TEST(Archivable, ColoursOfEveryKindRoundTrip)
{
    // The two pattern colours with pictures differ in origin: one picture is made from a bitmap,
    // the other from encoded bytes. The last entry is a pattern without a picture, which must also
    // survive.
    const Color colours[] = {
        Color::deviceRGB(1.0, 0.988, 0.945),
        Color::rgb(0.986, 0.0, 0.091, 0.25),
        Color::gray(0.498),
        redBorderColor(),
        Color::deviceRGB(-0.5, 2.0, 0.1), // stored as it is, whatever its range
        Color::pattern(std::make_shared<Image>(sampleBitmap())).withAlpha(0.5),
        Color::pattern(std::make_shared<Image>(Image::fromData(pngBytes(sampleBitmap())))),
        Color::pattern(nullptr),
    };
    for (const Color& colour : colours) {
        SCOPED_TRACE(int(colour.space()));
        // An ASSERT that fails inside the lambda returns from the lambda only, so the log check
        // after it still runs for that colour.
        QStringList log = captureLogLines([&] {
            const std::optional<QByteArray> data = archived(colour);
            ASSERT_TRUE(data);
            const std::optional<Color> back = unarchive<Color>(*data);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, colour);
            // The space is compared by itself, so the check does not rest on what colour equality
            // looks at.
            EXPECT_EQ(back->space(), colour.space());
        });
        EXPECT_TRUE(log.isEmpty());
    }
}

TEST(Archivable, PicturesKeepTheirOriginalBytes)
{
    const QByteArray png = pngBytes(sampleBitmap());
    const Image read = Image::fromData(png);
    const std::optional<Image> back = unarchive<Image>(*archived(read));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->originalData(), png);
    EXPECT_EQ(back->originalFormat(), QStringLiteral("png"));
    EXPECT_EQ(back->bitmap(), read.bitmap());

    // Bytes that do not decode are kept all the same.
    const Image unreadable = Image::fromData(QByteArray("<svg payload>"), QStringLiteral("svg"));
    const std::optional<Image> kept = unarchive<Image>(*archived(unreadable));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->originalData(), QByteArray("<svg payload>"));
    EXPECT_EQ(kept->originalFormat(), QStringLiteral("svg"));
}

TEST(Archivable, PicturesMadeInMemoryRoundTripPixelForPixel)
{
    // The second bitmap differs from the first in pixel format and device pixel ratio, so the
    // archive cannot take ARGB32 at ratio 1 for granted.
    QImage hiDpi = sampleBitmap().convertToFormat(QImage::Format_RGB32);
    hiDpi.setDevicePixelRatio(2.0);
    for (const QImage& bitmap : {sampleBitmap(), hiDpi}) {
        const Image picture(bitmap);
        const std::optional<Image> back = unarchive<Image>(*archived(picture));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, picture);
        EXPECT_EQ(back->bitmap().format(), bitmap.format());
        EXPECT_EQ(back->size(), picture.size());
        // A picture built from a bitmap has no encoded source, and unarchiving must not make one
        // up.
        EXPECT_FALSE(back->hasOriginalData());
    }
    // A null picture is still a value: unarchiving succeeds and yields an Image that is null,
    // which is not the same as yielding none.
    const std::optional<Image> none = unarchive<Image>(*archived(Image()));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isNull());
}

TEST(Archivable, DamagedBytesGiveNoneWithOneErrorLine)
{
    const QByteArray good = *archived(redFillColor());
    // Three kinds of damage: bytes that were never an archive, a good archive cut three bytes
    // short, and no bytes at all.
    for (const QByteArray& damaged : {QByteArray("garbage"), good.left(good.size() - 3), QByteArray()}) {
        std::optional<Color> colour = Color();
        const QStringList log = captureLogLines([&] { colour = unarchive<Color>(damaged); });
        EXPECT_FALSE(colour);
        // Must be an ASSERT, because log.first() below needs a list that is not empty.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().startsWith(QStringLiteral("Error: Could not unarchive: "))) << log.first().toStdString();
    }
}

TEST(Archivable, AnArchiveOfAnotherClassIsRefused)
{
    // This archive is sound, so the refusal comes from the class asked for, and the message has to
    // name the class found.
    const QByteArray picture = *archived(Image(sampleBitmap()));
    std::optional<Color> colour;
    const QStringList log = captureLogLines([&] { colour = unarchive<Color>(picture); });
    EXPECT_FALSE(colour);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Error: Could not unarchive: ")));
    EXPECT_TRUE(log.first().contains(QStringLiteral("'Image'")));
}

TEST(Archivable, IncompleteColourArchivesAreRefused)
{
    // In order: green and blue are absent, the space is unknown, alpha is absent, white is a
    // string instead of a number, and the pattern entry has no picture field. The last differs
    // from the archive of a pattern colour without a picture, which is accepted above.
    const QCborMap cases[] = {
        {{QStringLiteral("space"), QStringLiteral("deviceRGB")}, {QStringLiteral("alpha"), 1.0}, {QStringLiteral("red"), 1.0}},
        {{QStringLiteral("space"), QStringLiteral("cmyk")}, {QStringLiteral("alpha"), 1.0}},
        {{QStringLiteral("space"), QStringLiteral("gray")}, {QStringLiteral("white"), 1.0}},
        {{QStringLiteral("space"), QStringLiteral("gray")}, {QStringLiteral("alpha"), 1.0}, {QStringLiteral("white"), QStringLiteral("1")}},
        {{QStringLiteral("space"), QStringLiteral("pattern")}, {QStringLiteral("alpha"), 1.0}},
    };
    for (const QCborMap& fields : cases) {
        KeyedArchiver archiver(QStringLiteral("Color"));
        // Strings stay strings and the rest is written as doubles, so the "1" given for white
        // reaches the decoder with the wrong type.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.value().isString())
                archiver.encode(it.key().toString(), it.value().toString());
            else
                archiver.encode(it.key().toString(), it.value().toDouble());
        }
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<Color>(archiver.encodedData(), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Archivable, ArchivingIsSilentOnSuccess)
{
    EXPECT_TRUE(captureLogLines([] { archived(Color::gray(0.2)); }).isEmpty());
}
