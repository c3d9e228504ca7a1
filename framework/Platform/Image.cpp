#include "Platform/Image.h"

#include "Platform/FreeThreads.h"
#include "Platform/PictureBudget.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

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

// Decoders we trust with outside bytes: bitmap formats, whose decoders read nothing but the bytes.
// An image plugin for another format (PostScript, say) could hand the bytes to an interpreter, and
// the SVG renderer opens the files and style sheets an SVG names (a local file's pixels would show
// in the picture and be saved with it; a FIFO would hang the reader), so such pictures keep their
// bytes undecoded.
bool isTrustedDecoderFormat(const QString& format)
{
    static const QStringList trusted = {
        QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("webp"),
        QStringLiteral("ico"), QStringLiteral("cur"), QStringLiteral("xpm"), QStringLiteral("xbm"),
        QStringLiteral("pbm"), QStringLiteral("pgm"), QStringLiteral("ppm"), QStringLiteral("tga"),
        QStringLiteral("wbmp"), QStringLiteral("icns"),
    };
    return trusted.contains(format);
}

qint64 allocationLimitBytes()
{
    const qint64 limitMB = QImageReader::allocationLimit();
    return (limitMB > 0 ? limitMB : fallbackAllocationLimitMB) * 1024 * 1024;
}

// The bytes the bitmap will take, from the header; none when the header does not tell.
std::optional<qint64> decodedBytes(QImageReader& reader)
{
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    const QImage::Format format = reader.imageFormat();
    const int bitsPerPixel =
        format == QImage::Format_Invalid ? 32 : std::max(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
    const qint64 bytesPerLine = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

} // namespace

Image Image::fromData(const QByteArray& data, const QString& formatHint)
{
    return fromData(data, formatHint, std::nullopt);
}

Image Image::fromData(const QByteArray& data, const QString& formatHint, std::optional<QImage> bitmapAhead)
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
    PictureBudget* const budget = PictureBudget::current();

    if (format == pdfFormat) {
        const PDFRasterizer rasterizer = installedPDFRasterizer();
        if (!rasterizer)
            return image;
        const qint64 allowance = budget ? budget->remainingBytes() : std::numeric_limits<qint64>::max();
        PDFRendering rendering = rasterizer(data, allowance);
        if (rendering.tooLarge && budget) {
            budget->holdBack();
            image.m_isOverBudget = true;
        } else if (!rendering.bitmap.isNull() && (!budget || budget->charge(rendering.bitmap.sizeInBytes()))) {
            image.m_bitmap = std::move(rendering.bitmap);
        } else if (!rendering.bitmap.isNull()) {
            image.m_isOverBudget = true;
        }
        return image;
    }
    if (!isTrustedDecoderFormat(format))
        return image;
    if (budget) {
        // Known from the header: held back without decoding. A picture past Qt's own limit is
        // left to the reader, which refuses it as undecodable.
        const std::optional<qint64> bytes = decodedBytes(reader);
        if (bytes && *bytes <= allocationLimitBytes() && !budget->canAfford(*bytes)) {
            budget->holdBack();
            image.m_isOverBudget = true;
            return image;
        }
    }
    QImage bitmap = bitmapAhead ? std::move(*bitmapAhead) : reader.read();
    if (!bitmap.isNull() && budget && !budget->charge(bitmap.sizeInBytes())) {
        image.m_isOverBudget = true;
        return image;
    }
    image.m_bitmap = std::move(bitmap);
    return image;
}

std::vector<std::optional<QImage>> Image::decodedAhead(const std::vector<QByteArray>& pictures)
{
    std::vector<std::optional<QImage>> bitmaps(pictures.size());
    // The ones fromData will decode, as far as the headers tell: a picture it would hold back, or
    // whose size is not known beforehand, is left to it, so what is decoded here stays within
    // the budget.
    std::vector<size_t> chosen;
    const PictureBudget* const budget = PictureBudget::current();
    qint64 planned = 0;
    for (size_t index = 0; index < pictures.size(); ++index) {
        if (pictures[index].isEmpty())
            continue;
        QBuffer buffer;
        buffer.setData(pictures[index]);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        if (!isTrustedDecoderFormat(QString::fromLatin1(reader.format()).toLower()))
            continue;
        const std::optional<qint64> bytes = decodedBytes(reader);
        if (!bytes || *bytes > allocationLimitBytes())
            continue;
        if (budget && !budget->canAfford(planned + *bytes))
            continue;
        planned += *bytes;
        chosen.push_back(index);
    }
    runOnFreeThreads(chosen.size(), 1, [&](size_t claimed, size_t) {
        const QByteArray& data = pictures[chosen[claimed]];
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        bitmaps[chosen[claimed]] = reader.read();
    });
    return bitmaps;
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
