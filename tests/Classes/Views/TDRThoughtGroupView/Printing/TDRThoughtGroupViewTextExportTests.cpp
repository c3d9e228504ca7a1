// The chosen notes' text: one string a note, the joined rich and plain text, RTF and RTFD.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"
#include "Extensions/RTF/RTFDWriter.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"
#include "Platform/ImageFileType.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// The fake board plus what the exports ask: image names and types, the export colour rule and
// connections (for the cluster order).
class ExportBoardSource : public FakeBoardSource {
public:
    using FakeBoardSource::FakeBoardSource;

    // All four members are keyed by note index. A test may fill them after board() has returned,
    // because the exports ask the source when they are called.
    std::map<qint64, QString> fileNames;
    std::map<qint64, BridgedImageFileType> imageTypes;
    std::map<qint64, IndexSet> connections;
    // Empty by default, so every note loses its text colour on export unless a test lists it here.
    IndexSet keepTextColor;

    std::optional<QString> filenameForImageNoteAt(View&, qint64 index) override
    {
        const auto found = fileNames.find(index);
        return found == fileNames.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    // A note without an entry counts as PNG. In the naming test note 2 has no entry, yet its file
    // is a JPEG because its own file name says so.
    BridgedImageFileType imageTypeForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = imageTypes.find(index);
        return found == imageTypes.end() ? BridgedImageFileType::png : found->second;
    }
    // The question is the reverse of the set: a listed note answers false, "do not remove".
    bool removeTextColorWhenExportingNoteAtIndex(View&, qint64 index) override { return !keepTextColor.contains(index); }
    std::optional<IndexSet> connectionsForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = connections.find(index);
        return found == connections.end() ? std::nullopt : std::optional<IndexSet>(found->second);
    }
};

// One flat colour lets a test recognise the picture by a single pixel after it has been encoded
// and decoded again.
Image picture(QColor colour)
{
    QImage bitmap(4, 3, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// Notes in a row, left to right, so reading order is index order.
FakeNote textNote(int column, const QString& text)
{
    // Columns are 150 apart and notes 100 wide, which leaves a gap of 50: column 2 covers x from
    // 320 to 420.
    return FakeNote{.rect = QRectF(20 + 150 * column, 20, 100, 30), .text = text};
}
FakeNote imageNote(int column, std::optional<Image> image)
{
    return FakeNote{.kind = FakeNote::Kind::image, .rect = QRectF(20 + 150 * column, 20, 100, 30), .picture = image};
}
FakeNote shapeNote(int column)
{
    // Shapes lie at y = 200, well under the row of notes that ends at y = 50, so a shape and a
    // note may share a column number without overlapping.
    return FakeNote{.kind = FakeNote::Kind::shape, .rect = QRectF(20 + 150 * column, 200, 100, 30)};
}

// Makes one object both data source and delegate, then lays the canvas out from it. The caller
// gets the source back so that it can set names, types, colours and connections for its case.
std::shared_ptr<ExportBoardSource> board(View& canvas, std::vector<FakeNote> notes)
{
    auto source = std::make_shared<ExportBoardSource>(std::move(notes));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    layOut(canvas, *source);
    return source;
}

// Takes in shapes and empty notes too, so the exports themselves have to pass over what has
// nothing to give.
IndexSet all(const ExportBoardSource& source)
{
    IndexSet indexes;
    for (size_t index = 0; index < source.notes.size(); ++index)
        indexes.insert(qint64(index));
    return indexes;
}

// The attachments' files, in the order of the text.
std::vector<std::shared_ptr<const FileWrapper>> attachmentsOf(const NotesStringInfo& info)
{
    std::vector<std::shared_ptr<const FileWrapper>> result;
    for (const auto& [index, file] : info.attachments) {
        // An attachment's key is its position in the attributed text, where the placeholder
        // character has to stand. The text is dereferenced here, so it must be present whenever
        // there are attachments.
        EXPECT_EQ(info.attributed->string().at(index), QChar(attachmentCharacter)) << index;
        result.push_back(file);
    }
    return result;
}

// The empty note and the shape lie among the chosen indexes but add neither text nor a separator;
// otherwise "A" and "B" would have two separators between them.
TEST(ThoughtGroupViewTextExport, SeparatorsStandOnlyBetweenPiecesReallyAdded)
{
    for (const bool rich : {false, true}) {
        View canvas;
        canvas.setIsRichText(rich);
        auto source = board(canvas, {textNote(0, "A"), textNote(1, ""), textNote(2, "B"), shapeNote(0), textNote(3, "C")});
        layOut(canvas, *source);
        struct Case {
            std::optional<QString> separator;
            QString expected;
        };
        // No separator runs the pieces together, and an empty one puts a single line feed between
        // them. Any other stands between two line feeds of its own, so "\n" becomes three in a
        // row.
        for (const Case& c : {Case{std::nullopt, "ABC"}, Case{QString(), "A\nB\nC"}, Case{QString("*"), "A\n*\nB\n*\nC"},
                              Case{QString("\n"), "A\n\n\nB\n\n\nC"}}) {
            const NotesStringInfo info = stringInfo(canvas, all(*source), c.separator, std::nullopt);
            // Both values are optional and are dereferenced below, so a missing one has to end the
            // test here.
            ASSERT_TRUE(info.plain && info.attributed);
            EXPECT_EQ(*info.plain, c.expected) << (rich ? "rich" : "plain");
            EXPECT_EQ(info.attributed->string(), c.expected) << (rich ? "rich" : "plain");
        }
        // The empty note stays an entry of the list.
        EXPECT_EQ(strings(canvas, all(*source)), (QStringList{"A", "", "B", "C"}));
    }
}

TEST(ThoughtGroupViewTextExport, TheRichSeparatorIsCentredBetweenItsLineFeeds)
{
    View canvas;
    canvas.setIsRichText(false);
    ParagraphStyle indented;
    // The indent of 7 is a marker: finding it on the separator shows that its style was copied
    // from the default one and not built afresh.
    indented.headIndent = 7;
    const QFont font(QStringLiteral("DejaVu Sans"), 15);
    canvas.setDefaultNoteAttributes(TextAttributes{.font = font, .paragraphStyle = indented});
    auto source = board(canvas, {textNote(0, "A"), textNote(1, "B")});
    // Both separators are one character long, so the same positions serve for each: A at 0, line
    // feeds at 1 and 3, the separator at 2 and B at 4.
    for (const QString& separator : {QStringLiteral("*"), QStringLiteral("\n")}) {
        const AttributedString text = *stringInfo(canvas, all(*source), separator, std::nullopt).attributed;
        // A, "\n", S, "\n", B: only S carries the centred copy of the default paragraph style.
        const qsizetype middle = 2;
        const std::optional<ParagraphStyle> centred = text.attributes(middle).paragraphStyle;
        ASSERT_TRUE(centred);
        EXPECT_EQ(centred->alignment, NSTextAlignment::center);
        EXPECT_EQ(centred->headIndent, 7.0) << "the default style's other settings stay";
        // The line feeds around the separator count as ordinary text. If they were centred as
        // well, the alignment would spread beyond the separator's own paragraph.
        for (qsizetype index : {qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(4)})
            EXPECT_EQ(text.attributes(index).paragraphStyle, std::optional<ParagraphStyle>(indented)) << index;
        EXPECT_EQ(text.attributes(1).font, font) << "the separator has the default attributes";
    }
}

// Two outcomes are kept apart: chosen notes without any text give empty values, while no chosen
// notes, or a canvas without a data source, give no value at all.
TEST(ThoughtGroupViewTextExport, NothingToJoinGivesNoneOrEmpty)
{
    View canvas;
    auto source = board(canvas, {shapeNote(0), shapeNote(1)});
    const NotesStringInfo shapes = stringInfo(canvas, all(*source), QString(), std::nullopt);
    EXPECT_EQ(shapes.plain, QString());
    EXPECT_EQ(shapes.attributed, AttributedString());
    EXPECT_TRUE(strings(canvas, all(*source)).isEmpty());
    // The one file is the package's text; shapes bring no attachments with them.
    EXPECT_EQ(rtfdFileWrapper(canvas, all(*source), QString(), std::nullopt)->fileWrappers().size(), 1u);

    const NotesStringInfo empty = stringInfo(canvas, IndexSet(), QString(), std::nullopt);
    // This asks whether the optionals hold a value, not whether their text is empty, so an empty
    // string here would fail.
    EXPECT_FALSE(empty.plain || empty.attributed);
    EXPECT_FALSE(rtfData(canvas, IndexSet(), QString(), std::nullopt));
    EXPECT_FALSE(rtfdData(canvas, IndexSet(), QString(), {}));
    // The index set is not empty here, so it is the lack of a data source alone that leaves the
    // result without a value.
    View withoutSource;
    EXPECT_FALSE(stringInfo(withoutSource, IndexSet{0}, QString(), std::nullopt).attributed);
    EXPECT_FALSE(RTFDFileWrapperFromNotesAtIndexes(withoutSource, IndexSet{0}, std::nullopt, std::nullopt));
}

TEST(ThoughtGroupViewTextExport, PicturesAreNamedAndCountedPerCall)
{
    View canvas;
    auto source = board(canvas, {imageNote(0, picture(Qt::red)), imageNote(1, picture(Qt::green)),
                                 imageNote(2, picture(Qt::blue)), imageNote(3, picture(Qt::black)),
                                 imageNote(4, picture(Qt::white)), imageNote(5, std::nullopt)});
    // Note 2 is left out because it has a file name of its own, and note 5 because it has no
    // picture.
    source->imageTypes = {{0, BridgedImageFileType::tiff}, {1, BridgedImageFileType::png}, {3, BridgedImageFileType::bmp},
                          {4, BridgedImageFileType::gif}};
    source->fileNames = {{2, QStringLiteral("photo.jpeg")}};
    // The second round must give the same names as the first. A counter kept between calls would
    // go on from image_4.
    for (int call = 0; call < 2; ++call) {
        const NotesStringInfo info = stringInfo(canvas, all(*source), QString(), std::nullopt);
        EXPECT_EQ(info.plain, QString()) << "pictures add nothing to the plain text";
        const auto files = attachmentsOf(info);
        QStringList names;
        for (const auto& file : files)
            names.append(file->preferredFilename());
        // Only made-up names use the counter: notes 0 and 1 take 0 and 1, photo.jpeg takes none,
        // so note 3 gets 2 and note 4 gets 3. The BMP note is written as PNG, while TIFF and GIF
        // keep their formats.
        EXPECT_EQ(names, (QStringList{"image_0.tif", "image_1.png", "photo.jpeg", "image_2.png", "image_3.gif"}));
        // Five placeholders with four line feeds: the note without a picture adds neither an
        // attachment nor a separator.
        EXPECT_EQ(info.attributed->string(), QString("\uFFFC\n\uFFFC\n\uFFFC\n\uFFFC\n\uFFFC"));
        // Each file is the picture in the format its name asks for.
        const Image decoded = Image::fromData(files[0]->regularFileContents());
        EXPECT_EQ(decoded.bitmap().pixelColor(1, 1), QColor(Qt::red));
        // A TIFF file begins with "II" or "MM" depending on its byte order, and either will do.
        EXPECT_TRUE(files[0]->regularFileContents().startsWith("II*") || files[0]->regularFileContents().startsWith("MM"));
        // These two bytes open a JPEG file, so the picture was really encoded as its name says and
        // not merely labelled.
        EXPECT_TRUE(files[2]->regularFileContents().startsWith("\xFF\xD8"));
        EXPECT_TRUE(files[4]->regularFileContents().startsWith("GIF8"));
    }
}

TEST(ThoughtGroupViewTextExport, APictureWithoutDataIsLeftOutButUsesItsNumber)
{
    View canvas;
    // An empty picture has no bitmap to encode.
    auto source = board(canvas, {textNote(0, "A"), imageNote(1, Image()), imageNote(2, picture(Qt::red)), textNote(3, "B")});
    // The failure is reported on standard output, so the capture has to start before the export
    // and be read back before the log can be checked.
    testing::internal::CaptureStdout();
    const NotesStringInfo info = stringInfo(canvas, all(*source), QString(), std::nullopt);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Error: Error getting data for image."), std::string::npos) << log;
    // The failed picture leaves no separator behind: one line feed stands on each side of the
    // remaining placeholder.
    EXPECT_EQ(info.attributed->string(), QString("A\n\uFFFC\nB"));
    // The failed picture was due to be image_0. Its number is not given out again, so the next one
    // is image_1.
    EXPECT_EQ(attachmentsOf(info).at(0)->preferredFilename(), QStringLiteral("image_1.png"));
}

TEST(ThoughtGroupViewTextExport, TheSubstituteWordStandsInTheRichTextOnly)
{
    View canvas;
    // The default attributes are set to something visible, so that finding none on the substitute
    // word means they were not applied to it.
    canvas.setDefaultNoteAttributes(TextAttributes{.font = QFont(QStringLiteral("DejaVu Sans"), 15)});
    auto source = board(canvas, {textNote(0, "A"), imageNote(1, picture(Qt::red)), textNote(2, "B")});
    const NotesStringInfo info = stringInfo(canvas, all(*source), QStringLiteral("-"), QStringLiteral("Image"));
    EXPECT_EQ(info.attributed->string(), QStringLiteral("A\n-\nImage\n-\nB"));
    // In the plain text the picture is no piece at all, so one separator is left where the rich
    // text has two.
    EXPECT_EQ(info.plain, QStringLiteral("A\n-\nB"));
    // Position 6 is inside the word: "A\n-\n" fills 0 to 3 and "Image" 4 to 8.
    EXPECT_TRUE(info.attributed->attributes(6).isEmpty()) << "the substitute word has no attributes";
}

TEST(ThoughtGroupViewTextExport, ANoteWithoutItsOwnColourLosesIt)
{
    View canvas;
    const Color red = Color::rgb(1, 0, 0);
    // The four runs cover 0–4 plain, 5–9 underlined, 10–15 struck through and 16–19 with an
    // underline style of none. The ranges in the loop below depend on these word lengths.
    AttributedString marked(QStringLiteral("plain"), TextAttributes{.foregroundColor = red});
    marked.append(AttributedString(QStringLiteral("under"), TextAttributes{.foregroundColor = red,
                                                                         .underlineStyle = NSUnderlineStyle::single}));
    marked.append(AttributedString(QStringLiteral("struck"), TextAttributes{.foregroundColor = red,
                                                                          .strikethroughStyle = NSUnderlineStyle::thick}));
    // An underline style that is present but none draws no line, so this run must not be given a
    // line colour.
    marked.append(AttributedString(QStringLiteral("none"), TextAttributes{.underlineStyle = NSUnderlineStyle::none}));
    auto source = board(canvas, {FakeNote{.rect = QRectF(20, 20, 100, 30), .attributedText = marked},
                                 FakeNote{.rect = QRectF(200, 20, 100, 30), .attributedText = marked}});
    // Both notes hold the same text, so any difference between the two halves of the result comes
    // from this answer alone.
    source->keepTextColor = IndexSet{1};
    const AttributedString text = *stringInfo(canvas, all(*source), std::nullopt, std::nullopt).attributed;
    // Without a separator the second note starts exactly at marked.length(), which the loop uses
    // as its offset.
    ASSERT_EQ(text.length(), 2 * marked.length());
    for (qsizetype index = 0; index < marked.length(); ++index) {
        const TextAttributes lost = text.attributes(index);
        EXPECT_FALSE(lost.foregroundColor) << index;
        const bool underlined = index >= 5 && index < 10;
        const bool struck = index >= 10 && index < 16;
        // Where a line is drawn it gets an explicit black as its own colour once the text colour
        // is gone; elsewhere the line colour stays unset.
        EXPECT_EQ(lost.underlineColor, underlined ? std::optional<Color>(Color::blackColor()) : std::nullopt) << index;
        EXPECT_EQ(lost.strikethroughColor, struck ? std::optional<Color>(Color::blackColor()) : std::nullopt) << index;
        EXPECT_EQ(text.attributes(marked.length() + index), marked.attributes(index)) << "its own colour keeps everything";
    }
}

TEST(ThoughtGroupViewTextExport, ClustersComeFirst)
{
    View canvas;
    canvas.setIsRichText(false);
    // A, B, C left to right; A is connected to C, so C follows A.
    auto source = board(canvas, {textNote(0, "A"), textNote(1, "B"), textNote(2, "C")});
    // The connection is entered from both ends, as the source is asked about each note separately.
    source->connections = {{0, IndexSet{2}}, {2, IndexSet{0}}};
    EXPECT_EQ(strings(canvas, all(*source)), (QStringList{"A", "C", "B"}));
    // Leaving the separator out works like passing none: the pieces run together. The canvas's own
    // methods below must follow the same cluster order.
    EXPECT_EQ(stringInfo(canvas, all(*source)).plainText, QStringLiteral("ACB"));
    EXPECT_EQ(canvas.stringForNotesAtIndexes(all(*source), QString()), QStringLiteral("A\nC\nB"));
    EXPECT_EQ(canvas.stringInfo(all(*source), QString(), std::nullopt).string, QStringLiteral("A\nC\nB"));
    EXPECT_EQ(canvas.attributedStringForNotesAtIndexes(all(*source), QString())->string(), QStringLiteral("A\nC\nB"));
}

TEST(ThoughtGroupViewTextExport, RTFReplacesPicturesWithTheWordImage)
{
    View canvas;
    auto source = board(canvas, {textNote(0, "First"), imageNote(1, picture(Qt::red)), textNote(2, "Second")});
    // Both ways to RTF must give the same text with line feeds between the pieces, although the
    // second is passed no options at all.
    for (const std::optional<QByteArray>& rtf :
         {rtfData(canvas, all(*source), QString(), std::nullopt),
          RTFDataFromNotesAtIndexes(canvas, all(*source), std::nullopt, std::nullopt)}) {
        ASSERT_TRUE(rtf);
        // The RTF is read back and its text compared, which leaves the writer free in how it lays
        // out its markup.
        const std::optional<AttributedString> read = RTFReader::read(*rtf);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->string(), QStringLiteral("First\nImage\nSecond"));
    }
    // Document attributes reach the writer.
    const QByteArray titled = *rtfData(canvas, all(*source), QString(), RTFDocumentAttributes{{"Title", "Plans"}});
    EXPECT_TRUE(titled.contains("{\\info{\\title Plans}}")) << titled.constData();
}

TEST(ThoughtGroupViewTextExport, RTFDKeepsPicturesAsFilesNamedInOrder)
{
    View canvas;
    auto source = board(canvas, {textNote(0, "Before"), imageNote(1, picture(Qt::red)), imageNote(2, picture(Qt::blue)),
                                 textNote(3, "After")});
    // The type decides the extension of a made-up name: JPEG gives "jpg", GIF gives "gif".
    source->imageTypes = {{1, BridgedImageFileType::jpeg}, {2, BridgedImageFileType::gif}};
    const std::optional<FileWrapper> package = RTFDFileWrapperFromNotesAtIndexes(canvas, all(*source), std::nullopt, std::nullopt);
    ASSERT_TRUE(package && package->isDirectory());
    QStringList names;
    for (const FileWrapper& file : package->fileWrappers())
        names.append(file.preferredFilename());
    EXPECT_EQ(names, (QStringList{"TXT.rtf", "image_0.jpg", "image_1.gif"}));
    const QByteArray text = package->fileWrapper("TXT.rtf")->regularFileContents();
    // The text must refer to the pictures in the order of the notes, not just hold the files in
    // that order.
    EXPECT_LT(text.indexOf("\\NeXTGraphic image_0.jpg"), text.indexOf("\\NeXTGraphic image_1.gif"));
    // Four pieces are joined by three line feeds, and these stay when the two pictures between
    // them are dropped.
    EXPECT_EQ(RTFReader::read(text)->string(), QStringLiteral("Before\n\n\nAfter")) << "the reader drops attachments";

    // The flat form carries the same package.
    const std::optional<QByteArray> flat = rtfdData(canvas, all(*source), QString(), {});
    ASSERT_TRUE(flat);
    // Comparing whole packages covers file names and contents together, and shows that both calls
    // build the same package.
    EXPECT_EQ(FileWrapper::fromSerializedRepresentation(*flat), package);
}

} // namespace
