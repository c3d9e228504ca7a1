/*
 * Opens PDF bytes with Poppler and returns page sizes, text and pictures, or one information
 * entry, each call parsing the bytes anew.
 */
#include "support/PDFPages.h"

#include <poppler-qt6.h>

#include <memory>

namespace tdrtest {

std::vector<PDFPage> readPDFPages(const QByteArray& pdf, double dotsPerInch)
{
    std::vector<PDFPage> pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked())
        return pages;
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        // One unreadable page discards those already gathered, so callers never get a partial
        // list.
        if (!page)
            return {};
        // A null rectangle asks Poppler for the whole page's text.
        pages.push_back(
            PDFPage{page->pageSizeF(), page->text(QRectF()), page->renderToImage(dotsPerInch, dotsPerInch)});
    }
    return pages;
}

QString pdfInformation(const QByteArray& pdf, const QString& key)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    return document ? document->info(key) : QString();
}

} // namespace tdrtest
