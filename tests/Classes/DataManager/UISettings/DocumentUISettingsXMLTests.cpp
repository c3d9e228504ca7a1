/*
 * Checks how DocumentUISettings is written to and read from the UISettings element of a document.
 * Most tests build an element, feed it to update or, inside a root with a Version attribute, to
 * updateFromDocument, and then look at the properties. Where the saved text matters, the root is
 * first serialised and parsed again. The version decides which stored values count, and unreadable
 * values mostly leave the property as it was. Later tests follow picture backgrounds through their
 * Base64 text form, and the last one carries display and print settings through one save.
 */
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Classes/DataManager/PrintSettingsReading.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Preferences/TDRPref.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"
#include "Platform/Image.h"
#include "Platform/PictureBudget.h"
#include "Platform/PrintInfo.h"
#include "Platform/UserDefaults.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Every test starts from preferences without the user's display settings.
class DocumentUISettingsXML : public ::testing::Test {
protected:
    void SetUp() override { clearPreferences(); }
    void TearDown() override { clearPreferences(); }

    // A leftover preference would change the starting values that many tests rely on. A stored
    // text colour, for example, would add a DefaultTextColor child to the fresh settings written
    // below.
    static void clearPreferences()
    {
        for (const char* key : {"ORLDefaultBackgroundColor", "ORLDefaultTextColor", "ORLDefaultFont",
                                "ORLUsesRightToLeftTextAndInterface"})
            TDRPref::defaults().removeObjectForKey(QString::fromLatin1(key));
    }
};

struct Child {
    const char* name;
    const char* text;
};

// Takes a list of pairs and not a map, so that a test can repeat a name and fix the order of the
// children.
XMLElement uiSettingsElement(std::initializer_list<Child> children)
{
    XMLElement element("UISettings");
    for (const Child& child : children)
        element.addChildElement(child.name, QString::fromUtf8(child.text));
    return element;
}

QStringList childNames(const XMLElement& element)
{
    QStringList names;
    for (const XMLElement& child : element.childElements())
        names << child.name();
    return names;
}

// A document root around the element, written as a saved file is and parsed back.
XMLElement reopened(const XMLElement& root)
{
    // Going through the pretty-printed bytes makes the test depend on what a file really holds,
    // including the added white space, and not on the element tree in memory.
    const QByteArray bytes = XMLDocument(root).xmlDataWithPrettyPrint();
    std::optional<XMLDocument> document = XMLDocument::fromData(bytes);
    EXPECT_TRUE(document) << bytes.toStdString();
    return document ? *document->rootElement() : XMLElement("Nothing");
}

QByteArray pngBytes(const QImage& image) { return tdrtest::encodedImage(image); }

// Neighbouring pixels differ in colour and in alpha (255 against 128), so a picture that is
// shifted or loses its transparency no longer compares equal. At 4 by 3 pixels of 4 bytes it takes
// 48 bytes, a size the budget test depends on.
QImage checkerboard()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgba(200, 10, 40, 255) : qRgba(0, 120, 255, 128));
    }
    return image;
}

// The image is made from encoded bytes, not from a QImage, so it has original bytes that can be
// written out again.
Color pngPattern()
{
    return Color::pattern(std::make_shared<const Image>(Image::fromData(pngBytes(checkerboard()))));
}

} // namespace

// ---- Version rules -----------------------------------------------------------------------------

TEST_F(DocumentUISettingsXML, DocumentVersionRulesHold)
{
    // Version text is read as a number, so "12e-1" counts as 1.2, but the leading space in " 1.2"
    // makes it unreadable and puts it under the 1.0 rule. From 1.2 on, a padding child that is no
    // number gives 0.0, whereas a missing child leaves 8.0. "yes please" still turns legacy
    // drawing on.
    const struct {
        const char* version; // nullptr: no "Version" attribute
        std::initializer_list<Child> children;
        bool legacyDrawing;
        double padding;
    } cases[] = {
        // 1.0, missing and unreadable versions: legacy drawing and padding 4.0, whatever is stored.
        {"1.0", {{"LegacyDrawing", "No"}, {"NoteXPadding", "10.0"}}, true, 4.0},
        {"1", {}, true, 4.0},
        {nullptr, {{"LegacyDrawing", "No"}, {"NoteXPadding", "10.0"}}, true, 4.0},
        {"abc", {{"NoteXPadding", "10.0"}}, true, 4.0},
        {"nan", {{"NoteXPadding", "10.0"}}, true, 4.0},
        {" 1.2", {{"NoteXPadding", "10.0"}}, true, 4.0},
        // 1.1: padding 4.0; legacy drawing as stored, off without the child.
        {"1.1", {{"LegacyDrawing", "Yes"}, {"NoteXPadding", "10.0"}}, true, 4.0},
        {"1.1", {{"NoteXPadding", "10.0"}}, false, 4.0},
        {"0.9", {}, false, 4.0},
        // From 1.2 both stored settings apply; no padding child keeps the padding.
        {"1.2", {{"LegacyDrawing", "Yes"}, {"NoteXPadding", "10.0"}}, true, 10.0},
        {"1.2", {{"NoteXPadding", "abc"}}, false, 0.0},
        {"1.2", {}, false, 8.0},
        {"12e-1", {{"NoteXPadding", "2.5"}}, false, 2.5},
        {"2.0", {{"LegacyDrawing", "yes please"}, {"NoteXPadding", "10.0"}}, true, 10.0},
        {"2.0", {{"LegacyDrawing", "No"}}, false, 8.0},
    };
    for (const auto& c : cases) {
        XMLElement root("TandrelDocument");
        if (c.version)
            root.setAttribute("Version", QString::fromLatin1(c.version));
        root.addChild(uiSettingsElement(c.children));
        // A new object for each case, because the rows without a padding child expect the creation
        // value 8.0 and not what the previous row left behind.
        DocumentUISettings settings;
        settings.updateFromDocument(reopened(root));
        const QString label = c.version ? QString::fromLatin1(c.version) : QStringLiteral("(missing)");
        EXPECT_EQ(settings.useLegacyDrawing(), c.legacyDrawing) << label.toStdString();
        EXPECT_EQ(settings.noteXPadding(), c.padding) << label.toStdString();
    }
}

TEST_F(DocumentUISettingsXML, DocumentWithoutUISettingsKeepsTheCreationValues)
{
    for (const char* version : {"1.0", "1.1", "2.0"}) {
        XMLElement root("TandrelDocument");
        root.setAttribute("Version", QString::fromLatin1(version));
        // The settings sit one level too deep, inside Notes. Only direct children of the root are
        // considered, so this must count as a document without any.
        XMLElement misplaced("Notes");
        misplaced.addChild(uiSettingsElement({{"LegacyDrawing", "Yes"}, {"NoteXPadding", "10.0"}}));
        root.addChild(misplaced);
        DocumentUISettings settings;
        // The false result means no element was found. The version rules are then skipped too:
        // even version 1.0 does not switch on legacy drawing or set the padding to 4.0.
        EXPECT_FALSE(settings.updateFromDocument(root)) << version;
        EXPECT_FALSE(settings.useLegacyDrawing()) << version;
        EXPECT_EQ(settings.noteXPadding(), 8.0) << version;
    }
}

TEST_F(DocumentUISettingsXML, UpdateWithoutVersionSetsLegacyDrawingButNeverThePadding)
{
    DocumentUISettings settings;
    // Starts from true, so the check below shows that a missing child actively turns legacy
    // drawing off instead of leaving it alone.
    settings.setUseLegacyDrawing(true);
    // An absent version passed to update differs from a document without a Version attribute,
    // which would force legacy drawing on and the padding to 4.0.
    settings.update(uiSettingsElement({{"NoteXPadding", "10.0"}}), std::nullopt);
    EXPECT_FALSE(settings.useLegacyDrawing());
    EXPECT_EQ(settings.noteXPadding(), 8.0);

    settings.update(uiSettingsElement({{"LegacyDrawing", "YES"}}), std::nullopt);
    EXPECT_TRUE(settings.useLegacyDrawing());
}

TEST_F(DocumentUISettingsXML, OnlyTheFirstUISettingsChildCounts)
{
    XMLElement root("TandrelDocument");
    root.setAttribute("Version", "1.2");
    // Repeats the name on both levels: two padding children in the first element and a second
    // UISettings element after it. The result 3.0 shows that the first one wins each time.
    root.addChild(uiSettingsElement({{"NoteXPadding", "3.0"}, {"NoteXPadding", "5.0"}}));
    root.addChild(uiSettingsElement({{"NoteXPadding", "7.0"}}));
    DocumentUISettings settings;
    EXPECT_TRUE(settings.updateFromDocument(root));
    EXPECT_EQ(settings.noteXPadding(), 3.0);
}

// ---- Writing -------------------------------------------------------------------------------------

TEST_F(DocumentUISettingsXML, FreshSettingsWriteBackgroundFontAndPaddingOnly)
{
    DocumentUISettings settings;
    settings.setBackgroundColor(Color::deviceRGB(1.0, 0.5, 0.25));
    settings.setDefaultFont(fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 18.0));
    const XMLElement element = settings.asXml();
    EXPECT_EQ(element.name(), "UISettings");
    EXPECT_TRUE(element.attributes().isEmpty());
    // Text colour, direction and legacy drawing are left out while they are unset or off. The
    // reader treats a missing legacy child as off, but a missing direction child as no change.
    EXPECT_EQ(childNames(element), QStringList({"BackgroundColor", "DefaultFont", "NoteXPadding"}));
    EXPECT_EQ(element.stringValueOfFirstChildElement("BackgroundColor"), "1.0 0.5 0.25");
    // Just the family name is stored. The 18 points set above are not written.
    EXPECT_EQ(element.stringValueOfFirstChildElement("DefaultFont"), tdrtest::pinnedFontFamily);
    EXPECT_EQ(element.stringValueOfFirstChildElement("NoteXPadding"), "8.0");
}

TEST_F(DocumentUISettingsXML, EverySettingIsWrittenInOrder)
{
    DocumentUISettings settings;
    // Grey has a single level, but the XML form has room for three components, so it is repeated
    // for each of them.
    settings.setBackgroundColor(Color::gray(1.0));
    settings.setDefaultTextColor(Color::rgb(0.0, 0.0, 1.0));
    settings.setRightToLeft(true);
    settings.setNoteXPadding(6.25);
    settings.setUseLegacyDrawing(true);
    const XMLElement element = settings.asXml();
    EXPECT_EQ(childNames(element),
              QStringList({"BackgroundColor", "DefaultFont", "DefaultTextColor", "RightToLeft", "NoteXPadding", "LegacyDrawing"}));
    EXPECT_EQ(element.stringValueOfFirstChildElement("BackgroundColor"), "1.0 1.0 1.0");
    EXPECT_EQ(element.stringValueOfFirstChildElement("DefaultTextColor"), "0.0 0.0 1.0");
    EXPECT_EQ(element.stringValueOfFirstChildElement("RightToLeft"), "Yes");
    // Padding is written with one decimal, so 6.25 is rounded to 6.3 and a reopened document would
    // have 6.3. The coded form keeps such a value exactly.
    EXPECT_EQ(element.stringValueOfFirstChildElement("NoteXPadding"), "6.3");
    EXPECT_EQ(element.stringValueOfFirstChildElement("LegacyDrawing"), "Yes");
}

// ---- Reading single settings ---------------------------------------------------------------------

TEST_F(DocumentUISettingsXML, DefaultFontReadsBackByNameAtTwelvePoints)
{
    DocumentUISettings written;
    written.setDefaultFont(fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 18.0));
    XMLElement root("TandrelDocument");
    root.setAttribute("Version", "1.2");
    root.addChild(written.asXml());

    DocumentUISettings read;
    // The object starts with another family and 30 points, so both the name and the 12 points
    // checked below must come from reading the element.
    read.setDefaultFont(fontWithSize(QFont(QStringLiteral("No Such Family")), 30.0));
    read.updateFromDocument(reopened(root));
    EXPECT_EQ(read.defaultFont().family(), tdrtest::pinnedFontFamily);
    EXPECT_EQ(fontSize(read.defaultFont()), 12.0);

    // Family names match as fontconfig matches them, whatever the letter case.
    read.update(uiSettingsElement({{"DefaultFont", "dejavu SANS"}}), 1.2);
    EXPECT_EQ(read.defaultFont().family(), tdrtest::pinnedFontFamily);

    // A name no installed font has, or none at all, leaves the font as it was.
    const QFont before = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 30.0);
    for (const char* name : {"Surely Not An Installed Family 42", ""}) {
        // Set again in every round, so that the second name is not tested against whatever the
        // first one left.
        read.setDefaultFont(before);
        read.update(uiSettingsElement({{"DefaultFont", name}}), 1.2);
        EXPECT_EQ(read.defaultFont(), before) << name;
    }
}

TEST_F(DocumentUISettingsXML, TextColorAndDirectionChangeOnlyWhenReadable)
{
    // Has to be stored before the settings are made, because the constructor picks up the
    // direction.
    TDRPref::defaults().setValue(true, QStringLiteral("ORLUsesRightToLeftTextAndInterface"));
    DocumentUISettings settings;
    settings.setDefaultTextColor(Color::gray(0.5));

    // Missing children: the direction keeps the preference, the colour stays.
    settings.update(uiSettingsElement({}), 1.2);
    EXPECT_TRUE(settings.rightToLeft());
    EXPECT_EQ(settings.defaultTextColor(), Color::gray(0.5));

    // Unreadable colours stay; the direction follows any text.
    settings.update(uiSettingsElement({{"DefaultTextColor", "blue"}, {"RightToLeft", "No"}}), 1.2);
    // Colour names are not understood; the text has to hold numeric components.
    EXPECT_EQ(settings.defaultTextColor(), Color::gray(0.5));
    EXPECT_FALSE(settings.rightToLeft());

    settings.update(uiSettingsElement({{"DefaultTextColor", "0 0 1"}, {"RightToLeft", "Yes"}}), 1.2);
    // Components read from XML give a device RGB colour, whatever kind of colour the property held
    // before.
    EXPECT_EQ(settings.defaultTextColor(), Color::deviceRGB(0.0, 0.0, 1.0));
    EXPECT_TRUE(settings.rightToLeft());
}

TEST_F(DocumentUISettingsXML, BackgroundTextForms)
{
    // Differs from every colour the table expects, so an unchanged background cannot be mistaken
    // for one that was read.
    const Color before = Color::rgb(0.2, 0.3, 0.4);
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n";
    // Component values are not clamped, as the 1.5 shows. Most unusable texts are dropped
    // silently; the rows that expect a warning hold the two picture payloads built from raw bytes
    // and the closed pttn{...} form. The row with an explicit length of 8 needs it, since its data
    // contains zero bytes and would otherwise end at the first of them.
    const struct {
        QString text;
        std::optional<Color> expected; // none: the background stays
        bool warns;
    } cases[] = {
        {QStringLiteral("1 1 1"), Color::deviceRGB(1.0, 1.0, 1.0), false},
        {QStringLiteral("0.25 0.5 1.5"), Color::deviceRGB(0.25, 0.5, 1.5), false},
        {QString(), std::nullopt, false},
        {QStringLiteral("0.5 0.5"), std::nullopt, false},
        {QStringLiteral("pttnimg{"), std::nullopt, false},
        {QStringLiteral("pttnimg{}"), std::nullopt, false},
        {QStringLiteral("pttnimg{not base64!}"), std::nullopt, false},
        {QStringLiteral("pttnimg{") + QString::fromLatin1(QByteArray("not a picture").toBase64()) + QLatin1Char('}'), std::nullopt, false},
        {QStringLiteral("pttnimg{") + QString::fromLatin1(eps.toBase64()) + QLatin1Char('}'), std::nullopt, true},
        {QStringLiteral("pttnimg{") + QString::fromLatin1(QByteArray("\xC5\xD0\xD3\xC6\x20\0\0\0", 8).toBase64()) + QLatin1Char('}'), std::nullopt, true},
        {QStringLiteral("pttn{"), std::nullopt, false},
        {QStringLiteral("pttn{62706c6973743030d4}"), std::nullopt, true},
    };
    for (const auto& c : cases) {
        DocumentUISettings settings;
        settings.setBackgroundColor(before);
        // The temporary from toUtf8 lives until the end of the whole update call, so the pointer
        // held by Child stays valid while the element is built.
        const QStringList lines =
            tdrtest::captureLogLines([&] { settings.update(uiSettingsElement({{"BackgroundColor", c.text.toUtf8().constData()}}), 1.2); });
        // Rows without an expected colour fall back to the one set before the update, which is how
        // "the background stays" is checked.
        EXPECT_EQ(settings.backgroundColor(), c.expected.value_or(before)) << c.text.toStdString();
        EXPECT_EQ(!lines.filter(QStringLiteral("Warning: ")).isEmpty(), c.warns) << c.text.toStdString();
    }

    // No child at all leaves the background too.
    DocumentUISettings settings;
    settings.setBackgroundColor(before);
    settings.update(uiSettingsElement({}), 1.2);
    EXPECT_EQ(settings.backgroundColor(), before);
}

// ---- Pattern backgrounds -------------------------------------------------------------------------

TEST_F(DocumentUISettingsXML, PngPatternIsWrittenWithItsBytesAndReadsBackEqual)
{
    const Color pattern = pngPattern();
    DocumentUISettings written;
    written.setBackgroundColor(pattern);
    // Built from the encoded bytes and not from the pixels, so the comparison fails if writing
    // encodes the picture anew.
    const QString expectedText =
        QStringLiteral("pttnimg{") + QString::fromLatin1(pngBytes(checkerboard()).toBase64()) + QLatin1Char('}');
    EXPECT_EQ(written.backgroundColorToXmlString(), expectedText);

    XMLElement root("TandrelDocument");
    root.setAttribute("Version", "1.2");
    root.addChild(written.asXml());
    DocumentUISettings read;
    read.updateFromDocument(reopened(root));
    // An assertion and not an expectation, because the lines below dereference the pattern image.
    ASSERT_TRUE(read.backgroundColor().isPattern());
    EXPECT_EQ(read.backgroundColor(), pattern);
    EXPECT_EQ(read.backgroundColor().patternImage()->originalFormat(), "png");
    // The loaded bitmap may use another pixel format, so it is converted before comparing it with
    // the ARGB32 original.
    EXPECT_EQ(read.backgroundColor().patternImage()->bitmap().convertToFormat(QImage::Format_ARGB32), checkerboard());
    // And again, byte for byte.
    EXPECT_EQ(read.backgroundColorToXmlString(), expectedText);
}

TEST_F(DocumentUISettingsXML, PatternsWithoutBytesAreWrittenAsPng)
{
    DocumentUISettings written;
    // This image comes straight from pixels and has no encoded source bytes, so writing has to
    // produce some.
    written.setBackgroundColor(Color::pattern(std::make_shared<const Image>(checkerboard())));
    const std::optional<QString> text = written.backgroundColorToXmlString();
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->startsWith(QStringLiteral("pttnimg{")) && text->endsWith(QLatin1Char('}')));
    // The prefix "pttnimg{" is 8 characters and the closing brace is 1, so the payload starts at 8
    // and is 9 shorter than the text. With 109 characters in all, that takes the 100 from index 8
    // to 107.
    const QByteArray bytes = QByteArray::fromBase64(text->sliced(8, text->size() - 9).toLatin1());
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));

    const std::optional<Color> read = DocumentUISettings::backgroundColorFromXmlString(*text);
    ASSERT_TRUE(read && read->isPattern());
    // Compares pixels and not bytes, as only the decoded picture has to match.
    EXPECT_EQ(read->patternImage()->bitmap().convertToFormat(QImage::Format_ARGB32), checkerboard());
}

TEST_F(DocumentUISettingsXML, PatternPayloadMayBeWrappedAndEndWithAnyCharacter)
{
    const QString base64 = QString::fromLatin1(pngBytes(checkerboard()).toBase64());
    QString wrapped;
    // Breaks the payload into pieces of 20 characters, each followed by a line break and two
    // spaces, as an indented file might hold it. The last piece may be shorter.
    for (qsizetype i = 0; i < base64.size(); i += 20)
        wrapped += base64.mid(i, 20) + QStringLiteral("\n  ");
    // The final character is dropped without being checked. X is itself a Base64 letter, so it
    // could not be skipped merely for being foreign to the alphabet.
    const std::optional<Color> read = DocumentUISettings::backgroundColorFromXmlString(QStringLiteral("pttnimg{") + wrapped + QLatin1Char('X'));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, pngPattern());
}

TEST_F(DocumentUISettingsXML, PatternWithoutAUsablePictureWritesNoBackground)
{
    DocumentUISettings settings;
    // Covers both ways to have no picture: a pattern without an image object, and one whose image
    // object is empty.
    for (const Color& pattern : {Color::pattern(nullptr), Color::pattern(std::make_shared<const Image>())}) {
        settings.setBackgroundColor(pattern);
        EXPECT_EQ(settings.backgroundColorToXmlString(), std::nullopt);
        // The child is left out altogether and not written empty. On reading, a missing child
        // leaves the background as it is.
        EXPECT_EQ(childNames(settings.asXml()), QStringList({"DefaultFont", "NoteXPadding"}));
    }
}

TEST_F(DocumentUISettingsXML, AnSVGPatternIsNeverDrawnAndLeavesTheBackground)
{
    tdrtest::OutsideFileWatch watch;
    // Without a working watch the last check of this test would pass while proving nothing, so the
    // test stops here.
    ASSERT_TRUE(watch.isValid());
    const QString text =
        QStringLiteral("pttnimg{") + QString::fromLatin1(tdrtest::svgNamingOutsideFiles(watch).toBase64()) + QLatin1Char('}');
    EXPECT_EQ(DocumentUISettings::backgroundColorFromXmlString(text), std::nullopt);

    DocumentUISettings settings;
    const Color before = settings.backgroundColor();
    settings.update(uiSettingsElement({{"BackgroundColor", text.toLatin1().constData()}}), 1.2);
    EXPECT_EQ(settings.backgroundColor(), before);
    // The refused text is not kept for saving either, unlike the picture over budget in the next
    // test.
    EXPECT_NE(settings.backgroundColorToXmlString(), text);
    EXPECT_FALSE(watch.anythingOpened());
}

// A pattern the document's picture budget cannot pay for draws nothing, but is kept to be saved.
TEST_F(DocumentUISettingsXML, APatternPastThePictureBudgetIsKeptWithItsBytes)
{
    const QString text = QStringLiteral("pttnimg{") + QString::fromLatin1(pngBytes(checkerboard()).toBase64()) + QLatin1Char('}');
    // One byte less than the picture needs. The scope is a local object, so it is in force while
    // the text is read and until the test ends.
    const PictureBudget::Scope scope(47); // the checkerboard takes 48 bytes
    const std::optional<Color> read = DocumentUISettings::backgroundColorFromXmlString(text);
    // The pattern and its image object must both exist; it is the image that reports being null
    // below, because it has no pixels to draw.
    ASSERT_TRUE(read && read->isPattern() && read->patternImage());
    EXPECT_TRUE(read->patternImage()->isOverBudget());
    EXPECT_TRUE(read->patternImage()->isNull());
    EXPECT_EQ(scope.budget().heldBackCount(), 1);

    DocumentUISettings settings;
    settings.setBackgroundColor(*read);
    // With no bitmap to encode, the text can match only if the original PNG bytes were kept with
    // the image.
    EXPECT_EQ(settings.backgroundColorToXmlString(), text);
}

// ---- A whole document ----------------------------------------------------------------------------

TEST_F(DocumentUISettingsXML, DisplayAndPrintSettingsSurviveASaveAndReopen)
{
    // The shared print settings outlive a single test, so they are set to default values before
    // anything here is compared.
    PrintInfo::setShared(PrintInfo());
    DocumentUISettings written;
    written.setBackgroundColor(pngPattern());
    written.setDefaultTextColor(Color::deviceRGB(0.1, 0.2, 0.3));
    // Reading gives the font at 12 points whatever was set, so another size would make the
    // comparison of the fonts fail.
    written.setDefaultFont(fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12.0));
    written.setRightToLeft(true);
    // One decimal survives the rounding on writing; 6.25 would come back as 6.3.
    written.setNoteXPadding(6.5);
    auto printInfo = std::make_shared<PrintInfo>();
    printInfo->setOrientation(PrintInfo::Orientation::landscape);
    printInfo->setPaperSize(QSizeF(842.0, 595.0));
    printInfo->setPaperName(QStringLiteral("A4"));
    printInfo->setScalingFactor(0.8);
    printInfo->setVerticalPagination(PrintInfo::PaginationMode::fit);

    XMLElement root("TandrelDocument");
    root.setAttribute("Version", "1.2");
    // The neighbouring elements show that the settings are found by name, not by their position
    // under the root.
    root.addChild(XMLElement("Notes"));
    root.addChild(XMLElement("BackgroundShapes"));
    root.addChild(written.asXml());
    root.addChild(CodablePrintInfo(printInfo).asXml());
    const XMLElement reopenedRoot = reopened(root);

    DocumentUISettings read;
    read.updateFromDocument(reopenedRoot);
    EXPECT_EQ(read.backgroundColor(), written.backgroundColor());
    EXPECT_EQ(read.defaultTextColor(), written.defaultTextColor());
    EXPECT_EQ(read.defaultFont(), written.defaultFont());
    EXPECT_TRUE(read.rightToLeft());
    EXPECT_EQ(read.noteXPadding(), 6.5);
    EXPECT_FALSE(read.useLegacyDrawing());

    // Print settings are a separate child of the root, next to UISettings, and updateFromDocument
    // is not what restores them.
    const std::optional<XMLElement> printSettings = reopenedRoot.firstChildElement("PrintSettings");
    ASSERT_TRUE(printSettings);
    // The qualified name is needed because the local variable printInfo hides the function of the
    // same name.
    EXPECT_EQ(tdr::printInfo(*printSettings), *printInfo);
}
