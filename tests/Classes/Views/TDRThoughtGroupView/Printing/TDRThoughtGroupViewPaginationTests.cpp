// The canvas's answers to the page loop: page counts, page rectangles, placement and page borders.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewPrinting.h"
#include "Platform/GraphicsContext.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

std::shared_ptr<PrintInfo> paper(QSizeF size, double margin = 36)
{
    auto info = std::make_shared<PrintInfo>();
    info->setPaperSize(size);
    info->setLeftMargin(margin);
    info->setRightMargin(margin);
    info->setTopMargin(margin);
    info->setBottomMargin(margin);
    return info;
}

// The canvas as the page loop prints it, with `info` the current print info (none: no print
// operation).
struct Printing : TDRThoughtGroupViewPrinting {
    explicit Printing(View& canvas, std::shared_ptr<PrintInfo> info = nullptr)
        : TDRThoughtGroupViewPrinting(std::shared_ptr<View>(&canvas, [](View*) {})),
          operation(info ? std::make_unique<PrintOperation>(nullptr, info) : nullptr), scope(operation.get())
    {
    }
    NSRange pageRange()
    {
        NSRange range{-1, -1};
        EXPECT_TRUE(knowsPageRange(range));
        return range;
    }
    std::unique_ptr<PrintOperation> operation;
    PrintOperation::CurrentScope scope;
};

TEST(ThoughtGroupViewPagination, WithoutAPrintOperationThereIsOneWholePage)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(10, 20, 900, 700)}});
    canvas.setPrintAutoFitsToOnePage(false);
    Printing printing(canvas);
    EXPECT_EQ(printing.pageRange(), (NSRange{1, 1}));
    EXPECT_EQ(printing.rectForPage(3), canvas.printingRect());
    EXPECT_EQ(printing.locationOfPrintRect(QRectF(0, 0, 50, 50)), QPointF(0, 0));
}

TEST(ThoughtGroupViewPagination, GridPagesRunAcrossThenDown)
{
    View canvas;
    canvas.setIsForPrinting(true);
    install(canvas, {FakeNote{.rect = QRectF(10, 20, 300, 100)}, FakeNote{.rect = QRectF(700, 600, 300, 100)}});
    canvas.setPrintAutoFitsToOnePage(false);
    const QRectF rect = canvas.printingRect();
    // A page content of half the rectangle's width: 2 across; a little less: 3. A quarter of its
    // height: 4 down.
    const double pageWidth = rect.width() / 2.0;
    const double pageHeight = rect.height() / 4.0;
    {
        Printing printing(canvas, paper(QSizeF(pageWidth + 72, pageHeight + 72)));
        EXPECT_EQ(printing.pageRange(), (NSRange{1, 8}));
        // Page 5 is column 0 of row 2; page 2 is column 1 of row 0.
        EXPECT_EQ(printing.rectForPage(5), QRectF(rect.x(), rect.y() + 2 * pageHeight, pageWidth, pageHeight));
        EXPECT_EQ(printing.rectForPage(2), QRectF(rect.x() + pageWidth, rect.y(), pageWidth, pageHeight));
        // Not fitted: at the left and top margins.
        EXPECT_EQ(printing.locationOfPrintRect(printing.rectForPage(2)), QPointF(36, 36));
    }
    {
        Printing printing(canvas, paper(QSizeF(pageWidth - 0.25 + 72, pageHeight + 72)));
        EXPECT_EQ(printing.pageRange(), (NSRange{1, 12}));
    }
    // A zoomed-out canvas prints its frame: at a quarter of the size a page of half the
    // rectangle holds it all.
    canvas.setScaleFactor(0.25, false);
    Printing printing(canvas, paper(QSizeF(pageWidth + 72, 2 * pageHeight + 72)));
    EXPECT_EQ(printing.pageRange(), (NSRange{1, 1}));
    EXPECT_EQ(printing.rectForPage(1).topLeft(), canvas.printingRect().topLeft() * 0.25);
}

TEST(ThoughtGroupViewPagination, FittedToOnePageTheRectangleIsCentredInTheMargins)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(10, 20, 900, 700)}});
    Printing printing(canvas, paper(QSizeF(612, 792)));
    EXPECT_EQ(printing.pageRange(), (NSRange{1, 1}));
    EXPECT_EQ(printing.rectForPage(1), canvas.printingRect());
    // 300 x 200 on a page content of 540 x 720, from the paper's bottom-left corner; the notes
    // inside it (5 points below its top, 7 above its bottom) are what is centred, so it sits a
    // point lower than its own centring would put it.
    EXPECT_EQ(printing.locationOfPrintRect(QRectF(0, 0, 300, 200)), QPointF(156, 295));
}

TEST(ThoughtGroupViewPagination, FittedBetweenUnequalMarginsTheBottomOneCountsFromBelow)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(10, 20, 300, 200)}});
    std::shared_ptr<PrintInfo> info = paper(QSizeF(612, 792));
    info->setTopMargin(72);
    info->setBottomMargin(18);
    Printing printing(canvas, info);
    // A page content of 540 x 702: the notes centred, 120 from the left margin and 250 above the
    // bottom one.
    EXPECT_EQ(printing.locationOfPrintRect(QRectF(0, 0, 300, 200)), QPointF(156, 268));
}

TEST(ThoughtGroupViewPagination, EmptyBoardsAndMarginsAsLargeAsThePaper)
{
    View canvas;
    install(canvas, {});
    canvas.setPrintAutoFitsToOnePage(false);
    {
        Printing printing(canvas, paper(QSizeF(612, 792)));
        EXPECT_EQ(canvas.printingRect(), QRectF());
        EXPECT_EQ(printing.pageRange().length, 0) << "nothing to print";
        canvas.setPrintAutoFitsToOnePage(true);
        EXPECT_EQ(printing.pageRange(), (NSRange{1, 1}));
    }
    View board;
    install(board, {FakeNote{.rect = QRectF(10, 20, 900, 700)}});
    board.setPrintAutoFitsToOnePage(false);
    for (const double margin : {306.0, 400.0}) {
        Printing printing(board, paper(QSizeF(612, 792), margin));
        EXPECT_EQ(printing.pageRange(), (NSRange{1, 1})) << margin;
        EXPECT_EQ(printing.rectForPage(1), board.printingRect()) << margin;
    }
}

TEST(ThoughtGroupViewPagination, TooSmallAPageOrTooManyPagesIsRefusedNamingTheLimit)
{
    View small;
    install(small, {FakeNote{.rect = QRectF(0, 0, 100, 100)}});
    View large;
    install(large, {FakeNote{.rect = QRectF(0, 0, 8000, 8000)}});
    // 100 pages across on 80 points, 100 down on 80.1 (the text note is a few points taller).
    ASSERT_EQ(large.printingRect().width(), 8000);
    ASSERT_GT(large.printingRect().height(), 99 * 80.1);
    ASSERT_LE(large.printingRect().height(), 100 * 80.1);
    enum class Refused { no, area, pages };
    const struct {
        const char* what;
        View& canvas;
        QSizeF content; // the paper inside 36-point margins
        bool fitted;
        Refused refused;
    } cases[] = {
        {"the smallest page", small, QSizeF(72, 72), false, Refused::no},
        {"narrower", small, QSizeF(71.9, 72), false, Refused::area},
        {"lower", small, QSizeF(72, 71.9), false, Refused::area},
        {"margins past the paper", small, QSizeF(-10, 500), false, Refused::area},
        {"the smallest page, fitted", small, QSizeF(72, 72), true, Refused::no},
        {"a sliver the board would shrink into, fitted", small, QSizeF(1, 1), true, Refused::area},
        {"margins past the paper, fitted", small, QSizeF(-10, 500), true, Refused::area},
        {"the most pages, 100 by 100", large, QSizeF(80, 80.1), false, Refused::no},
        {"one column more", large, QSizeF(79.99, 80.1), false, Refused::pages},
        {"a sliver of the large board, fitted", large, QSizeF(0.5, 0.5), true, Refused::area},
        {"fitted, the pages are never counted", large, QSizeF(79.99, 80.1), true, Refused::no},
    };
    for (const auto& each : cases) {
        each.canvas.setPrintAutoFitsToOnePage(each.fitted);
        Printing printing(each.canvas, paper(each.content + QSizeF(72, 72)));
        const std::optional<PrintRefusal> refusal = printing.printRefusal();
        EXPECT_EQ(refusal.has_value(), each.refused != Refused::no) << each.what;
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->title, QStringLiteral("The board cannot be printed.")) << each.what;
        const QString limit = each.refused == Refused::area ? QStringLiteral("smallest printable area, 72 × 72 points")
                                                            : QStringLiteral("more than 10000 pages");
        EXPECT_TRUE(refusal->message.contains(limit)) << each.what << ": " << refusal->message.toStdString();
    }
    Printing withoutOperation(small);
    EXPECT_FALSE(withoutOperation.printRefusal());
}

// A page made to the board's own size (a PDF export's) holds it at full size however thin it is;
// a page a little narrower than such a board, or cut into, is refused.
TEST(ThoughtGroupViewPagination, AFittedPageThatHoldsTheBoardWholeIsNeverTooThin)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(3.3, 7.1, 30.7, 20.9)}});
    const QRectF rect = canvas.printingRect();
    ASSERT_LT(rect.width(), TDRThoughtGroupViewPrinting::minimumPrintablePageSide);
    ASSERT_LT(rect.height(), TDRThoughtGroupViewPrinting::minimumPrintablePageSide);
    canvas.setPrintAutoFitsToOnePage(true);
    {
        // As the PDF job makes it: the rectangle plus twice the margin, less the margins.
        Printing printing(canvas, paper(QSizeF(rect.width() + 2 * 36, rect.height() + 2 * 36)));
        EXPECT_FALSE(printing.printRefusal());
    }
    {
        Printing printing(canvas, paper(QSizeF(rect.width() - 1 + 2 * 36, rect.height() + 2 * 36)));
        EXPECT_TRUE(printing.printRefusal()) << "the board would shrink into less than the smallest area";
    }
    canvas.setPrintAutoFitsToOnePage(false);
    Printing printing(canvas, paper(QSizeF(rect.width() + 2 * 36, rect.height() + 2 * 36)));
    EXPECT_TRUE(printing.printRefusal()) << "cut into pages, the smallest area holds";
}

// A cut page lies inside the margins whatever they are: its top edge on the top margin, so the
// board starts where the guides do, below the header's margin.
TEST(ThoughtGroupViewPagination, CutBetweenUnequalMarginsAPageStartsAtTheTopMargin)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(10, 20, 900, 700)}});
    canvas.setPrintAutoFitsToOnePage(false);
    std::shared_ptr<PrintInfo> info = paper(QSizeF(612, 792));
    info->setLeftMargin(50);
    info->setTopMargin(90);
    info->setBottomMargin(18);
    Printing printing(canvas, info);
    const QRectF page = printing.rectForPage(1);
    ASSERT_EQ(page.size(), QSizeF(612 - 86, 792 - 108));
    const QPointF location = printing.locationOfPrintRect(page);
    EXPECT_EQ(location, QPointF(50, 18)) << "from the paper's bottom-left corner";
    EXPECT_EQ(792 - location.y() - page.height(), 90) << "from the top";
}

// The page border drawn on a white page of the paper's size, as the loop draws it.
QImage pageBorder(View& canvas, const std::shared_ptr<PrintInfo>& info)
{
    QImage page(info->paperSize().toSize(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    Printing printing(canvas, info);
    QPainter painter(&page);
    GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::print);
    printing.drawPageBorder(info->paperSize());
    return page;
}

// Along the guide's left edge, one point outside the left margin (the pixel on either side of
// x = 35): the darker or the lighter of the two, as asked.
std::vector<QRgb> column(const QImage& image, int from, int to, bool lighter = false)
{
    std::vector<QRgb> pixels;
    for (int y = from; y < to; ++y) {
        const QRgb a = image.pixel(34, y);
        const QRgb b = image.pixel(35, y);
        pixels.push_back((qGray(a) > qGray(b)) == lighter ? a : b);
    }
    return pixels;
}

TEST(ThoughtGroupViewPagination, GuidesAreDashedOnePointOutsideTheMargins)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(10, 20, 100, 50)}});
    const auto info = paper(QSizeF(200, 160), 36);
    // Neither background nor guides: nothing.
    EXPECT_TRUE(pageBorder(canvas, info).pixel(34, 80) == qRgb(255, 255, 255));
    canvas.setDrawsPrintingGuides(true);
    const QImage guides = pageBorder(canvas, info);
    // The outline runs along x = 35 (the margin grown by one point), dashed 3 on, 2 off.
    int grey = 0;
    int white = 0;
    for (const QRgb pixel : column(guides, 40, 120)) {
        if (qRed(pixel) == 255)
            ++white;
        else if (std::abs(qRed(pixel) - 166) <= 40)
            ++grey;
    }
    EXPECT_GT(grey, 30);
    EXPECT_GT(white, 15) << "the outline is dashed";
    EXPECT_EQ(guides.pixel(50, 80), qRgb(255, 255, 255)) << "only the outline is drawn";

    // With the background on a dark colour: filled, and the outline is light.
    canvas.setPrintsBackground(true);
    canvas.setBackgroundColor(Color::rgb(0.1, 0.1, 0.3));
    const QImage dark = pageBorder(canvas, info);
    EXPECT_EQ(dark.pixel(10, 10), Color::rgb(0.1, 0.1, 0.3).toQColor().rgb());
    int light = 0;
    for (const QRgb pixel : column(dark, 40, 120, true))
        light += qRed(pixel) > 150 ? 1 : 0;
    EXPECT_GT(light, 30);

    // A scaling factor of 0.5 halves the drawing: its page is twice the paper and the outline,
    // at twice the margins less one unit, lands half a point outside them on the paper.
    canvas.setPrintsBackground(false);
    info->setScalingFactor(0.5);
    const QImage half = pageBorder(canvas, info);
    int atHalfScale = 0;
    for (int y = 40; y < 120; ++y)
        atHalfScale += qRed(half.pixel(35, y)) < 250 || qRed(half.pixel(36, y)) < 250 ? 1 : 0;
    EXPECT_GT(atHalfScale, 20);
    EXPECT_EQ(half.pixel(33, 80), qRgb(255, 255, 255));
}

} // namespace
