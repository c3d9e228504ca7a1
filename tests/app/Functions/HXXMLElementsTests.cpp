// The helpers' XML elements: fonts, an outline's expanded items, print settings.
#include "Functions/HXXMLElements.h"

#include "Extensions/FontUtilities.h"
#include "Platform/PrintInfo.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Puts the shared print info back after a test changed it.
class SharedPrintInfoGuard {
public:
    // Runs on every way out of the test, including the early return of a failed ASSERT, so a
    // failing test does not leave its print info behind for the next one.
    ~SharedPrintInfoGuard() { PrintInfo::setShared(m_saved); }

private:
    // A copy taken when the guard is built, so the guard must be declared before the test's first
    // call to PrintInfo::setShared; declared later, it would save the changed value.
    PrintInfo m_saved = PrintInfo::shared();
};

// Parses the hand-written XML of the reading tests. Text that does not parse is recorded as a
// failure together with that text, but the test goes on: the caller then gets an element named
// Empty, without attributes, and never an empty optional to dereference.
XMLElement elementFrom(const char* xml)
{
    std::optional<XMLElement> element = XMLElement::fromXMLString(QString::fromUtf8(xml));
    EXPECT_TRUE(element) << xml;
    return element ? *element : XMLElement("Empty");
}

} // namespace

TEST(HXXMLElements, Fonts)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A fractional size, so that cutting it to a whole number on the way out or back would show.
    font = fontWithSize(font, 13.5);
    const XMLElement written = HXXMLElementFromFont(font);
    EXPECT_EQ(written.name(), QStringLiteral("Font"));
    EXPECT_EQ(written.attribute(u"Name"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(written.attribute(u"Size"), QStringLiteral("13.5"));
    // With no font the writer still gives a complete element, Helvetica at 12, and the second
    // argument replaces the element name Font.
    const XMLElement none = HXXMLElementFromFont(std::nullopt, QStringLiteral("LabelFont"));
    EXPECT_EQ(none.name(), QStringLiteral("LabelFont"));
    EXPECT_EQ(none.attribute(u"Name"), QStringLiteral("Helvetica"));
    EXPECT_EQ(none.attribute(u"Size"), QStringLiteral("12"));

    const std::optional<QFont> read = HXFontFromXMLElement(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fontSize(*read), 13.5);
    // The family is found although its letters are in another case, and a size of zero is read as
    // 12.
    const std::optional<QFont> sizeZero = HXFontFromXMLElement(elementFrom(R"(<Font Name="dejavu sans" Size="0"/>)"));
    ASSERT_TRUE(sizeZero);
    EXPECT_EQ(fontSize(*sizeZero), 12.0);
    // An unknown family gives no font at all, unlike a missing element or attribute, which gives
    // the default font.
    EXPECT_EQ(HXFontFromXMLElement(elementFrom(R"(<Font Name="No Such Family" Size="10"/>)")), std::nullopt);
    // Without the element or an attribute: the standard font at its own size.
    EXPECT_EQ(HXFontFromXMLElement(std::nullopt), NSFont::defaultFont());
    EXPECT_EQ(HXFontFromXMLElement(elementFrom(R"(<Font Name="DejaVu Sans"/>)")), NSFont::defaultFont());
}

TEST(HXXMLElements, ExpandedState)
{
    // Only values that are numbers become items: the text x is dropped, so four values give three
    // ItemID elements. The double 2.0 is written as 2, and the order of the rest is kept.
    const XMLElement written = HXXMLElementFromOutlineExpandedState(
        {QVariant(3), QVariant(QStringLiteral("x")), QVariant(qint64(-7)), QVariant(2.0)});
    EXPECT_EQ(written.name(), QStringLiteral("ExpandedState"));
    EXPECT_EQ(QString::fromUtf8(written.xmlData()),
              QStringLiteral("<ExpandedState><ItemID>3</ItemID><ItemID>-7</ItemID><ItemID>2</ItemID></ExpandedState>"));
    EXPECT_EQ(HXOutlineExpandedStateFromXMLElement(written), (std::vector<qint64>{3, -7, 2}));
    // An empty ItemID counts as 0 and elements of another name are passed over. The 0 comes first
    // in the XML but is expected after the 5, so a reader that kept plain document order would
    // fail here.
    EXPECT_EQ(HXOutlineExpandedStateFromXMLElement(elementFrom("<E><ItemID/><ItemID>5</ItemID><Other>x</Other></E>")),
              (std::vector<qint64>{5, 0}));
    EXPECT_TRUE(HXOutlineExpandedStateFromXMLElement(std::nullopt).empty());
    EXPECT_EQ(HXXMLElementFromOutlineExpandedState({}, QStringLiteral("Open")).name(), QStringLiteral("Open"));
}

TEST(HXXMLElements, PrintSettingsBothWays)
{
    const SharedPrintInfoGuard guard;
    PrintInfo info;
    info.setPaperSize(QSizeF(595, 842));
    info.setLeftMargin(36.5);
    info.setPaperName(QStringLiteral("A4"));
    info.setOrientation(PrintInfo::Orientation::landscape);
    info.setHorizontalPagination(PrintInfo::PaginationMode::fit);
    info.setVerticalPagination(PrintInfo::PaginationMode::clip);
    info.setScalingFactor(0.75);
    info.setVerticallyCentered(false);
    // Just two choices are set. The ones left unset must be missing from the element, not written
    // with a default, which the checks of Collates and PagesDown below confirm.
    PrintInfo::Attributes choices;
    choices.pagesAcross = 3;
    choices.reversePageOrder = true;
    info.setAttributes(choices);

    const XMLElement written = HXXMLElementFromPrintInfo(&info);
    EXPECT_EQ(written.name(), QStringLiteral("PrintSettings"));
    // Width comes first, then height, each with a decimal: 595 by 842 becomes 595.0,842.0. The
    // landscape orientation does not swap them.
    EXPECT_EQ(written.attribute(u"PaperSize"), QStringLiteral("595.0,842.0"));
    EXPECT_EQ(written.attribute(u"LeftMargin"), QStringLiteral("36.5"));
    EXPECT_EQ(written.attribute(u"PaperType"), QStringLiteral("A4"));
    EXPECT_EQ(written.attribute(u"Orientation"), QStringLiteral("Landscape"));
    EXPECT_EQ(written.attribute(u"HorizontalPagination"), QStringLiteral("Fit"));
    EXPECT_EQ(written.attribute(u"VerticalPagination"), QStringLiteral("Clip"));
    EXPECT_EQ(written.attribute(u"ScaleFactor"), QStringLiteral("0.75"));
    EXPECT_EQ(written.attribute(u"VerticallyCentered"), QStringLiteral("No"));
    EXPECT_EQ(written.attribute(u"PagesAcross"), QStringLiteral("3"));
    EXPECT_EQ(written.attribute(u"ReverseOrder"), QStringLiteral("Yes"));
    EXPECT_EQ(written.attribute(u"Collates"), std::nullopt);
    EXPECT_EQ(written.attribute(u"PagesDown"), std::nullopt);
    // Reading starts from the shared print info, so this equality also needs the shared one to
    // agree with info on whatever the element leaves out.
    EXPECT_EQ(HXPrintInfoFromXMLElement(written), info);
    EXPECT_TRUE(HXXMLElementFromPrintInfo(nullptr).attributes().isEmpty());
    EXPECT_EQ(HXXMLElementFromPrintInfo(&info, QStringLiteral("Page")).name(), QStringLiteral("Page"));
    // A print info without a paper name still gets a PaperType, and it is Letter.
    PrintInfo unnamed;
    unnamed.setPaperName(std::nullopt);
    EXPECT_EQ(HXXMLElementFromPrintInfo(&unnamed).attribute(u"PaperType"), QStringLiteral("Letter"));
}

// Absent attributes leave what the shared print info has.
TEST(HXXMLElements, PrintSettingsReadOverTheSharedPrintInfo)
{
    const SharedPrintInfoGuard guard;
    PrintInfo shared;
    PrintInfo::Attributes choices;
    // These values mark the shared print info, so that the reads below can show they started from
    // it.
    choices.pagesAcross = 2;
    choices.mustCollate = true;
    shared.setAttributes(choices);
    shared.setTopMargin(11);
    PrintInfo::setShared(shared);

    const PrintInfo withoutPages = HXPrintInfoFromXMLElement(elementFrom(R"(<PrintSettings LeftMargin="5"/>)"));
    EXPECT_EQ(withoutPages.attributes().pagesAcross, 2);
    EXPECT_EQ(withoutPages.attributes().mustCollate, true);
    EXPECT_EQ(withoutPages.topMargin(), 11.0);
    EXPECT_EQ(withoutPages.leftMargin(), 5.0);

    // Words are matched whatever their case. Bad values do not all end alike: an unknown
    // pagination word gives automatic and a scale that is no number gives 0, while the paper size
    // of 0,0 is ignored.
    const PrintInfo read = HXPrintInfoFromXMLElement(elementFrom(
        R"(<PrintSettings PagesAcross="3" Collates="no" Orientation="LANDSCAPE" HorizontalPagination="clip" )"
        R"(VerticalPagination="whatever" PaperSize="0,0" ScaleFactor="abc" HorizontallyCentered="yes"/>)"));
    EXPECT_EQ(read.attributes().pagesAcross, 3);
    EXPECT_EQ(read.attributes().mustCollate, false);
    EXPECT_EQ(read.orientation(), PrintInfo::Orientation::landscape);
    EXPECT_EQ(read.horizontalPagination(), PrintInfo::PaginationMode::clip);
    EXPECT_EQ(read.verticalPagination(), PrintInfo::PaginationMode::automatic);
    // No page can be laid out on a paper of no size: the shared one stays.
    EXPECT_EQ(read.paperSize(), shared.paperSize());
    EXPECT_EQ(read.scalingFactor(), 0.0);
    EXPECT_TRUE(read.isHorizontallyCentered());
    EXPECT_EQ(HXPrintInfoFromXMLElement(std::nullopt), shared);
}
