#include "Platform/PDFRasterizer.h"

#include "Platform/Image.h"

#include <QImageReader>
#include <QVariant>
#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tdr {

namespace {

constexpr double pointsPerInch = 72.0;
// QPainter's coordinates stop here.
constexpr double largestSide = 32767.0;
// Qt 6.4's own default, for when the process has switched the reader's limit off.
constexpr double fallbackAllocationLimitMB = 128.0;

double allocationLimitPixels()
{
    const int limitMB = QImageReader::allocationLimit();
    return (limitMB > 0 ? limitMB : fallbackAllocationLimitMB) * 1024.0 * 1024.0 / 4.0;
}

// Pixels per point: 1, or less for a page whose bitmap would be too large.
double scaleForPage(const QSizeF& points)
{
    const double area = points.width() * points.height();
    double scale = std::min(1.0, std::sqrt(allocationLimitPixels() / area));
    scale = std::min({scale, largestSide / points.width(), largestSide / points.height()});
    return scale;
}

// Installs the rasteriser when the library is loaded. Poppler's own complaints about a damaged
// file would reach the console beside ours; what an undrawable PDF becomes is the caller's call.
const struct PDFRasterizerRegistrar {
    PDFRasterizerRegistrar()
    {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        Image::setPDFRasterizer(firstPDFPageRendering);
    }
} registrar;

} // namespace

QImage rasterizeFirstPDFPage(const QByteArray& pdfData, qint64 maxBytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdfData);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF points = page->pageSizeF();
    if (!std::isfinite(points.width()) || !std::isfinite(points.height()) || points.width() <= 0 || points.height() <= 0)
        return QImage();
    const double scale = scaleForPage(points);
    if (!(scale > 0))
        return QImage();
    // Poppler draws 32-bit pixels, its sides rounded up.
    const double bytes = std::ceil(points.width() * scale) * std::ceil(points.height() * scale) * 4.0;
    if (bytes > double(maxBytes)) {
        if (tooLarge)
            *tooLarge = true;
        return QImage();
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const double dpi = pointsPerInch * scale;
    QImage bitmap = page->renderToImage(dpi, dpi);
    if (bitmap.isNull())
        return QImage();
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

Image::PDFRendering firstPDFPageRendering(const QByteArray& pdfData, qint64 maxBytes)
{
    Image::PDFRendering rendering;
    rendering.bitmap = rasterizeFirstPDFPage(pdfData, maxBytes, &rendering.tooLarge);
    return rendering;
}

} // namespace tdr
