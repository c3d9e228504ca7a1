// The print job's own parts: the dialog's page settings taken into the print info (announced),
// and a PDF file that takes its place only when complete.
#include "Platform/PrintOperation.h"

#include "Platform/NotificationCenter.h"
#include "Platform/PrintInfo.h"
#include "support/PDFPages.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace tdr;

namespace {

// A view of `pages` pages, each a filled square; it refuses to print while `refusal` holds one,
// once it has answered `answersBeforeRefusal` questions without it.
class SquareView : public PrintableView {
public:
    explicit SquareView(qint64 pages) : m_pages(pages) {}
    std::optional<PrintRefusal> printRefusal() override
    {
        return ++refusalQuestions > answersBeforeRefusal ? refusal : std::nullopt;
    }
    int answersBeforeRefusal = 0;
    int refusalQuestions = 0;
    bool knowsPageRange(NSRange& range) override
    {
        ++pageRangeQuestions;
        range = NSRange{1, m_pages};
        return true;
    }
    std::optional<PrintRefusal> refusal;
    int pageRangeQuestions = 0;
    QRectF rectForPage(qint64) override { return QRectF(0, 0, 100, 100); }
    QPointF locationOfPrintRect(const QRectF&) override { return QPointF(36, 36); }
    void drawPageBorder(const QSizeF&) override {}
    void drawPrintRect(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, Qt::red); }

private:
    qint64 m_pages;
};

TEST(PrintOperation, TheDialogsPaperAndOrientationAreTakenAndAnnounced)
{
    auto info = std::make_shared<PrintInfo>();
    PrintOperation operation(std::make_shared<SquareView>(1), info);
    const void* announced = nullptr;
    int count = 0;
    NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        PrintOperation::printInfoDidChangeNotification, nullptr, [&](const Notification& notification) {
            announced = notification.sender;
            ++count;
        });
    operation.takePageSetup(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(announced, info.get());
    EXPECT_NEAR(info->paperSize().width(), 842, 1);
    EXPECT_NEAR(info->paperSize().height(), 595, 1);
    EXPECT_EQ(info->orientation(), PrintInfo::Orientation::landscape);
    EXPECT_EQ(info->paperName(), QStringLiteral("A4"));
    // A paper nothing can be drawn on is not taken.
    operation.takePageSetup(QPageLayout());
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(info->paperSize().width(), 842, 1);
}

// What the print dialog is given it hands back: a landscape page stays landscape on its paper.
TEST(PrintOperation, ThePageGivenToThePrinterComesBackAsItWent)
{
    PrintInfo landscapeA4;
    landscapeA4.setPaperSize(QSizeF(842, 595));
    landscapeA4.setPaperName(QStringLiteral("A4"));
    landscapeA4.setOrientation(PrintInfo::Orientation::landscape);
    PrintInfo tallCustom;
    tallCustom.setPaperSize(QSizeF(300, 700));
    PrintInfo wideCustom;
    wideCustom.setPaperSize(QSizeF(700, 300));
    // Margins of its own on the wide paper, as large as a print dialog may give.
    wideCustom.setLeftMargin(250);
    wideCustom.setRightMargin(260);
    wideCustom.setTopMargin(12);
    wideCustom.setBottomMargin(0);
    for (const PrintInfo& given : {landscapeA4, tallCustom, wideCustom, PrintInfo()}) {
        const QPageLayout layout = PrintOperation::fullPageLayout(given);
        EXPECT_EQ(layout.fullRectPoints().size(), given.paperSize().toSize());
        // The whole paper is drawn on; the margins go along for the dialog to show.
        EXPECT_EQ(layout.mode(), QPageLayout::FullPageMode);
        EXPECT_EQ(layout.paintRectPoints(), layout.fullRectPoints());
        EXPECT_EQ(layout.margins(QPageLayout::Point),
                  QMarginsF(given.leftMargin(), given.topMargin(), given.rightMargin(), given.bottomMargin()));
        auto info = std::make_shared<PrintInfo>();
        info->setPaperSize(QSizeF(200, 200));
        PrintOperation operation(std::make_shared<SquareView>(1), info);
        operation.takePageSetup(layout);
        EXPECT_EQ(info->paperSize(), given.paperSize()) << given.paperSize().width();
        EXPECT_EQ(info->orientation(), given.orientation()) << given.paperSize().width();
        EXPECT_EQ(info->leftMargin(), given.leftMargin()) << given.paperSize().width();
        EXPECT_EQ(info->rightMargin(), given.rightMargin()) << given.paperSize().width();
        EXPECT_EQ(info->topMargin(), given.topMargin()) << given.paperSize().width();
        EXPECT_EQ(info->bottomMargin(), given.bottomMargin()) << given.paperSize().width();
    }
    EXPECT_EQ(PrintOperation::fullPageLayout(landscapeA4).pageSize().id(), QPageSize::A4);
    EXPECT_EQ(PrintOperation::fullPageLayout(landscapeA4).orientation(), QPageLayout::Landscape);
}

// The paper a dialog hands back is kept by the short name a new board writes, not by Qt's display
// name ("Letter / ANSI A"), whatever a printer calls it.
TEST(PrintOperation, TheDialogsPaperIsKeptByItsShortName)
{
    const struct {
        const char* what;
        QPageSize pageSize;
        QString name;
    } cases[] = {
        {"Letter", QPageSize(QPageSize::Letter), QStringLiteral("Letter")},
        {"A4", QPageSize(QPageSize::A4), QStringLiteral("A4")},
        {"Tabloid", QPageSize(QPageSize::Tabloid), QStringLiteral("Tabloid")},
        {"Letter as a printer names it", QPageSize(QSizeF(8.5, 11), QPageSize::Inch, QStringLiteral("US Letter")),
         QStringLiteral("Letter")},
    };
    for (const auto& each : cases) {
        auto info = std::make_shared<PrintInfo>();
        info->setPaperName(QStringLiteral("Before"));
        PrintOperation operation(std::make_shared<SquareView>(1), info);
        operation.takePageSetup(QPageLayout(each.pageSize, QPageLayout::Portrait, QMarginsF()));
        EXPECT_EQ(info->paperName(), each.name) << each.what;
    }
    // From a printer, as the print dialog leaves it.
    auto info = std::make_shared<PrintInfo>();
    PrintOperation operation(std::make_shared<SquareView>(1), info);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    operation.takePageSetup(printer);
    EXPECT_EQ(info->paperName(), QStringLiteral("A4"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    operation.takePageSetup(printer);
    EXPECT_EQ(info->paperName(), QStringLiteral("Letter"));
    EXPECT_EQ(info->paperSize(), QSizeF(612, 792));
}

// Margins typed in a dialog in its own unit print in points; margins a page cannot have are
// neither handed to a dialog nor taken from one.
TEST(PrintOperation, MarginsTypedInTheDialogAreTakenInPoints)
{
    auto info = std::make_shared<PrintInfo>();
    PrintOperation operation(std::make_shared<SquareView>(1), info);
    int announced = 0;
    NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        PrintOperation::printInfoDidChangeNotification, nullptr, [&](const Notification&) { ++announced; });
    QPageLayout typed = PrintOperation::fullPageLayout(*info);
    typed.setUnits(QPageLayout::Millimeter);
    typed.setMargins(QMarginsF(12.7, 6.35, 50.8, 0));
    operation.takePageSetup(typed);
    EXPECT_EQ(announced, 1);
    EXPECT_NEAR(info->leftMargin(), 36, 1e-9);
    EXPECT_NEAR(info->topMargin(), 18, 1e-9);
    EXPECT_NEAR(info->rightMargin(), 144, 1e-9);
    EXPECT_EQ(info->bottomMargin(), 0);
    // A full-page layout holds any margin; one below zero leaves the print info's.
    QPageLayout negative = PrintOperation::fullPageLayout(*info);
    ASSERT_TRUE(negative.setMargins(QMarginsF(-5, 10, 20, 30)));
    operation.takePageSetup(negative);
    EXPECT_NEAR(info->leftMargin(), 36, 1e-9);
    EXPECT_EQ(info->topMargin(), 10);

    PrintInfo unusable;
    unusable.setLeftMargin(-20);
    unusable.setTopMargin(std::numeric_limits<double>::quiet_NaN());
    unusable.setRightMargin(std::numeric_limits<double>::infinity());
    EXPECT_EQ(PrintOperation::fullPageLayout(unusable).margins(QPageLayout::Point),
              QMarginsF(0, 0, 0, unusable.bottomMargin()));
}

// What the user typed is what prints and is kept, to a tenth of a point, in whatever unit the
// dialog shows.
TEST(PrintOperation, MarginsTypedInAnyUnitAreKeptToATenthOfAPoint)
{
    struct Case {
        QPageLayout::Unit unit;
        double typed;
        double points;
    };
    for (const Case& c : {Case{QPageLayout::Millimeter, 20, 56.7}, Case{QPageLayout::Millimeter, 10.5, 29.8},
                          Case{QPageLayout::Millimeter, 25.4, 72}, Case{QPageLayout::Inch, 0.3, 21.6},
                          Case{QPageLayout::Pica, 4.25, 51}, Case{QPageLayout::Point, 56.64, 56.6}}) {
        auto info = std::make_shared<PrintInfo>();
        PrintOperation operation(std::make_shared<SquareView>(1), info);
        QPageLayout typed = PrintOperation::fullPageLayout(*info);
        typed.setUnits(c.unit);
        ASSERT_TRUE(typed.setMargins(QMarginsF(c.typed, c.typed, c.typed, c.typed)));
        operation.takePageSetup(typed);
        for (const double margin : {info->leftMargin(), info->topMargin(), info->rightMargin(), info->bottomMargin()})
            EXPECT_NEAR(margin, c.points, 1e-9) << c.typed << " in unit " << int(c.unit);
    }
}

TEST(PrintOperation, APDFFileIsReplacedOnlyByACompleteJob)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    PrintOperation nothing(std::make_shared<SquareView>(0), std::make_shared<PrintInfo>());
    nothing.setPDFPath(path);
    EXPECT_FALSE(nothing.runOperation());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    kept.close();
    PrintOperation twoPages(std::make_shared<SquareView>(2), std::make_shared<PrintInfo>());
    twoPages.setPDFPath(path);
    EXPECT_TRUE(twoPages.runOperation());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
}

// The page border's title reads in the PDF as it was typed, ligatures or not.
TEST(PrintOperation, TheDefaultPageBordersTitleReadsAsTyped)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is installed by scripts/install-deps.sh";
    class BorderedView final : public SquareView {
    public:
        BorderedView() : SquareView(1) {}
        void drawPageBorder(const QSizeF& size) override { PrintOperation::drawDefaultPageBorder(size); }
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("titled.pdf"));
    PrintOperation operation(std::make_shared<BorderedView>(), std::make_shared<PrintInfo>());
    operation.setJobTitle(QStringLiteral("Office flights"));
    operation.setPDFPath(path);
    ASSERT_TRUE(operation.runOperation());
    QProcess extract;
    extract.start(program, {path, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Office flights"))) << qPrintable(text);
}

TEST(PrintOperation, AViewThatRefusesPrintsNothingAndTheRefusalIsKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.pdf"));
    auto view = std::make_shared<SquareView>(2);
    view->refusal = PrintRefusal{QStringLiteral("No"), QStringLiteral("Past the limit.")};
    PrintOperation operation(view, std::make_shared<PrintInfo>());
    operation.setPDFPath(path);
    EXPECT_FALSE(operation.runOperation());
    ASSERT_TRUE(operation.refusal());
    EXPECT_EQ(operation.refusal()->message, QStringLiteral("Past the limit."));
    EXPECT_EQ(view->pageRangeQuestions, 0) << "refused before any page is counted";
    EXPECT_FALSE(QFile::exists(path));

    view->refusal.reset();
    EXPECT_TRUE(operation.runOperation());
    EXPECT_FALSE(operation.refusal()) << "each run answers for itself";
    EXPECT_TRUE(QFile::exists(path));
}

// Pages 1 to `pages` of a strip of 100 × 100 squares, each square its own colour, words and
// pen, and every other one a picture seen through half opacity; `first` and `count` print some of
// them alone.
class PagedStripView : public PrintableView {
public:
    PagedStripView(qint64 first, qint64 count) : m_first(first), m_count(count) {}
    bool knowsPageRange(NSRange& range) override
    {
        range = NSRange{m_first, m_count};
        return true;
    }
    QRectF rectForPage(qint64 page) override { return QRectF(double(page - 1) * 100, 0, 100, 100); }
    QPointF locationOfPrintRect(const QRectF&) override { return QPointF(36, 36); }
    void drawPageBorder(const QSizeF&) override {}
    void drawPrintRect(QPainter& painter, const QRectF& rect) override
    {
        const int page = int(rect.x() / 100) + 1;
        painter.fillRect(QRectF(5, 5, 90, 40), QColor::fromHsv(page * 50 % 360, 200, 220));
        painter.setPen(QPen(QColor(0, 0, 0, 128), page, Qt::DashLine));
        painter.drawEllipse(QRectF(10, 50, 60, 30));
        if (page % 2 == 0) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(QColor::fromHsv(page * 70 % 360, 255, 255, 200));
            painter.setOpacity(0.5);
            painter.drawImage(QRectF(70, 60, 25, 25), picture);
            painter.setOpacity(1);
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(page % 2 ? 9 : 11);
        font.setBold(page % 3 == 0);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(8, 95), QStringLiteral("square%1 words").arg(page));
    }

private:
    qint64 m_first;
    qint64 m_count;
};

QByteArray printedPDF(std::shared_ptr<PrintableView> view)
{
    QTemporaryDir folder;
    PrintOperation operation(std::move(view), std::make_shared<PrintInfo>());
    operation.setPDFPath(folder.filePath(QStringLiteral("strip.pdf")));
    EXPECT_TRUE(operation.runOperation());
    QFile file(operation.pdfPath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A job of several pages (drawn into several writers and joined) shows each page as a job of that
// page alone (one writer) does, in order, with its words.
TEST(PrintOperation, APDFOfSeveralPagesShowsEachPageAsAJobOfThatPageAloneDoes)
{
    constexpr qint64 count = 7;
    const std::vector<tdrtest::PDFPage> pages = tdrtest::readPDFPages(
        printedPDF(std::make_shared<PagedStripView>(1, count)), 96);
    ASSERT_EQ(pages.size(), size_t(count));
    for (qint64 page = 1; page <= count; ++page) {
        SCOPED_TRACE(page);
        const std::vector<tdrtest::PDFPage> alone = tdrtest::readPDFPages(
            printedPDF(std::make_shared<PagedStripView>(page, 1)), 96);
        ASSERT_EQ(alone.size(), 1u);
        const tdrtest::PDFPage& printed = pages[size_t(page - 1)];
        EXPECT_EQ(printed.size, alone.front().size);
        EXPECT_EQ(printed.image, alone.front().image);
        EXPECT_TRUE(printed.text.contains(QStringLiteral("square%1 words").arg(page))) << qPrintable(printed.text);
        EXPECT_EQ(printed.text, alone.front().text);
    }
}

int visiblePreviewWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->inherits("QPrintPreviewDialog");
    return count;
}

// The dialog's preview refused by the view, for the dialog's page setup (the preview never
// opens) or for the one chosen in the preview (it closes): the refusal handler is told once, with
// no preview window left behind the alert, and a job then cancelled has no refusal of its own.
TEST(PrintOperation, ARefusedPreviewLeavesNoWindowAndIsHandedToTheRefusalHandler)
{
    const struct {
        const char* name;
        int answersBeforeRefusal;
        bool previewOpens;
    } rows[] = {{"refused before the preview", 0, false}, {"refused by the preview's page setup", 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto view = std::make_shared<SquareView>(1);
        view->refusal = PrintRefusal{QStringLiteral("No"), QStringLiteral("Past the limit.")};
        view->answersBeforeRefusal = row.answersBeforeRefusal;
        PrintOperation operation(view, std::make_shared<PrintInfo>());
        std::vector<QString> told;
        int previewsWhenTold = -1;
        operation.setPreviewRefusalHandler([&](const PrintRefusal& refusal) {
            told.push_back(refusal.message);
            previewsWhenTold = visiblePreviewWindows();
        });
        bool sawDialog = false;
        bool previewOpened = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* preview = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("printPreviewButton")) : nullptr;
            sawDialog = dialog && dialog->inherits("QPrintDialog") && preview;
            if (!sawDialog) {
                if (dialog)
                    dialog->reject();
                return;
            }
            // A preview still open once it has asked for its pages is closed here, as a user would.
            QTimer::singleShot(0, dialog, [&] {
                auto* previewDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!previewDialog || !previewDialog->inherits("QPrintPreviewDialog"))
                    return;
                previewOpened = true;
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                if (previewDialog->isVisible())
                    previewDialog->reject();
            });
            preview->click();
            previewOpened = previewOpened || view->refusalQuestions > 1;
            EXPECT_EQ(visiblePreviewWindows(), 0);
            dialog->reject();
        });
        EXPECT_FALSE(operation.runOperation(nullptr));
        ASSERT_TRUE(sawDialog) << "no print dialog with its preview button";
        EXPECT_EQ(previewOpened, row.previewOpens);
        EXPECT_EQ(told, std::vector<QString>{QStringLiteral("Past the limit.")}) << "told once";
        EXPECT_EQ(previewsWhenTold, 0) << "no preview window behind the alert";
        EXPECT_FALSE(operation.refusal()) << "the job itself was cancelled";
    }
}

} // namespace
