/*
 * Cuts the board into pages for the current print operation, places each on the paper and draws it
 * with its background, guides and border. Page sizes are worked out in frame units, which are
 * board units times the canvas's scale factor, and drawing turns them back into board units.
 * Between beginPageLoop and endPageLoop the printing rectangle is measured once and kept, and note
 * texts are prepared one page ahead. Outside the loop everything is measured afresh and no texts
 * are prepared.
 */
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewPrinting.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRPreparedNoteTexts.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ColorUtilities.h"
#include "Platform/GraphicsContext.h"
#include "Platform/PrintInfo.h"
#include "Platform/TDRLocalize.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <map>

namespace tdr {

namespace {

// Null when nothing is being printed, which every caller has to handle. The pointer is borrowed
// from the operation, so it must not be kept.
const PrintInfo* currentPrintInfo()
{
    const PrintOperation* operation = PrintOperation::current();
    return operation ? operation->printInfo().get() : nullptr;
}

// The paper inside its margins; none when the margins leave nothing to divide by.
std::optional<QSizeF> pageContent(const PrintInfo& info)
{
    const double width = info.paperSize().width() - (info.leftMargin() + info.rightMargin());
    const double height = info.paperSize().height() - (info.topMargin() + info.bottomMargin());
    // The negated comparisons also catch sizes that are not numbers. Paper of 595 by 842 with
    // margins of 72 all round leaves 451 by 698.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    return QSizeF(width, height);
}

QRectF scaled(const QRectF& rect, double scale)
{
    return QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
}

} // namespace

// Members are destroyed in reverse order, so the prepared texts go before the renderer pass they
// were made under. The map holds the group number that texts.add() returned for a page, which is
// needed to drop that page's texts later.
struct TDRThoughtGroupViewPrinting::PageTexts {
    explicit PageTexts(TDRThoughtGroupView& canvas) : pass(canvas.renderer()), texts(&canvas) {}
    // One pass for the whole loop: what lies behind each note is worked out once, for looking
    // ahead and drawing alike.
    TDRCanvasRenderer::PassScope pass;
    PreparedNoteTexts texts;
    std::map<qint64, int> groups; // by page
};

TDRThoughtGroupViewPrinting::TDRThoughtGroupViewPrinting(std::shared_ptr<TDRThoughtGroupView> canvas)
    : m_canvas(std::move(canvas))
{
}

// Defined here because destroying the page texts needs the full definition of PageTexts above.
TDRThoughtGroupViewPrinting::~TDRThoughtGroupViewPrinting() = default;

// Inside the page loop the first answer is kept, so every page is cut from the same rectangle and
// the pages join up.
QRectF TDRThoughtGroupViewPrinting::printingRectOnBoard()
{
    if (!m_inPageLoop)
        return m_canvas->printingRect();
    if (!m_pageLoopPrintingRect)
        m_pageLoopPrintingRect = m_canvas->printingRect();
    return *m_pageLoopPrintingRect;
}

QRectF TDRThoughtGroupViewPrinting::printingRectInFrame()
{
    return scaled(printingRectOnBoard(), m_canvas->scaleFactor());
}

// How far the middle of the printing rectangle lies below the middle of the notes, in board units.
// With notes from 100 to 300 and a rectangle from 90 to 350 this is 220 - 200 = 20. A board
// without notes gives 0.
double TDRThoughtGroupViewPrinting::printingRectDropOnBoard()
{
    if (m_inPageLoop && m_pageLoopPrintingRectDrop)
        return *m_pageLoopPrintingRectDrop;
    const BlockList<QRectF>& rects = m_canvas->laidOutRects();
    // The smaller of the two counts is used, so the loop stays inside the laid-out rectangles even
    // if there are fewer of them than notes.
    const size_t count = std::min(size_t(std::max<qint64>(m_canvas->numberOfNotes(), 0)), rects.size());
    double drop = 0;
    if (count > 0) {
        double top = 0;
        double bottom = 0;
        for (size_t index = 0; index < count; ++index) {
            const QRectF bounds = m_canvas->boundsForNote(qint64(index), rects[index]);
            // The first note sets both edges; starting from 0 would wrongly count the board's
            // origin as part of the notes' extent.
            top = index == 0 ? bounds.top() : std::min(top, bounds.top());
            bottom = index == 0 ? bounds.bottom() : std::max(bottom, bounds.bottom());
        }
        drop = printingRectOnBoard().center().y() - (top + bottom) / 2.0;
    }
    if (m_inPageLoop)
        m_pageLoopPrintingRectDrop = drop;
    return drop;
}

// Clears what an earlier loop kept, so the first question in this loop measures the board as it is
// now.
void TDRThoughtGroupViewPrinting::beginPageLoop()
{
    m_inPageLoop = true;
    m_pageLoopPrintingRect.reset();
    m_pageLoopPrintingRectDrop.reset();
}

void TDRThoughtGroupViewPrinting::endPageLoop()
{
    // Letting go of the texts also ends the renderer pass that is held for the whole loop.
    m_pageTexts.reset();
    m_inPageLoop = false;
    m_pageLoopPrintingRect.reset();
    m_pageLoopPrintingRectDrop.reset();
}

std::optional<PrintRefusal> TDRThoughtGroupViewPrinting::printRefusal()
{
    const PrintInfo* info = currentPrintInfo();
    if (!info)
        return std::nullopt;
    const bool fitted = m_canvas->printAutoFitsToOnePage();
    const QString title = TDRLocalize::string(QStringLiteral("The board cannot be printed."));
    const QString advice =
        fitted ? TDRLocalize::string(QStringLiteral("Choose a larger paper or smaller margins."))
               : TDRLocalize::string(
                     QStringLiteral("Choose a larger paper or smaller margins, or fit the board to one page."));
    // Worked out here and not through pageContent(), which gives none for margins that leave no
    // room; that case has to end in a refusal.
    const double width = info->paperSize().width() - (info->leftMargin() + info->rightMargin());
    const double height = info->paperSize().height() - (info->topMargin() + info->bottomMargin());
    // Fitted, a thin side that holds the board's whole extent at full size shrinks nothing (a PDF
    // page is made that way); one the board would be shrunk into is refused as when cut.
    const QRectF board = fitted ? printingRectOnBoard() : QRectF();
    // A side of exactly the minimum passes. When the board is cut into pages the board side is not
    // looked at, so the empty rectangle passed in that case does no harm.
    const auto tooThin = [fitted](double side, double boardSide) {
        if (side >= minimumPrintablePageSide)
            return false;
        return !fitted || !(side + fittedBoardSlack >= boardSide);
    };
    if (tooThin(width, board.width()) || tooThin(height, board.height())) {
        const QString side = QString::number(minimumPrintablePageSide);
        return PrintRefusal{title, TDRLocalize::string(QStringLiteral("The paper leaves less than the smallest printable "
                                                                      "area, %1 × %2 points, inside its margins."))
                                           .arg(side, side)
                                       + u' ' + advice};
    }
    // A fitted board takes one page, so the page limit below concerns cut boards only.
    if (fitted)
        return std::nullopt;
    const QRectF rect = printingRectInFrame();
    // In floating point: a count past the limit may be past any integer too.
    const double pages = std::ceil(rect.width() / width) * std::ceil(rect.height() / height);
    if (pages > double(maximumPageCount))
        return PrintRefusal{title, TDRLocalize::string(QStringLiteral("The board would take more than %1 pages, the most "
                                                                      "one print job may have."))
                                           .arg(maximumPageCount)
                                       + u' ' + advice};
    return std::nullopt;
}

bool TDRThoughtGroupViewPrinting::knowsPageRange(NSRange& range)
{
    range = NSRange{1, 1};
    const PrintInfo* info = currentPrintInfo();
    if (m_canvas->printAutoFitsToOnePage() || !info)
        return true;
    const std::optional<QSizeF> page = pageContent(*info);
    if (!page)
        return true;
    const QRectF rect = printingRectInFrame();
    // A partly filled column or row takes a whole page. A rectangle of 1000 by 1500 on pages of
    // 451 by 698 needs 3 across and 3 down, so the range starts at 1 and has 9 pages. An empty
    // rectangle gives a range of length 0.
    const qint64 across = qint64(std::ceil(rect.width() / page->width()));
    const qint64 down = qint64(std::ceil(rect.height() / page->height()));
    range = NSRange{1, across * down};
    return true;
}

QRectF TDRThoughtGroupViewPrinting::rectForPage(qint64 page)
{
    const QRectF rect = printingRectInFrame();
    const PrintInfo* info = currentPrintInfo();
    if (m_canvas->printAutoFitsToOnePage() || !info)
        return rect;
    const std::optional<QSizeF> content = pageContent(*info);
    if (!content)
        return rect;
    // Must round as knowsPageRange() does, or the page numbers would no longer match the parts of
    // the board.
    const double across = std::ceil(rect.width() / content->width());
    if (!(across >= 1))
        return rect; // no page to show: an empty board
    // Pages count from 1 and run along a row before going down. With 3 across, page 5 is row 1,
    // column 1, both from 0, so it starts one page width and one page height into the rectangle.
    // Pages at the right and bottom keep their full size even where the board ends sooner.
    const double row = std::floor(double(page - 1) / across);
    const double column = double((page - 1) % qint64(across));
    return QRectF(rect.x() + column * content->width(), rect.y() + row * content->height(), content->width(),
                  content->height());
}

QPointF TDRThoughtGroupViewPrinting::locationOfPrintRect(const QRectF& rect)
{
    const PrintInfo* info = currentPrintInfo();
    if (!info)
        return QPointF(0, 0);
    // A cut page fills the paper inside its margins: its bottom edge on the bottom margin, so its
    // top lies on the top margin however the two differ.
    if (!m_canvas->printAutoFitsToOnePage())
        return QPointF(info->leftMargin(), info->bottomMargin());
    // The differences may be negative here: a rectangle larger than the room then sticks out
    // equally on both sides, apart from the drop.
    const double width = info->paperSize().width() - (info->leftMargin() + info->rightMargin());
    const double height = info->paperSize().height() - (info->topMargin() + info->bottomMargin());
    // The notes in the middle, not the rectangle around them, which has more room below them.
    const double drop = printingRectDropOnBoard() * (m_canvas->scaleFactor() > 0 ? m_canvas->scaleFactor() : 1.0);
    // The height counts up from the bottom of the paper, so subtracting the drop lowers the
    // rectangle. With 698 of room, a bottom margin of 72, a height of 260 and a drop of 20, it
    // starts at 72 + 219 - 20 = 271. Its middle is at 401 and the notes' middle 20 higher at 421,
    // which is the middle of the room.
    return QPointF(info->leftMargin() + (width - rect.width()) / 2.0,
                   info->bottomMargin() + (height - rect.height()) / 2.0 - drop);
}

void TDRThoughtGroupViewPrinting::drawPageBorder(const QSizeF& borderSize)
{
    // With neither a background nor guides to draw, only the standard header and footer may
    // remain, and these need no painter.
    if (!m_canvas->printsBackground() && !m_canvas->drawsPrintingGuides()) {
        if (m_canvas->printsHeaderAndFooter())
            PrintOperation::drawDefaultPageBorder(borderSize);
        return;
    }
    const PrintInfo* info = currentPrintInfo();
    QPainter* painter = GraphicsContext::current();
    if (!info || !painter) {
        PrintOperation::drawDefaultPageBorder(borderSize);
        return;
    }
    // The scale is a divisor below, so an unusable one counts as 1.
    double scale = info->scalingFactor();
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1.0;
    // The paper measured in the scaled units of the painter: 600 wide at a scale of 0.5 is 1200
    // units, which the painter brings back to 600.
    const double width = info->paperSize().width() / scale;
    const double height = info->paperSize().height() / scale;
    painter->save();
    painter->scale(scale, scale);
    if (m_canvas->printsBackground()) {
        QRectF area(0, 0, width, height);
        painter->save();
        if (m_canvas->renderer().hasPatternImageBackground()) {
            GraphicsContext::setPatternPhase(m_canvas->renderer().patternPhaseForCurrentContext());
            // A pattern is enlarged with the board, so the area shrinks by the same factor and
            // still covers the sheet: at a factor of 2, half the width is filled and drawn twice
            // as large. A plain colour looks the same at any scale and skips this.
            if (m_canvas->scaleFactor() != 1.0 && m_canvas->scaleFactor() > 0) {
                painter->scale(m_canvas->scaleFactor(), m_canvas->scaleFactor());
                area = QRectF(0, 0, width / m_canvas->scaleFactor(), height / m_canvas->scaleFactor());
            }
        }
        painter->fillRect(area, GraphicsContext::brush(m_canvas->backgroundColor()));
        // Takes back the pattern's enlargement, which would otherwise also move and stretch the
        // guides.
        painter->restore();
    }
    if (m_canvas->drawsPrintingGuides()) {
        // On a printed background the colour is chosen against it, so the guides stay visible; on
        // bare paper a grey is enough.
        const Color colour = m_canvas->printsBackground() ? contrastingLabelColor(m_canvas->backgroundColor()).withAlpha(0.75) : Color::gray(0.65, 1.0);
        // The margins' outline, one point outside them; top-left origin, so the top margin is on top.
        const QRectF guide = QRectF(info->leftMargin() / scale, info->topMargin() / scale,
                                    width - (info->leftMargin() + info->rightMargin()) / scale,
                                    height - (info->topMargin() + info->bottomMargin()) / scale)
                                 .adjusted(-1, -1, 1, 1);
        QPen pen(colour.toQColor(), 1.0);
        pen.setDashPattern({3.0, 2.0});
        pen.setDashOffset(0);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(guide);
    }
    painter->restore();
    // Comes after the restore, so the header and footer are drawn without the scaling above, and
    // on top of the background.
    if (m_canvas->printsHeaderAndFooter())
        PrintOperation::drawDefaultPageBorder(borderSize);
}

// From frame units back to board units: at a scale factor of 0.5, a page 451 wide shows 902 of the
// board.
QRectF TDRThoughtGroupViewPrinting::printJobPageRect(const QRectF& rect)
{
    const double scale = m_canvas->scaleFactor() > 0 ? m_canvas->scaleFactor() : 1.0;
    return scaled(rect, 1.0 / scale);
}

void TDRThoughtGroupViewPrinting::prepareTexts(qint64 page)
{
    // The page was already prepared while the one before it was drawn. The caller must have
    // created the page texts first.
    if (m_pageTexts->groups.contains(page))
        return;
    // Notes whose outline or shadow reaches into the page draw their text too.
    const QRectF area = printJobPageRect(rectForPage(page)).adjusted(-40, -40, 40, 40);
    std::vector<PreparedTextRequest> requests;
    for (TDRCanvasNoteDrawing::PrintedText& text : m_canvas->noteDrawing().printedTextsNear(area)) {
        const TextContainer container{.width = text.size.width(),
                                      .height = text.size.height(),
                                      .lineFragmentPadding = 0,
                                      .lineHeightPolicy = lineHeightPolicy(text.compatibility)};
        requests.push_back(PreparedTextRequest{std::move(text.text), container, text.note});
    }
    // A page without texts is entered too, so it is not searched a second time.
    m_pageTexts->groups.emplace(page, m_pageTexts->texts.add(std::move(requests)));
}

void TDRThoughtGroupViewPrinting::drawPrintRect(QPainter& painter, const QRectF& rect)
{
    const PrintOperation* operation = PrintOperation::current();
    // Without an operation the page is 0, which skips the preparing; past the test below, the
    // operation is therefore not null.
    const qint64 page = operation ? operation->currentPage() : 0;
    if (m_inPageLoop && page >= 1) {
        if (!m_pageTexts)
            m_pageTexts = std::make_unique<PageTexts>(*m_canvas);
        prepareTexts(page);
        // Looks one page ahead, but not past the last one.
        if (page < operation->pageCount())
            prepareTexts(page + 1);
    }
    const double scale = m_canvas->scaleFactor() > 0 ? m_canvas->scaleFactor() : 1.0;
    const QRectF board(rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale);
    painter.save();
    painter.scale(scale, scale);
    // Comes after the scaling, so the shift counts in board units and puts the page's top-left
    // corner at the painter's origin.
    painter.translate(-board.topLeft());
    {
        // The scope ends before the texts are dropped below, so drawing never has a dropped group
        // in use. Null is passed when no page texts exist.
        PreparedNoteTexts::CurrentScope prepared(m_pageTexts ? &m_pageTexts->texts : nullptr);
        m_canvas->drawBoard(painter, board, TDRThoughtGroupView::DrawingOptions{TDRThoughtGroupView::DrawingOptions::Output::print});
    }
    painter.restore();
    // A drawn page gives its texts back at once, so in a run through the pages in order only about
    // two pages are held. A page drawn again is prepared anew, as its entry is gone.
    if (m_pageTexts) {
        if (const auto group = m_pageTexts->groups.find(page); group != m_pageTexts->groups.end()) {
            m_pageTexts->texts.drop(group->second);
            m_pageTexts->groups.erase(group);
        }
    }
}

} // namespace tdr
