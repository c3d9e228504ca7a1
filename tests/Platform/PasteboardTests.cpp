// The pasteboard over QMimeData: declared order, appended types, empty declared types, the
// standard types' MIME forms and what other programs write.
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

const QString ours = QStringLiteral("com.tandrel.notes.pboardType");
const QString flat = QStringLiteral("com.merrowquay.quillmesh.flatPboardType");
// The two structured types differ only in the version at the end and count as separate types: both
// can stand in one list, each with its own data.
const QString structured = QStringLiteral("com.merrowquay.quillmesh.structuredPboardTypeV2");
const QString structuredV1 = QStringLiteral("com.merrowquay.quillmesh.structuredPboardType");

QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Follows one pasteboard from declaration to writing, looking both at the board and at the
// QMimeData beneath it.
TEST(Pasteboard, DeclaredTypesKeepTheirOrderAndReadAsNoDataUntilWritten)
{
    QMimeData data;
    data.setData(QStringLiteral("text/plain"), "old");
    // The board works on `data` itself, which is why the bytes written through it can be read from
    // `data` at the end.
    Pasteboard board = Pasteboard::writing(data);
    board.declareTypes({ours, flat, structured});
    EXPECT_EQ(board.types(), QStringList({ours, flat, structured}));
    for (const QString& type : {ours, flat, structured}) {
        EXPECT_TRUE(board.hasType(type)) << qPrintable(type);
        // A declared type without data is present but gives nullopt, which tells it apart from a
        // type written with empty bytes.
        EXPECT_EQ(board.data(type), std::nullopt) << qPrintable(type);
    }
    EXPECT_FALSE(board.hasType(StandardPasteboardType::string)); // the declaration replaced it

    EXPECT_TRUE(board.setData("{}", ours));
    // Setting an undeclared type succeeds and puts it last, leaving the declared order as it was.
    EXPECT_TRUE(board.setData("tree", structuredV1)); // not declared: appended
    EXPECT_EQ(board.types(), QStringList({ours, flat, structured, structuredV1}));
    EXPECT_EQ(board.data(ours), QByteArray("{}"));
    // Other programs see the type under its MIME form, not under the pasteboard name.
    EXPECT_EQ(data.data(QStringLiteral("application/x-tandrel-notes")), QByteArray("{}"));
}

TEST(Pasteboard, AvailableTypeFollowsTheListsOrder)
{
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"), "{\\rtf1}");
    data.setText(QStringLiteral("plain"));
    const Pasteboard board = Pasteboard::reading(data);
    // The same board answers differently to the two lists: the caller's order of preference
    // decides, not the order in which the types were set.
    EXPECT_EQ(board.availableType({StandardPasteboardType::rtf, StandardPasteboardType::string}),
              StandardPasteboardType::rtf);
    EXPECT_EQ(board.availableType({StandardPasteboardType::string, StandardPasteboardType::rtf}),
              StandardPasteboardType::string);
    EXPECT_EQ(board.availableType({ours, flat}), std::nullopt);
}

TEST(Pasteboard, AReadOnlyPasteboardRefusesWrites)
{
    QMimeData data;
    Pasteboard board = Pasteboard::reading(data);
    EXPECT_FALSE(board.setData("x", ours));
    // Nothing is returned to show that a declaration was refused, so the test looks at the formats
    // of `data` instead.
    board.declareTypes({ours});
    EXPECT_TRUE(data.formats().isEmpty());
}

TEST(Pasteboard, OtherProgramsSpellingsOfStandardTypesAreRead)
{
    struct Case {
        const char* mimeType;
        QString type;
    };
    for (const Case& c : {Case{"text/plain;charset=utf-8", StandardPasteboardType::string},
                          Case{"application/rtf", StandardPasteboardType::rtf},
                          Case{"text/richtext", StandardPasteboardType::rtf}}) {
        QMimeData data;
        // The last two bytes are é in UTF-8. The text must come back decoded for the rich text
        // types too, as string() only decodes the bytes and does not interpret them as RTF.
        data.setData(QString::fromLatin1(c.mimeType), QByteArray("caf\xc3\xa9"));
        const Pasteboard board = Pasteboard::reading(data);
        EXPECT_TRUE(board.hasType(c.type)) << c.mimeType;
        EXPECT_EQ(board.string(c.type), QStringLiteral("café")) << c.mimeType;
    }
}

TEST(Pasteboard, TIFFIsWrittenWithPNGBesideItAndReadFromAnyPicture)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes TIFF through an image format plugin. Where that is not installed the test stops
    // here and does not go on with empty bytes.
    ASSERT_TRUE(image.save(&buffer, "TIFF"));

    QMimeData written;
    Pasteboard board = Pasteboard::writing(written);
    board.setData(tiff, StandardPasteboardType::tiff);
    // The TIFF is passed on byte for byte; the PNG is an additional form for programs that do not
    // read TIFF.
    EXPECT_EQ(written.data(QStringLiteral("image/tiff")), tiff);
    EXPECT_FALSE(written.data(QStringLiteral("image/png")).isEmpty());

    QMimeData png;
    png.setData(QStringLiteral("image/png"), pngBytes());
    const Pasteboard reading = Pasteboard::reading(png);
    EXPECT_TRUE(reading.hasType(StandardPasteboardType::tiff));
    // Asking for TIFF gives the PNG's bytes unconverted. Whoever reads this type must therefore
    // recognise the format from the data and not from the type's name.
    EXPECT_EQ(reading.data(StandardPasteboardType::tiff), pngBytes());
}

TEST(Pasteboard, FilesAndLinksShareTheURIListByKind)
{
    QMimeData data;
    // A link stands between two files, so the lists below show both the sorting by kind and that
    // the files keep their order.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    const Pasteboard board = Pasteboard::reading(data);
    EXPECT_EQ(board.urls(StandardPasteboardType::fileURL),
              QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))}));
    EXPECT_EQ(board.urls(StandardPasteboardType::filenames), board.urls(StandardPasteboardType::fileURL));
    EXPECT_EQ(board.urls(StandardPasteboardType::url), QList<QUrl>({QUrl(QStringLiteral("https://example.org/x"))}));

    // The list's mere presence does not offer both types: with only a link in it, the file type is
    // absent.
    QMimeData onlyLink;
    onlyLink.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_FALSE(Pasteboard::reading(onlyLink).hasType(StandardPasteboardType::fileURL));
    EXPECT_TRUE(Pasteboard::reading(onlyLink).hasType(StandardPasteboardType::url));
}

TEST(Pasteboard, MozillasURLFormIsALink)
{
    QMimeData data;
    const QString text = QStringLiteral("https://example.org/page\nTitle");
    // This format is UTF-16, the address and the title on separate lines. The length is in bytes,
    // two for each code unit, and the bytes are in the machine's own order as utf16() gives them.
    data.setData(QStringLiteral("text/x-moz-url"),
                 QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    EXPECT_EQ(Pasteboard::reading(data).urls(StandardPasteboardType::url),
              QList<QUrl>({QUrl(QStringLiteral("https://example.org/page"))}));
}

TEST(Pasteboard, TheGeneralPasteboardIsTheClipboard)
{
    // Each call to general() gives a new object over the same clipboard, so what is written
    // through this one is read below through others and through Qt's own clipboard.
    Pasteboard board = Pasteboard::general();
    board.declareTypes({ours, StandardPasteboardType::string});
    EXPECT_TRUE(board.setData("[]", ours));
    EXPECT_TRUE(board.setString(QStringLiteral("text"), StandardPasteboardType::string));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("text"));
    EXPECT_EQ(Pasteboard::general().data(ours), QByteArray("[]"));
    EXPECT_EQ(Pasteboard::general().types(), QStringList({ours, StandardPasteboardType::string}));
}

TEST(PasteboardTypes, EveryMIMETypeReadsBackAsItsType)
{
    for (const QString& type : {ours, flat, structured, structuredV1, StandardPasteboardType::rtf,
                                StandardPasteboardType::rtfd, StandardPasteboardType::tiff}) {
        const QString mimeType = pasteboardTypeMapping(type).mimeType;
        // If a type mapped to its own name, the way back would succeed without any mapping being
        // there.
        EXPECT_NE(mimeType, type);
        EXPECT_EQ(pasteboardTypeForMimeType(mimeType), type);
    }
    // A type without a mapping passes through under its own name, so private types can still be
    // exchanged.
    EXPECT_EQ(pasteboardTypeMapping(QStringLiteral("x/unknown")).mimeType, QStringLiteral("x/unknown"));
}

} // namespace
