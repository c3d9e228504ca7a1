// The board's export commands: the panels and their accessory views driven as the user would,
// each text kind under its extension, the selection, the alerts, the picture files, PNG and PDF.
#include "Document/ORLMainDocument.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewImageExport.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"
#include "MainWindow/ORLExportAccessoryViews.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/ImageFileType.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;

// Exports a board to real files in a temporary folder, then checks the files, the return value and
// the alerts. The fixture opens a copy of a stored board; a test usually replaces its notes and
// sets preferences, then either calls an export method with a path or performs the menu command
// and works the panel it opens. Notes and preferences have to be in place before the export runs,
// and the alert list has to be cleared before a second count in the same test. PDF content is
// checked with external poppler programs, and those checks are skipped when the programs are not
// installed.
std::shared_ptr<TDRNote> pictureNote(QPointF position, const std::optional<QString>& name, BridgedImageFileType type,
                                     QColor colour = Qt::red)
{
    auto note = makeNote(Kind::image);
    // Width and height differ, so a picture that comes back with its sides swapped or cropped is
    // noticed by its size.
    QImage pixels(6, 4, QImage::Format_ARGB32);
    pixels.fill(colour);
    note->setImage(Image(pixels));
    note->setPosition(position);
    note->setImageFileName(name);
    note->setImageFileType(type);
    return note;
}

class ExportTest : public ::testing::Test {
protected:
    // The checks are EXPECT because googletest's fatal assertions cannot be used in a constructor.
    ExportTest()
    {
        EXPECT_TRUE(folder.isValid());
        // The document takes its name from this file: "Spring Plan" comes back in the suggested
        // file names and in the OPML title.
        const QString board = folder.filePath(QStringLiteral("Spring Plan.tand"));
        EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("documents/board.tand")), board));
        // QFile::copy carries over the source's permissions, so the copy of a read-only fixture
        // could not be written without this.
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        document = openBoardFile(app.controller, board);
        EXPECT_NE(document, nullptr);
    }

    // The board's notes replaced, none selected.
    void setNotes(DataStore::Notes notes)
    {
        // The notes go straight into the store, past the document's commands, so the controller
        // must reload afterwards; otherwise the canvas and the undo history would still belong to
        // the old notes.
        document->dataManager()->dataStore()->setNotes(std::move(notes));
        controller().reloadAllAndResetUndoManager();
    }
    ORLMainWindowController& controller() const { return *document->mainWindowController(); }
    TDRThoughtGroupView& canvas() const { return *document->thoughtGroupView(); }
    QString path(const QString& name) const { return folder.filePath(name); }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        // A file that cannot be opened reads as empty, so a comparison with an empty result does
        // not show that the file exists.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    void perform(const char* action, qint64 tag = 0)
    {
        // The tag picks the kind for exportToTextFile: 0 plain text, 1 RTF, 2 RTFD, 3 text list, 4
        // OPML.
        document->performAction(QLatin1String(action), CommandSender{CommandSender::Kind::menuItem, tag});
    }
    // The open panel accepted with that file name, in the temporary folder.
    void acceptPanel(const QString& name)
    {
        QFileDialog* panel = document->exportPanel();
        // A fatal failure here ends this helper only; the calling test goes on.
        ASSERT_NE(panel, nullptr);
        panel->setDirectory(folder.path());
        panel->selectFile(path(name));
        // QFileDialog makes done protected, so it is reached through QDialog, where it is public;
        // the call is virtual and still runs the file dialog's version. It skips accept, and with
        // it the dialog's own handling of existing files and folders.
        static_cast<QDialog*>(panel)->done(QDialog::Accepted);
        // No event loop is running, so deferred deletes would stay queued; sending them here lets
        // the panel really go away before the test continues.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are built in this order before the constructor body, which needs both the
    // environment and the folder, and they are destroyed in reverse, so the environment goes last.
    AppTestEnvironment app;
    PreferenceScope preferences;
    QTemporaryDir folder;
    ORLMainDocument* document = nullptr;
};

TEST_F(ExportTest, EachTextKindWritesItsFormatForAllNotesOrTheSelection)
{
    // The second note has two lines, which shows that a line break inside a note is not taken for
    // a boundary between notes.
    setNotes({textNote(QStringLiteral("alpha"), QPointF(40, 40), 120, 1),
              textNote(QStringLiteral("beta\nline"), QPointF(40, 200), 120, 2),
              pictureNote(QPointF(400, 40), QStringLiteral("p.png"), BridgedImageFileType::png)});
    preferences.set(Key::exportTextSeparator, QStringLiteral("--"));
    ASSERT_TRUE(document->exportTextToPath(0, path(QStringLiteral("plain.txt"))));
    // The separator stands on a line of its own between the notes, and none follows the last one.
    // The picture adds nothing.
    EXPECT_EQ(read(path(QStringLiteral("plain.txt"))), QByteArray("alpha\n--\nbeta\nline\n"));
    ASSERT_TRUE(document->exportTextToPath(7, path(QStringLiteral("above.txt")))) << "tags above 4 are plain text";
    EXPECT_EQ(read(path(QStringLiteral("above.txt"))), QByteArray("alpha\n--\nbeta\nline\n"));
    ASSERT_TRUE(document->exportTextToPath(1, path(QStringLiteral("rich.rtf"))));
    EXPECT_TRUE(read(path(QStringLiteral("rich.rtf"))).startsWith("{\\rtf1"));
    ASSERT_TRUE(document->exportTextToPath(2, path(QStringLiteral("rich.rtfd"))));
    // RTFD is a folder and not a single file, and the picture lies in it as a file under its own
    // name.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("rich.rtfd"))).isDir());
    EXPECT_TRUE(QDir(path(QStringLiteral("rich.rtfd"))).entryList(QDir::Files).contains(QStringLiteral("p.png")));
    ASSERT_TRUE(document->exportTextToPath(3, path(QStringLiteral("list.txt"))));
    // The list puts the notes directly under each other and ignores the separator that is still
    // set.
    EXPECT_EQ(read(path(QStringLiteral("list.txt"))), QByteArray("alpha\nbeta\nline\n"));
    ASSERT_TRUE(document->exportTextToPath(4, path(QStringLiteral("typed name.opml"))));
    const std::optional<XMLDocument> opml = XMLDocument::fromData(read(path(QStringLiteral("typed name.opml"))));
    ASSERT_TRUE(opml);
    EXPECT_EQ(opml->rootElement()->firstChildElement(u"head")->stringValueOfFirstChildElement(u"title"),
              QStringLiteral("Spring Plan"))
        << "titled by the board, not the file";
    // One outline element for each text note; the picture has none.
    EXPECT_EQ(opml->rootElement()->firstChildElement(u"body")->childElementCount(), 2);

    preferences.set(Key::exportSelectedOnly, true);
    // Index 1 is the two-line note, so its text alone is expected below.
    canvas().selectNoteIndexes(IndexSet(1), false);
    ASSERT_TRUE(document->exportTextToPath(3, path(QStringLiteral("selected.txt"))));
    EXPECT_EQ(read(path(QStringLiteral("selected.txt"))), QByteArray("beta\nline\n"));
    // Checked once at the end, so it covers all the exports above.
    EXPECT_TRUE(app.alerts.empty());
}

// Each line of a text file ends, the last too; a text that already ends its last line gets no
// empty one, and an empty text stays an empty file.
TEST_F(ExportTest, PlainTextAndTextListFilesEndWithOneNewline)
{
    struct Case {
        const char* note;
        // The expected content of the written file, not a file name.
        const char* file;
    };
    for (const Case& c : {Case{"alpha", "alpha\n"}, Case{"ends its line\n", "ends its line\n"},
                          Case{"two\nlines", "two\nlines\n"}, Case{"", ""}}) {
        setNotes({textNote(QString::fromUtf8(c.note), QPointF(40, 40), 120, 1)});
        for (const int tag : {0, 3}) {
            // The name depends on the kind alone, so from the second row on each export also
            // replaces the file of the row before.
            const QString file = path(QStringLiteral("kind %1.txt").arg(tag));
            ASSERT_TRUE(document->exportTextToPath(tag, file)) << c.note;
            EXPECT_EQ(read(file), QByteArray(c.file)) << "note " << c.note << ", kind " << tag;
        }
    }
    EXPECT_TRUE(app.alerts.empty());
}

TEST_F(ExportTest, NothingToExportIsSaidAndNothingWritten)
{
    struct Case {
        bool selectedOnly;
        bool emptyBoard;
        const char* title;
    };
    // With notes on the board but none selected, the message is about the selection. An empty
    // board gets the other message, even when only the selection was asked for.
    for (const Case& c : {Case{true, false, "Nothing was selected for export."},
                          Case{true, true, "There is nothing to export"},
                          Case{false, true, "There is nothing to export"}}) {
        setNotes(c.emptyBoard ? DataStore::Notes{} : DataStore::Notes{textNote(QStringLiteral("a"), QPointF(40, 40), 120, 1)});
        preferences.set(Key::exportSelectedOnly, c.selectedOnly);
        // Cleared in each round so that the count below belongs to this export alone.
        app.alerts.clear();
        const QString file = path(QStringLiteral("none.txt"));
        EXPECT_FALSE(document->exportTextToPath(0, file));
        ASSERT_EQ(app.alerts.size(), 1u);
        EXPECT_EQ(app.alerts[0].title, QString::fromLatin1(c.title));
        EXPECT_FALSE(QFile::exists(file));
    }
    // Pictures: the same question when the choice holds none.
    app.alerts.clear();
    preferences.set(Key::exportSelectedOnly, false);
    // A board holding only text has no pictures to offer, and the alert speaks of the selection
    // although the whole board was to be exported.
    setNotes({textNote(QStringLiteral("a"), QPointF(40, 40), 120, 1)});
    EXPECT_FALSE(document->exportImagesToFolder(path(QStringLiteral("Pictures"))));
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("Nothing was selected for export."));
    // The choice is checked before the folder is made, so a refused export leaves no empty folder
    // behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Pictures"))));
}

TEST_F(ExportTest, ThePanelRunsAsASheetWithTheKindsAccessoryAndExtension)
{
    setNotes({textNote(QStringLiteral("alpha"), QPointF(40, 40), 120, 1)});
    perform("exportToTextFile:", 4);
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export"));
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    // Qt's own dialog is needed because the accessory view is placed inside it and the tests reach
    // its child widgets; a native panel offers neither.
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("opml"));
    // value(0) gives an empty string when nothing is selected, so a missing suggestion fails the
    // comparison and does not crash.
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), QStringLiteral("Spring Plan.opml"));
    QWidget* accessory = controller().exportAccessoryViews().opmlExportAccessoryView();
    ASSERT_NE(accessory, nullptr);
    EXPECT_TRUE(panel->isAncestorOf(accessory));
    // The notes field switch is a preference, read by the export.
    auto* notesField = accessory->findChild<QCheckBox*>(QStringLiteral("exportAddOPMLNotesFieldButton"));
    ASSERT_NE(notesField, nullptr);
    // Ticking the box must store the preference at once, before the panel is accepted, because the
    // export reads it from there.
    notesField->setChecked(true);
    EXPECT_TRUE(boolForTDRKey(TDRPref::defaults(), Key::exportAddOPMLNotesField));
    // Typed without an extension; the file appears as chosen.opml.
    acceptPanel(QStringLiteral("chosen"));
    EXPECT_EQ(document->exportPanel(), nullptr);
    const QByteArray written = read(path(QStringLiteral("chosen.opml")));
    EXPECT_TRUE(written.contains("<title>Spring Plan</title>")) << written.constData();
    // With the switch on, the note's text is written as the _note attribute.
    EXPECT_TRUE(written.contains("_note=\"alpha\""));
    preferences.set(Key::exportAddOPMLNotesField, false);
}

TEST_F(ExportTest, PlainTextFollowsItsExtensionSwitchAndCommitsTheSeparatorBeingTyped)
{
    setNotes({textNote(QStringLiteral("one"), QPointF(40, 40), 120, 1), textNote(QStringLiteral("two"), QPointF(40, 200), 120, 2)});
    // Sets a known start: the switch off and no separator, so both values checked later must come
    // from the panel.
    preferences.set(Key::exportPlainTextUsesTXTExtension, false);
    preferences.set(Key::exportTextSeparator, QString());
    perform("exportToTextFile:", 0);
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->defaultSuffix(), QString()) << "any name without the switch";
    QWidget* accessory = controller().exportAccessoryViews().plainTextExportAccessoryView();
    ASSERT_NE(accessory, nullptr);
    auto* txt = accessory->findChild<QCheckBox*>(QStringLiteral("exportPlainTextUsesTXTExtensionButton"));
    ASSERT_NE(txt, nullptr);
    txt->setChecked(true);
    // The switch acts on the panel that is already open, not just on the next one.
    EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("txt"));
    EXPECT_TRUE(boolForTDRKey(TDRPref::defaults(), Key::exportPlainTextUsesTXTExtension));
    // Typed, editing not ended: the export stores it first.
    QLineEdit* separator = controller().exportAccessoryViews().plainTextExportSeparatorField();
    ASSERT_NE(separator, nullptr);
    // setText does not emit editingFinished, so a separator stored only by that signal would be
    // missing from the file.
    separator->setText(QStringLiteral("***"));
    acceptPanel(QStringLiteral("notes.md"));
    // Qt adds its default suffix only to a name without a dot, so for notes.md the export itself
    // has to add .txt.
    EXPECT_EQ(read(path(QStringLiteral("notes.md.txt"))), QByteArray("one\n***\ntwo\n")) << "the extension is added";
    EXPECT_EQ(stringForTDRKey(TDRPref::defaults(), Key::exportTextSeparator), QStringLiteral("***"));
}

TEST_F(ExportTest, PicturesAreWrittenUnderSafeUniqueNamesInANewFolder)
{
    // The names cover the difficult cases: missing, empty, with a parent path, absolute, and used
    // twice. The last note is text and must produce no file.
    setNotes({pictureNote(QPointF(40, 40), std::nullopt, BridgedImageFileType::png),
              pictureNote(QPointF(140, 40), QString(), BridgedImageFileType::gif),
              pictureNote(QPointF(240, 40), QStringLiteral("../outside.png"), BridgedImageFileType::png),
              pictureNote(QPointF(340, 40), QStringLiteral("/tmp/absolute.png"), BridgedImageFileType::png),
              pictureNote(QPointF(440, 40), QStringLiteral("same.png"), BridgedImageFileType::png),
              pictureNote(QPointF(540, 40), QStringLiteral("same.png"), BridgedImageFileType::png, Qt::blue),
              pictureNote(QPointF(640, 40), std::nullopt, BridgedImageFileType::tiff),
              pictureNote(QPointF(740, 40), std::nullopt, BridgedImageFileType::bmp),
              textNote(QStringLiteral("words"), QPointF(40, 200), 120, 20)});
    perform("exportImages:");
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export Images"));
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), QStringLiteral("Spring Plan Images"));
    EXPECT_NE(controller().exportAccessoryViews().basicExportAccessoryView(), nullptr);
    acceptPanel(QStringLiteral("Pictures"));
    EXPECT_TRUE(app.alerts.empty());
    const QDir pictures(path(QStringLiteral("Pictures")));
    // Pictures without a name are numbered among themselves: the tiff is the seventh note but the
    // third unnamed one, so it becomes Image_2.tif. Names with a path keep just their last part,
    // and the second same.png becomes same-1.png.
    EXPECT_EQ(pictures.entryList(QDir::Files, QDir::Name),
              (QStringList{"Image_0.png", "Image_1.gif", "Image_2.tif", "Image_3.bmp", "absolute.png", "outside.png",
                           "same-1.png", "same.png"}));
    // Followed literally, "../outside.png" would have landed here, beside the picture folder.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("outside.png"))));
    // Blue is the later of the two, so the first note keeps the plain name and the following one
    // gets the number.
    EXPECT_EQ(QImage(pictures.filePath(QStringLiteral("same-1.png"))).pixelColor(0, 0), QColor(Qt::blue));
    // Reads the file back, so the GIF has to be a real picture of the original size and not just
    // carry the extension.
    EXPECT_EQ(QImage(pictures.filePath(QStringLiteral("Image_1.gif"))).size(), QSize(6, 4));

    // The folder must be new.
    EXPECT_FALSE(document->exportImagesToFolder(pictures.path()));
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The folder could not be created."));
}

TEST_F(ExportTest, PicturesThatCannotBeWrittenAreNamedInOneAlert)
{
    auto blank = makeNote(Kind::image);
    // A picture object around a null QImage: the note counts as a picture, but there are no pixels
    // to write.
    blank->setImage(Image(QImage()));
    blank->setImageFileName(QStringLiteral("blank.png"));
    setNotes({pictureNote(QPointF(40, 40), QStringLiteral("good.png"), BridgedImageFileType::png), blank});
    // The case exists only if the note keeps such a picture; if it dropped it, nothing could fail
    // to be written.
    if (!document->notes().at(1)->image())
        GTEST_SKIP() << "an empty picture is not kept by the note";
    // False means that not everything was written; the pictures that could be written stay in the
    // folder.
    EXPECT_FALSE(document->exportImagesToFolder(path(QStringLiteral("Out"))));
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("Some images could not be exported."));
    EXPECT_TRUE(app.alerts[0].message.contains(QStringLiteral("blank.png")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Out/good.png"))));
}

TEST_F(ExportTest, PNGIsTheBoardPicture)
{
    // The notes are not replaced here, so the picture shows the stored board.
    perform("exportToPNG:");
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export To PNG"));
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), QStringLiteral("Spring Plan.png"));
    acceptPanel(QStringLiteral("board"));
    // Naming the format makes the load fail if the content is not PNG, whatever the extension
    // says.
    const QImage written(path(QStringLiteral("board.png")), "PNG");
    const std::optional<QImage> expected = imageMap(canvas());
    ASSERT_TRUE(expected);
    EXPECT_EQ(written.size(), expected->size());
    // QImage equality also compares the pixel format, so both sides are brought to the same one
    // first.
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), expected->convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ExportTest, PDFIsOnePageOfTheBoard)
{
    // Looked up early but tested later, so the panel and the file header are checked even where
    // the program is not installed.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    perform("exportToPDF:");
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Export To PDF"));
    EXPECT_NE(controller().exportAccessoryViews().pdfExportAccessoryView(), nullptr);
    acceptPanel(QStringLiteral("board.pdf"));
    ASSERT_TRUE(read(path(QStringLiteral("board.pdf"))).startsWith("%PDF"));
    if (program.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is installed by scripts/install-deps.sh";
    QProcess render;
    // At 72 dots per inch one pixel is one point, so the page can be measured directly in board
    // units.
    render.start(program, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                           path(QStringLiteral("board.pdf")), path(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QStringList pages = QDir(folder.path()).entryList({QStringLiteral("page*.png")});
    // One picture is written per page, so the number of files is the number of pages.
    ASSERT_EQ(pages.size(), 1) << "one page";
    const QImage page(path(pages[0]));
    const QRectF board = canvas().printingRect();
    // 72 is the margin of 36 on both sides: a board 500 wide gives a page of 572. The 2 leaves
    // room for rounding.
    EXPECT_NEAR(page.width(), board.width() + 72, 2);
    EXPECT_NEAR(page.height(), board.height() + 72, 2);
    // The picture of the board, less its 10-point frame, is the page less its 36-point margins.
    const QImage picture = *imageMap(canvas());
    int compared = 0, alike = 0;
    // Every seventh pixel in both directions is enough for the comparison and keeps it quick.
    for (int y = 10; y < picture.height() - 10; y += 7)
        for (int x = 10; x < picture.width() - 10; x += 7) {
            const QColor a = picture.pixelColor(x, y);
            // Takes off the picture's frame and adds the page's margin, so (10, 10) in the picture
            // is matched with (36, 36) on the page.
            const QColor b = page.pixelColor(x - 10 + 36, y - 10 + 36);
            ++compared;
            // Two different renderers smooth edges and text differently, so a pixel counts as
            // alike while its three channel differences add up to less than 60.
            alike += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
        }
    // More than nine tenths must match. The comparison is strict, so a picture too small to give
    // any samples fails too, since 0 is not greater than 0.
    EXPECT_GT(alike, compared * 9 / 10) << alike << " of " << compared;
}

// Every export, through the document's own calls, onto a FIFO, a device or a link to either: what
// stands there stays what it was (the link's end too), nothing is left beside it, and the alert
// says why.
// A PDF reader searching the file finds the words as typed, ligatures or not; the window's
// drawing of the same note first does not hand the PDF its laid-out text.
TEST_F(ExportTest, PDFTextReadsAsTyped)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is installed by scripts/install-deps.sh";
    // The words are full of fi, fl and ffi, which many fonts draw as single glyphs. The second
    // note is narrow enough to wrap.
    setNotes({textNote(QStringLiteral("flights office affine"), QPointF(40, 40), 400, 1),
              textNote(QStringLiteral("The official affidavit of the fluffy flights"), QPointF(40, 120), 90, 2)});
    QImage screen(600, 200, QImage::Format_ARGB32_Premultiplied);
    // Drawing on the screen image first is part of the test: a text layout kept from it must not
    // end up in the PDF.
    canvas().render(&screen);
    ASSERT_TRUE(document->exportPDFToPath(path(QStringLiteral("words.pdf"))));
    QProcess extract;
    // The "-" sends the extracted text to standard output, where it is read below.
    extract.start(program, {path(QStringLiteral("words.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    // Only the unwrapped note is compared, because line breaks would split the other one's text.
    EXPECT_TRUE(text.contains(QStringLiteral("flights office affine"))) << qPrintable(text);
    // Kept to look at.
    const QString kept = QDir(testOutputDir()).filePath(QStringLiteral("export-words.pdf"));
    // QFile::copy does not overwrite, so the copy from an earlier run has to go first.
    QFile::remove(kept);
    QFile::copy(path(QStringLiteral("words.pdf")), kept);
}

TEST_F(ExportTest, NoExportReplacesAFIFOOrADevice)
{
    setNotes({textNote(QStringLiteral("alpha"), QPointF(40, 40), 120, 1),
              pictureNote(QPointF(400, 40), QStringLiteral("p.png"), BridgedImageFileType::png)});
    // A folder apart from the board's, so that a listing of it shows the targets and whatever an
    // export leaves beside them, nothing else.
    QTemporaryDir places;
    const QString fifo = places.filePath(QStringLiteral("fifo"));
    ASSERT_TRUE(makeFIFO(fifo));
    const QString device = places.filePath(QStringLiteral("device"));
    // Holds the reason when the device could not be made and is empty on success; it decides which
    // rows run and what the skip message says.
    const std::optional<QString> noDevice = makeNullDevice(device);
    QStringList targets{fifo};
    // Gives the FIFO and a link to it, and where a device could be made, the device and its link
    // too: four targets, or two without it.
    for (const QString& end : noDevice ? QStringList{fifo} : QStringList{fifo, device}) {
        const QString link = places.filePath(QFileInfo(end).fileName() + QStringLiteral("-link"));
        ASSERT_TRUE(QFile::link(end, link));
        if (end == device)
            targets << device;
        targets << link;
    }
    const struct {
        const char* name;
        std::function<bool(const QString&)> exportTo;
    } exports[] = {
        {"PDF", [this](const QString& target) { return document->exportPDFToPath(target); }},
        {"PNG", [this](const QString& target) { return document->exportPNGToPath(target); }},
        {"plain text", [this](const QString& target) { return document->exportTextToPath(0, target); }},
        {"RTF", [this](const QString& target) { return document->exportTextToPath(1, target); }},
        {"RTFD", [this](const QString& target) { return document->exportTextToPath(2, target); }},
        {"text list", [this](const QString& target) { return document->exportTextToPath(3, target); }},
        {"OPML", [this](const QString& target) { return document->exportTextToPath(4, target); }},
    };
    // QDir lists FIFOs and device files only with the System flag, and hidden files are included
    // so that a leftover temporary file would show.
    const QStringList entries = QDir(places.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& target : targets) {
        const FileNode node = nodeAt(target);
        // Follows a link to its end, so a link and what it points to are checked separately; for a
        // target that is no link both are the same node.
        const QString end = QFileInfo(target).canonicalFilePath();
        const FileNode endNode = nodeAt(end);
        for (const auto& each : exports) {
            SCOPED_TRACE(std::string(each.name) + " onto " + QFileInfo(target).fileName().toStdString());
            app.alerts.clear();
            // Starts true, so the expected false has to come from the export.
            bool exported = true;
            captureLogLines([&] { exported = each.exportTo(target); });
            EXPECT_FALSE(exported);
            // An export that writes a temporary file and renames it over the target would replace
            // the link or the FIFO itself, which this comparison catches.
            EXPECT_EQ(nodeAt(target), node);
            EXPECT_EQ(nodeAt(end), endNode);
            ASSERT_EQ(app.alerts.size(), 1u);
            EXPECT_TRUE(app.alerts[0].message.contains(QStringLiteral("not a regular file"))) << app.alerts[0].message.toStdString();
            // Refusing must leave no temporary file behind.
            EXPECT_EQ(QDir(places.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), entries);
        }
    }
    EXPECT_EQ(nodeAt(fifo).kind, unsigned(S_IFIFO));
    // The FIFO rows have all run by now; the skip just reports that the device rows did not.
    if (noDevice)
        GTEST_SKIP() << noDevice->toStdString() << "; the device rows were left out.";
    EXPECT_EQ(nodeAt(device), nodeAt(QStringLiteral("/dev/null")));
}

// The RTFD panel, with a package of that name already there: the name typed (with or without
// its extension) and Save pressed asks to replace it, as for a file, and does not open the folder.
// "Yes" writes the export in its place; "No" keeps the package and the panel. A plain folder
// still opens.
TEST_F(ExportTest, TheRTFDPanelReplacesAPackageOfTheNameAfterAsking)
{
    setNotes({textNote(QStringLiteral("alpha"), QPointF(40, 40), 120, 1)});
    const struct {
        const char* name;
        QString typed;
        QMessageBox::StandardButton answer;
    } rows[] = {{"typed whole, Yes", QStringLiteral("Notes.rtfd"), QMessageBox::Yes},
                {"typed without its extension, Yes", QStringLiteral("Notes"), QMessageBox::Yes},
                {"typed whole, No", QStringLiteral("Notes.rtfd"), QMessageBox::No}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString package = path(QStringLiteral("Notes.rtfd"));
        // Clears what the row before left, so each row starts from a package holding one known
        // file.
        QDir(package).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(package));
        // A marker: it disappears when the package is replaced and stays when the user says no.
        writeFile(package + QStringLiteral("/earlier.txt"), "earlier");
        perform("exportToTextFile:", 2);
        QFileDialog* panel = document->exportPanel();
        ASSERT_NE(panel, nullptr);
        panel->setDirectory(folder.path());
        // These are the object names Qt gives the widgets inside its own file dialog.
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        ASSERT_TRUE(name && save);
        name->setText(row.typed);
        // Lets the panel react to the typed name, since the button's text is read next.
        QCoreApplication::processEvents();
        // Qt changes this button to Open when the name is an existing folder, which a package is
        // on disk.
        EXPECT_EQ(save->text(), QCoreApplication::translate("QFileDialog", "&Save")) << "a package is saved, not opened";
        std::vector<QString> asked;
        // The click on Save does not return while the question is open, as that runs its own event
        // loop. A timer still fires inside it and presses the answer.
        QTimer answerer;
        answerer.setInterval(10);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked.push_back(question->text());
                question->button(row.answer)->click();
            }
        });
        answerer.start();
        save->click();
        answerer.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Asked exactly once, and with the full name even when it was typed without its extension.
        EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Notes.rtfd already exists.\nDo you want to replace it?")});
        const QStringList inside = QDir(package).entryList(QDir::Files);
        if (row.answer == QMessageBox::Yes) {
            EXPECT_EQ(document->exportPanel(), nullptr);
            EXPECT_FALSE(inside.contains(QStringLiteral("earlier.txt"))) << "the package was replaced";
            EXPECT_FALSE(QDir(package).entryList({QStringLiteral("*.rtf")}, QDir::Files).isEmpty());
        } else {
            // After "No" the same panel must still be there, not a new one.
            ASSERT_EQ(document->exportPanel(), panel);
            EXPECT_EQ(QDir(panel->directory()).absolutePath(), QDir(folder.path()).absolutePath()) << "not opened";
            EXPECT_EQ(inside, QStringList{QStringLiteral("earlier.txt")});
            // Closes the panel and deletes it, so that the next command starts with a fresh one.
            panel->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Opened in the list (double-clicked), the package is chosen as a file would be: asked about,
    // not looked into.
    {
        perform("exportToTextFile:", 2);
        QFileDialog* panel = document->exportPanel();
        ASSERT_NE(panel, nullptr);
        panel->setDirectory(folder.path());
        auto* list = panel->findChild<QListView*>(QStringLiteral("listView"));
        auto* files = panel->findChild<QFileSystemModel*>();
        ASSERT_TRUE(list && files);
        // The package left by the "No" row, still holding its marker file.
        const QModelIndex package = files->index(path(QStringLiteral("Notes.rtfd")));
        ASSERT_TRUE(package.isValid());
        std::vector<QString> asked;
        QTimer answerer;
        answerer.setInterval(10);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked.push_back(question->text());
                question->button(QMessageBox::No)->click();
            }
        });
        answerer.start();
        // Sends the signal a double-click would cause. The index belongs to the file system model,
        // so it is used only if the list shows that model directly; otherwise an invalid one is
        // sent and the check for the question fails.
        emit list->activated(list->model() == files ? package : QModelIndex());
        // The question may come up after the signal has returned, so events are processed for up
        // to 50 short turns, ending as soon as it was asked.
        for (int turn = 0; turn < 50 && asked.empty(); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        answerer.stop();
        EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Notes.rtfd already exists.\nDo you want to replace it?")});
        EXPECT_EQ(QDir(panel->directory()).absolutePath(), QDir(folder.path()).absolutePath()) << "not looked into";
        panel->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A folder of another extension is still a folder to look into.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Drafts.old"))));
    perform("exportToTextFile:", 2);
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(folder.path());
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    ASSERT_TRUE(name && save);
    name->setText(QStringLiteral("Drafts.old"));
    // No timer is needed, because entering a folder raises no question.
    save->click();
    // The panel stays open and has moved into the folder, Qt's usual behaviour for a typed folder
    // name.
    EXPECT_EQ(document->exportPanel(), panel);
    EXPECT_EQ(QDir(panel->directory()).absolutePath(), QDir(path(QStringLiteral("Drafts.old"))).absolutePath());
    panel->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
