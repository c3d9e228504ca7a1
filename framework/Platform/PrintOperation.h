#pragma once
// The print operation: one job that prints a view with a print info, page by page, to a PDF file
// (QPdfWriter) or to a printer (QPrinter, after the print dialog unless that is switched off).
//
// The page loop asks the view for its page range, then for each page its rectangle and where it
// goes on the paper (in the paper's bottom-left convention, converted here once), and draws the
// page: the page border first, whose background would otherwise cover the page, then the view's
// rectangle. While it runs the operation is the current one (as the current painter is) and each
// page's print-job record is in the graphics context. Before the page range the view may refuse
// the job (too small a page, too many pages): nothing is printed and the operation keeps the
// refusal, for its caller to tell the user.
//
// A PDF job's file is made whole and then written by the checked writer (RegularFileWriting.h): it
// takes the place of a regular file only, once complete. A printer printing into a file (Qt's
// print to file) writes it in place, but is refused the same places. The pages of a PDF of several
// pages go to a few writers in turn, each compressing the page drawn last on a thread of its own
// while the loop draws the next into another; their pages are joined into one document
// (PDFPageJoining.h). Should that fail, the pages are printed again into one writer.
// Qt sizes PDF pages in whole points: a fractional paper size is rounded to the nearest point.
//
// The print dialog shows the paper size and orientation, the print info's margins (in its
// properties and the preview's page setup), a "Preview…" button (Qt's print preview over the same
// printer) and the option tabs handed to the operation. When the dialog or the preview hands back
// its page settings, the paper, orientation and margins go into the print info and
// "NSPrintInfoDidChange" is posted on the default notification centre (sender: the print info)
// before any page is drawn, so whoever sizes the view for the page can do so again, and the view's
// refusal is asked of the margins that will print. A preview the view refuses is not opened, or is
// closed when the refusal comes from its own page setup; the refusal handler is told once no
// preview window is left.
#include "Platform/NSRange.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace tdr {

class PrintInfo;

// Why a view is not printed, told to the user: a title, and a message that names the limit.
struct PrintRefusal {
    QString title;
    QString message;
};

// What the page loop asks of a printed view. Rectangles are in the view's own coordinates.
class PrintableView {
public:
    virtual ~PrintableView() = default;

    // Asked first in every page loop: a refusal prints nothing. None by default.
    virtual std::optional<PrintRefusal> printRefusal() { return std::nullopt; }

    // Fills in the pages to print (from 1); answers whether the view paginates itself.
    virtual bool knowsPageRange(NSRange& range) = 0;
    virtual QRectF rectForPage(qint64 page) = 0;
    // Where the rectangle's origin goes on the paper, in points from the paper's bottom-left corner.
    virtual QPointF locationOfPrintRect(const QRectF& rect) = 0;
    // Draws the page border of a page of that size, in points from the paper's top-left corner.
    virtual void drawPageBorder(const QSizeF& borderSize) = 0;
    // Draws the view's rectangle through the painter, whose transform maps the rectangle's
    // top-left corner to where it goes on the paper, one view unit a point.
    virtual void drawPrintRect(QPainter& painter, const QRectF& rect) = 0;
    // The rectangle the page's print-job record names (GraphicsContext::PrintJob::pageRect) for
    // the rectangle a page shows; the same by default.
    virtual QRectF printJobPageRect(const QRectF& rect) { return rect; }
    // Around one page loop: a view may keep what every page asks for until it ends.
    virtual void beginPageLoop() {}
    virtual void endPageLoop() {}
};

class PrintOperation {
public:
    enum class Destination { printer = 0, pdfFile = 1 };

    // Posted when a print dialog's page settings are taken into the print info.
    static inline const QString printInfoDidChangeNotification = QStringLiteral("NSPrintInfoDidChange");

    // Holds the view and the print info, so a caller may keep only the operation.
    PrintOperation(std::shared_ptr<PrintableView> view, std::shared_ptr<PrintInfo> printInfo);
    ~PrintOperation();
    PrintOperation(const PrintOperation&) = delete;
    PrintOperation& operator=(const PrintOperation&) = delete;

    // The operation whose page loop is running on this thread, or null.
    static PrintOperation* current();
    // Makes an operation current on this thread until it ends (the page loop uses one; so may a
    // caller that asks the view's questions outside a loop).
    class CurrentScope {
    public:
        explicit CurrentScope(PrintOperation* operation);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        PrintOperation* m_previous;
    };

    const std::shared_ptr<PrintableView>& view() const { return m_view; }
    const std::shared_ptr<PrintInfo>& printInfo() const { return m_printInfo; }

    // Empty until set: the output's own default.
    const QString& jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString& title) { m_jobTitle = title; }

    // A PDF job writes this file; without one the job goes to a printer.
    Destination destination() const { return m_pdfPath.isEmpty() ? Destination::printer : Destination::pdfFile; }
    const QString& pdfPath() const { return m_pdfPath; }
    void setPDFPath(const QString& path) { m_pdfPath = path; }

    // A printer job with an output file prints into that PDF file, without the print dialog
    // (printing to a file). Like the file the dialog's Print to File names, it is made in memory
    // at the printer's resolution and written by the checked writer, never opened in place.
    const QString& printerOutputFile() const { return m_printerOutputFile; }
    void setPrinterOutputFile(const QString& path) { m_printerOutputFile = path; }

    bool showsPrintPanel() const { return m_showsPrintPanel; }
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }

    // Widgets shown as tabs of the print dialog, in order; the operation owns them (the dialog
    // only borrows them while it is open).
    void addOptionTab(std::unique_ptr<QWidget> tab);
    std::vector<QWidget*> optionTabs() const;

    // Told of the view's refusal of the print dialog's preview (of the dialog's page setup before
    // the preview opens, or of the preview's own once it has closed); the caller says it to the
    // user. The job's own refusal is answered
    // by runOperation and refusal() instead.
    void setPreviewRefusalHandler(std::function<void(const PrintRefusal&)> handler)
    {
        m_previewRefusalHandler = std::move(handler);
    }

    // The page every printer and PDF page of the print info gets: the paper as it lies, a
    // landscape one as its upright paper turned, with the print info's margins (those below zero
    // or not finite as 0) in full-page mode: the whole paper is drawn on, the view drawing its own
    // margins, and a dialog shows the margins and hands them back.
    static QPageLayout fullPageLayout(const PrintInfo& info);

    // The printer a printer job hands to the print dialog (and prints on without one): the print
    // info's page, fullPageLayout(), so the dialog's properties and the preview's page setup show
    // the print info's margins.
    void setUpPrinter(QPrinter& printer) const;

    // The printer's (or the layout's) paper, orientation and margins into the print info, then
    // printInfoDidChangeNotification. A paper size that is not usable changes nothing and posts
    // nothing; a margin below zero or not finite leaves that margin as it was.
    void takePageSetup(const QPrinter& printer);
    void takePageSetup(const QPageLayout& layout);

    // Why the last job's file could not be written (the checked writer's reason: "“…” is a FIFO,
    // not a regular file", a full disk, …); empty when it was, or when the job failed otherwise.
    const QString& writeFailure() const { return m_writeFailure; }

    // The view's refusal when the last page loop printed nothing because of it; none otherwise.
    const std::optional<PrintRefusal>& refusal() const { return m_refusal; }

    // While the page loop runs: the page being printed (from 1) and how many there are.
    qint64 currentPage() const { return m_currentPage; }
    qint64 pageCount() const { return m_pageCount; }
    // When the loop started; the header's date.
    const QDateTime& startDate() const { return m_startDate; }

    // Runs the job to its destination: the PDF file, or a printer chosen in the print dialog
    // (shown unless switched off; the default printer then). False when nothing was printed:
    // the dialog was cancelled, the view refused, there is no page, or the output could not be
    // opened.
    bool runOperation(QWidget* dialogParent = nullptr);
    // Runs the page loop on a printer set up by the caller (its output file, for one), without
    // the dialog; the paper and orientation come from the print info.
    bool runOperation(QPrinter& printer);

    // The platform's page border: the job title and date at the top and "Page n of m" at the
    // bottom, in the margins of the current page. Nothing outside a page loop.
    static void drawDefaultPageBorder(const QSizeF& borderSize);

private:
    // The dialog with its tabs and preview button; whether it was accepted.
    bool runPrintDialog(QPrinter& printer, QWidget* parent);
    // The dialog's preview over its printer, unless the view refuses the page setup.
    void runPreview(QPrinter& printer, QWidget& parent);
    // The view's refusal of a page loop now, asked as the page loop asks it.
    std::optional<PrintRefusal> viewRefusal();
    bool runPageLoop(QPagedPaintDevice& device, bool pageSizePerPage);
    // The page loop into a PDF in memory, written to `path` by the checked writer (its reason in
    // writeFailure()); at the printer's resolution, or the PDF writer's own.
    bool printPDFFile(const QString& path, std::optional<int> resolution, bool pageSizePerPage);
    // The pages drawn into a few PDF writers in turn, each compressing its pages on a thread of its
    // own, and joined into one document; none when that could not be done.
    std::optional<QByteArray> printPDFPagesInTurn(const NSRange& range, std::optional<int> resolution,
                                                  bool pageSizePerPage);
    // The view's pages, inside its page loop; none when it refuses (kept in m_refusal) or has none.
    std::optional<NSRange> pagesToPrint();
    void startPages(const NSRange& range);
    bool printPages(QPagedPaintDevice& device, const NSRange& range, bool pageSizePerPage);
    // One page: the page border, then the view's rectangle where it goes on the paper.
    void drawPage(QPainter& painter, qint64 page, double unitsPerPoint);

    std::shared_ptr<PrintableView> m_view;
    std::shared_ptr<PrintInfo> m_printInfo;
    QString m_jobTitle;
    QString m_pdfPath;
    QString m_printerOutputFile;
    bool m_showsPrintPanel = true;
    std::vector<std::unique_ptr<QWidget>> m_optionTabs;
    std::function<void(const PrintRefusal&)> m_previewRefusalHandler;
    qint64 m_currentPage = 0;
    qint64 m_pageCount = 0;
    QDateTime m_startDate;
    std::optional<PrintRefusal> m_refusal;
    QString m_writeFailure;
};

} // namespace tdr
