/*
 * Checks how a PrintSettings XML element becomes a PrintInfo, both for elements built by hand and
 * for what CodablePrintInfo writes. Most tests go through the fixture's read(), which puts
 * attribute texts on an element and hands it to printInfo(), so a test states attribute texts and
 * the settings expected from them. Reading has three outcomes that are easy to mix up: an absent
 * attribute leaves its setting alone, an unreadable number gives zero, and an unusable paper size
 * counts as absent. Orientation, paper name and paper size also act on each other, which the last
 * two tests pin down in tables.
 */
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Classes/DataManager/PrintSettingsReading.h"
#include "Extensions/XMLElement.h"
#include "Platform/PrintInfo.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Every test starts and ends with the default shared print info, since reading starts from it.
class PrintSettingsReading : public ::testing::Test {
protected:
    void SetUp() override { PrintInfo::setShared(PrintInfo()); }
    void TearDown() override { PrintInfo::setShared(PrintInfo()); }

    // An empty list is allowed and gives an element with no attributes. When printInfo() gives
    // nothing, the expectation records the failure and a default PrintInfo is returned, so the
    // caller's comparisons go on without touching an empty optional.
    static PrintInfo read(std::initializer_list<std::pair<const char*, const char*>> attributes)
    {
        XMLElement element("PrintSettings");
        for (const auto& [name, value] : attributes)
            element.setAttribute(name, QString::fromUtf8(value));
        const std::optional<PrintInfo> info = printInfo(element);
        EXPECT_TRUE(info);
        return info.value_or(PrintInfo());
    }
};

PrintInfo landscapeFitClip()
{
    PrintInfo info;
    info.setOrientation(PrintInfo::Orientation::landscape);
    // The size already lies on its side, as reading a landscape element would give it. An upright
    // 612 by 792 would be turned on reading and could not be compared directly with what was set.
    info.setPaperSize(QSizeF(792.0, 612.0));
    info.setHorizontalPagination(PrintInfo::PaginationMode::fit);
    info.setVerticalPagination(PrintInfo::PaginationMode::clip);
    info.setHorizontallyCentered(true);
    info.setVerticallyCentered(true);
    info.setScalingFactor(0.8);
    return info;
}

PrintInfo everythingChanged()
{
    PrintInfo info;
    info.setPaperSize(QSizeF(595.275591, 841.889764));
    info.setLeftMargin(36.0);
    info.setRightMargin(0.0);
    info.setTopMargin(18.5);
    // Larger than the paper is tall (1234.5 against about 842), so the round trip also shows that
    // margins are not clamped to the paper.
    info.setBottomMargin(1234.5);
    // A name that reading keeps as it is. A display name of a standard paper would read back as
    // the short name instead.
    info.setPaperName(QStringLiteral("iso-a4"));
    info.setHorizontalPagination(PrintInfo::PaginationMode::automatic);
    info.setVerticalPagination(PrintInfo::PaginationMode::fit);
    info.setScalingFactor(2.5);
    info.setHorizontallyCentered(false);
    info.setVerticallyCentered(false);
    PrintInfo::Attributes choices;
    choices.mustCollate = true;
    // False differs from unset here: a choice that was made must come back as false, not as an
    // empty optional.
    choices.reversePageOrder = false;
    choices.headerAndFooter = false;
    choices.pagesAcross = 3;
    choices.pagesDown = 1;
    info.setAttributes(choices);
    return info;
}

// Margins that leave a sliver of Letter paper: too small to print on, but the user's to keep.
PrintInfo sliverOfPaper()
{
    PrintInfo info;
    // Letter is 612 by 792, so 612 - 2 * 305.9 leaves 0.2 across, and 792 - 2 * 395.9 leaves 0.2
    // down.
    info.setLeftMargin(305.9);
    info.setRightMargin(305.9);
    info.setTopMargin(395.9);
    info.setBottomMargin(395.9);
    return info;
}

} // namespace

TEST_F(PrintSettingsReading, WrittenSettingsReadBackEqual)
{
    // The shared print info is the default one during this test, so choices that a written
    // PrintInfo leaves unset read back unset. Other shared choices would fill those gaps and break
    // the equality.
    for (const PrintInfo& written : {PrintInfo(), landscapeFitClip(), everythingChanged(), sliverOfPaper()}) {
        const XMLElement element = CodablePrintInfo(std::make_shared<PrintInfo>(written)).asXml();
        // Through the document's text, as a saved file gives it back.
        const std::optional<XMLElement> parsed = XMLElement::fromXMLString(QString::fromUtf8(element.xmlData()));
        ASSERT_TRUE(parsed);
        const std::optional<PrintInfo> read = printInfo(*parsed);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, written) << element.xmlData().toStdString();
    }
}

TEST_F(PrintSettingsReading, ElementWithoutAttributesGivesDefaultsWithTheSharedChoices)
{
    EXPECT_EQ(read({}), PrintInfo());

    // Only the shared print info's print-panel choices carry over, not its page setup.
    PrintInfo shared = landscapeFitClip();
    PrintInfo::Attributes choices;
    choices.mustCollate = true;
    choices.pagesDown = 5;
    shared.setAttributes(choices);
    PrintInfo::setShared(shared);
    // Built from the default and not from the shared info, so the landscape paper, the centring,
    // the pagination modes and the 0.8 scale set above must not show in the result.
    PrintInfo expected;
    expected.setAttributes(choices);
    // An attribute of unknown name neither changes a setting nor makes the reading fail.
    EXPECT_EQ(read({{"Unknown", "1"}}), expected);

    // Present attributes replace shared choices; absent ones keep them.
    const PrintInfo::Attributes merged = read({{"Collates", "No"}, {"PagesAcross", "3"}}).attributes();
    // Collating is true in the shared choices and becomes false through the file's No; pages
    // across comes from the file, pages down stays at the shared 5. Reverse order is set by
    // neither, so it stays unset rather than becoming false.
    EXPECT_EQ(merged.mustCollate, false);
    EXPECT_EQ(merged.pagesAcross, 3);
    EXPECT_EQ(merged.pagesDown, 5);
    EXPECT_EQ(merged.reversePageOrder, std::nullopt);
}

TEST_F(PrintSettingsReading, AbsentAttributesLeaveSettingsAlone)
{
    // The two centring flags get opposite values, so reading one into the other would be noticed.
    // The numbers expected for the settings not named here are PrintInfo's own defaults.
    const PrintInfo info = read({{"RightMargin", "10"}, {"VerticallyCentered", "No"}, {"HorizontallyCentered", "Yes"}});
    EXPECT_EQ(info.leftMargin(), 72.0);
    EXPECT_EQ(info.rightMargin(), 10.0);
    EXPECT_EQ(info.topMargin(), 90.0);
    EXPECT_EQ(info.bottomMargin(), 90.0);
    EXPECT_EQ(info.paperSize(), QSizeF(612.0, 792.0));
    EXPECT_EQ(info.paperName(), QStringLiteral("Letter"));
    EXPECT_TRUE(info.isHorizontallyCentered());
    EXPECT_FALSE(info.isVerticallyCentered());
}

TEST_F(PrintSettingsReading, OrientationAndPaginationTextsAreReadLoosely)
{
    // Each text is given to the orientation and to both pagination attributes at once, so a word
    // known to one is an unknown word to the other: "CLIP" gives clip pagination but portrait.
    // Letter case is ignored, but a leading space is not: " landscape" reads as portrait. Unknown
    // words give portrait and automatic.
    const struct {
        const char* text;
        PrintInfo::Orientation orientation;
        PrintInfo::PaginationMode pagination;
    } cases[] = {
        {"Landscape", PrintInfo::Orientation::landscape, PrintInfo::PaginationMode::automatic},
        {"LANDSCAPE", PrintInfo::Orientation::landscape, PrintInfo::PaginationMode::automatic},
        {"Portrait", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::automatic},
        {"", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::automatic},
        {"sideways", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::automatic},
        {" landscape", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::automatic},
        {"CLIP", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::clip},
        {"Fit", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::fit},
        {"Auto", PrintInfo::Orientation::portrait, PrintInfo::PaginationMode::automatic},
    };
    for (const auto& c : cases) {
        const PrintInfo info =
            read({{"Orientation", c.text}, {"HorizontalPagination", c.text}, {"VerticalPagination", c.text}});
        EXPECT_EQ(info.orientation(), c.orientation) << c.text;
        EXPECT_EQ(info.horizontalPagination(), c.pagination) << c.text;
        EXPECT_EQ(info.verticalPagination(), c.pagination) << c.text;
    }
}

TEST_F(PrintSettingsReading, UnreadableValuesGiveTheFallback)
{
    const PrintInfo info = read({{"LeftMargin", "abc"},
                                 {"RightMargin", "nan"},
                                 {"TopMargin", "inf"},
                                 {"BottomMargin", "1e999"},
                                 {"ScaleFactor", "1,5"},
                                 {"HorizontallyCentered", "maybe"},
                                 {"Collates", "Yes please"},
                                 {"ReverseOrder", "true"},
                                 {"PagesAcross", "three"},
                                 {"PagesDown", "99999999999999999999"},
                                 {"PaperType", ""}});
    // The fallback is zero and not the default: an absent LeftMargin would have left 72. Texts for
    // values that are not finite count as unreadable, and so does "1e999", which is beyond the
    // range of a double.
    EXPECT_EQ(info.leftMargin(), 0.0);
    EXPECT_EQ(info.rightMargin(), 0.0);
    EXPECT_EQ(info.topMargin(), 0.0);
    EXPECT_EQ(info.bottomMargin(), 0.0);
    // A comma is not taken as a decimal sign, and the leading 1 is not kept either: "1,5" gives 0,
    // not 1.
    EXPECT_EQ(info.scalingFactor(), 0.0);
    EXPECT_FALSE(info.isHorizontallyCentered());
    // "Yes" with more text after it still counts as yes, while the word "true" in ReverseOrder and
    // "maybe" in HorizontallyCentered count as no.
    EXPECT_EQ(info.attributes().mustCollate, true);
    EXPECT_EQ(info.attributes().reversePageOrder, false);
    EXPECT_EQ(info.attributes().pagesAcross, 0);
    // The number is larger than a 64-bit integer can hold. It gives 0 rather than the largest
    // value or a wrapped one.
    EXPECT_EQ(info.attributes().pagesDown, 0);
    EXPECT_EQ(info.paperName(), QString());
}

TEST_F(PrintSettingsReading, UnusablePaperSizeLeavesThePaperAlone)
{
    // A usable size is two numbers, both finite and above zero. One bad side rejects the pair as a
    // whole, and so does a third number.
    for (const char* text : {"abc", "0,0", "0.0,792.0", "612.0,0", "-612,792", "nan,792", "612,inf", "612", "1,2,3", ""})
        EXPECT_EQ(read({{"PaperSize", text}}).paperSize(), QSizeF(612.0, 792.0)) << text;
    EXPECT_EQ(read({{"PaperSize", "595.5,842"}}).paperSize(), QSizeF(595.5, 842.0));
    // No further limit applies to the sides, however small or large, and exponents are read.
    EXPECT_EQ(read({{"PaperSize", "0.000001,1e6"}}).paperSize(), QSizeF(0.000001, 1e6));
}

TEST_F(PrintSettingsReading, LandscapeLaysAnUprightPaperOnItsSide)
{
    // Landscape does not simply swap the sides: a size already wider than tall stays, and a square
    // has nothing to turn. With no PaperSize the default Letter paper is turned, so 612 by 792
    // becomes 792 by 612.
    const struct {
        const char* paper;   // none: the attribute is left out
        const char* orientation;
        QSizeF read;
    } cases[] = {
        {"595.275591,841.889764", "Landscape", QSizeF(841.889764, 595.275591)},
        {"841.889764,595.275591", "Landscape", QSizeF(841.889764, 595.275591)},
        {nullptr, "Landscape", QSizeF(792.0, 612.0)},
        {"500,500", "Landscape", QSizeF(500.0, 500.0)},
        {"595.275591,841.889764", "Portrait", QSizeF(595.275591, 841.889764)},
        // A paper wider than tall that says portrait is kept as it lies.
        {"900,300", "Portrait", QSizeF(900.0, 300.0)},
    };
    for (const auto& c : cases) {
        const PrintInfo info = c.paper ? read({{"PaperSize", c.paper}, {"Orientation", c.orientation}})
                                       : read({{"Orientation", c.orientation}});
        EXPECT_EQ(info.paperSize(), c.read) << (c.paper ? c.paper : "no paper") << " " << c.orientation;
        // The orientation follows the text even where the size was not turned, as for the square
        // and for the wide portrait paper. The first letter is enough to tell the table's two
        // words apart.
        EXPECT_EQ(info.orientation() == PrintInfo::Orientation::landscape, c.orientation[0] == 'L');
    }
}

// A standard paper reads as that paper by either name a file may hold: the short one a board
// writes, or the display name an earlier version wrote after a print dialog ("Letter / ANSI A").
// The file's paper size stands when it gives one; without one the name gives the size.
TEST_F(PrintSettingsReading, APaperNameReadsAsItsPaperInEitherForm)
{
    // A4 is 210 by 297 mm, in points of 1/72 inch: 210 / 25.4 * 72 = 595.275591 and 297 / 25.4 *
    // 72 = 841.889764, rounded to six decimals.
    const QSizeF a4(595.275591, 841.889764);
    const struct {
        const char* paperType;
        const char* paperSize; // none: the attribute is left out
        const char* orientation;
        QString name;
        QSizeF size;
    } cases[] = {
        {"Letter", "612.0,792.0", "Portrait", QStringLiteral("Letter"), QSizeF(612, 792)},
        {"Letter / ANSI A", "612.0,792.0", "Portrait", QStringLiteral("Letter"), QSizeF(612, 792)},
        {"Letter / ANSI A", "792.0,612.0", "Landscape", QStringLiteral("Letter"), QSizeF(792, 612)},
        {"letter", nullptr, "Portrait", QStringLiteral("Letter"), QSizeF(612, 792)},
        {"A4", nullptr, "Portrait", QStringLiteral("A4"), a4},
        {"A4", nullptr, "Landscape", QStringLiteral("A4"), a4.transposed()},
        {"A4", "0,0", "Portrait", QStringLiteral("A4"), a4},
        {"Tabloid / ANSI B", nullptr, "Portrait", QStringLiteral("Tabloid"), QSizeF(792, 1224)},
        // The file's own size stands beside a name.
        {"A4", "600.0,800.0", "Portrait", QStringLiteral("A4"), QSizeF(600, 800)},
        // Names of no standard paper are kept as they are, on the paper the file gives.
        {"iso-a4", nullptr, "Portrait", QStringLiteral("iso-a4"), QSizeF(612, 792)},
        {"Custom (300pt x 700pt)", "300.0,700.0", "Portrait", QStringLiteral("Custom (300pt x 700pt)"),
         QSizeF(300, 700)},
    };
    // The name settles the size before landscape turns it: "A4" alone gives the upright size,
    // which then becomes 841.889764 by 595.275591. A size of "0,0" is unusable and counts as
    // absent, so there too the name decides. "iso-a4" gives no size, which leaves the default
    // Letter paper.
    for (const auto& c : cases) {
        const PrintInfo info = c.paperSize
            ? read({{"PaperSize", c.paperSize}, {"PaperType", c.paperType}, {"Orientation", c.orientation}})
            : read({{"PaperType", c.paperType}, {"Orientation", c.orientation}});
        const std::string what = std::string(c.paperType) + " on " + (c.paperSize ? c.paperSize : "no size");
        EXPECT_EQ(info.paperName(), c.name) << what;
        // The tolerance covers sizes worked out from millimetres: 210 mm is 595.2755906 points,
        // within 0.0000005 of the rounded number in the table.
        EXPECT_NEAR(info.paperSize().width(), c.size.width(), 1e-6) << what;
        EXPECT_NEAR(info.paperSize().height(), c.size.height(), 1e-6) << what;
    }
}
