/*
 * Archives a picture in one of three forms: its original bytes with their format name, a PNG made
 * from its pixels, or no fields at all for an empty image. Decoding tries the forms in the same
 * order, inside a picture budget scope that covers both ways of reading bytes.
 */
#include "Extensions/Archivable.h"

#include "Platform/Image.h"
#include "Platform/PictureBudget.h"

#include <QBuffer>

namespace tdr {

namespace {

const QString dataKey = QStringLiteral("data");
const QString formatKey = QStringLiteral("format");
const QString pngKey = QStringLiteral("png");
const QString pixelFormatKey = QStringLiteral("pixelFormat");
const QString scaleKey = QStringLiteral("scale");

std::optional<QByteArray> pngBytes(const QImage& bitmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

// Restores what the PNG bytes may not bring back by themselves: the exact QImage format and the
// device pixel ratio. A missing pixel format reads as 0, which is Format_Invalid and is refused,
// while a missing scale reads as 1.
std::optional<Image> decodeBitmap(const KeyedUnarchiver& coder, const QByteArray& png)
{
    // Read through the image reader, so its allocation limit holds for archived pictures too.
    QImage bitmap = Image::fromData(png, QStringLiteral("png")).bitmap();
    const qint64 pixelFormat = coder.decodeInteger(pixelFormatKey).value_or(0);
    const double scale = coder.decodeDouble(scaleKey).value_or(1.0);
    // The range check comes before the number is cast to an enum value. Writing the scale test as
    // a negated comparison refuses NaN along with 0 and negative scales.
    if (bitmap.isNull() || pixelFormat <= QImage::Format_Invalid || pixelFormat >= QImage::NImageFormats
        || !(scale > 0.0)) {
        coder.failWithError(QStringLiteral("The archived picture could not be decoded."));
        return std::nullopt;
    }
    if (bitmap.format() != QImage::Format(pixelFormat))
        bitmap.convertTo(QImage::Format(pixelFormat));
    bitmap.setDevicePixelRatio(scale);
    return Image(bitmap);
}

} // namespace

QString ArchiveCoding<Image>::className()
{
    return QStringLiteral("Image");
}

void ArchiveCoding<Image>::encode(const Image& image, KeyedArchiver& archiver)
{
    // Original bytes come before the null check, so a picture that has them but no usable pixels
    // is still archived, and nothing is compressed again.
    if (image.hasOriginalData()) {
        archiver.encode(dataKey, image.originalData());
        archiver.encode(formatKey, image.originalFormat());
        return;
    }
    if (image.isNull())
        return;
    const std::optional<QByteArray> png = pngBytes(image.bitmap());
    if (!png) {
        archiver.failWithError(QStringLiteral("The picture could not be encoded."));
        return;
    }
    archiver.encode(pngKey, *png);
    archiver.encode(pixelFormatKey, qint64(image.bitmap().format()));
    archiver.encode(scaleKey, image.bitmap().devicePixelRatio());
}

std::optional<Image> ArchiveCoding<Image>::decode(const KeyedUnarchiver& coder)
{
    // The budget of the reader around the archive, else the archive's own.
    const PictureBudget::Scope pictures(coder.pictureBudget());
    if (const std::optional<QByteArray> data = coder.decodeData(dataKey))
        return Image::fromData(*data, coder.decodeString(formatKey).value_or(QString()));
    if (const std::optional<QByteArray> png = coder.decodeData(pngKey))
        return decodeBitmap(coder, *png);
    // No bytes under either key can mean an empty image or a failed read; the failure flag tells
    // them apart.
    if (coder.hasFailed())
        return std::nullopt;
    return Image();
}

} // namespace tdr
