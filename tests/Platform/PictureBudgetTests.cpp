// The picture budget of one reader: what decoding charges to it, and what it holds back.
#include "Platform/PictureBudget.h"

#include "Platform/Image.h"
#include "Platform/PDFRasterizer.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

QByteArray fixture(const QString& name) { return tdrtest::fixtureData(QStringLiteral("images/") + name); }

// Decoded, such a picture takes 4 bytes a pixel, which gives the charges in the tests below: width
// times height times 4.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    return tdrtest::encodedImage(image, "PNG");
}

} // namespace

TEST(PictureBudget, AScopeOpensOneBudgetAndInnerScopesShareIt)
{
    EXPECT_EQ(PictureBudget::current(), nullptr);
    {
        // The outermost scope makes its budget the current one for as long as it lives.
        const PictureBudget::Scope outer(1000);
        EXPECT_TRUE(outer.isOutermost());
        EXPECT_EQ(PictureBudget::current(), &outer.budget());
        {
            // Asks for no limit of its own. On its own it would open the standard budget, but
            // within another scope it takes that one's, limit included.
            const PictureBudget::Scope inner;
            EXPECT_FALSE(inner.isOutermost());
            EXPECT_EQ(&inner.budget(), &outer.budget());
            EXPECT_EQ(inner.budget().limitBytes(), 1000);
        }
        // The end of an inner scope must not close the budget that the outer one still uses.
        EXPECT_EQ(PictureBudget::current(), &outer.budget());

        PictureBudget& budget = outer.budget();
        // A charge is taken whole or not at all. After 600, a charge of 401 would make 1,001 and
        // is refused without spending anything, so 400 still fits and reaches the limit exactly.
        // The refusals of 401 and 1 make the held back count 2.
        EXPECT_TRUE(budget.charge(600));
        EXPECT_FALSE(budget.charge(401));
        EXPECT_TRUE(budget.charge(400));
        EXPECT_FALSE(budget.charge(1));
        EXPECT_EQ(budget.spentBytes(), 1000);
        EXPECT_EQ(budget.remainingBytes(), 0);
        EXPECT_EQ(budget.heldBackCount(), 2);
    }
    EXPECT_EQ(PictureBudget::current(), nullptr);
    const PictureBudget::Scope standard;
    EXPECT_EQ(standard.budget().limitBytes(), pictureBudgetBytes);
    EXPECT_EQ(pictureBudgetBytes, qint64(1024) * 1024 * 1024);
}

// A keyed archive's readers share the archive's budget, unless a reader around it has one open.
TEST(PictureBudget, AGivenBudgetServesOnlyWhenNoneIsOpen)
{
    // The scope refers to this budget and does not copy it, as the comparison of addresses shows,
    // so charges from several scopes add up in it. It must outlive them.
    PictureBudget archives(500);
    {
        const PictureBudget::Scope scope(archives);
        EXPECT_TRUE(scope.isOutermost());
        EXPECT_EQ(PictureBudget::current(), &archives);
    }
    EXPECT_EQ(PictureBudget::current(), nullptr);

    // With this scope open, the budget given to the next one is passed over and the document's
    // limit governs.
    const PictureBudget::Scope document(1000);
    const PictureBudget::Scope scope(archives);
    EXPECT_FALSE(scope.isOutermost());
    EXPECT_EQ(&scope.budget(), &document.budget());
}

TEST(PictureBudget, PicturesPastItKeepTheirBytesUndecoded)
{
    const QByteArray picture = png(100, 100); // 40,000 bytes decoded
    // Room for two of the pictures at 80,000 bytes; a third would need 120,000. It is held back,
    // and the spent sum stays at 80,000.
    const PictureBudget::Scope scope(100000);
    const Image first = Image::fromData(picture);
    const Image second = Image::fromData(picture);
    EXPECT_EQ(scope.budget().spentBytes(), 80000);
    const Image third = Image::fromData(picture);
    EXPECT_EQ(scope.budget().spentBytes(), 80000);
    EXPECT_EQ(scope.budget().heldBackCount(), 1);

    for (const Image* decoded : {&first, &second}) {
        EXPECT_FALSE(decoded->isNull());
        EXPECT_FALSE(decoded->isOverBudget());
    }
    EXPECT_TRUE(third.isNull());
    EXPECT_TRUE(third.isOverBudget());
    // The bytes and the format are kept although nothing was decoded, so a document can be saved
    // again without losing the picture.
    EXPECT_EQ(third.originalData(), picture);
    EXPECT_EQ(third.originalFormat(), QStringLiteral("png"));
    EXPECT_EQ(third, first); // the same bytes: the same picture

    // A smaller one still fits.
    EXPECT_FALSE(Image::fromData(png(10, 10)).isNull());
    // One refusal does not close the budget: the 10 by 10 picture needs 400 bytes and 20,000 are
    // left.
    EXPECT_EQ(scope.budget().spentBytes(), 80400);
}

TEST(PictureBudget, APictureQtRefusesIsUndecodableNotOverBudget)
{
    const PictureBudget::Scope scope(1000);
    // Its refusal by Qt must not count as held back, even under a budget as small as this. Over
    // budget is kept for pictures that the budget alone stopped.
    const Image huge = Image::fromData(fixture(QStringLiteral("huge-dimensions.png")));
    EXPECT_TRUE(huge.isNull());
    EXPECT_FALSE(huge.isOverBudget());
    EXPECT_EQ(scope.budget().heldBackCount(), 0);
}

TEST(PictureBudget, WithoutAScopePicturesAreBoundedOnlyOneByOne)
{
    // The test means something only if no scope is open around it.
    ASSERT_EQ(PictureBudget::current(), nullptr);
    const Image picture = Image::fromData(png(100, 100));
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(picture.isOverBudget());
}

TEST(PictureBudget, APDFPageIsDrawnOnlyWhenItsBitmapFits)
{
    const QByteArray pdf = fixture(QStringLiteral("red-30x20.pdf")); // 2,400 bytes drawn
    {
        // One drawing leaves 600 of the 3,000 bytes, so a second of 2,400 is held back. It still
        // reports itself as a PDF and keeps its bytes.
        const PictureBudget::Scope scope(3000);
        const Image drawn = Image::fromData(pdf);
        EXPECT_FALSE(drawn.isNull());
        EXPECT_EQ(scope.budget().spentBytes(), 2400);
        const Image heldBack = Image::fromData(pdf);
        EXPECT_TRUE(heldBack.isNull());
        EXPECT_TRUE(heldBack.isOverBudget());
        EXPECT_TRUE(heldBack.isPDF());
        EXPECT_EQ(heldBack.originalData(), pdf);
        EXPECT_EQ(scope.budget().heldBackCount(), 1);
    }
    // A 200 by 200 inch page: held back before Poppler draws anything.
    const PictureBudget::Scope scope(pictureBudgetBytes);
    // Uses up all but 1,000,000 bytes. The page does not fit in them, and the unchanged sum
    // afterwards shows that a refused page costs nothing.
    scope.budget().charge(pictureBudgetBytes - 1000000);
    const Image page = Image::fromData(fixture(QStringLiteral("blue-14400x14400.pdf")));
    EXPECT_TRUE(page.isOverBudget());
    EXPECT_EQ(scope.budget().spentBytes(), pictureBudgetBytes - 1000000);
}

// Pictures decoded ahead together read as they would one after another: the same bitmaps, the
// same pictures held back and the same charges, under budgets that hold all, some or none.
TEST(PictureBudget, PicturesDecodedAheadReadAsPicturesDecodedInTurn)
{
    const QByteArray picture = png(100, 100); // 40,000 bytes decoded
    // Half the file still has the header with its width and height, so the size is known and the
    // picture is a candidate for decoding ahead, although its data ends early.
    QByteArray truncated = picture;
    truncated.truncate(picture.size() / 2);
    // The order matters, as the checks below use indices: 0, 6 and 8 are the full picture, 2 the
    // truncated one and 3 the small one of 2,400 bytes. Those at 1, 4, 5 and 7 must never be
    // decoded ahead.
    const std::vector<QByteArray> pictures = {
        picture,
        QByteArray(),
        truncated,
        png(30, 20),
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"),
        fixture(QStringLiteral("huge-dimensions.png")),
        picture,
        QByteArray("not a picture"),
        picture,
    };
    struct Outcome {
        bool isNull;
        bool isOverBudget;
        QImage bitmap;
        QString format;
        QByteArray bytes;
        // Compares all members, the bitmaps by their pixels.
        bool operator==(const Outcome&) const = default;
    };
    auto outcome = [](const Image& image) {
        return Outcome{image.isNull(), image.isOverBudget(), image.bitmap(), image.originalFormat(), image.originalData()};
    };

    // The limits run from room for everything to room for nothing. At 44,000 the first picture
    // leaves 4,000 bytes: too little for the next full one, enough for the small one.
    for (const qint64 limit : {pictureBudgetBytes, qint64(100000), qint64(44000), qint64(1000), qint64(0)}) {
        std::vector<Outcome> inTurn;
        qint64 spentInTurn = 0;
        int heldBackInTurn = 0;
        {
            // The reading in turn has a block of its own, so that its budget is closed before the
            // next scope opens. Otherwise the second reading would share what the first had spent.
            const PictureBudget::Scope scope(limit);
            for (const QByteArray& data : pictures)
                inTurn.push_back(outcome(Image::fromData(data)));
            spentInTurn = scope.budget().spentBytes();
            heldBackInTurn = scope.budget().heldBackCount();
        }

        const PictureBudget::Scope scope(limit);
        std::vector<std::optional<QImage>> ahead = Image::decodedAhead(pictures);
        ASSERT_EQ(ahead.size(), pictures.size());
        // Decoding ahead reserves nothing. The charge falls when Image::fromData takes the bitmap,
        // so a picture decoded ahead is not paid for twice.
        EXPECT_EQ(scope.budget().spentBytes(), 0) << limit;
        // Only bitmaps of a known size that fit what is left after the ones before them.
        for (size_t index : {1, 2, 4, 5, 7})
            EXPECT_EQ(ahead[index].has_value(), index == 2 && limit >= 100000) << limit << " " << index;
        EXPECT_EQ(ahead[0].has_value(), limit >= 40000) << limit;
        // The first picture, the truncated one and the small one come before it and need 82,400
        // bytes together, so of the limits tried only the standard budget reaches this far.
        EXPECT_EQ(ahead[8].has_value(), limit >= 100000 + 2400) << limit;
        for (size_t index = 0; index < pictures.size(); ++index) {
            // Read in the same order as before, since what fits depends on what was charged
            // earlier. Where `ahead` holds nothing, fromData has to reach the same outcome from
            // the bytes alone.
            EXPECT_TRUE(outcome(Image::fromData(pictures[index], QString(), std::move(ahead[index]))) == inTurn[index])
                << limit << " " << index;
        }
        EXPECT_EQ(scope.budget().spentBytes(), spentInTurn) << limit;
        EXPECT_EQ(scope.budget().heldBackCount(), heldBackInTurn) << limit;
    }

    // Without a budget, every bitmap is decoded ahead.
    ASSERT_EQ(PictureBudget::current(), nullptr);
    const std::vector<std::optional<QImage>> ahead = Image::decodedAhead({picture, png(3, 3), QByteArray()});
    EXPECT_EQ(ahead[0], std::optional<QImage>(Image::fromData(picture).bitmap()));
    EXPECT_TRUE(ahead[1]);
    EXPECT_FALSE(ahead[2]);
}
