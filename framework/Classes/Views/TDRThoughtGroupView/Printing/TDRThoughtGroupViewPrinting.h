#pragma once
// The canvas as the page loop prints it: how many pages, which part of the canvas's frame each
// shows, where it goes on the paper, and what is drawn around it. Pages run across, then down.
//
// Answers come from the current print operation's print info; without one: one page, the whole
// printing rectangle, (0, 0), and no border of our own. Rectangles are in the canvas's frame
// (board points times its scaleFactor), so a zoomed-out canvas needs fewer pages; placements are
// in the paper's bottom-left convention. A page content of zero or less (margins as large as the
// paper) gives one page showing the whole rectangle.
//
// A board is refused before any page when the paper leaves less than minimumPrintablePageSide by
// minimumPrintablePageSide inside its margins: cut into pages, a sliver of paper would make a job
// of millions of pages; fitted to one page, the board would shrink into the sliver (or, margins
// past the paper, land off it). Fitted, a side that holds the board's whole extent at full size is
// not refused, however thin: nothing shrinks (a PDF page made to the board's size). Cut into
// pages, a board is also refused when it would take more than maximumPageCount pages.
//
// Fitted to one page, the notes are centred on the paper inside its margins; cut into pages, the
// first page's top-left corner is on the margins.
//
// While a page loop draws a page, the texts of the next page's notes are laid out on free threads
// (TDRPreparedNoteTexts.h), and those of this page that they have ready are drawn from that.
//
// Kept beside the canvas rather than in it, so the canvas's header stays as it is.
#include "Platform/PrintOperation.h"

#include <memory>
#include <optional>

namespace tdr {

class TDRThoughtGroupView;

class TDRThoughtGroupViewPrinting : public PrintableView {
public:
    // The smallest page a board is cut into, inside the margins: one inch square.
    static constexpr double minimumPrintablePageSide = 72.0;
    // The most pages one job may have.
    static constexpr qint64 maximumPageCount = 10000;
    // How much less than the board's extent a fitted page side may be and still hold it at full
    // size: the rounding of a page made as the board plus its margins, less the margins.
    static constexpr double fittedBoardSlack = 1e-6;

    explicit TDRThoughtGroupViewPrinting(std::shared_ptr<TDRThoughtGroupView> canvas);
    ~TDRThoughtGroupViewPrinting() override;

    const std::shared_ptr<TDRThoughtGroupView>& canvas() const { return m_canvas; }

    // "The board cannot be printed.", with a message that names the limit passed.
    std::optional<PrintRefusal> printRefusal() override;
    bool knowsPageRange(NSRange& range) override;
    QRectF rectForPage(qint64 page) override;
    QPointF locationOfPrintRect(const QRectF& rect) override;
    // Background, dashed margin guides, and header and footer, as the canvas's options ask.
    void drawPageBorder(const QSizeF& borderSize) override;
    void drawPrintRect(QPainter& painter, const QRectF& rect) override;
    // The canvas's printing rectangle is worked out once per page loop.
    void beginPageLoop() override;
    void endPageLoop() override;

    // The printing rectangle of all notes in the canvas's frame.
    QRectF printingRectInFrame();
    // The same in board points, before the canvas's scale (as a fit to one page scales it).
    QRectF printingRectOnBoard();

    // How far the printing rectangle's middle lies below the middle of the notes' drawn bounds, on
    // the board: the rectangle has more room below the notes than above them (see
    // TDRCanvasNoteIndexes::rectForNotes), and a board fitted to one page is centred by its notes.
    double printingRectDropOnBoard();

    // The print-job record names the board rectangle a page shows, which the pattern phase reads.
    QRectF printJobPageRect(const QRectF& rect) override;

private:
    // The texts of the page being drawn and of the next, laid out ahead on free threads.
    struct PageTexts;
    void prepareTexts(qint64 page);

    std::shared_ptr<TDRThoughtGroupView> m_canvas;
    std::optional<QRectF> m_pageLoopPrintingRect;
    std::optional<double> m_pageLoopPrintingRectDrop;
    bool m_inPageLoop = false;
    std::unique_ptr<PageTexts> m_pageTexts; // while a page loop draws
};

} // namespace tdr
