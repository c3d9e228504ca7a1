// Print and PDF jobs of a document window: the print canvas, the print info each job leaves, and
// the output read back with Poppler's tools.
#include "Classes/qt/TDRPrintOperationManager.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewImageExport.h"
#include "Platform/Color.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "Platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;

// The least a print job asks of a document: a print info and a file URL. The print info is shared,
// so a test sees what a job writes into it. The file name has two extensions to show how much of
// it the job title keeps.
class Document : public TDRPrintableDocument {
public:
    std::shared_ptr<PrintInfo> info = std::make_shared<PrintInfo>();
    std::optional<QUrl> url = QUrl::fromLocalFile(QStringLiteral("/boards/Spring.plan.tand"));
    std::shared_ptr<PrintInfo> printInfo() const override { return info; }
    std::optional<QUrl> fileURL() const override { return url; }
};

// The fixture board in a window's canvas and coordinator.
struct Board {
    // Order matters: the canvas is attached to the manager before the data arrives, the
    // coordinator is created from the filled manager, and the reload comes last so the canvas
    // shows the notes. An empty name skips the loading and leaves a new board. A result that tests
    // false from populateDataStore means the data was read.
    explicit Board(const QString& fixture = QStringLiteral("documents/board.tand"))
    {
        manager->setThoughtGroupView(canvas);
        if (!fixture.isEmpty()) {
            EXPECT_FALSE(manager->populateDataStore(fixtureData(fixture)));
        }
        coordinator = TDRCoordinator::create(manager);
        canvas->reloadData();
    }
    // These initializers run before the constructor's body, which already uses the manager and the
    // canvas.
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>();
    std::shared_ptr<TDRCoordinator> coordinator;
};

// Runs a Poppler tool; its standard output.
QString poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty()) << qPrintable(tool) << " is installed by scripts/install-deps.sh (poppler-utils)";
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds. A failure is recorded but does not stop the test, and the caller
    // gets whatever output there was.
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfoField(const QString& path, const QString& field)
{
    // The multiline option lets ^ match at each line of the output. The colon is part of the
    // match, so "Pages" does not find "Page size". A field that is absent gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(poppler(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// Page `page` of the PDF at one pixel per point, kept in the test output folder to look at.
QImage renderedPage(const QString& pdf, int page, const QString& name)
{
    // With -singlefile pdftoppm adds just ".png" to this prefix and no page number, which is why
    // the image can be loaded under a fixed name. If no file was written the returned image is
    // null.
    const QString prefix = QDir(testOutputDir()).filePath(name);
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

bool near(QColor a, QColor b, int tolerance = 6)
{
    // Each channel may differ by up to the tolerance, inclusive; alpha is not compared. With the
    // default 6, a grey of 230 matches 224 to 236.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(TDRPrintOperationManager, APDFJobIsOnePageAsLargeAsTheBoardPlusMargins)
{
    Board board;
    Document document;
    // A copy of the values, taken before the job exists, so a change made in place would show in
    // the comparison below.
    const PrintInfo before = *document.info;
    // Both switches are turned on first, so the false expected from the print view must come from
    // the job itself.
    setValueForTDRKey(TDRPref::defaults(), QVariant(true), Key::printsHeaderAndFooter);
    UserDefaults::standardUserDefaults().setValue(QVariant(true), QStringLiteral("NSPrintHeaderAndFooter"));
    const TDRPrintOperationManager job(QStringLiteral("/tmp/x.pdf"), true, document, *board.coordinator);

    EXPECT_EQ(job.destination(), PrintDestination::pdfFile);
    EXPECT_TRUE(boolForTDRKey(TDRPref::defaults(), Key::printsHeaderAndFooter))
        << "the print dialog's switch stays as the user left it";
    EXPECT_FALSE(job.printView()->printsHeaderAndFooter()) << "the user default NSPrintHeaderAndFooter";
    EXPECT_EQ(*document.info, before) << "a PDF job has a print info of its own";
    const QRectF rect = job.printView()->printingRect();
    EXPECT_FALSE(rect.isEmpty());
    // The paper is the printing rectangle plus 36 points on either side, hence 72 on both axes.
    EXPECT_EQ(job.printInfo()->paperSize(), QSizeF(rect.width() + 72, rect.height() + 72));
    EXPECT_EQ(job.printInfo()->leftMargin(), 36.0);
    EXPECT_TRUE(job.printInfo()->isHorizontallyCentered() && job.printInfo()->isVerticallyCentered());
    const TDRThoughtGroupView& view = *job.printView();
    EXPECT_TRUE(view.isForPrinting());
    EXPECT_TRUE(view.isRichText());
    EXPECT_TRUE(view.printsBackground());
    EXPECT_TRUE(view.printAutoFitsToOnePage());
    // This job passes true as its second constructor argument and keeps fading. The printer job in
    // the next test passes false and expects the opposite.
    EXPECT_EQ(view.printIgnoresFading(), false);
    EXPECT_EQ(view.backgroundColor(), board.coordinator->backgroundColor());
    EXPECT_EQ(view.defaultNoteAttributes(), board.canvas->defaultNoteAttributes());
    EXPECT_EQ(view.numberOfNotes(), board.canvas->numberOfNotes());
    EXPECT_EQ(job.printOp()->jobTitle(), QStringLiteral("Spring.plan")) << "only the last extension goes";
    EXPECT_EQ(job.printOp()->pdfPath(), QStringLiteral("/tmp/x.pdf"));
    // Clears the preference again, because the defaults are shared with the tests that follow.
    setValueForTDRKey(TDRPref::defaults(), std::nullopt, Key::printsHeaderAndFooter);
}

TEST(TDRPrintOperationManager, APrinterJobChangesTheDocumentsPrintInfoInPlace)
{
    Board board;
    Document document;
    // Set to false so that the true expected below can come from nothing but the job.
    document.info->setHorizontallyCentered(false);
    const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
    EXPECT_EQ(job.destination(), PrintDestination::printer);
    // Compares pointers: what a printer job changes is visible to whoever else holds the
    // document's print info.
    EXPECT_EQ(job.printInfo(), document.info) << "the same object";
    const PrintInfo& info = *document.info;
    EXPECT_EQ(QMarginsF(info.leftMargin(), info.topMargin(), info.rightMargin(), info.bottomMargin()),
              QMarginsF(72, 90, 72, 90))
        << "a new print info's margins are the board's own";
    EXPECT_TRUE(info.isHorizontallyCentered() && info.isVerticallyCentered());
    EXPECT_EQ(info.horizontalPagination(), PrintInfo::PaginationMode::automatic);
    EXPECT_EQ(info.verticalPagination(), PrintInfo::PaginationMode::automatic);
    EXPECT_EQ(info.paperSize(), PrintInfo().paperSize()) << "the paper stays the document's";
    EXPECT_TRUE(job.printView()->printIgnoresFading());
}

// The board's margins print whatever they are, a new print info's too; a board whose margins
// cannot print gets 36 on every side, in place.
TEST(TDRPrintOperationManager, APrinterJobKeepsTheBoardsMarginsWhateverTheyAre)
{
    Board board;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One unusable margin replaces all four. A top margin of -1 turns (18, -1, 24, 12) into 36 on
    // every side, though the other three would print. Zero is usable, and so is a margin wider
    // than the paper at this stage, since constructing a job does not judge the remaining area.
    const struct {
        const char* what;
        QMarginsF stored; // left, top, right, bottom
        QMarginsF printed;
    } cases[] = {
        {"a new print info's", QMarginsF(72, 90, 72, 90), QMarginsF(72, 90, 72, 90)},
        {"the page margin", QMarginsF(36, 36, 36, 36), QMarginsF(36, 36, 36, 36)},
        {"chosen", QMarginsF(18, 30, 24, 12), QMarginsF(18, 30, 24, 12)},
        {"wide sides", QMarginsF(300, 90, 300, 90), QMarginsF(300, 90, 300, 90)},
        {"chosen, as large as the paper", QMarginsF(400, 36, 400, 36), QMarginsF(400, 36, 400, 36)},
        {"none at all", QMarginsF(0, 0, 0, 0), QMarginsF(0, 0, 0, 0)},
        {"one below zero", QMarginsF(18, -1, 24, 12), QMarginsF(36, 36, 36, 36)},
        {"one not a number", QMarginsF(18, 30, nan, 12), QMarginsF(36, 36, 36, 36)},
    };
    for (const auto& each : cases) {
        // A fresh document for each case, because a printer job writes its corrected margins into
        // the document's print info.
        Document document;
        document.info->setLeftMargin(each.stored.left());
        document.info->setTopMargin(each.stored.top());
        document.info->setRightMargin(each.stored.right());
        document.info->setBottomMargin(each.stored.bottom());
        const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
        const PrintInfo& info = *document.info;
        EXPECT_EQ(QMarginsF(info.leftMargin(), info.topMargin(), info.rightMargin(), info.bottomMargin()), each.printed)
            << each.what;
        // Built from the same document after the printer job, to show that the stored margins have
        // no influence on a PDF's own 36.
        const TDRPrintOperationManager pdf(QStringLiteral("/tmp/x.pdf"), false, document, *board.coordinator);
        EXPECT_EQ(pdf.printInfo()->leftMargin(), 36.0) << each.what << ": a PDF's page is its own";
    }
}

// A4 with 400-point side margins leaves no paper between them: refused whether cut or fitted,
// and nothing is written.
TEST(TDRPrintOperationManager, StoredMarginsThatLeaveNoPaperAreRefused)
{
    Board board;
    Document document;
    document.info->setPaperSize(QSizeF(595.275591, 841.889764));
    document.info->setPaperName(QStringLiteral("A4"));
    // 595.28 - 400 - 400 is about -205 points, so no printable width is left.
    document.info->setLeftMargin(400);
    document.info->setRightMargin(400);
    QTemporaryDir folder;
    for (const bool fitted : {true, false}) {
        const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
        // Set after construction and before the run, since the constructor configures the print
        // view.
        job.printView()->setPrintAutoFitsToOnePage(fitted);
        const QString path = folder.filePath(QStringLiteral("refused-%1.pdf").arg(fitted));
        job.printOp()->setPrinterOutputFile(path);
        EXPECT_FALSE(job.printOp()->runOperation()) << fitted;
        // Stops the test here when there is no refusal, as the next check looks inside it.
        ASSERT_TRUE(job.printOp()->refusal()) << fitted;
        EXPECT_TRUE(job.printOp()->refusal()->message.contains(QStringLiteral("72 × 72 points")))
            << qPrintable(job.printOp()->refusal()->message);
        EXPECT_FALSE(QFile::exists(path)) << fitted;
        // A refusal leaves the stored value alone, unlike a negative margin, which is replaced by
        // 36 when the job is built.
        EXPECT_EQ(document.info->leftMargin(), 400) << "the board's margins stay";
    }
}

// The fixture board with its print settings replaced by `settings`, read as a document file is.
QByteArray boardWithPrintSettings(const QString& settings)
{
    QString text = QString::fromUtf8(fixtureData(QStringLiteral("documents/board.tand")));
    const QRegularExpression element(QStringLiteral("<PrintSettings[^>]*/>"));
    // Without a match the replacement would quietly do nothing and the test would go on with the
    // fixture's own settings.
    EXPECT_TRUE(text.contains(element));
    text.replace(element, settings);
    return text.toUtf8();
}

// The first and last columns and the first row holding ink in the image: anything clearly darker
// than white, so a rendering's faint edge of a fraction of a point does not count.
struct Ink {
    // -1 stands for no ink found, which no pixel position can be.
    int left = -1;
    int right = -1;
    int top = -1;
};

// Scans row by row, so the first ink met fixes the top, while left and right keep the smallest and
// largest column over all rows. A blank image returns -1 in all three fields.
Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A pixel counts as paper when every channel is within 60 of white. Mid grey, about
            // 128, is some 127 away and counts as ink.
            if (near(image.pixelColor(x, y), Qt::white, 60))
                continue;
            if (ink.top < 0)
                ink.top = y;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            ink.right = std::max(ink.right, x);
        }
    return ink;
}

// The "PrintSettings" element the board is saved with.
QString savedPrintSettingsElement(TDRDataManager& manager)
{
    std::optional<QByteArray> bytes;
    // Run under captureStdout so that anything the writer prints stays out of the test's output.
    captureStdout([&] { bytes = manager.writer()->xmlData(); });
    EXPECT_TRUE(bytes);
    const QRegularExpression element(QStringLiteral("<PrintSettings[^>]*/>"));
    return element.match(QString::fromUtf8(bytes.value_or(QByteArray()))).captured();
}

QString savedMarginsText(const QMarginsF& margins)
{
    // The file lists left, right, top, bottom, while QMarginsF holds left, top, right, bottom.
    // Margins of (72, 90, 72, 90) become 72.0, 72.0, 90.0, 90.0, with one decimal.
    return QStringLiteral(R"(LeftMargin="%1" RightMargin="%2" TopMargin="%3" BottomMargin="%4")")
        .arg(margins.left(), 0, 'f', 1)
        .arg(margins.right(), 0, 'f', 1)
        .arg(margins.top(), 0, 'f', 1)
        .arg(margins.bottom(), 0, 'f', 1);
}

// The margins a board's file gives, or a new board's page margin, are the ones its print dialog
// shows (the page layout of the printer handed to it, which its properties and the preview's page
// setup read), the ones its page is printed inside (the ink of a board larger than the page starts
// at the left and top margins and ends at the right one) and the ones it is saved with, before
// and after the job.
TEST(TDRPrintOperationManager, ABoardsMarginsReachThePrintDialogThePageAndItsFile)
{
    const struct {
        const char* what;
        QString paper; // empty: a new board, read from no file
        // Also the expected size of the rendered page in whole pixels, at one pixel per point:
        // 841.89 × 1190.55 points round to 842 × 1191.
        QSizeF paperSize;
        QMarginsF margins; // left, top, right, bottom
    } cases[] = {
        {"a new board", QString(), QSizeF(612, 792), QMarginsF(36, 36, 36, 36)},
        {"Letter, 72 and 90", QStringLiteral("612.0,792.0"), QSizeF(612, 792), QMarginsF(72, 90, 72, 90)},
        {"A3, 300 and 90", QStringLiteral("841.889764,1190.551181"), QSizeF(842, 1191), QMarginsF(300, 90, 300, 90)},
    };
    QTemporaryDir folder;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The braces are needed: with round brackets this line would declare a function instead of
        // a board.
        Board board{QString()};
        if (!each.paper.isEmpty()) {
            const QString settings =
                QStringLiteral(R"(<PrintSettings PaperSize="%1" LeftMargin="%2" RightMargin="%3" )"
                               R"(TopMargin="%4" BottomMargin="%5" Orientation="Portrait"/>)")
                    .arg(each.paper)
                    .arg(each.margins.left())
                    .arg(each.margins.right())
                    .arg(each.margins.top())
                    .arg(each.margins.bottom());
            ASSERT_FALSE(board.manager->populateDataStore(boardWithPrintSettings(settings)));
        }
        // Checked once before the job and again at the end, so a job that altered the stored
        // margins would be caught.
        EXPECT_TRUE(savedPrintSettingsElement(*board.manager).contains(savedMarginsText(each.margins)))
            << qPrintable(savedPrintSettingsElement(*board.manager));
        // One grey shape much larger than the page, drawn to its frame: the printed ink is the page.
        auto shape = std::make_shared<TDRNote>();
        shape->setUniqueID(1);
        shape->setItemType(TDRNote::NoteType::shape);
        shape->setPosition(QPointF(0, 0));
        shape->setWidth(3000);
        shape->setShapeHeight(3000);
        shape->setFillColor(Color::rgb(0.5, 0.5, 0.5));
        // A border or a shadow would put ink beside the fill and shift the measured edges.
        shape->setBorderThickness(0);
        shape->setHasShadow(false);
        board.manager->dataStore()->setNotes({shape});
        board.canvas->reloadData();
        Document document;
        // The document takes the store's own print info object and not a copy, so what the job
        // does to it is also what the board saves. The value must be present, or value() throws.
        document.info = board.manager->dataStore()->printInfo().value();

        const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
        const PrintInfo& info = *job.printInfo();
        EXPECT_EQ(QMarginsF(info.leftMargin(), info.topMargin(), info.rightMargin(), info.bottomMargin()),
                  each.margins);
        QPrinter dialogs(QPrinter::HighResolution);
        // Fills in a printer's page layout without printing, which is enough to read the margins a
        // dialog would start from.
        job.printOp()->setUpPrinter(dialogs);
        const QMarginsF shown = dialogs.pageLayout().margins(QPageLayout::Point);
        EXPECT_NEAR(shown.left(), each.margins.left(), 0.01);
        EXPECT_NEAR(shown.top(), each.margins.top(), 0.01);
        EXPECT_NEAR(shown.right(), each.margins.right(), 0.01);
        EXPECT_NEAR(shown.bottom(), each.margins.bottom(), 0.01);

        // Fitting would shrink the 3000-point shape onto the page. Cut at full size, it fills the
        // first page up to the margins. The background, header, footer and guides are switched off
        // because inkOf would count them as ink.
        job.printView()->setPrintAutoFitsToOnePage(false);
        job.printView()->setPrintsBackground(false);
        job.printView()->setPrintsHeaderAndFooter(false);
        job.printView()->setDrawsPrintingGuides(false);
        // The shape's corner must coincide with the start of the printing rectangle, otherwise the
        // ink on page one would begin further in than the margins.
        ASSERT_EQ(job.printView()->printingRect().topLeft(), QPointF(0, 0)) << "the shape starts the board";
        const QString path = folder.filePath(QStringLiteral("margins-%1.pdf").arg(each.margins.left()));
        job.printOp()->setPrinterOutputFile(path);
        ASSERT_TRUE(job.printOp()->runOperation());
        const QImage first = renderedPage(path, 1, QStringLiteral("print-file-margins-%1").arg(each.margins.left()));
        ASSERT_EQ(first.size(), each.paperSize.toSize());
        const Ink ink = inkOf(first);
        EXPECT_EQ(ink.left, int(each.margins.left()));
        EXPECT_EQ(ink.top, int(each.margins.top()));
        // Columns count from 0, so a Letter page of 612 with a right margin of 72 has its last
        // inked column at 612 - 1 - 72 = 539.
        EXPECT_EQ(ink.right, first.width() - 1 - int(each.margins.right()));
        EXPECT_TRUE(savedPrintSettingsElement(*board.manager).contains(savedMarginsText(each.margins)))
            << qPrintable(savedPrintSettingsElement(*board.manager));
    }
}

// A page cut from the board lies inside the board's own margins, unequal ones too: the top-left
// part of the board starts at the left and top margins.
TEST(TDRPrintOperationManager, AGridPrintLiesInsideTheBoardsOwnMargins)
{
    Board board;
    Document document;
    // With the margins below, the printable part of a page is 250 - 20 - 30 = 200 wide and 200 -
    // 50 - 10 = 140 high. These are the divisors used for the page count.
    document.info->setPaperSize(QSizeF(250, 200));
    document.info->setLeftMargin(20);
    document.info->setRightMargin(30);
    document.info->setTopMargin(50);
    document.info->setBottomMargin(10);
    QTemporaryDir folder;
    const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
    job.printView()->setPrintAutoFitsToOnePage(false);
    job.printView()->setDrawsPrintingGuides(true);
    const QRectF rect = job.printView()->printingRect();
    // Rounded up, because a partly filled strip at the right or bottom still takes a page of its
    // own.
    const int across = int(std::ceil(rect.width() / 200.0));
    const int down = int(std::ceil(rect.height() / 140.0));
    const QString path = folder.filePath(QStringLiteral("margins.pdf"));
    job.printOp()->setPrinterOutputFile(path);
    ASSERT_TRUE(job.printOp()->runOperation());
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Pages")), QString::number(across * down));
    const QImage first = renderedPage(path, 1, QStringLiteral("print-grid-own-margins"));
    ASSERT_FALSE(first.isNull());
    // Turns a board point into a page pixel: margin, plus board position, minus the start of the
    // printing rectangle. The last (10, 10) steps inside the shape, away from its edge.
    const QPoint shapeCorner = (QPointF(20, 50) + QPointF(20, 10) - rect.topLeft() + QPointF(10, 10)).toPoint();
    EXPECT_TRUE(near(first.pixelColor(shapeCorner), QColor::fromRgbF(0.9f, 0.9f, 0.9f)))
        << qPrintable(first.pixelColor(shapeCorner).name());
    // Above the top margin's guide the page stays white.
    const QColor aboveTheMargin = first.pixelColor(shapeCorner.x(), 30);
    EXPECT_TRUE(near(aboveTheMargin, Qt::white)) << qPrintable(aboveTheMargin.name());
}

// A PDF export's page is made to the board: a board narrower than the smallest printable area
// still exports, at full size.
TEST(TDRPrintOperationManager, APDFOfABoardSmallerThanAnInchIsNotRefused)
{
    Board board{QString()};
    auto shape = std::make_shared<TDRNote>();
    shape->setUniqueID(1);
    shape->setItemType(TDRNote::NoteType::shape);
    // Fractional position and size, so the page made to this board does not come out in whole
    // points by design of the input.
    shape->setPosition(QPointF(13.3, 17.7));
    shape->setWidth(30.3);
    shape->setShapeHeight(20.1);
    board.manager->dataStore()->setNotes({shape});
    board.canvas->reloadData();
    Document document;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("small.pdf"));
    const TDRPrintOperationManager job(path, false, document, *board.coordinator);
    // Confirms that the board really is below 72 points, the least printable width a printer job
    // accepts; otherwise the test would show nothing.
    ASSERT_LT(job.printView()->printingRect().width(), 72);
    EXPECT_TRUE(job.printOp()->runOperation());
    EXPECT_FALSE(job.printOp()->refusal());
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Pages")), QStringLiteral("1"));
}

TEST(TDRPrintOperationManager, ExportingWithoutTheBackgroundDropsItAndTheTextColour)
{
    Board board;
    // A colour unlike the default, so that its loss in the two jobs below can be seen.
    board.canvas->setDefaultNoteAttributes(TextAttributes{.foregroundColor = Color::rgb(0, 0, 1)});
    Document document;
    setValueForTDRKey(TDRPref::defaults(), QVariant(true), Key::exportDoNotDrawBackground);
    const TDRPrintOperationManager pdf(QStringLiteral("/tmp/x.pdf"), false, document, *board.coordinator);
    const TDRPrintOperationManager printer(std::nullopt, false, document, *board.coordinator);
    // Cleared before the checks: both jobs have already taken the setting in their constructors.
    // The job built afterwards therefore keeps the text colour.
    setValueForTDRKey(TDRPref::defaults(), std::nullopt, Key::exportDoNotDrawBackground);
    EXPECT_FALSE(pdf.printView()->printsBackground());
    EXPECT_FALSE(pdf.printView()->defaultNoteAttributes().foregroundColor);
    // The text colour goes for a printer job as well, even though the preference concerns exports.
    EXPECT_FALSE(printer.printView()->defaultNoteAttributes().foregroundColor);
    const TDRPrintOperationManager kept(QStringLiteral("/tmp/x.pdf"), false, document, *board.coordinator);
    EXPECT_EQ(kept.printView()->defaultNoteAttributes(), board.canvas->defaultNoteAttributes());
}

TEST(TDRPrintOperationManager, AnEmptyUnsavedBoardHasNoTitleAndTheMarginsAsPaper)
{
    Board board{QString()};
    Document document;
    document.url.reset();
    // Held by pointer because the job is built inside the capturing lambda but examined after it.
    std::unique_ptr<TDRPrintOperationManager> job;
    const QStringList lines = captureLogLines(
        [&] { job = std::make_unique<TDRPrintOperationManager>(QStringLiteral("/tmp/x.pdf"), false, document, *board.coordinator); });
    EXPECT_EQ(lines, QStringList{"Error: No file url to create a print job title"});
    EXPECT_TRUE(job->printOp()->jobTitle().isEmpty());
    // With no notes the printing rectangle adds nothing, leaving 36 + 36 on both axes.
    EXPECT_EQ(job->printInfo()->paperSize(), QSizeF(72, 72));
}

TEST(TDRPrintOperationManager, APDFExportShowsTheBoardInsideItsMargins)
{
    Board board;
    Document document;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Board.pdf"));
    const TDRPrintOperationManager job(path, false, document, *board.coordinator);
    // The guides are wanted in this test, as the loop at the end looks for them in the rendered
    // page.
    job.printView()->setDrawsPrintingGuides(true);
    ASSERT_TRUE(job.printOp()->runOperation());

    const QSizeF paper = job.printInfo()->paperSize();
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Title")), QStringLiteral("Spring.plan"));
    // Compared by its beginning, as pdfinfo may add a paper name after the size.
    EXPECT_TRUE(pdfInfoField(path, QStringLiteral("Page size"))
                    .startsWith(QStringLiteral("%1 x %2 pts").arg(qRound(paper.width())).arg(qRound(paper.height()))))
        << qPrintable(pdfInfoField(path, QStringLiteral("Page size")));

    const QImage page = renderedPage(path, 1, QStringLiteral("print-board-pdf"));
    // The pixel checks below use points as pixel positions, which holds while the image has one
    // pixel for each point of paper.
    ASSERT_EQ(page.size(), QSize(qRound(paper.width()), qRound(paper.height())));
    // The background fills the margins; the grey shape at board (20, 10) lies inside them.
    const QRectF rect = job.printView()->printingRect();
    const QColor background = board.coordinator->backgroundColor().toQColor();
    EXPECT_TRUE(near(page.pixelColor(5, 5), background)) << qPrintable(page.pixelColor(5, 5).name());
    // The page position of a spot 200 right and 150 down from the shape's corner at (20, 10),
    // shifted by the 36-point margins and the start of the printing rectangle.
    const QPointF shape = QPointF(36, 36) + QPointF(20, 10) - rect.topLeft() + QPointF(200, 150);
    EXPECT_TRUE(near(page.pixelColor(shape.toPoint()), QColor::fromRgbF(0.9f, 0.9f, 0.9f)))
        << qPrintable(page.pixelColor(shape.toPoint()).name());
    // The dashed guide runs one point outside the left margin.
    int guide = 0;
    // Column 35 is the last one before the 36-point margin. Rows that differ from the background
    // are counted, leaving out 40 at either end to stay clear of the corners. The guide is dashed,
    // so the gaps match the background and a count above 10 is enough.
    for (int y = 40; y < page.height() - 40; ++y)
        guide += near(page.pixelColor(35, y), background, 20) ? 0 : 1;
    EXPECT_GT(guide, 10);
}

TEST(TDRPrintOperationManager, AGridPrintHasOnePageForEachPartOfTheBoard)
{
    Board board;
    Document document;
    // Less 36 on every side, a page holds 178 × 128 points of the board.
    document.info->setPaperSize(QSizeF(250, 200));
    document.info->setLeftMargin(36);
    document.info->setRightMargin(36);
    document.info->setTopMargin(36);
    document.info->setBottomMargin(36);
    QTemporaryDir folder;
    for (const bool headerAndFooter : {false, true}) {
        const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
        job.printView()->setPrintAutoFitsToOnePage(false);
        // Set on the view after construction, so the outcome does not depend on the preference the
        // constructor may have read.
        job.printView()->setPrintsHeaderAndFooter(headerAndFooter);
        const QRectF rect = job.printView()->printingRect();
        const int across = int(std::ceil(rect.width() / 178.0));
        const int down = int(std::ceil(rect.height() / 128.0));
        // Through Qt's printer, into a file.
        const QString path = folder.filePath(QStringLiteral("grid-%1.pdf").arg(headerAndFooter));
        job.printOp()->setPrinterOutputFile(path);
        ASSERT_TRUE(job.printOp()->runOperation());
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Pages")), QString::number(across * down));
        EXPECT_TRUE(pdfInfoField(path, QStringLiteral("Page size")).startsWith(QStringLiteral("250 x 200 pts")));
        // Reads the text of page 2 alone; the final "-" sends it to standard output, where
        // poppler() collects it.
        const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                                   QStringLiteral("2"), path, QStringLiteral("-")});
        // Comparing with the flag tests both directions: the text must be there when it is on and
        // absent when it is off.
        EXPECT_EQ(text.contains(QStringLiteral("Page 2 of %1").arg(across * down)), headerAndFooter) << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("Spring.plan")), headerAndFooter) << qPrintable(text);
        // The first page shows the top-left part of the board: the shape's corner at the margins.
        const QImage first = renderedPage(path, 1, QStringLiteral("print-grid-%1").arg(headerAndFooter));
        ASSERT_FALSE(first.isNull());
        const QPoint shapeCorner = (QPointF(36, 36) + QPointF(20, 10) - rect.topLeft() + QPointF(10, 10)).toPoint();
        EXPECT_TRUE(near(first.pixelColor(shapeCorner), QColor::fromRgbF(0.9f, 0.9f, 0.9f)))
            << qPrintable(first.pixelColor(shapeCorner).name());
        // The pixel lies in the left margin, 5 points from the paper's edge.
        EXPECT_TRUE(near(first.pixelColor(5, 100), Qt::white)) << "no background on paper by default";
    }
    setValueForTDRKey(TDRPref::defaults(), std::nullopt, Key::printsHeaderAndFooter);
}

// The fixture keeps A4 with landscape orientation: its printer jobs print landscape pages.
TEST(TDRPrintOperationManager, AStoredLandscapeOrientationPrintsLandscape)
{
    Board board;
    Document document;
    // The print info read from the board's file replaces the default one, so the stored
    // orientation reaches the job.
    document.info = board.manager->dataStore()->printInfo().value();
    ASSERT_EQ(document.info->orientation(), PrintInfo::Orientation::landscape);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("landscape.pdf"));
    const TDRPrintOperationManager job(std::nullopt, false, document, *board.coordinator);
    job.printOp()->setPrinterOutputFile(path);
    ASSERT_TRUE(job.printOp()->runOperation());
    // A4 is 595 × 842 points upright; turned, the width comes first as 842.
    EXPECT_TRUE(pdfInfoField(path, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595 pts")))
        << qPrintable(pdfInfoField(path, QStringLiteral("Page size")));
    const QImage page = renderedPage(path, 1, QStringLiteral("print-landscape"));
    EXPECT_GT(page.width(), page.height());
    EXPECT_EQ(document.info->orientation(), PrintInfo::Orientation::landscape);
}

// The box of the pixels that differ from the page's corner, at `dotsPerPoint` pixels a point.
QRectF inkBoxInPoints(const QImage& page, double dotsPerPoint)
{
    // The corner pixel stands for the paper, so this works for white and coloured pages alike,
    // provided nothing is drawn in that corner.
    const QColor paper = page.pixelColor(0, 0);
    // Starts as a null rectangle, which uniting ignores: the first differing pixel becomes the box
    // itself. With no such pixel the result has zero width and height.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!near(page.pixelColor(x, y), paper, 8))
                box |= QRect(x, y, 1, 1);
    // At 4 pixels a point, a box 800 pixels wide starting at column 400 comes back as 200 points
    // wide starting at 100.
    return QRectF(box.x() / dotsPerPoint, box.y() / dotsPerPoint, box.width() / dotsPerPoint,
                  box.height() / dotsPerPoint);
}

// A board fitted to one page is printed with its notes in the middle of the page, across and
// down, through Qt's printer and as a PDF alike, at full size or shrunk to fit; a note at the
// board's top edge too, where the printing rectangle has least room above the notes.
TEST(TDRPrintOperationManager, AFittedBoardIsCentredOnThePage)
{
    struct Case {
        QPointF position;
        double scale;
    };
    // Height 2 puts the shape almost at the board's top edge. At scale 0.5 the 200 × 120 shape
    // should print as 100 × 60.
    for (const Case& c : {Case{QPointF(100, 100), 1}, Case{QPointF(100, 2), 1}, Case{QPointF(100, 2), 0.5}}) {
        Board board{QString()};
        auto shape = std::make_shared<TDRNote>();
        shape->setUniqueID(1);
        shape->setItemType(TDRNote::NoteType::shape);
        shape->setPosition(c.position);
        shape->setWidth(200);
        shape->setShapeHeight(120);
        shape->setFillColor(Color::rgb(0.2, 0.4, 0.8));
        board.manager->dataStore()->setNotes({shape});
        board.canvas->reloadData();
        Document document;
        document.info->setPaperSize(QSizeF(400, 500));
        QTemporaryDir folder;
        for (const bool pdf : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 at y %2, scale %3").arg(pdf ? "PDF" : "printer").arg(c.position.y()).arg(c.scale).toStdString());
            const QString path = folder.filePath(QStringLiteral("centred.pdf"));
            // A path makes this a PDF job whose page is made to the board. Without one it is a
            // printer job on the 400 × 500 paper, sent to the same file through
            // setPrinterOutputFile.
            const TDRPrintOperationManager job(pdf ? std::optional<QString>(path) : std::nullopt, false, document,
                                               *board.coordinator);
            job.printView()->setPrintAutoFitsToOnePage(true);
            job.printView()->bridgedSetScaleFactor(c.scale);
            // Nothing but the notes: other tests' print options are the user's defaults.
            job.printView()->setPrintsHeaderAndFooter(false);
            job.printView()->setDrawsPrintingGuides(false);
            if (!pdf)
                job.printOp()->setPrinterOutputFile(path);
            ASSERT_TRUE(job.printOp()->runOperation());
            // Four pixels a point, so a quarter point shows.
            const QString prefix = QDir(testOutputDir())
                                       .filePath(QStringLiteral("print-centred-%1-%2-%3")
                                                     .arg(pdf ? "pdf" : "printer")
                                                     .arg(c.position.y())
                                                     .arg(c.scale));
            // 288 dots per inch over 72 points per inch gives the 4 pixels a point passed to
            // inkBoxInPoints.
            poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("288"),
                                                 QStringLiteral("-singlefile"), path, prefix});
            const QImage page(prefix + QStringLiteral(".png"));
            ASSERT_FALSE(page.isNull());
            const QRectF ink = inkBoxInPoints(page, 4);
            EXPECT_NEAR(ink.width(), 200 * c.scale, 1);
            EXPECT_NEAR(ink.height(), 120 * c.scale, 1);
            // The page's middle in points is its pixel width divided by 4 and then by 2. A
            // 400-point page is 1600 pixels wide, so the centre is expected at 200. Taking the
            // size from the image lets one check serve both kinds of page.
            EXPECT_NEAR(ink.center().x(), page.width() / 8.0, 0.5);
            EXPECT_NEAR(ink.center().y(), page.height() / 8.0, 0.5);
        }
    }
}

// The board image export of the same fixture, as the application's PNG export asks for it.
TEST(BoardImageExport, APNGOfTheFixtureBoardShowsItsNotes)
{
    Board board;
    const QRectF rect = board.canvas->printingRect();
    const std::optional<QByteArray> png = representationUsingImageType(*board.canvas, 4);
    // Ends the test when no image was produced, because the bytes are used directly below.
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    image.save(QDir(testOutputDir()).filePath(QStringLiteral("board-image.png")));
    // The image has 10 pixels of margin on each side, so 20 on both axes, and a fractional size is
    // rounded up.
    ASSERT_EQ(image.size(), QSize(int(std::ceil(rect.width() + 20)), int(std::ceil(rect.height() + 20))));
    // Maps a board point to its pixel at full size: the printing rectangle's top-left corner lands
    // at (10, 10), just inside the margin.
    const auto at = [&](QPointF boardPoint) { return image.pixelColor((boardPoint - rect.topLeft() + QPointF(10, 10)).toPoint()); };
    // The margin in the board's colour, the shape's grey, the first note's pale yellow.
    EXPECT_TRUE(near(image.pixelColor(3, 3), board.coordinator->backgroundColor().toQColor()));
    EXPECT_TRUE(near(at(QPointF(300, 180)), QColor::fromRgbF(0.9f, 0.9f, 0.9f))) << qPrintable(at(QPointF(300, 180)).name());
    EXPECT_TRUE(near(at(QPointF(60, 45)), QColor::fromRgbF(1.0f, 1.0f, 0.5f))) << qPrintable(at(QPointF(60, 45)).name());
    // The export must leave the canvas's renderer out of image mode, since the same canvas goes on
    // drawing afterwards.
    EXPECT_FALSE(board.canvas->renderer().isDrawingToImage());
}

} // namespace
