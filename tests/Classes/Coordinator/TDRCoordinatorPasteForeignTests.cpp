// Paste of other programs' content: files, a picture, rich and plain text become notes in one step.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/IncomingFilesTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Extensions/ImportLimits.h"
#include "Extensions/RTF/RTFWriter.h"
#include "Platform/Pasteboard.h"
#include "Platform/PictureBudget.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Builds clipboard content in memory or in temporary files, pastes it into a real canvas board and
// checks the notes, their placement, the undo step and the alerts. Most of the tests pass mime
// data straight to the coordinator with a point of their choice; the last two put it on the system
// clipboard and run the paste commands as a user would. A board is meant to start with an empty
// undo stack, so one undo followed by canUndo() being false proves a paste was a single step. The
// struct stays in the unnamed namespace because the notes paste tests define another PasteBoard,
// and two such types with external linkage would clash.
struct PasteBoard : RealCanvasBoard {
    explicit PasteBoard(DataStore::Notes notes = {}) : RealCanvasBoard(std::move(notes)) { canvas->resize(1200, 900); }

    // Goes around the system clipboard: the mime data is wrapped as a Pasteboard and handed over
    // with the point. Despite the name pasteText, files and pictures take this path too. The
    // result is true as soon as one note was made, even if other files of the same paste were
    // refused.
    bool paste(const QMimeData& data, QPointF at = QPointF(100, 100), bool center = false, bool canStack = false)
    {
        return coordinator->pasteText(Pasteboard::reading(data), at, center, canStack);
    }
    // Positions come in store order, which lets a test compare a whole cascade, order included, in
    // one expectation.
    std::vector<QPointF> positions() const
    {
        std::vector<QPointF> found;
        for (const auto& note : store().notes())
            found.push_back(note->position());
        return found;
    }
};

// Only the width varies; the height is fixed at 20. A test that checks the width of a picture note
// relies on the width passed here.
QByteArray pngBytes(int width = 100)
{
    QImage image(width, 20, QImage::Format_ARGB32);
    // QImage leaves the pixels of a new image uninitialised, so without the fill the encoded bytes
    // could differ from run to run.
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(TDRCoordinatorPasteForeign, PictureFilesCascadeFromThePointAsOneStep)
{
    FileFolder files;
    const QStringList paths = {files.write("a.png", pngBytes()), files.write("b.png", pngBytes()),
                               files.write("c.png", pngBytes())};
    PasteBoard board;
    EXPECT_TRUE(board.paste(*mimeDataOfFiles(paths)));
    // The first note lies 8 left of and 4 above the paste point, so (100, 100) gives (92, 96).
    // Each further note moves 50 right and 50 down: (142, 146), then (192, 196).
    EXPECT_EQ(board.positions(), (std::vector<QPointF>{{92, 96}, {142, 146}, {192, 196}}));
    for (const auto& note : board.store().notes()) {
        EXPECT_TRUE(note->image());
        EXPECT_EQ(note->safeImageFileName(), QStringLiteral("pasted-graphic.tif")); // as the model names it
    }
    // The plural follows from three notes having been made; a paste that makes one is named "Paste
    // Note".
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Notes"));
    board.undo->undo();
    EXPECT_TRUE(board.store().notes().empty());
    EXPECT_FALSE(board.undo->canUndo());
}

// A paste makes only picture and text notes: the files that make none are named in one alert,
// with why, after the others are pasted.
TEST(TDRCoordinatorPasteForeign, UnreadableFilesAreSkippedNamedAndTheFirstNoteIsPlacedAsFirst)
{
    FileFolder files;
    // A folder whose name ends like a text file: the extension alone must not decide that it can
    // be read.
    QDir(files.dir.path()).mkdir("folder.txt");
    const QString fifo = files.dir.filePath("pipe.txt");
    // Opening a named pipe for reading blocks until something opens it for writing, and nothing
    // here does. A paste that tried to read it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString archive = files.write("archive.zip", QByteArray("PK\x03\x04 not much of an archive", 30));
    const QString broken = files.write("broken.png", QByteArray("not a picture"));
    const QString empty = files.write("empty.txt", QByteArray());
    const QString text = files.write("notes.Txt", QByteArray("mixed-case extension"));
    const QString link = files.dir.filePath("alias");
    // The link's own name has no extension, so the note it makes shows that the kind is not judged
    // by that name alone.
    ASSERT_TRUE(QFile::link(files.write("target.txt", QByteArray("through the link")), link));

    PasteBoard board;
    const auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    // The lines captured during the paste are dropped; the alert is what this test checks.
    captureLogLines([&] {
        EXPECT_TRUE(board.paste(*mimeDataOfFiles(
            {files.dir.filePath("folder.txt"), fifo, archive, broken, empty, files.dir.filePath("missing.txt"), text, link})));
    });
    // An ASSERT, because the lines below index the notes and would read past the end if fewer had
    // been made.
    ASSERT_EQ(board.store().notes().size(), 2u);
    EXPECT_EQ(board.store().notes()[0]->string(), QStringLiteral("mixed-case extension"));
    // This file is seventh in the list, yet its note takes the first place: the cascade counts
    // notes made, not files offered. The link, eighth in the list, follows one step on at (142,
    // 146).
    EXPECT_EQ(board.store().notes()[0]->position(), QPointF(92, 96));
    EXPECT_EQ(board.store().notes()[1]->string(), QStringLiteral("through the link"));
    EXPECT_EQ(board.store().notes()[1]->position(), QPointF(142, 146));
    ASSERT_EQ(delegate->alerts.size(), 1u);
    EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("Some files could not be pasted."));
    // One line for each skipped file, in the order of the paste and not grouped by reason, with no
    // line feed after the last.
    EXPECT_EQ(delegate->alerts[0].message, QStringLiteral("\u201cfolder.txt\u201d: it is a folder.\n"
                                                          "\u201cpipe.txt\u201d: it is not a regular file.\n"
                                                          "\u201carchive.zip\u201d: it is neither a picture nor a text document.\n"
                                                          "\u201cbroken.png\u201d: it could not be read as a picture.\n"
                                                          "\u201cempty.txt\u201d: it holds no text.\n"
                                                          "\u201cmissing.txt\u201d: it could not be found."));

    // No file that makes a note: nothing added, no step, and the alert says so.
    PasteBoard nothing;
    nothing.coordinator->setUiDelegate(delegate);
    // The delegate is shared with the first board and still holds its alert; without clearing, the
    // count below would be 2.
    delegate->alerts.clear();
    EXPECT_FALSE(nothing.paste(*mimeDataOfFiles({archive, broken})));
    EXPECT_TRUE(nothing.store().notes().empty());
    EXPECT_FALSE(nothing.undo->canUndo());
    ASSERT_EQ(delegate->alerts.size(), 1u);
    // With no note made the title speaks of "The files"; "Some files" is kept for a paste that was
    // partly used.
    EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The files could not be pasted."));
}

TEST(TDRCoordinatorPasteForeign, WordDocumentsPasteTheirText)
{
    FileFolder files;
    // Has the extension of a document but only a few bytes of content, so the failure comes when
    // the text is extracted, not when the kind is chosen.
    const QString damaged = files.write("damaged.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing more"));
    const QString document = files.write("report.DOC", tdrtest::fixtureData(QStringLiteral("import/sample.doc")));
    PasteBoard board;
    const auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    captureLogLines([&] { EXPECT_TRUE(board.paste(*mimeDataOfFiles({damaged, document}))); });
    ASSERT_EQ(board.store().notes().size(), 1u);
    // string() is optional, and value_or turns a missing text into a failed comparison. Only the
    // beginning is compared, so the rest of the fixture's text is not pinned here.
    EXPECT_TRUE(board.store().notes()[0]->string().value_or(QString()).startsWith(QStringLiteral("Title\nA first paragraph")));
    EXPECT_EQ(board.store().notes()[0]->position(), QPointF(92, 96));
    // Two files were offered but one note was made, and the name of the step follows the notes.
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Note"));
    ASSERT_EQ(delegate->alerts.size(), 1u);
    EXPECT_EQ(delegate->alerts[0].message, QStringLiteral("\u201cdamaged.doc\u201d: its text could not be read."));
}

TEST(TDRCoordinatorPasteForeign, PicturesAndTextsPastTheirBoundsAreNotReadButNamedAndTheOtherFilesStillAre)
{
    FileFolder files;
    // The two oversized files get a folder of their own, so that watching it says nothing about
    // small.txt, which has to be read.
    QDir(files.dir.path()).mkdir("large");
    const QString picture = files.write("large/huge.png", pngBytes());
    // 5 << 29 is 2,684,354,560 bytes, or 2.5 times 2^30, well past the 1 GB for pictures. Resizing
    // keeps the PNG data at the start, so the size is the reason for the refusal and not the
    // content.
    ASSERT_TRUE(QFile::resize(picture, qint64(5) << 29));
    const QString text = files.write("large/huge.txt", QByteArray("text"));
    // One byte over the bound, the smallest size that must be refused.
    ASSERT_TRUE(QFile::resize(text, maximumImportedTextFileBytes + 1));
    const QString small = files.write("small.txt", QByteArray("small"));

    PasteBoard board;
    const auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    // Declared outside the nested lambdas because the result of the paste has to outlive both of
    // them.
    bool pasted = false;
    // False means that nothing in the folder was touched while the paste ran: both files must be
    // turned away by their size, before being opened.
    EXPECT_FALSE(fileTouched(files.dir.filePath("large"), [&] {
        captureLogLines([&] { pasted = board.paste(*mimeDataOfFiles({picture, text, small})); });
    }));
    EXPECT_TRUE(pasted);
    ASSERT_EQ(board.store().notes().size(), 1u);
    EXPECT_EQ(board.store().notes()[0]->string(), QStringLiteral("small"));
    ASSERT_EQ(delegate->alerts.size(), 1u);
    // The two bounds differ in kind: the one for pictures covers everything a single paste brings,
    // the one for text applies to each file.
    EXPECT_EQ(delegate->alerts[0].message,
              QStringLiteral("\u201chuge.png\u201d: one drop or paste may bring at most 1 GB of pictures.\n"
                             "\u201chuge.txt\u201d: it is larger than 16 MB."));
    // Alone they make nothing.
    EXPECT_FALSE(board.paste(*mimeDataOfFiles({picture})));
    EXPECT_EQ(board.store().notes().size(), 1u);
}

TEST(TDRCoordinatorPasteForeign, TheFirstKindOfferedDecidesAlone)
{
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool added;
        QString text;
    };
    // The rows that expect no note offer, apart from the lone empty string, a usable plain text as
    // well. A paste that fell back to the next kind would make a note of "ignored" and fail the
    // row.
    const Case cases[] = {
        {"files declared without a list, with text",
         [](QMimeData& d) {
             // Empty data still makes the format present, so files count as offered although no
             // address can be read from it.
             d.setData("text/uri-list", QByteArray());
             d.setText("ignored");
         },
         false, {}},
        {"RTF without text, with plain text",
         [](QMimeData& d) {
             // Well-formed RTF around an empty string: it parses, but holds nothing to make a note
             // from.
             d.setData("text/rtf", RTFWriter::write(AttributedString(QString())));
             d.setText("ignored");
         },
         false, {}},
        {"RTF with text",
         [](QMimeData& d) {
             d.setData("text/rtf", RTFWriter::write(AttributedString(QStringLiteral("rich"))));
             d.setText("plain");
         },
         true, QStringLiteral("rich")},
        {"a picture that does not decode, with text",
         [](QMimeData& d) {
             d.setData("image/tiff", QByteArray("no picture"));
             d.setText("ignored");
         },
         false, {}},
        {"an empty string", [](QMimeData& d) { d.setText(QString()); }, false, {}},
        {"plain text", [](QMimeData& d) { d.setText("plain"); }, true, QStringLiteral("plain")},
    };
    // Each row gets its own board, so neither notes nor undo steps carry over, and c.what names
    // the row that failed.
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        PasteBoard board;
        EXPECT_EQ(board.paste(data), c.added) << c.what;
        EXPECT_EQ(board.store().notes().size(), c.added ? 1u : 0u) << c.what;
        EXPECT_EQ(board.undo->canUndo(), c.added) << c.what;
        // The text and position exist only where a note was made; the rows without one leave text
        // empty and it is not compared.
        if (c.added) {
            EXPECT_EQ(board.store().notes()[0]->string(), c.text) << c.what;
            EXPECT_EQ(board.store().notes()[0]->position(), QPointF(92, 96)) << c.what;
            EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Note")) << c.what;
        }
    }
}

TEST(TDRCoordinatorPasteForeign, TextStacksUnderASelectedTextNoteAtItsWidth)
{
    PasteBoard board({placedNote(Kind::text, 0, QRectF(50, 50, 320, 40))});
    board.canvas->selectNoteIndexes(IndexSet(0));
    // Read back from the store and not assumed to be 50, since a note's position need not equal
    // the corner of its frame.
    const QPointF before = board.store().notes()[0]->position();
    QMimeData data;
    data.setText("stacked");
    // Unstacked, this point would put the note at (592, 596), so the checks on x and y below can
    // pass only if the selected note was the anchor.
    EXPECT_TRUE(board.paste(data, QPointF(600, 600), false, true));
    ASSERT_EQ(board.store().notes().size(), 2u);
    const auto& pasted = board.store().notes()[1];
    EXPECT_EQ(pasted->width(), 320);
    EXPECT_DOUBLE_EQ(pasted->position().x(), before.x());
    // The gap is 6 below the frame as laid out: a bottom edge at 90 would put the new note at 96.
    // The tolerance of half a unit leaves room for rounding in the layout.
    EXPECT_NEAR(pasted->position().y(), board.canvas->rectOfNoteAtIndex(0).bottom() + 6, 0.5);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Note"));
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 1u);
    EXPECT_FALSE(board.undo->canUndo());

    // A selected shape neither widens nor anchors.
    PasteBoard shapes({placedNote(Kind::shape, 0, QRectF(50, 50, 320, 200))});
    shapes.canvas->selectNoteIndexes(IndexSet(0));
    EXPECT_TRUE(shapes.paste(data, QPointF(600, 600), false, true));
    // The shape is 320 wide, so a paste that took its width from any selected note would show up
    // here.
    EXPECT_EQ(shapes.store().notes()[1]->width(), shapes.canvas->defaultNoteWidth());
    // The paste point less (8, 4), as for a paste with nothing selected.
    EXPECT_EQ(shapes.store().notes()[1]->position(), QPointF(592, 596));
}

TEST(TDRCoordinatorPasteForeign, CentredPicturesGoToTheSpotForANewNote)
{
    PasteBoard board;
    QMimeData data;
    data.setData("image/png", pngBytes(100));
    // Asked before the paste, because the spot for a new note may change once the board holds one.
    const QPointF spot = board.coordinator->positionForNewNote();
    // The point lies far outside the 1200 by 900 canvas, so a note at the expected spot proves
    // that centring ignores it. Stacking is allowed too, but nothing is selected to stack under.
    EXPECT_TRUE(board.paste(data, QPointF(5000, 5000), true, true));
    ASSERT_EQ(board.store().notes().size(), 1u);
    const auto& note = board.store().notes()[0];
    EXPECT_EQ(note->width(), 100);
    // The picture is centred within the width a default note would take. With a default width of
    // 300 it would move right by (300 - 100) / 2 = 100; its top stays at the spot.
    EXPECT_EQ(note->position(), spot + QPointF((board.canvas->defaultNoteWidth() - 100) / 2, 0));
    EXPECT_EQ(note->safeImageFileName(), QStringLiteral("pasted-graphic.tif")); // as the model names it
}

} // namespace

// A rich text package is a folder: pasted, it is read as a drop reads it.
TEST(TDRCoordinatorPasteForeign, ARichTextPackageIsReadAsADropReadsIt)
{
    FileFolder files;
    ASSERT_TRUE(QDir(files.dir.path()).mkpath(QStringLiteral("story.rtfd")));
    files.write(QStringLiteral("story.rtfd/TXT.rtf"), QByteArray("{\\rtf1\\ansi A packaged story.}"));
    // Other folders are still passed over.
    ASSERT_TRUE(QDir(files.dir.path()).mkpath(QStringLiteral("notes.txt")));
    PasteBoard board;
    EXPECT_TRUE(board.paste(*mimeDataOfFiles({files.dir.filePath(QStringLiteral("notes.txt")),
                                                files.dir.filePath(QStringLiteral("story.rtfd"))})));
    // The folder named like a text file comes first in the list and adds nothing; the single note
    // is the package's.
    ASSERT_EQ(board.store().notes().size(), 1u);
    EXPECT_EQ(board.store().notes()[0]->string(), QStringLiteral("A packaged story."));
}

// Edit ▸ Paste and the context menu's Paste tell the user when the clipboard's content makes no
// note; a paste a limit refused says only that, and a paste that made notes says nothing.
TEST(TDRCoordinatorPasteForeign, APasteThatFindsNothingToUseSaysSo)
{
    FileFolder files;
    const QString broken = files.write("broken.png", QByteArray("not a picture"));
    const QString text = files.write("notes.txt", QByteArray("a note"));
    PasteBoard board;
    board.canvas->show();
    const auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    // The clipboard takes ownership of the mime data, hence release(): a unique_ptr that kept it
    // would delete it a second time.
    const auto clipboardOf = [](std::unique_ptr<QMimeData> data) { QGuiApplication::clipboard()->setMimeData(data.release()); };
    // The same three failures run through each command on one board. Every part clears the alerts
    // when done, since the next one expects to find exactly one.
    for (const auto& paste : tdrtest::pasteCommands(*board.coordinator)) {
        clipboardOf(mimeDataOfFiles({broken}));
        paste();
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The files could not be pasted."));
        EXPECT_EQ(delegate->alerts[0].message, QStringLiteral("\u201cbroken.png\u201d: it could not be read as a picture."));
        EXPECT_TRUE(board.store().notes().empty());
        EXPECT_FALSE(board.undo->canUndo());
        delegate->alerts.clear();

        // Content that names no file and makes no note: there was nothing to paste.
        auto emptyRichText = std::make_unique<QMimeData>();
        // Valid RTF without any text, so the paste fails for lack of content and not because of a
        // parse error.
        emptyRichText->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 }"));
        clipboardOf(std::move(emptyRichText));
        paste();
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("There was nothing to paste."));
        EXPECT_EQ(delegate->alerts[0].message, QStringLiteral("No text was found on the clipboard."));
        EXPECT_TRUE(board.store().notes().empty());
        EXPECT_FALSE(board.undo->canUndo());
        delegate->alerts.clear();

        QList<QUrl> tooMany;
        // The <= makes one address more than the limit. The same file can be repeated because the
        // number of entries is what counts.
        for (qsizetype i = 0; i <= maximumDroppedFileCount; ++i)
            tooMany << QUrl::fromLocalFile(broken);
        auto many = std::make_unique<QMimeData>();
        many->setUrls(tooMany);
        clipboardOf(std::move(many));
        paste();
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The files could not be pasted."));
        delegate->alerts.clear();
    }
    clipboardOf(mimeDataOfFiles({text}));
    board.coordinator->paste();
    EXPECT_TRUE(delegate->alerts.empty());
    // The loop left the board empty, so this one note comes from the text file alone.
    EXPECT_EQ(board.store().notes().size(), 1u);
}

// Text past its bounds and a picture past the pasteboard's payload limit are not read: nothing is
// made, no step is left, and the one alert names the bound (the nothing-to-paste alert does not
// follow it). At the bounds the text is pasted whole.
TEST(TDRCoordinatorPasteForeign, ContentPastItsBoundsIsRefusedWholeWithAnAlertThatNamesTheBound)
{
    // The multiplication has to come first: 11 / 8 in whole numbers is 1, which would give a text
    // exactly at the bound.
    const QByteArray overSize((maximumPastedTextBytes * 11) / 8, 'a'); // 5.5 MB
    const QString text = QStringLiteral("The text could not be pasted.");
    // The numbers are formatted with the current locale, as the alert is expected to do, so the
    // digit grouping matches wherever the test runs.
    const QString tooManyLines = QStringLiteral("The clipboard holds %1 lines of text, and one paste can add at most %2.")
                                     .arg(QLocale().toString(qint64(maximumPastedLineCount + 1)),
                                          QLocale().toString(qint64(maximumPastedLineCount)));
    // The rows with too many lines end in an extra x: n times "x\n" and then "x" is n + 1 lines,
    // one over. The picture is one byte over too: 256 × 1,048,576 is 268,435,456, and the message
    // names 268,435,457. The lambdas that use overSize hold it by reference, which is fine while
    // the table stays in this function.
    const struct {
        const char* what;
        std::function<void(QMimeData&)> fill;
        QString title;
        QString message;
    } cases[] = {
        {"plain text over its size", [&](QMimeData& d) { d.setData("text/plain", overSize); }, text,
         QStringLiteral("The clipboard holds 5.5 MB of text, and one paste can add at most 4 MB.")},
        {"plain text of too many lines", [](QMimeData& d) { d.setText(QStringLiteral("x\n").repeated(maximumPastedLineCount) + u'x'); },
         text, tooManyLines},
        {"RTF over its size", [&](QMimeData& d) { d.setData("text/rtf", "{\\rtf1 " + overSize + "}"); }, text,
         QStringLiteral("The clipboard holds 5.5 MB of text, and one paste can add at most 4 MB.")},
        {"RTF of too many paragraphs", [](QMimeData& d) { d.setData("text/rtf", "{\\rtf1 " + QByteArray("x\\par ").repeated(maximumPastedLineCount) + "x}"); },
         text, tooManyLines},
        {"a picture over the payload limit",
         [](QMimeData& d) { d.setData("image/tiff", QByteArray(Pasteboard::maximumPayloadBytes + 1, 'I')); },
         QStringLiteral("The picture could not be pasted."),
         QStringLiteral("The clipboard holds a picture of 268,435,457 bytes, and one paste can read at most 256 MB.")},
    };
    for (const auto& each : cases) {
        PasteBoard board;
        board.canvas->show();
        const auto delegate = std::make_shared<CountingUIDelegate>();
        board.coordinator->setUiDelegate(delegate);
        auto data = std::make_unique<QMimeData>();
        each.fill(*data);
        // The data must be filled before this line, since the clipboard owns it from here on.
        QGuiApplication::clipboard()->setMimeData(data.release());
        captureLogLines([&] { board.coordinator->paste(); });
        ASSERT_EQ(delegate->alerts.size(), 1u) << each.what;
        EXPECT_EQ(delegate->alerts[0].title, each.title) << each.what;
        EXPECT_EQ(delegate->alerts[0].message, each.message) << each.what;
        EXPECT_TRUE(board.store().notes().empty()) << each.what;
        EXPECT_FALSE(board.undo->canUndo()) << each.what;
        // Frees the large payload, more than 256 MB in the picture's row, and leaves nothing
        // behind for a later clipboard test.
        QGuiApplication::clipboard()->clear();
    }

    // At the bounds, each line ended by a line feed: the whole text, as one note.
    PasteBoard board;
    QMimeData atTheBounds;
    // Without the extra x of the refused row, the last line feed ends the last line and starts no
    // further one, so this counts as exactly the maximum.
    atTheBounds.setText(QStringLiteral("x\n").repeated(maximumPastedLineCount));
    EXPECT_TRUE(board.paste(atTheBounds));
    ASSERT_EQ(board.store().notes().size(), 1u);
    // Each line is an x and a line feed, two characters, so the full length also shows that the
    // final line feed was kept.
    EXPECT_EQ(board.store().notes()[0]->string()->size(), 2 * maximumPastedLineCount);
}
