// The "ImageData" child: pictures read from it, written back into it, and what is kept when a
// picture cannot be shown.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteImageManager.h"
#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Classes/Models/TDRNoteVocabulary.h"

#include "Classes/Preferences/TDRPref.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/XMLElement.h"
#include "Platform/DecodingError.h"
#include "Platform/PictureBudget.h"
#include "Platform/UserDefaults.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

QByteArray fixture(const QString& name) { return tdrtest::fixtureData(QStringLiteral("images/") + name); }

QByteArray encoded(const QImage& image, const char* format) { return tdrtest::encodedImage(image, format); }

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A note element holding the bytes; the attributes go into the note element's start tag.
XMLElement noteElement(const QString& imageData, const QString& noteAttributes = QStringLiteral(R"(Width="30" Height="20")"))
{
    // Both values go into a single arg() call, which replaces the markers in one pass, so a
    // percent sign in either is not taken for a marker. The result is dereferenced unchecked, so
    // callers must pass well-formed XML. The default size of 30 by 20 is the one the placeholder
    // checks count on.
    return *XMLElement::fromXMLString(QStringLiteral("<Note ID=\"1\" %1><Appearance/>%2</Note>").arg(noteAttributes, imageData));
}

// An empty name leaves the attribute out altogether, which differs from an empty attribute. The
// name is put in as it is, without escaping, so it must hold no quotes, ampersands or angle
// brackets.
QString imageData(const QByteArray& bytes, const QString& type, const QString& name = QString())
{
    const QString nameAttribute = name.isEmpty() ? QString() : QStringLiteral(" Name=\"%1\"").arg(name);
    return QStringLiteral("<ImageData Type=\"%1\"%2>%3</ImageData>").arg(type, nameAttribute, QString::fromLatin1(bytes.toBase64()));
}

std::shared_ptr<TDRNote> readNote(const QByteArray& bytes, const QString& type, const QString& name = QString())
{
    return TDRNote::fromXml(noteElement(imageData(bytes, type, name)));
}

// The written "ImageData" child; a failure when there is none.
XMLElement writtenImageData(const TDRNote& note)
{
    const std::optional<XMLElement> element = note.xmlRepresentation();
    std::optional<XMLElement> child = element ? element->firstChildElement("ImageData") : std::nullopt;
    // ADD_FAILURE marks the test as failed without ending it, so an empty element is returned and
    // the caller's own checks can still run without dereferencing nothing.
    if (!child) {
        ADD_FAILURE() << "no ImageData";
        return XMLElement("ImageData");
    }
    return *child;
}

// fromBase64 skips characters outside the alphabet by default, so this compares the decoded bytes
// and doesn't notice line breaks or stray characters. Tests that care about the exact text compare
// stringValue() or xmlData().
QByteArray writtenBytes(const TDRNote& note)
{
    return QByteArray::fromBase64(writtenImageData(note).stringValue().toLatin1());
}

std::shared_ptr<TDRNote> noteWithPicture(const Image& picture, BridgedImageFileType type)
{
    auto note = std::make_shared<TDRNote>();
    note->setImage(picture);
    note->setImageFileType(type);
    // The note's width equals the picture's, so the height written for it is the picture's own
    // until a test sets another width.
    note->setWidth(picture.size().width());
    return note;
}

// Sets the two image preferences for one test and removes them afterwards.
struct ConversionPreferenceGuard {
    // Without a factor its key is not touched, which lets a test look at the unset preference.
    // That works as long as earlier guards have removed theirs.
    ConversionPreferenceGuard(bool convert, std::optional<double> factor)
    {
        TDRPref::defaults().setValue(QVariant(convert), convertKey());
        if (factor)
            TDRPref::defaults().setValue(QVariant(*factor), factorKey());
    }
    // Removes both keys and doesn't bring back earlier values, so guards must not be nested: the
    // inner one's end would also clear what the outer one set.
    ~ConversionPreferenceGuard()
    {
        TDRPref::defaults().removeObjectForKey(convertKey());
        TDRPref::defaults().removeObjectForKey(factorKey());
    }
    static QString convertKey() { return rawValue(TDRNoteImageKeys::convertAndCompressImagesKey); }
    static QString factorKey() { return rawValue(TDRNoteImageKeys::compressionFactorKey); }
};

// The user font is held by NSFont and not by this object, so the destructor has to clear it, or
// later tests would go on with the pinned one.
struct PinnedFontGuard {
    PinnedFontGuard() { NSFont::setUserFont(fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12)); }
    ~PinnedFontGuard() { NSFont::setUserFont(std::nullopt); }
};

// Whether some pixel of the row is (nearly) white.
bool rowHasWhite(const QImage& image, int y)
{
    // The limit of 240 leaves room for smoothed edges of the lettering, while the placeholder's
    // dark background at 85 and its light grey frame stay below it.
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) > 240)
            return true;
    }
    return false;
}

// The placeholder's background. Tests look for it at pixel (4, 4), which lies inside the frame and
// clear of the label.
const QColor darkGray = QColor(85, 85, 85);

} // namespace

// ---- Round trips ---------------------------------------------------------------------------------

TEST(TDRNoteImagePayload, EveryKindOfPictureSurvivesReadWriteReadByteForByte)
{
    struct Case {
        const char* fixture;
        const char* type;
        BridgedImageFileType fileType;
        QSizeF size; // of the picture shown
    };
    // PDF and SVG have no file type of their own here and report jpeg, yet they must be written
    // back under their own words. The written word therefore can't be taken from imageFileType().
    // The SVG's 30 by 20 is the size in the note element, not one read from the drawing.
    const Case cases[] = {
        {"red-green-3x2.png", "png", BridgedImageFileType::png, {3, 2}},
        {"blue-8x8.jpg", "jpg", BridgedImageFileType::jpeg, {8, 8}},
        {"red-blue-4x2.gif", "gif", BridgedImageFileType::gif, {4, 2}},
        {"red-30x20.pdf", "pdf", BridgedImageFileType::jpeg, {30, 20}},
        {"green-circle.svg", "svg", BridgedImageFileType::jpeg, {30, 20}}, // the placeholder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QByteArray bytes = fixture(QString::fromLatin1(c.fixture));
        const QString type = QString::fromLatin1(c.type);
        const QString name = QStringLiteral("pictures/") + QString::fromLatin1(c.fixture);

        const auto first = readNote(bytes, type, name);
        ASSERT_TRUE(first->image());
        EXPECT_EQ(first->image()->size(), c.size);
        EXPECT_EQ(first->imageFileType(), c.fileType);
        EXPECT_EQ(first->imageFileName(), name);
        EXPECT_EQ(first->string(), std::nullopt);

        const XMLElement written = writtenImageData(*first);
        // The lists are compared in order, so "Type" has to be written before "Name".
        EXPECT_EQ(written.attributes(), QList<XMLAttribute>({{QStringLiteral("Type"), type}, {QStringLiteral("Name"), name}}));
        EXPECT_EQ(QByteArray::fromBase64(written.stringValue().toLatin1()), bytes);
        EXPECT_FALSE(written.stringValue().contains(QLatin1Char('\n')));

        // Reading back what was written and writing it again must give the same XML, so that a
        // document saved repeatedly doesn't drift.
        const auto second = TDRNote::fromXml(*first->xmlRepresentation());
        EXPECT_EQ(second->imageFileType(), c.fileType);
        EXPECT_EQ(QString::fromUtf8(second->xmlRepresentation()->xmlData()), QString::fromUtf8(first->xmlRepresentation()->xmlData()));
    }
}

TEST(TDRNoteImagePayload, DecodedPicturesShowTheirPixels)
{
    const auto png = readNote(fixture(QStringLiteral("red-green-3x2.png")), QStringLiteral("png"));
    EXPECT_EQ(png->image()->bitmap().pixelColor(2, 0).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(png->image()->bitmap().pixelColor(0, 1).rgb(), QColor(Qt::green).rgb());
    EXPECT_FALSE(png->image()->isStandIn());

    const auto pdf = readNote(fixture(QStringLiteral("red-30x20.pdf")), QStringLiteral("pdf"));
    EXPECT_TRUE(pdf->image()->isPDF());
    EXPECT_EQ(pdf->image()->bitmap().pixelColor(15, 10).rgb(), QColor(Qt::red).rgb());
}

TEST(TDRNoteImagePayload, TheTypeWordGivesTheFileTypeAndTheBytesTheirDecoder)
{
    const QByteArray tiff = encoded(filled(5, 4, Qt::yellow), "tiff");
    const QByteArray png = fixture(QStringLiteral("red-green-3x2.png"));
    struct Case {
        QByteArray bytes;
        const char* type;
        BridgedImageFileType fileType;
    };
    // The word is matched without regard to case, and words without a match, such as "tiff",
    // "heic" and "pdf", give jpeg. Decoding goes by the bytes, so PNG data under "bmp" or "pdf"
    // still shows its picture.
    const Case cases[] = {
        {png, "PNG", BridgedImageFileType::png},      {png, "Png", BridgedImageFileType::png},
        {tiff, "tif", BridgedImageFileType::tiff},    {tiff, "tiff", BridgedImageFileType::jpeg},
        {png, "jpeg", BridgedImageFileType::jpeg},    {png, "bmp", BridgedImageFileType::bmp},
        {png, "GIF", BridgedImageFileType::gif},      {png, "heic", BridgedImageFileType::jpeg},
        {png, "pdf", BridgedImageFileType::jpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto note = readNote(c.bytes, QString::fromLatin1(c.type));
        EXPECT_EQ(note->imageFileType(), c.fileType);
        ASSERT_TRUE(note->image());
        EXPECT_FALSE(note->image()->isStandIn());
        // Written back with the bytes as they came, under the word of what they are.
        EXPECT_EQ(writtenBytes(*note), c.bytes);
        // The word read is not kept for a decoded picture: PNG bytes that came as "GIF" go out as
        // "png", and TIFF bytes that came as "tiff" go out as "tif". After one save the word and
        // the bytes agree.
        EXPECT_EQ(writtenImageData(*note).attribute("Type"), c.bytes == tiff ? QStringLiteral("tif") : QStringLiteral("png"));
    }
}

TEST(TDRNoteImagePayload, Base64WithLineBreaksAndBlanksIsRead)
{
    const QByteArray bytes = fixture(QStringLiteral("red-green-3x2.png"));
    QString base64 = QString::fromLatin1(bytes.toBase64());
    // Works from the end towards the start, so that an insertion doesn't move the places where the
    // next ones go.
    for (qsizetype at = base64.size() - 20; at > 0; at -= 20)
        base64.insert(at, QStringLiteral("\r\n \t"));
    const auto note = TDRNote::fromXml(noteElement(QStringLiteral("<ImageData Type=\"png\">\n%1\n</ImageData>").arg(base64)));
    ASSERT_TRUE(note->image());
    EXPECT_EQ(note->image()->originalData(), bytes);
    // The white space isn't kept: a picture that decodes is written from its bytes, as one
    // unbroken line of base64.
    EXPECT_EQ(writtenImageData(*note).stringValue(), QString::fromLatin1(bytes.toBase64()));
}

// Form feed and vertical tab cannot stand in an XML file, but an element made in memory may be
// given them with the rest of the white space: the picture still reads.
TEST(TDRNoteImagePayload, Base64WithFormFeedsAndVerticalTabsIsRead)
{
    const QByteArray bytes = fixture(QStringLiteral("red-green-3x2.png"));
    const QString base64 = QString::fromLatin1(bytes.toBase64());
    const QString breaks[] = {QStringLiteral("\f"), QStringLiteral("\v"), QStringLiteral("\n\v\f \t"), QStringLiteral("\v\v")};
    for (const QString& gap : breaks) {
        SCOPED_TRACE(gap.toStdString());
        QString spaced = base64;
        for (qsizetype at = spaced.size() - 16; at > 0; at -= 16)
            spaced.insert(at, gap);
        // The gap stands before and after the text as well as inside it. Building the element
        // directly goes round the XML parser, which would refuse some of these characters.
        XMLElement payload(QStringLiteral("ImageData"), gap + spaced + gap);
        payload.setAttribute(QStringLiteral("Type"), QStringLiteral("png"));
        XMLElement element = noteElement(QString());
        element.addChild(payload);
        const auto note = TDRNote::fromXml(element);
        ASSERT_TRUE(note->image());
        EXPECT_FALSE(note->image()->isStandIn());
        EXPECT_EQ(note->image()->originalData(), bytes);
    }
}

TEST(TDRNoteImagePayload, AnEmptyPayloadGivesNoPicture)
{
    // Nothing at all, blanks alone, and an element without a type count as the same case: there is
    // no payload worth keeping, so the note has neither a picture nor a kept element.
    const char* const payloads[] = {
        R"(<ImageData Type="png"></ImageData>)",
        R"(<ImageData Type="png">  </ImageData>)",
        "<ImageData/>",
    };
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        std::shared_ptr<TDRNote> note;
        const QStringList lines = tdrtest::captureLogLines([&] {
            // The note falls back to being a text note. Its text comes from the "String" attribute
            // and not from the child of that name, and the formatting is read too, as the single
            // run checked below shows.
            note = TDRNote::fromXml(noteElement(QString::fromLatin1(payload) + "<String>ignored</String>"
                                                "<Formatting><FormatRange Bold=\"Yes\">0,2</FormatRange></Formatting>",
                                                QStringLiteral(R"(String="from the attribute")")));
        });
        // The same two lines are logged for a payload that is present but can't be read. The log
        // alone doesn't tell the cases apart; the kept element does.
        EXPECT_EQ(lines, QStringList({QStringLiteral("Error: Could not get image data from XML"),
                                      QStringLiteral("Error: Could not create image reader")}));
        EXPECT_FALSE(note->image());
        EXPECT_FALSE(note->xmlIncompatibleSVGElement());
        EXPECT_EQ(note->imageFileType(), BridgedImageFileType::jpeg);
        EXPECT_EQ(note->string(), QStringLiteral("from the attribute"));
        ASSERT_TRUE(note->attributesInfo());
        EXPECT_EQ(note->attributesInfo()->size(), 1u);
    }
}

TEST(TDRNoteImagePayload, APayloadWithoutTypeOrBase64IsKeptAsItStood)
{
    const PinnedFontGuard font;
    struct Case {
        const char* imageData;
        std::optional<QString> name;
    };
    // The first two have no "Type". The others have one, but their text holds characters outside
    // the standard base64 alphabet: an asterisk, a hyphen and an underscore, or an accented
    // letter. The SVG row shows that this check comes before the type is treated specially.
    const Case cases[] = {
        {R"(<ImageData>iVBORw0KGgo=</ImageData>)", std::nullopt},
        {R"(<ImageData Name="a.png">iVBORw0KGgo=</ImageData>)", QStringLiteral("a.png")},
        {R"(<ImageData Type="png" Name="b.png">not*base64</ImageData>)", QStringLiteral("b.png")},
        {R"(<ImageData Name="c.svg" Type="SVG">PHN2Zy8+-_</ImageData>)", QStringLiteral("c.svg")},
        {"<ImageData Type=\"gif\">R0lGOD\nlh\u00e9</ImageData>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageData);
        const QString original = QString::fromUtf8(c.imageData);
        std::shared_ptr<TDRNote> note;
        const QStringList lines = tdrtest::captureLogLines([&] {
            note = TDRNote::fromXml(noteElement(original + "<String>lost to the picture</String>"));
        });
        EXPECT_EQ(lines, QStringList({QStringLiteral("Error: Could not get image data from XML"),
                                      QStringLiteral("Error: Could not create image reader")}));
        // Shown as the placeholder, at the note's size.
        ASSERT_TRUE(note->image());
        EXPECT_EQ(note->image()->size(), QSizeF(30, 20));
        EXPECT_EQ(note->image()->bitmap().pixelColor(4, 4).rgb(), darkGray.rgb());
        // A payload that can't be read still makes this a picture note, so the "String" child is
        // dropped. An empty payload, by contrast, leaves the text in place.
        EXPECT_EQ(note->string(), std::nullopt);
        EXPECT_EQ(note->imageFileName(), c.name);
        ASSERT_TRUE(note->xmlIncompatibleSVGElement());

        // Written back unchanged, and again after reading what was written.
        const QByteArray expected = noteElement(original).firstChildElement("ImageData")->xmlData();
        EXPECT_EQ(writtenImageData(*note).xmlData(), expected);
        std::shared_ptr<TDRNote> again;
        // Reading the element again logs the two error lines again; the capture keeps them out of
        // the test's output.
        tdrtest::captureLogLines([&] { again = TDRNote::fromXml(*note->xmlRepresentation()); });
        EXPECT_EQ(writtenImageData(*again).xmlData(), expected);
    }
}

TEST(TDRNoteImagePayload, APictureIgnoresTheStringAndTheFormatting)
{
    const auto note = TDRNote::fromXml(noteElement(imageData(fixture(QStringLiteral("red-green-3x2.png")), QStringLiteral("png"))
                                                   + "<String>text</String><Formatting><FormatRange Bold=\"Yes\">0,2</FormatRange></Formatting>"));
    EXPECT_TRUE(note->image());
    EXPECT_EQ(note->string(), std::nullopt);
    EXPECT_EQ(note->attributesInfo(), std::nullopt);
}

// ---- Kept pictures and the placeholder -----------------------------------------------------------

TEST(TDRNoteImagePayload, AnSVGPictureIsKeptAsItStoodAndShownAsThePlaceholder)
{
    const PinnedFontGuard font;
    const QString base64 = QString::fromLatin1(fixture(QStringLiteral("green-circle.svg")).toBase64());
    // The line break is there to show that the text is kept as it stood and not decoded and
    // encoded anew, which would lose it.
    const QString wrapped = base64.left(10) + QStringLiteral("\n") + base64.mid(10);
    const auto note = TDRNote::fromXml(noteElement(QStringLiteral(R"(<ImageData Type="SVG">%1</ImageData>)").arg(wrapped),
                                                   QStringLiteral(R"(Width="240" Height="45")")));
    ASSERT_TRUE(note->xmlIncompatibleSVGElement());
    // The three values are the type, the missing name and the text with its line break. Verbatim
    // attributes are left unset, since a well-formed SVG payload is kept by its type and name.
    EXPECT_EQ(*note->xmlIncompatibleSVGElement(), (TDRNote::XMLIncompatibleImageElement{TDRNote::XMLIncompatibleImageElement::ImageType::svg, std::nullopt, wrapped}));
    EXPECT_EQ(note->imageFileName(), std::nullopt);

    ASSERT_TRUE(note->image());
    const QImage placeholder = note->image()->bitmap();
    EXPECT_EQ(note->image()->size(), QSizeF(240, 45));
    EXPECT_EQ(placeholder.pixelColor(4, 4).rgb(), darkGray.rgb());
    EXPECT_GT(qGray(placeholder.pixel(0, 20)), darkGray.red()); // the light grey frame
    // In a height of 45, row 22 is the middle, where the label runs, and row 4 lies above it.
    // Checking both shows that the white comes from the label and not from the frame or the
    // background.
    EXPECT_TRUE(rowHasWhite(placeholder, 22));                  // the white label across the middle
    EXPECT_FALSE(rowHasWhite(placeholder, 4));

    const std::optional<XMLElement> written = note->xmlRepresentation();
    const XMLElement child = *written->firstChildElement("ImageData");
    // The word came as "SVG" and goes out in lower case, because it is written from the kept type.
    // A payload kept with verbatim attributes would give back its own spelling.
    EXPECT_EQ(child.attributes(), QList<XMLAttribute>({{QStringLiteral("Type"), QStringLiteral("svg")}}));
    EXPECT_EQ(child.stringValue(), wrapped);
    EXPECT_EQ(written->attribute("Height"), QStringLiteral("45.0"));
}

TEST(TDRNoteImagePayload, ThePlaceholderHasAUsableSizeWhateverTheElementSays)
{
    struct Case {
        const char* attributes;
        QSizeF points;
    };
    // A height that isn't given becomes 20; zero, negative and unreadable values become 1. The row
    // with {0, 0} leaves the size in points unchecked and tests the bitmap alone. The last row
    // keeps its 16777215 points while the bitmap stays within 2048 pixels a side, so the size in
    // points and the pixels are separate things.
    const Case cases[] = {
        {R"(Width="30")", {30, 20}},
        {R"(Width="0" Height="0")", {1, 1}},
        {R"(Width="wide" Height="-5")", {1, 1}},
        {R"(Width="40" Height="1e300")", {0, 0}},
        {R"(Width="16777215" Height="16777215")", {16777215, 16777215}},
    };
    const QString svg = imageData(fixture(QStringLiteral("green-circle.svg")), QStringLiteral("svg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto note = TDRNote::fromXml(noteElement(svg, QString::fromLatin1(c.attributes)));
        ASSERT_TRUE(note->image());
        const QImage bitmap = note->image()->bitmap();
        EXPECT_GE(bitmap.width(), 1);
        EXPECT_GE(bitmap.height(), 1);
        EXPECT_LE(std::max(bitmap.width(), bitmap.height()), 2048);
        if (!c.points.isNull()) {
            // The tolerance grows with the value, one part in a thousand: 0.03 for a width of 30,
            // and about 16777 for the largest one.
            EXPECT_NEAR(note->image()->size().width(), c.points.width(), c.points.width() * 1e-3);
            EXPECT_NEAR(note->image()->size().height(), c.points.height(), c.points.height() * 1e-3);
        }
    }
}

TEST(TDRNoteImagePayload, UndecodableBytesAreKeptAndShownAsThePlaceholder)
{
    struct Case {
        QByteArray bytes;
        const char* type;
    };
    // These payloads have a type and good base64, so they get past the first checks and fail when
    // the bytes are decoded.
    const Case cases[] = {
        {QByteArray("not a picture at all"), "png"},
        {QByteArray("not a picture at all"), "webp"},
        {QByteArray("not a picture at all"), "JPEG"},
        {fixture(QStringLiteral("red-green-3x2.png")).left(40), "png"}, // cut short
        {fixture(QStringLiteral("huge-dimensions.png")), "png"},        // beyond the allocation limit
        {QByteArray("%PDF-1.4\nbroken"), "pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::shared_ptr<TDRNote> note;
        // No log lines are expected here, unlike for a payload without a type or with bad base64,
        // which logs two errors.
        EXPECT_EQ(tdrtest::captureLogLines([&] { note = readNote(c.bytes, QString::fromLatin1(c.type), QStringLiteral("a.bin")); }),
                  QStringList());
        ASSERT_TRUE(note->image());
        EXPECT_TRUE(note->image()->isStandIn());
        EXPECT_EQ(note->image()->size(), QSizeF(30, 20));
        EXPECT_EQ(note->image()->bitmap().pixelColor(4, 4).rgb(), darkGray.rgb());
        EXPECT_TRUE(note->xmlIncompatibleSVGElement());

        // The element goes back as it stood, its "Type" word included.
        const QByteArray expected = noteElement(imageData(c.bytes, QString::fromLatin1(c.type), QStringLiteral("a.bin")))
                                        .firstChildElement("ImageData")->xmlData();
        EXPECT_EQ(writtenImageData(*note).xmlData(), expected);
        EXPECT_EQ(writtenBytes(*note), c.bytes);
        // With conversion switched on, the kept element must still go out unchanged. Encoding the
        // shown image as JPEG would replace the user's data with a picture of the placeholder.
        const ConversionPreferenceGuard convert(true, 0.5);
        EXPECT_EQ(writtenImageData(*note).xmlData(), expected);
    }
}

TEST(TDRNoteImagePayload, AnUndecodedPayloadKeepsEveryAttributeInItsOrder)
{
    // The "Scale" attribute has no meaning for the note, the order differs from the one the writer
    // uses, and the text has a line break in it. Each of these would be lost if the element were
    // put together anew from its name, type and bytes.
    const QString original = QStringLiteral(R"(<ImageData Name="photo.heic" Scale="2" Type="HEIC">)") +
                             QString::fromLatin1(QByteArray("not a picture at all").toBase64()).insert(8, QStringLiteral("\n  ")) +
                             QStringLiteral("</ImageData>");
    const auto note = TDRNote::fromXml(noteElement(original));
    ASSERT_TRUE(note->xmlIncompatibleSVGElement());
    EXPECT_EQ(note->imageFileName(), QStringLiteral("photo.heic"));
    EXPECT_EQ(note->imageFileType(), BridgedImageFileType::jpeg);
    EXPECT_EQ(writtenImageData(*note).xmlData(), noteElement(original).firstChildElement("ImageData")->xmlData());
}

TEST(TDRNoteImagePayload, AKeptPayloadTravelsThroughEveryFormOfTheNote)
{
    const QString original = QStringLiteral(R"(<ImageData Name="b.png" Type="png">not*base64</ImageData>)");
    std::shared_ptr<TDRNote> note;
    tdrtest::captureLogLines([&] { note = TDRNote::fromXml(noteElement(original)); });
    ASSERT_TRUE(note->xmlIncompatibleSVGElement());
    const QByteArray expected = noteElement(original).firstChildElement("ImageData")->xmlData();

    // The JSON form and the keyed archive are separate code paths, and both have to carry the kept
    // element. If one dropped it, the next XML written would hold no trace of the original
    // payload.
    const std::shared_ptr<TDRNote> fromJSON = TDRNote::decode(note->encode());
    EXPECT_EQ(fromJSON->xmlIncompatibleSVGElement(), note->xmlIncompatibleSVGElement());
    EXPECT_EQ(writtenImageData(*fromJSON).xmlData(), expected);

    const std::optional<QByteArray> archive = KeyedArchiver::archivedData(note);
    ASSERT_TRUE(archive);
    const std::optional<std::shared_ptr<TDRNote>> fromArchive = KeyedUnarchiver::unarchivedObject<std::shared_ptr<TDRNote>>(*archive);
    // Two things can be absent: the optional when unarchiving fails, and the pointer inside it.
    // Both are checked before the double dereference below.
    ASSERT_TRUE(fromArchive && *fromArchive);
    EXPECT_EQ((*fromArchive)->xmlIncompatibleSVGElement(), note->xmlIncompatibleSVGElement());
    EXPECT_EQ(writtenImageData(**fromArchive).xmlData(), expected);
}

TEST(TDRNoteImagePayload, TheKeptElementsJSONFormCarriesItsAttributes)
{
    using Kept = TDRNote::XMLIncompatibleImageElement;
    const Kept svg{.name = QStringLiteral("a.svg"), .base64str = QStringLiteral("PHN2Zy8+")};
    // The key is left out when there are no verbatim attributes. That keeps the unset state apart
    // from an empty list, which means an element that had no attributes.
    EXPECT_FALSE(svg.encode().contains(QStringLiteral("attributes")));
    EXPECT_EQ(Kept::decode(svg.encode()), svg);

    Kept verbatim{.base64str = QStringLiteral("not*base64")};
    verbatim.verbatimAttributes = std::vector<Kept::Attribute>{{QStringLiteral("Type"), QStringLiteral("PNG")}};
    const QJsonObject encoded = verbatim.encode();
    EXPECT_EQ(encoded.value(QStringLiteral("attributes")),
              QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Type")}, {QStringLiteral("value"), QStringLiteral("PNG")}}}));
    EXPECT_EQ(Kept::decode(encoded), verbatim);

    // An empty list is a payload kept with no attributes; anything but a list of name-value pairs fails.
    QJsonObject none = encoded;
    none.insert(QStringLiteral("attributes"), QJsonArray());
    EXPECT_EQ(Kept::decode(none).verbatimAttributes, std::vector<Kept::Attribute>());
    // A plain string, a list whose entry is no object, and an object with a name but no value.
    // These throw and aren't skipped, so a damaged list can't pass for a shorter one.
    for (const QJsonValue& bad : {QJsonValue(QStringLiteral("Type=PNG")), QJsonValue(QJsonArray{QStringLiteral("Type")}),
                                  QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Type")}}})}) {
        QJsonObject object = encoded;
        object.insert(QStringLiteral("attributes"), bad);
        EXPECT_THROW(Kept::decode(object), DecodingError);
    }
}

TEST(TDRNoteImagePayload, KeptAttributesFromOutsideAreWrittenOnlyWithNamesThatReadBack)
{
    auto note = std::make_shared<TDRNote>();
    TDRNote::XMLIncompatibleImageElement kept;
    kept.base64str = QStringLiteral("abc");
    // Names with a blank, with nothing in them or with a colon are left out, since the element
    // would not read back as it was written. A value may hold markup characters such as "a<b",
    // because writing escapes them.
    kept.verbatimAttributes = std::vector<TDRNote::XMLIncompatibleImageElement::Attribute>{
        {QStringLiteral("Type"), QStringLiteral("png")}, {QStringLiteral("bad name"), QStringLiteral("x")},
        {QString(), QStringLiteral("y")}, {QStringLiteral("p:q"), QStringLiteral("z")}, {QStringLiteral("Name"), QStringLiteral("a<b")}};
    // The note has a picture that could be encoded as well, so the check on the attributes also
    // shows that the kept element goes before the image when writing.
    note->setImage(Image(filled(2, 2, Qt::gray)));
    note->setXmlIncompatibleSVGElement(kept);
    const XMLElement written = writtenImageData(*note);
    EXPECT_EQ(written.attributes(), QList<XMLAttribute>({{QStringLiteral("Type"), QStringLiteral("png")},
                                                         {QStringLiteral("Name"), QStringLiteral("a<b")}}));
    EXPECT_TRUE(XMLElement::fromXMLString(QString::fromUtf8(note->xmlRepresentation()->xmlData())));
}

// SVG bytes that name local files, under the word of a bitmap format: never drawn (the renderer
// would open the files), shown as the placeholder, written back as they came.
TEST(TDRNoteImagePayload, SVGBytesUnderAnyWordAreKeptAndNeverDrawn)
{
    tdrtest::OutsideFileWatch watch;
    // A watch that isn't working would report no opened files whatever happened, so the last check
    // means something only after this one.
    ASSERT_TRUE(watch.isValid());
    const QByteArray svg = tdrtest::svgNamingOutsideFiles(watch);
    for (const char* type : {"png", "PNG", "jpg", "gif", "tif", "bmp", "pdf", "webp"}) {
        SCOPED_TRACE(type);
        const std::shared_ptr<TDRNote> note = readNote(svg, QString::fromLatin1(type));
        ASSERT_TRUE(note->image());
        EXPECT_TRUE(note->image()->isStandIn());
        EXPECT_EQ(note->image()->bitmap().pixelColor(4, 4).rgb(), darkGray.rgb());
        // Undecoded, so its whole element is kept and goes back unchanged.
        EXPECT_TRUE(note->xmlIncompatibleSVGElement());
        EXPECT_EQ(writtenBytes(*note), svg);
    }
    // Asked once after the loop, so it covers the reading, the drawing of the placeholder and the
    // writing under all eight words.
    EXPECT_FALSE(watch.anythingOpened());
}

TEST(TDRNoteImagePayload, PicturesAndPlaceholdersPayFromTheReadersBudget)
{
    const PinnedFontGuard font;
    const QByteArray picture = encoded(filled(100, 50, Qt::red), "png"); // 20,000 bytes decoded
    // The budget applies while the scope lives and isn't handed to the reader: readNote() takes no
    // such argument. 100 by 50 pixels at 4 bytes cost 20,000, so the 50,000 pay for two such
    // pictures and not for a third.
    const PictureBudget::Scope scope(50000);
    const std::shared_ptr<TDRNote> decoded = readNote(picture, QStringLiteral("png"));
    ASSERT_TRUE(decoded->image());
    EXPECT_FALSE(decoded->image()->isStandIn());
    EXPECT_EQ(scope.budget().spentBytes(), 20000);

    // A placeholder of 30 x 20 points costs 2,400 bytes while the budget lasts.
    const std::shared_ptr<TDRNote> svg = readNote(fixture(QStringLiteral("green-circle.svg")), QStringLiteral("svg"));
    // 30 by 20 pixels at 4 bytes are 2,400, added to the 20,000 of the first picture.
    EXPECT_EQ(scope.budget().spentBytes(), 22400);
    EXPECT_EQ(svg->image()->bitmap().size(), QSize(30, 20));

    // The note is thrown away at once, yet the bytes stay spent: the budget counts what was
    // decoded in total, not what is still in memory.
    readNote(picture, QStringLiteral("png"));
    EXPECT_EQ(scope.budget().spentBytes(), 42400);
    // 42,400 are spent and 7,600 are left, too few for the 20,000 this picture needs. It gets a
    // placeholder for 2,400 instead, which brings the total to 44,800.
    const std::shared_ptr<TDRNote> heldBack = readNote(picture, QStringLiteral("png"), QStringLiteral("red.png"));
    EXPECT_EQ(scope.budget().heldBackCount(), 1);
    ASSERT_TRUE(heldBack->image());
    EXPECT_TRUE(heldBack->image()->isOverBudget());
    EXPECT_TRUE(heldBack->image()->isStandIn());
    EXPECT_EQ(heldBack->image()->size(), QSizeF(30, 20));
    EXPECT_EQ(scope.budget().spentBytes(), 44800);
    // Being held back affects what is shown and not what is saved: the bytes, the type word and
    // the name go out as they came.
    EXPECT_EQ(writtenBytes(*heldBack), picture);
    EXPECT_EQ(writtenImageData(*heldBack).attribute("Type"), QStringLiteral("png"));
    EXPECT_EQ(writtenImageData(*heldBack).attribute("Name"), QStringLiteral("red.png"));

    // Once the budget cannot pay for a placeholder either, it is drawn at most 64 pixels a side,
    // at its size in points.
    const auto large = TDRNote::fromXml(noteElement(imageData(picture, QStringLiteral("png")), QStringLiteral(R"(Width="640" Height="320")")));
    ASSERT_TRUE(large->image());
    EXPECT_EQ(large->image()->bitmap().size(), QSize(64, 32));
    EXPECT_EQ(large->image()->size(), QSizeF(640, 320));
    EXPECT_EQ(scope.budget().spentBytes(), 44800);
    EXPECT_EQ(writtenBytes(*large), picture);
    EXPECT_EQ(large->xmlRepresentation()->attribute("Height"), QStringLiteral("320.0"));
}

TEST(TDRNoteImagePayload, ANameFromTheDocumentIsKeptButOnlyItsSafeFormNamesAFile)
{
    const auto note = readNote(fixture(QStringLiteral("red-green-3x2.png")), QStringLiteral("png"), QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(note->imageFileName(), QStringLiteral("../../etc/passwd"));
    // The name as it stood serves for writing the document back unchanged. Code that makes a file
    // from it has to use safeImageFileName(), which here keeps just the last part of the path.
    EXPECT_EQ(note->safeImageFileName(), QStringLiteral("passwd"));
    EXPECT_EQ(writtenImageData(*note).attribute("Name"), QStringLiteral("../../etc/passwd"));
}

// ---- Writing pictures ----------------------------------------------------------------------------

TEST(TDRNoteImagePayload, APictureMadeInMemoryIsEncodedInTheNotesFileType)
{
    struct Case {
        BridgedImageFileType fileType;
        const char* type;
        const char* magic;
    };
    // The bytes at the start of the output identify the format that was really written,
    // independently of the type word. The last row holds a value outside the named file types, as
    // a cast can produce, and falls back to JPEG.
    const Case cases[] = {
        {BridgedImageFileType::png, "png", "\x89PNG"},
        {BridgedImageFileType::jpeg, "jpg", "\xFF\xD8"},
        {BridgedImageFileType::gif, "gif", "GIF8"},
        {BridgedImageFileType::tiff, "tif", "II*"},
        {BridgedImageFileType::bmp, "bmp", "BM"},
        {BridgedImageFileType(9), "jpg", "\xFF\xD8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto note = noteWithPicture(Image(filled(6, 3, Qt::cyan)), c.fileType);
        // The picture is 6 by 3, so at a width of 60 the height comes to 60 x 3 / 6 = 30. Read
        // back, the picture still has its own size of 6 by 3, as the note's width doesn't rescale
        // it.
        note->setWidth(60);
        EXPECT_TRUE(writtenBytes(*note).startsWith(c.magic));
        EXPECT_EQ(writtenImageData(*note).attribute("Type"), QString::fromLatin1(c.type));
        // The picture's height at the note's width.
        EXPECT_EQ(note->xmlRepresentation()->attribute("Height"), QStringLiteral("30.0"));
        const auto back = TDRNote::fromXml(*note->xmlRepresentation());
        ASSERT_TRUE(back->image());
        EXPECT_EQ(back->image()->size(), QSizeF(6, 3));
    }
}

TEST(TDRNoteImagePayload, ConvertAndCompressWritesJPEGUnderItsOwnWord)
{
    const ConversionPreferenceGuard convert(true, 0.8);
    const QByteArray png = fixture(QStringLiteral("red-green-3x2.png"));
    const QByteArray jpeg = fixture(QStringLiteral("blue-8x8.jpg"));
    const QByteArray gif = fixture(QStringLiteral("red-blue-4x2.gif"));
    const QByteArray pdf = fixture(QStringLiteral("red-30x20.pdf"));

    // The word has to change together with the bytes: a JPEG written under "png" or "gif" would
    // give the note the wrong file type when it is read again.
    for (const auto& [bytes, type] : {std::pair{png, "png"}, std::pair{gif, "gif"}}) {
        SCOPED_TRACE(type);
        const auto note = readNote(bytes, QString::fromLatin1(type));
        EXPECT_TRUE(writtenBytes(*note).startsWith("\xFF\xD8"));
        EXPECT_EQ(writtenImageData(*note).attribute("Type"), QStringLiteral("jpg"));
        EXPECT_EQ(TDRNote::fromXml(*note->xmlRepresentation())->imageFileType(), BridgedImageFileType::jpeg);
    }
    // JPEG is not compressed again, and PDF stays PDF.
    EXPECT_EQ(writtenBytes(*readNote(jpeg, QStringLiteral("jpg"))), jpeg);
    EXPECT_EQ(writtenBytes(*readNote(pdf, QStringLiteral("pdf"))), pdf);
    EXPECT_EQ(writtenImageData(*readNote(pdf, QStringLiteral("pdf"))).attribute("Type"), QStringLiteral("pdf"));

    // The note's file type says PNG, but the preference goes first and the picture is written as
    // JPEG.
    const auto inMemory = noteWithPicture(Image(filled(4, 4, Qt::red)), BridgedImageFileType::png);
    EXPECT_TRUE(writtenBytes(*inMemory).startsWith("\xFF\xD8"));
    EXPECT_EQ(writtenImageData(*inMemory).attribute("Type"), QStringLiteral("jpg"));
}

TEST(TDRNoteImagePayload, TheCompressionFactorSetsTheJPEGQuality)
{
    // A busy pattern makes the quality show in the size of the output, where a flat colour might
    // compress to much the same at several qualities. It is computed and not random, so the sizes
    // are the same on repeated calls.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 5 + y * 91) % 256));
    const auto note = noteWithPicture(Image(noise), BridgedImageFileType::png);
    auto sizeAt = [&note](std::optional<double> factor) {
        // The guard lives until the return value has been worked out, so the note is written with
        // the factor in force and the keys are gone before the next call.
        const ConversionPreferenceGuard convert(true, factor);
        return writtenBytes(*note).size();
    };
    const qsizetype unset = sizeAt(std::nullopt);
    // An unset factor acts like 0.0, the lowest quality, and not like full quality. Values above
    // the range act like 1.0, as the last check shows with 7.0.
    EXPECT_EQ(unset, sizeAt(0.0));
    EXPECT_LT(sizeAt(0.0), sizeAt(0.5));
    EXPECT_LT(sizeAt(0.5), sizeAt(1.0));
    EXPECT_EQ(sizeAt(7.0), sizeAt(1.0));
}

TEST(TDRNoteImagePayload, ShapesAndPicturesWithNothingToWriteHaveNoImageData)
{
    const auto shape = noteWithPicture(Image(filled(2, 2, Qt::red)), BridgedImageFileType::png);
    // The picture stays on the note; it is the item type that keeps it out of the XML.
    shape->setItemType(TDRNote::NoteType::shape);
    EXPECT_FALSE(shape->xmlRepresentation()->firstChildElement("ImageData"));

    // An image without pixels still leaves this a picture note, so no "String" child takes its
    // place. There are no proportions to work out a height from, so that attribute is left out
    // too.
    const auto empty = noteWithPicture(Image(), BridgedImageFileType::png);
    const std::optional<XMLElement> element = empty->xmlRepresentation();
    EXPECT_FALSE(element->firstChildElement("ImageData"));
    EXPECT_FALSE(element->firstChildElement("String"));
    EXPECT_FALSE(element->attribute("Height")); // no size, no height
}

TEST(TDRNoteImagePayload, TheManagerAnswersFromTheElement)
{
    const XMLElement svg = noteElement(imageData("<svg/>", QStringLiteral("svg"), QStringLiteral("a.svg")));
    // With null for the first and last arguments, the answers can come from the element and the
    // size alone.
    const TDRNote::ImageManager manager(nullptr, svg, QSizeF(10, 10), nullptr);
    EXPECT_TRUE(manager.isIncompatible());
    ASSERT_TRUE(manager.xmlIncompatibleElement());
    EXPECT_EQ(manager.xmlIncompatibleElement()->name, QStringLiteral("a.svg"));
    std::optional<TDRNote::ImageManager::Reader> reader = manager.reader();
    ASSERT_TRUE(reader);
    // For an SVG the reader offers a placeholder and no image. A caller has to ask for both,
    // because a missing image by itself doesn't tell whether there is something else to show.
    EXPECT_TRUE(reader->isIncompatible());
    EXPECT_TRUE(reader->placeholderImage());
    EXPECT_EQ(reader->fileType(), BridgedImageFileType::jpeg);
    EXPECT_FALSE(reader->image());

    const XMLElement png = noteElement(imageData(fixture(QStringLiteral("red-green-3x2.png")), QStringLiteral("png")));
    const TDRNote::ImageManager pngManager(nullptr, png, QSizeF(10, 10), nullptr);
    EXPECT_FALSE(pngManager.isIncompatible());
    EXPECT_FALSE(pngManager.xmlIncompatibleElement());
    std::optional<TDRNote::ImageManager::Reader> pngReader = pngManager.reader();
    // The order of calls matters: image() stays empty until fileType() has been asked, so a caller
    // that wants the picture must fetch the type first.
    EXPECT_FALSE(pngReader->image()); // not before fileType()
    EXPECT_EQ(pngReader->fileType(), BridgedImageFileType::png);
    EXPECT_TRUE(pngReader->image());
    EXPECT_FALSE(pngReader->placeholderImage());
}
