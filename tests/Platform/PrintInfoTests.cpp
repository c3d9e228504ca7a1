/*
 * Checks the page setup as a value: its defaults, the numbers behind its enumerations, the shared
 * copy, which paper sizes are usable, and the way through a keyed archive and back. The archive
 * tests start from one setup with unusual settings, encode it and either compare the decoded value
 * or damage a single field and expect a refusal. The shared setup is state common to the whole
 * process, so the test that replaces it puts the original back at its end.
 */
#include "Platform/KeyedArchive.h"
#include "Platform/PrintInfo.h"
#include "support/KeyedArchiveTestSupport.h"

#include <QCborMap>
#include <QCborValue>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

namespace {

// NaN compares false with every number, so a check such as `width <= 0` would let it through; a
// usable value has to be tested for being finite as well.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Differs from the defaults in every setting but the vertical centring, so a field lost in an
// archive would show as a difference after decoding. The paper is A4 on its side, and some of the
// optional attributes are left unset on purpose.
PrintInfo landscapeA4WithChoices()
{
    PrintInfo info;
    info.setPaperSize(QSizeF(842.0, 595.0));
    info.setLeftMargin(36.0);
    info.setRightMargin(18.5);
    info.setTopMargin(0.0);
    info.setBottomMargin(12.25);
    info.setPaperName(QStringLiteral("A4"));
    info.setOrientation(PrintInfo::Orientation::landscape);
    info.setHorizontalPagination(PrintInfo::PaginationMode::fit);
    info.setVerticalPagination(PrintInfo::PaginationMode::clip);
    info.setScalingFactor(0.8);
    info.setHorizontallyCentered(false);
    info.setVerticallyCentered(true);
    PrintInfo::Attributes choices;
    choices.mustCollate = false;
    choices.headerAndFooter = true;
    choices.pagesAcross = 3;
    info.setAttributes(choices);
    return info;
}

// The archive of `info` with one field replaced, or removed when `value` is undefined.
QByteArray archiveWithField(const PrintInfo& info, const QString& key, const QCborValue& value)
{
    // Expects `info` itself to be archivable, as the result is used without a check.
    return tdrtest::archiveWithField(*KeyedArchiver::archivedData(info), key, value);
}

} // namespace

TEST(PrintInfo, NewPrintInfoHasTheDefaultPageSetup)
{
    const PrintInfo info;
    EXPECT_EQ(info.paperSize(), QSizeF(612.0, 792.0));
    EXPECT_EQ(info.leftMargin(), 72.0);
    EXPECT_EQ(info.rightMargin(), 72.0);
    EXPECT_EQ(info.topMargin(), 90.0);
    EXPECT_EQ(info.bottomMargin(), 90.0);
    EXPECT_EQ(info.paperName(), QStringLiteral("Letter"));
    EXPECT_EQ(info.orientation(), PrintInfo::Orientation::portrait);
    EXPECT_EQ(info.horizontalPagination(), PrintInfo::PaginationMode::clip);
    EXPECT_EQ(info.verticalPagination(), PrintInfo::PaginationMode::automatic);
    EXPECT_EQ(info.scalingFactor(), 1.0);
    EXPECT_TRUE(info.isHorizontallyCentered());
    EXPECT_TRUE(info.isVerticallyCentered());
    EXPECT_EQ(info.attributes(), PrintInfo::Attributes());
}

// The numbers matter beyond the code: archives hold these settings as integers, so a renumbering
// would change the meaning of saved documents.
TEST(PrintInfo, RawValuesAreThePlatformNumbering)
{
    EXPECT_EQ(static_cast<int>(PrintInfo::Orientation::portrait), 0);
    EXPECT_EQ(static_cast<int>(PrintInfo::Orientation::landscape), 1);
    EXPECT_EQ(static_cast<int>(PrintInfo::PaginationMode::automatic), 0);
    EXPECT_EQ(static_cast<int>(PrintInfo::PaginationMode::fit), 1);
    EXPECT_EQ(static_cast<int>(PrintInfo::PaginationMode::clip), 2);
}

TEST(PrintInfo, SharedPrintInfoIsSettableAndHandsOutCopies)
{
    const PrintInfo original = PrintInfo::shared();
    // Holds only while no earlier test has left a changed setup behind, which is why the original
    // is restored below.
    EXPECT_EQ(original, PrintInfo());

    const PrintInfo changed = landscapeA4WithChoices();
    PrintInfo::setShared(changed);
    PrintInfo copy = PrintInfo::shared();
    EXPECT_EQ(copy, changed);
    // A change to the copy must not reach the shared setup; only setShared replaces it.
    copy.setScalingFactor(2.0);
    EXPECT_EQ(PrintInfo::shared(), changed);

    PrintInfo::setShared(original);
    EXPECT_EQ(PrintInfo::shared(), PrintInfo());
}

TEST(PrintInfo, UsablePaperSizesAreFiniteAndPositive)
{
    EXPECT_TRUE(PrintInfo::isUsablePaperSize(QSizeF(612.0, 792.0)));
    // There is no smallest or largest size: half a point and a million points are both accepted.
    EXPECT_TRUE(PrintInfo::isUsablePaperSize(QSizeF(0.5, 1e6)));
    // One bad side is enough to refuse a size, so the zeros, the NaN and the infinity also appear
    // beside a good side.
    for (const QSizeF& size : {QSizeF(0, 0), QSizeF(0, 792), QSizeF(612, 0), QSizeF(-612, 792), QSizeF(notANumber, 792),
                               QSizeF(612, infinity), QSizeF(-infinity, -infinity)}) {
        EXPECT_FALSE(PrintInfo::isUsablePaperSize(size)) << size.width() << " x " << size.height();
    }
}

TEST(PrintInfo, KeyedArchiveKeepsEverySetting)
{
    PrintInfo withoutName = landscapeA4WithChoices();
    // The name is optional, and its absence has to survive as absence and not as an empty name.
    withoutName.setPaperName(std::nullopt);
    for (const PrintInfo& info : {PrintInfo(), landscapeA4WithChoices(), withoutName}) {
        const std::optional<QByteArray> data = KeyedArchiver::archivedData(info);
        ASSERT_TRUE(data);
        QString error;
        const std::optional<PrintInfo> decoded = KeyedUnarchiver::unarchivedObject<PrintInfo>(*data, &error);
        ASSERT_TRUE(decoded) << error.toStdString();
        EXPECT_EQ(*decoded, info);
        // Absent choices stay absent rather than becoming false or 0.
        EXPECT_EQ(decoded->attributes().reversePageOrder, info.attributes().reversePageOrder);
        EXPECT_EQ(decoded->paperName(), info.paperName());
    }
}

TEST(PrintInfo, KeyedArchiveRefusesMissingAndUnusableFields)
{
    // Each entry spoils one field. The numbers for the enumerations lie just outside their ranges:
    // orientation ends at 1 and pagination at 2, so 2, 3 and -1 are refused. The undefined values
    // remove a required field, and the string "90" has the right content in the wrong type.
    const struct {
        const char* key;
        QCborValue value;
    } damages[] = {
        {"paperWidth", QCborValue(notANumber)},
        {"paperHeight", QCborValue(0.0)},
        {"paperHeight", QCborValue(-792.0)},
        {"leftMargin", QCborValue(infinity)},
        {"scalingFactor", QCborValue(notANumber)},
        {"scalingFactor", QCborValue()},
        {"orientation", QCborValue(2)},
        {"horizontalPagination", QCborValue(-1)},
        {"verticalPagination", QCborValue(3)},
        {"verticallyCentered", QCborValue()},
        {"topMargin", QCborValue(QStringLiteral("90"))},
    };
    const PrintInfo info = landscapeA4WithChoices();
    for (const auto& damage : damages) {
        const QString key = QLatin1String(damage.key);
        // A fresh string for each damage, so a message left from the case before cannot pass for
        // this one's.
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<PrintInfo>(archiveWithField(info, key, damage.value), &error))
            << damage.key;
        EXPECT_FALSE(error.isEmpty()) << damage.key;
    }
}
