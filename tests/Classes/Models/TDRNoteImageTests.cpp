// Image notes: the constructor, the file type of a name, the safe file name and the SVG record.
#include "Classes/Models/TDRNote.h"

#include "Classes/Models/FakeThoughtGroupView.h"
#include "Platform/DecodingError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeThoughtGroupView;
using SVGElement = TDRNote::XMLIncompatibleImageElement;

namespace {

// The fill is needed because a QImage built from a size alone starts with undefined pixels. The
// Image is made from a bitmap, not from file bytes, so it has a size that the constructor can read
// at once.
Image pictureOfSize(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32);
    bitmap.fill(Qt::gray);
    return Image(bitmap);
}

// Malformed text gives a null document, whose object() is empty, so a typing slip in a literal
// shows up as a comparison with {} and not as a parse error.
QJsonObject parsedObject(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(TDRNoteImage, TheFileNameGivesTheTypeAndTheStoredName)
{
    struct Case {
        const char* path;
        BridgedImageFileType type;
        const char* stored;
    };
    // The stored name loses one leading slash, so "//x/pic.png" keeps its second one, and a known
    // extension is rewritten in its short lower-case form (TIFF to tif, JPEG to jpg). An extension
    // without an entry, such as heic, is cut off and the type becomes png. A PDF name is the
    // exception: it stays untouched, slash and letter case included, and the type is jpeg.
    const Case cases[] = {
        {"/Users/a/Photo.JPEG", BridgedImageFileType::jpeg, "Users/a/Photo.jpg"},
        {"/x/scan.TIFF", BridgedImageFileType::tiff, "x/scan.tif"},
        {"/x/scan.tif", BridgedImageFileType::tiff, "x/scan.tif"},
        {"/x/pic.gif", BridgedImageFileType::gif, "x/pic.gif"},
        {"/x/pic.Bmp", BridgedImageFileType::bmp, "x/pic.bmp"},
        {"/x/pic.jpg", BridgedImageFileType::jpeg, "x/pic.jpg"},
        {"/x/pic.heic", BridgedImageFileType::png, "x/pic"},
        {"/x/doc.pdf", BridgedImageFileType::jpeg, "/x/doc.pdf"},
        {"/x/doc.PDF", BridgedImageFileType::jpeg, "/x/doc.PDF"},
        {"/x/archive.tar.png", BridgedImageFileType::png, "x/archive.tar.png"},
        {"/x/noext", BridgedImageFileType::png, "x/noext"},
        {"//x/pic.png", BridgedImageFileType::png, "/x/pic.png"},
    };
    FakeThoughtGroupView canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The picture is the same in each case, so a difference in type or stored name can come
        // from the path alone.
        const TDRNote note(pictureOfSize(2, 2), QString::fromUtf8(c.path), canvas);
        EXPECT_EQ(note.imageFileType(), c.type);
        EXPECT_EQ(note.imageFileName(), QString::fromUtf8(c.stored));
    }

    // A relative name lies in the current folder.
    const TDRNote relative(pictureOfSize(2, 2), QStringLiteral("shots/Photo.jpeg"), canvas);
    // The expected name is built from the current folder, so the result does not depend on where
    // the tests run. With /work as that folder the full path is /work/shots/Photo.jpg, and mid(1)
    // drops the slash as in the table above.
    EXPECT_EQ(relative.imageFileName(), QDir::current().filePath(QStringLiteral("shots/Photo.jpg")).mid(1));
}

TEST(TDRNoteImage, AnImageNoteHasThePictureItsWidthAndANewId)
{
    FakeThoughtGroupView canvas;
    const TDRNote first(canvas);
    const TDRNote note(pictureOfSize(320, 200), QStringLiteral("/p/wide.png"), canvas);
    // The canvas hands out the IDs, so no other note may be created on it between these two, or
    // the difference would no longer be 1.
    EXPECT_EQ(note.uniqueID(), first.uniqueID() + 1);
    ASSERT_TRUE(note.image());
    EXPECT_EQ(note.image()->bitmap().size(), QSize(320, 200));
    EXPECT_EQ(note.width(), 320.0);
    EXPECT_FALSE(note.string());
    EXPECT_EQ(note.itemType(), TDRNote::NoteType::item);

    // A picture that cannot be decoded has no width to give; the note keeps its own.
    const TDRNote undecoded(Image::fromData("no picture here"), QStringLiteral("/p/odd.png"), canvas);
    EXPECT_TRUE(undecoded.image());
    // 200 is the width of a note that was given none. The image is still present although it has
    // no pixels, so code that reads image() must not take its presence as proof of a size.
    EXPECT_EQ(undecoded.width(), 200.0);
}

TEST(TDRNoteImage, WithoutPictureOrNameItIsAPlainNote)
{
    struct Case {
        std::optional<Image> image;
        std::optional<QString> name;
        const char* message;
    };
    // A null QString and a missing optional count alike as no file name and log the same message.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("/x/a.png"), "Error: Tried to create image note with no image"},
        {pictureOfSize(3, 3), QString(), "Error: Tried to create image note with no filename"},
        {pictureOfSize(3, 3), std::nullopt, "Error: Tried to create image note with no filename"},
    };
    FakeThoughtGroupView canvas;
    // Starting at -1 makes the first ID 0 or more. After that each ID has to exceed the last,
    // which shows that a note falling back to plain text still draws a new ID from the canvas.
    qint64 lastID = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The optional lets the constructor run inside the log capture while the note outlives the
        // lambda for the checks below.
        std::optional<TDRNote> note;
        const QStringList lines = tdrtest::captureLogLines([&] { note.emplace(c.image, c.name, canvas); });
        EXPECT_EQ(lines, QStringList{QLatin1String(c.message)});
        EXPECT_FALSE(note->image());
        // A plain note has an empty text, whereas an image note has no text at all; the two states
        // are kept apart.
        EXPECT_EQ(note->string(), QStringLiteral(""));
        EXPECT_FALSE(note->imageFileName());
        EXPECT_EQ(note->width(), 200.0);
        EXPECT_GT(note->uniqueID(), lastID);
        lastID = note->uniqueID();
    }
}

TEST(TDRNoteImage, ImageFileTypeForFileKnowsSevenExtensions)
{
    using Result = std::pair<std::optional<BridgedImageFileType>, std::optional<QString>>;
    // The second value is the extension to store, so "tiff" comes back as "tif" and "jpeg" as
    // "jpg". In the last three names the dot is missing, leads the name or belongs to a folder, so
    // none of them has an extension. The constructor above picks a fallback type for names like
    // these; this function reports nothing and leaves that choice to its caller.
    const std::pair<std::optional<QString>, Result> cases[] = {
        {QStringLiteral("a.tif"), {BridgedImageFileType::tiff, QStringLiteral("tif")}},
        {QStringLiteral("a.TIFF"), {BridgedImageFileType::tiff, QStringLiteral("tif")}},
        {QStringLiteral("a.bmp"), {BridgedImageFileType::bmp, QStringLiteral("bmp")}},
        {QStringLiteral("a.gif"), {BridgedImageFileType::gif, QStringLiteral("gif")}},
        {QStringLiteral("a.jpg"), {BridgedImageFileType::jpeg, QStringLiteral("jpg")}},
        {QStringLiteral("/d/a.JPEG"), {BridgedImageFileType::jpeg, QStringLiteral("jpg")}},
        {QStringLiteral("a.png"), {BridgedImageFileType::png, QStringLiteral("png")}},
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("a.PDF"), {}},
        {QStringLiteral("a.svg"), {}},
        {QStringLiteral("png"), {}},
        {QStringLiteral(".png"), {}},
        {QStringLiteral("dir.png/a"), {}},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name.value_or(QStringLiteral("(none)")).toStdString());
        const TDRNote::ImageFileTypeForFile result = TDRNote::imageFileTypeForFile(name);
        // A default Result holds two empty optionals, so type and extension have to be missing
        // together.
        EXPECT_EQ(result.fileType, expected.first);
        EXPECT_EQ(result.updatedExtension, expected.second);
    }
}

TEST(TDRNoteImage, TheSafeFileNameIsOneCleanComponent)
{
    // The last part between forward slashes is taken first, then characters unfit for a file name
    // are dropped. A backslash does not separate parts: "C:\x\y.png" is one part that loses its
    // colon and backslashes and becomes "Cxy.png". A trailing slash is ignored, so "a/b/" gives
    // "b", and a last part of "." or ".." is replaced by "Untitled".
    const std::pair<const char*, const char*> cases[] = {
        {"Users/a/Photo.jpg", "Photo.jpg"},
        {"/x/doc.pdf", "doc.pdf"},
        {"../../etc/passwd", "passwd"},
        {"pics/..", "Untitled"},
        {"..", "Untitled"},
        {".", "Untitled"},
        {"a/b/", "b"},
        {"/", "Untitled"},
        {"", "Untitled"},
        {"C:\\x\\y.png", "Cxy.png"},
        {"na:me?.png", "name.png"},
    };
    TDRNote note;
    // Without a stored name there is no result at all; "Untitled" stands in for a stored name that
    // yields nothing usable.
    EXPECT_FALSE(note.safeImageFileName());
    for (const auto& [stored, safe] : cases) {
        SCOPED_TRACE(stored);
        note.setImageFileName(QString::fromUtf8(stored));
        EXPECT_EQ(note.safeImageFileName(), QString::fromUtf8(safe));
        EXPECT_EQ(note.imageFileName(), QString::fromUtf8(stored)); // stored as given
    }
}

TEST(TDRNoteXMLIncompatibleImageElement, JSONFormLeavesOutAMissingName)
{
    const SVGElement unnamed{.base64str = QStringLiteral("PHN2Zy8+")};
    EXPECT_EQ(unnamed.imageType, SVGElement::ImageType::svg);
    // The missing name is left out here, while the note itself writes null for its own missing
    // file name.
    EXPECT_EQ(unnamed.encode(), parsedObject(R"({"imageType": "svg", "base64str": "PHN2Zy8+"})"));
    EXPECT_EQ(SVGElement::decode(unnamed.encode()), unnamed);

    const SVGElement named{SVGElement::ImageType::svg, QStringLiteral("logo.svg"), QStringLiteral("AA==")};
    EXPECT_EQ(named.encode(), parsedObject(R"({"imageType": "svg", "name": "logo.svg", "base64str": "AA=="})"));
    EXPECT_EQ(SVGElement::decode(named.encode()), named);
    // Reading is wider than writing: a null name counts as a missing one, though encode() does not
    // write it that way.
    EXPECT_EQ(SVGElement::decode(parsedObject(R"({"imageType": "svg", "name": null, "base64str": ""})")),
              (SVGElement{.base64str = QString()}));

    EXPECT_EQ(rawValue(SVGElement::ImageType::svg), QStringLiteral("svg"));
    EXPECT_EQ(imageTypeFromRawValue(QStringLiteral("svg")), SVGElement::ImageType::svg);
    // Raw values are matched with their letter case.
    EXPECT_FALSE(imageTypeFromRawValue(QStringLiteral("SVG")));
    EXPECT_EQ(SVGElement::allImageTypes.size(), 1u);
}

TEST(TDRNoteXMLIncompatibleImageElement, DecodingNeedsAnSVGTypeAndItsText)
{
    // The objects fail for one reason each: an unknown type, no type, no text, a text that is a
    // number, and a name that is a number. A name may be missing or null, but one of the wrong
    // kind fails the whole element.
    for (const char* json : {R"({"imageType": "png", "base64str": "AA=="})", R"({"base64str": "AA=="})",
                             R"({"imageType": "svg"})", R"({"imageType": "svg", "base64str": 3})",
                             R"({"imageType": "svg", "name": 3, "base64str": "AA=="})"}) {
        EXPECT_THROW(SVGElement::decode(parsedObject(json)), DecodingError) << json;
    }
    // A bare string is refused even when it spells a valid type, because the element has to be an
    // object.
    EXPECT_THROW(SVGElement::decode(QJsonValue(QStringLiteral("svg"))), DecodingError);
}
