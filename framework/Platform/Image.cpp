#include "Platform/Image.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <mutex>

namespace tdr {

namespace {

const QString pdfFormat = QStringLiteral("pdf");
// Qt 6.4's own default, for when the process has switched the reader's limit off.
constexpr qint64 fallbackAllocationLimitMB = 128;

struct PDFRasterizerSetting {
    std::mutex mutex;
    Image::PDFRasterizer rasterizer;
};

PDFRasterizerSetting& pdfRasterizerSetting()
{
    static PDFRasterizerSetting setting;
    return setting;
}

Image::PDFRasterizer installedPDFRasterizer()
{
    PDFRasterizerSetting& setting = pdfRasterizerSetting();
    std::lock_guard lock(setting.mutex);
    return setting.rasterizer;
}

// Readers accept a header anywhere in the first kilobyte.
bool looksLikePDF(const QByteArray& data)
{
    return data.first(std::min<qsizetype>(data.size(), 1024)).contains("%PDF-");
}

bool isVectorFormat(const QString& format)
{
    return format == pdfFormat || format == QLatin1String("svg") || format == QLatin1String("svgz");
}

// Decoders we trust with outside bytes. An image plugin for another format (PostScript, say)
// could hand the bytes to an interpreter, so such pictures keep their bytes undecoded.
bool isTrustedDecoderFormat(const QString& format)
{
    static const QStringList trusted = {
        QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("webp"),
        QStringLiteral("svg"), QStringLiteral("svgz"), QStringLiteral("ico"), QStringLiteral("cur"),
        QStringLiteral("xpm"), QStringLiteral("xbm"), QStringLiteral("pbm"), QStringLiteral("pgm"),
        QStringLiteral("ppm"), QStringLiteral("tga"), QStringLiteral("wbmp"), QStringLiteral("icns"),
    };
    return trusted.contains(format);
}

qint64 allocationLimitBytes()
{
    const qint64 limitMB = QImageReader::allocationLimit();
    return (limitMB > 0 ? limitMB : fallbackAllocationLimitMB) * 1024 * 1024;
}

} // namespace

Image Image::fromData(const QByteArray& data, const QString& formatHint)
{
    Image image;
    image.m_originalData = data;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QString format = QString::fromLatin1(reader.format()).toLower();
    if (format.isEmpty())
        format = looksLikePDF(data) ? pdfFormat : formatHint.toLower();
    image.m_originalFormat = format;
    if (format == pdfFormat) {
        if (const PDFRasterizer rasterizer = installedPDFRasterizer())
            image.m_bitmap = rasterizer(data);
        return image;
    }
    if (isTrustedDecoderFormat(format))
        image.m_bitmap = reader.read();
    return image;
}

QSizeF Image::size() const
{
    if (m_bitmap.isNull())
        return QSizeF();
    if (m_size.isValid())
        return m_size;
    return QSizeF(m_bitmap.size()) / m_bitmap.devicePixelRatio();
}

Image Image::withStandIn(const QImage& standInBitmap) const
{
    Image image = *this;
    image.m_bitmap = standInBitmap;
    image.m_isStandIn = true;
    return image;
}

bool Image::isPDF() const
{
    return m_originalFormat == pdfFormat;
}

bool Image::isBitmap() const
{
    return !m_bitmap.isNull() && !m_isStandIn && !isVectorFormat(m_originalFormat);
}

QImage Image::newBitmap(const QSizeF& size)
{
    const double width = std::trunc(size.width());
    const double height = std::trunc(size.height());
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return QImage();
    // Checked in floating point first: the product of two huge sizes overflows any integer.
    if (width * height * 4 > double(allocationLimitBytes()))
        return QImage();
    QImage bitmap(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    return bitmap;
}

void Image::setPDFRasterizer(PDFRasterizer rasterizer)
{
    PDFRasterizerSetting& setting = pdfRasterizerSetting();
    std::lock_guard lock(setting.mutex);
    setting.rasterizer = std::move(rasterizer);
}

bool Image::canRasterizePDF()
{
    return bool(installedPDFRasterizer());
}

bool operator==(const Image& a, const Image& b)
{
    if (a.m_originalData.isEmpty() != b.m_originalData.isEmpty())
        return false;
    if (!a.m_originalData.isEmpty())
        return a.m_originalData == b.m_originalData;
    return a.m_bitmap == b.m_bitmap;
}

} // namespace tdr
