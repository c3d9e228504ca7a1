#include "Platform/PrintOperation.h"

#include "Platform/GraphicsContext.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PDFPageJoining.h"
#include "Platform/PaperName.h"
#include "Platform/PrintDialogFileCheck.h"
#include "Platform/PrintInfo.h"
#include "Platform/RegularFileWriting.h"
#include "Platform/TDRLocalize.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>
#include <utility>

namespace tdr {

namespace {

thread_local PrintOperation* currentOperation = nullptr;

class PageLoop {
public:
    explicit PageLoop(PrintableView& view) : m_view(view) { m_view.beginPageLoop(); }
    ~PageLoop() { m_view.endPageLoop(); }
    PageLoop(const PageLoop&) = delete;
    PageLoop& operator=(const PageLoop&) = delete;

private:
    PrintableView& m_view;
};

// The print info's paper, or the default paper when it gives none a page can have.
QSizeF usablePaper(const PrintInfo& info)
{
    return PrintInfo::isUsablePaperSize(info.paperSize()) ? info.paperSize() : PrintInfo().paperSize();
}

// A margin a page layout can hold.
double layoutMargin(double margin)
{
    return PrintInfo::isUsableMargin(margin) ? margin : 0.0;
}

// Points in one of a page layout's units.
double pointsPerUnit(QPageLayout::Unit unit)
{
    constexpr double pointsPerMillimetre = 72.0 / 25.4;
    constexpr double pointsPerDidot = 0.376065 * pointsPerMillimetre;
    switch (unit) {
    case QPageLayout::Millimeter: return pointsPerMillimetre;
    case QPageLayout::Inch: return 72.0;
    case QPageLayout::Pica: return 12.0;
    case QPageLayout::Didot: return pointsPerDidot;
    case QPageLayout::Cicero: return 12.0 * pointsPerDidot;
    case QPageLayout::Point: break;
    }
    return 1.0;
}

// The layout's margins in points, to a tenth of a point: Qt's own conversion rounds them to whole
// points, so 20 mm would print and be kept as 57 points rather than 56.7.
QMarginsF marginsInPoints(const QPageLayout& layout)
{
    const double scale = pointsPerUnit(layout.units());
    const auto points = [scale](double margin) { return std::round(margin * scale * 10.0) / 10.0; };
    const QMarginsF margins = layout.margins();
    return QMarginsF(points(margins.left()), points(margins.top()), points(margins.right()), points(margins.bottom()));
}

QFont headerFont()
{
    // Pixels are points in the page's drawing, whatever the device's resolution.
    QFont font;
    font.setPixelSize(9);
    // A letter spacing keeps Qt from joining "fi" or "fl" into one glyph, which a PDF reader cannot
    // find as the letters of the title; 100 % moves nothing.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

} // namespace

PrintOperation::PrintOperation(std::shared_ptr<PrintableView> view, std::shared_ptr<PrintInfo> printInfo)
    : m_view(std::move(view)), m_printInfo(printInfo ? std::move(printInfo) : std::make_shared<PrintInfo>())
{
}

PrintOperation::~PrintOperation() = default;

QPageLayout PrintOperation::fullPageLayout(const PrintInfo& info)
{
    const QSizeF paper = usablePaper(info);
    // A landscape page is its paper turned on its side, so a print dialog names the paper, shows
    // the orientation and hands both back as they were.
    const bool turned = info.orientation() == PrintInfo::Orientation::landscape && paper.width() > paper.height();
    QPageLayout layout(QPageSize(turned ? paper.transposed() : paper, QPageSize::Point, QString(),
                                 QPageSize::ExactMatch),
                       turned ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
    // The whole paper is ours to draw on (the view draws its own margins); in full-page mode the
    // margins ride along as they are, however much paper they take, for a dialog to show.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(layoutMargin(info.leftMargin()), layoutMargin(info.topMargin()),
                                layoutMargin(info.rightMargin()), layoutMargin(info.bottomMargin())));
    return layout;
}

PrintOperation* PrintOperation::current()
{
    return currentOperation;
}

PrintOperation::CurrentScope::CurrentScope(PrintOperation* operation)
    : m_previous(std::exchange(currentOperation, operation))
{
}

PrintOperation::CurrentScope::~CurrentScope()
{
    currentOperation = m_previous;
}

bool PrintOperation::runOperation(QWidget* dialogParent)
{
    m_refusal.reset();
    m_writeFailure.clear();
    if (destination() == Destination::pdfFile)
        return printPDFFile(m_pdfPath, std::nullopt, true);
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    if (!m_printerOutputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_printerOutputFile);
    } else if (m_showsPrintPanel) {
        if (!runPrintDialog(printer, dialogParent)) {
            // A refused preview is not the job's answer: the job was cancelled.
            m_refusal.reset();
            return false;
        }
        takePageSetup(printer);
    }
    return runOperation(printer);
}

void PrintOperation::setUpPrinter(QPrinter& printer) const
{
    printer.setPageLayout(fullPageLayout(*m_printInfo));
}

bool PrintOperation::runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // Before Qt's own look at the file's name, which opens it.
    checkPrintToFileBeforeOpening(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    QList<QWidget*> tabs;
    for (const std::unique_ptr<QWidget>& tab : m_optionTabs)
        tabs.append(tab.get());
    if (!tabs.isEmpty())
        dialog.setOptionTabs(tabs);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* preview = buttons->addButton(TDRLocalize::string(QStringLiteral("Preview\u2026")),
                                                  QDialogButtonBox::ActionRole);
        preview->setObjectName(QStringLiteral("printPreviewButton"));
        QObject::connect(preview, &QPushButton::clicked, &dialog,
                         [this, &printer, &dialog] { runPreview(printer, dialog); });
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The tabs are the operation's: out of the dialog before it goes.
    for (QWidget* tab : tabs)
        tab->setParent(nullptr);
    return accepted;
}

void PrintOperation::runPreview(QPrinter& printer, QWidget& parent)
{
    // The page setup chosen in the dialog is what prints, and what the refusal is asked of; a
    // refused setup makes no preview, which could only show an empty window behind the alert.
    takePageSetup(printer);
    if (const std::optional<PrintRefusal> refusal = viewRefusal()) {
        if (m_previewRefusalHandler)
            m_previewRefusalHandler(*refusal);
        return;
    }
    std::optional<PrintRefusal> refused;
    {
        QPrintPreviewDialog previewDialog(&printer, &parent);
        QObject::connect(&previewDialog, &QPrintPreviewDialog::paintRequested, &previewDialog,
                         [this, &previewDialog, &refused](QPrinter* previewed) {
                             // The page setup may have changed in the preview's own page setup.
                             takePageSetup(*previewed);
                             if (runOperation(*previewed) || !m_refusal || refused)
                                 return;
                             // Closed once the preview has finished asking, not inside its drawing.
                             refused = m_refusal;
                             QMetaObject::invokeMethod(&previewDialog, &QDialog::reject, Qt::QueuedConnection);
                         });
        previewDialog.exec();
    }
    // Told once the preview has gone: nothing is left open behind the alert.
    if (refused && m_previewRefusalHandler)
        m_previewRefusalHandler(*refused);
}

std::optional<PrintRefusal> PrintOperation::viewRefusal()
{
    if (!m_view)
        return std::nullopt;
    CurrentScope current(this);
    PageLoop loop(*m_view);
    return m_view->printRefusal();
}

void PrintOperation::addOptionTab(std::unique_ptr<QWidget> tab)
{
    if (tab)
        m_optionTabs.push_back(std::move(tab));
}

std::vector<QWidget*> PrintOperation::optionTabs() const
{
    std::vector<QWidget*> tabs;
    for (const std::unique_ptr<QWidget>& tab : m_optionTabs)
        tabs.push_back(tab.get());
    return tabs;
}

void PrintOperation::takePageSetup(const QPrinter& printer)
{
    takePageSetup(printer.pageLayout());
}

void PrintOperation::takePageSetup(const QPageLayout& layout)
{
    // The paper as it lies, as the print info keeps it.
    const QSizeF paper = layout.fullRectPoints().size();
    if (!PrintInfo::isUsablePaperSize(paper))
        return;
    m_printInfo->setPaperSize(paper);
    m_printInfo->setOrientation(layout.orientation() == QPageLayout::Landscape ? PrintInfo::Orientation::landscape
                                                                                : PrintInfo::Orientation::portrait);
    // Kept by the short name a new board writes ("Letter"), not Qt's display name.
    if (const QString name = paperName(layout.pageSize()); !name.isEmpty())
        m_printInfo->setPaperName(name);
    // The margins the user typed are the ones printed, and the board's from now on.
    const QMarginsF typed = marginsInPoints(layout);
    if (PrintInfo::isUsableMargin(typed.left()))
        m_printInfo->setLeftMargin(typed.left());
    if (PrintInfo::isUsableMargin(typed.right()))
        m_printInfo->setRightMargin(typed.right());
    if (PrintInfo::isUsableMargin(typed.top()))
        m_printInfo->setTopMargin(typed.top());
    if (PrintInfo::isUsableMargin(typed.bottom()))
        m_printInfo->setBottomMargin(typed.bottom());
    NotificationCenter::defaultCenter().post(printInfoDidChangeNotification, m_printInfo.get());
}

bool PrintOperation::runOperation(QPrinter& printer)
{
    m_writeFailure.clear();
    // Qt's printer would open its file in place, and wait on a FIFO put there meanwhile: its PDF
    // is made here and written as every other file is.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        if (!mayReplace(printer.outputFileName(), &m_writeFailure))
            return false;
        return printPDFFile(printer.outputFileName(), printer.resolution(), false);
    }
    printer.setDocName(m_jobTitle);
    printer.setFullPage(true);
    return runPageLoop(printer, false);
}

namespace {

// How many writers a PDF job of several pages prints into, in turn: while the page loop draws a
// page into one, the others compress and write the pages drawn before on threads of their own
// (compressing a page takes Qt's writer nearly as long as drawing it).
constexpr qint64 pdfWriterCount = 3;

// A PDF writer into memory, with the job's title, creator and resolution.
struct PDFInMemory {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    // The writer's page break after the page drawn last, on a thread of its own. Waited for before
    // the painter and the writer go.
    std::future<bool> pageBreak;
    int pages = 0; // drawn into it

    PDFInMemory(const QString& title, std::optional<int> resolution)
    {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        if (resolution)
            writer->setResolution(*resolution);
        writer->setTitle(title);
        writer->setCreator(QStringLiteral("Tandrel"));
    }
    ~PDFInMemory()
    {
        if (pageBreak.valid())
            pageBreak.wait();
    }
    PDFInMemory(const PDFInMemory&) = delete;
    PDFInMemory& operator=(const PDFInMemory&) = delete;
};

// The writer's next page, begun on a thread of its own: compressing and writing the page before.
// Without a thread to have, here and now.
std::future<bool> pageBreakOf(QPdfWriter& writer)
{
    try {
        return std::async(std::launch::async, [&writer] { return writer.newPage(); });
    } catch (const std::system_error&) {
        std::promise<bool> done;
        done.set_value(writer.newPage());
        return done.get_future();
    }
}

// Whether the pages of this Qt's PDF writers can be joined: asked once, of two empty documents,
// so that a writer whose documents the joiner does not understand never has a board drawn twice.
bool writersCanBeJoined()
{
    static const bool joinable = [] {
        std::vector<QByteArray> documents;
        for (int index = 0; index < 2; ++index) {
            PDFInMemory pdf(QString(), std::nullopt);
            if (!pdf.painter.begin(pdf.writer.get()) || !pdf.painter.end())
                return false;
            pdf.writer.reset();
            documents.push_back(pdf.bytes);
        }
        return joinPDFPages(documents, {{0, 0}, {1, 0}}).has_value();
    }();
    return joinable;
}

} // namespace

bool PrintOperation::printPDFFile(const QString& path, std::optional<int> resolution, bool pageSizePerPage)
{
    // Made whole in memory, then written through the checked writer: a failed job leaves any
    // earlier file whole, and nothing but a regular file is ever replaced.
    if (!m_view)
        return false;
    CurrentScope current(this);
    PageLoop loop(*m_view);
    const std::optional<NSRange> range = pagesToPrint();
    if (!range)
        return false;
    std::optional<QByteArray> pdf;
    if (range->length > 1 && writersCanBeJoined())
        pdf = printPDFPagesInTurn(*range, resolution, pageSizePerPage);
    if (!pdf) {
        PDFInMemory one(m_jobTitle, resolution);
        if (printPages(*one.writer, *range, pageSizePerPage)) {
            one.writer.reset();
            pdf = one.bytes;
        }
    }
    return pdf && writeDocumentFile(path, *pdf, &m_writeFailure);
}

std::optional<QByteArray> PrintOperation::printPDFPagesInTurn(const NSRange& range, std::optional<int> resolution,
                                                              bool pageSizePerPage)
{
    const PrintInfo& info = *m_printInfo;
    std::vector<std::unique_ptr<PDFInMemory>> writers;
    for (qint64 index = 0; index < std::min(range.length, pdfWriterCount); ++index)
        writers.push_back(std::make_unique<PDFInMemory>(m_jobTitle, resolution));
    startPages(range);
    std::vector<PDFPageReference> order;
    order.reserve(size_t(range.length));
    bool drawn = true;
    for (qint64 page = range.location; drawn && page < range.location + range.length; ++page) {
        const size_t index = size_t((page - range.location) % qint64(writers.size()));
        PDFInMemory& pdf = *writers[index];
        if (pdf.pageBreak.valid()) {
            drawn = pdf.pageBreak.get();
        } else {
            pdf.writer->setPageLayout(fullPageLayout(info));
            drawn = pdf.painter.begin(pdf.writer.get());
        }
        if (!drawn)
            break;
        drawPage(pdf.painter, page, pdf.writer->logicalDpiX() / 72.0);
        order.push_back(PDFPageReference{index, pdf.pages++});
        // Every writer ends on a page break, so that its last page too is compressed while the
        // loop goes on; the empty page after it is left out of the joined document.
        if (pageSizePerPage)
            pdf.writer->setPageLayout(fullPageLayout(info));
        pdf.pageBreak = pageBreakOf(*pdf.writer);
    }
    m_currentPage = 0;
    std::vector<QByteArray> documents;
    for (const std::unique_ptr<PDFInMemory>& pdf : writers) {
        if (pdf->pageBreak.valid())
            drawn = pdf->pageBreak.get() && drawn;
        if (pdf->painter.isActive())
            drawn = pdf->painter.end() && drawn;
        pdf->writer.reset();
        documents.push_back(pdf->bytes);
    }
    if (!drawn)
        return std::nullopt;
    return joinPDFPages(documents, order);
}

std::optional<NSRange> PrintOperation::pagesToPrint()
{
    m_refusal = m_view->printRefusal();
    if (m_refusal)
        return std::nullopt;
    NSRange range{1, 1};
    if (!m_view->knowsPageRange(range))
        range = NSRange{1, 1};
    if (range.length <= 0 || range.location < 1)
        return std::nullopt;
    return range;
}

void PrintOperation::startPages(const NSRange& range)
{
    m_pageCount = range.length;
    m_startDate = QDateTime::currentDateTime();
}

bool PrintOperation::runPageLoop(QPagedPaintDevice& device, bool pageSizePerPage)
{
    if (!m_view)
        return false;
    CurrentScope current(this);
    PageLoop loop(*m_view);
    const std::optional<NSRange> range = pagesToPrint();
    return range && printPages(device, *range, pageSizePerPage);
}

bool PrintOperation::printPages(QPagedPaintDevice& device, const NSRange& range, bool pageSizePerPage)
{
    const PrintInfo& info = *m_printInfo;
    device.setPageLayout(fullPageLayout(info));
    startPages(range);
    QPainter painter;
    if (!painter.begin(&device)) {
        m_pageCount = 0;
        return false;
    }
    const double unitsPerPoint = device.logicalDpiX() / 72.0;
    for (qint64 page = range.location; page < range.location + range.length; ++page) {
        if (page > range.location) {
            if (pageSizePerPage)
                device.setPageLayout(fullPageLayout(info));
            device.newPage();
        }
        drawPage(painter, page, unitsPerPoint);
    }
    m_currentPage = 0;
    return painter.end();
}

void PrintOperation::drawPage(QPainter& painter, qint64 page, double unitsPerPoint)
{
    PrintableView& view = *m_view;
    const PrintInfo& info = *m_printInfo;
    const QSizeF paper = usablePaper(info);
    const QMarginsF margins(info.leftMargin(), info.topMargin(), info.rightMargin(), info.bottomMargin());
    m_currentPage = page;
    painter.save();
    painter.scale(unitsPerPoint, unitsPerPoint);
    {
        GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::print);
        const QRectF rect = view.rectForPage(page);
        const QPointF location = view.locationOfPrintRect(rect);
        // From the paper's bottom-left convention to Qt's top-left one, once.
        const QPointF topLeft(location.x(), paper.height() - location.y() - rect.height());
        GraphicsContext::setPrintJob(GraphicsContext::PrintJob{paper, margins, view.printJobPageRect(rect), topLeft});
        painter.save();
        view.drawPageBorder(paper);
        painter.restore();
        painter.save();
        painter.translate(topLeft);
        painter.setClipRect(QRectF(QPointF(0, 0), rect.size()), Qt::IntersectClip);
        view.drawPrintRect(painter, rect);
        painter.restore();
    }
    painter.restore();
}

void PrintOperation::drawDefaultPageBorder(const QSizeF& borderSize)
{
    PrintOperation* operation = current();
    QPainter* painter = GraphicsContext::current();
    if (!operation || !painter || operation->m_currentPage < 1)
        return;
    const PrintInfo& info = *operation->m_printInfo;
    painter->save();
    painter->setFont(headerFont());
    painter->setPen(Qt::black);
    const QFontMetricsF metrics(painter->font());
    const double left = info.leftMargin();
    const double width = std::max(0.0, borderSize.width() - info.leftMargin() - info.rightMargin());
    // Each line sits in the middle of its margin.
    const QRectF header(left, (info.topMargin() - metrics.height()) / 2.0, width, metrics.height());
    const QRectF footer(left, borderSize.height() - (info.bottomMargin() + metrics.height()) / 2.0, width,
                        metrics.height());
    painter->drawText(header, Qt::AlignLeft | Qt::AlignVCenter, operation->m_jobTitle);
    painter->drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                      QLocale().toString(operation->m_startDate, QLocale::ShortFormat));
    painter->drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                      TDRLocalize::string(QStringLiteral("Page %1 of %2"))
                          .arg(operation->m_currentPage)
                          .arg(operation->m_pageCount));
    painter->restore();
}

} // namespace tdr
