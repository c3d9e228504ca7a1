#include "Extensions/ImageUtilities.h"

#include "Platform/BitmapEncoding.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"

namespace tdr {

namespace {

QString pathExtension(const QString& fileName)
{
    const QString name = fileName.sliced(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.sliced(dot + 1);
}

BridgedImageFileType fileTypeForName(const QString& fileName)
{
    const QString extension = pathExtension(fileName).toLower();
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return BridgedImageFileType::tiff;
    if (extension == QLatin1String("bmp"))
        return BridgedImageFileType::bmp;
    if (extension == QLatin1String("gif"))
        return BridgedImageFileType::gif;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return BridgedImageFileType::jpeg;
    return BridgedImageFileType::png;
}

} // namespace

std::optional<QByteArray> representation(const Image& image, const QString& fileName)
{
    if (image.isPDF())
        return image.originalData();
    if (!image.isBitmap())
        return std::nullopt;
    return representationUsingType(image.bitmap(), toNSBitmapImageFileType(fileTypeForName(fileName)));
}

} // namespace tdr
