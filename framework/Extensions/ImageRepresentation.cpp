/*
 * Produces the file data for a picture, choosing the format by the file name. The name is cut down
 * to its extension and the extension mapped to a file type; that type then serves twice, as the
 * format name compared with the picture's own bytes and as the type handed to the encoder.
 * Encoding is the last resort, reached by a bitmap whose original bytes are absent or in another
 * format.
 */
#include "Extensions/ImageUtilities.h"

#include "Platform/BitmapEncoding.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"

namespace tdr {

namespace {

// The search for the dot starts after the last slash, so a dot in a folder name does not count:
// "a.b/pic" gives an empty extension and "a/b.c.gif" gives "gif". Without a slash lastIndexOf
// returns -1, and adding 1 keeps the whole name.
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

// The format name Image gives the original bytes of each type.
QLatin1String formatName(BridgedImageFileType type)
{
    switch (type) {
    case BridgedImageFileType::tiff:
        return QLatin1String("tiff");
    case BridgedImageFileType::bmp:
        return QLatin1String("bmp");
    case BridgedImageFileType::gif:
        return QLatin1String("gif");
    case BridgedImageFileType::jpeg:
        return QLatin1String("jpeg");
    default:
        return QLatin1String("png");
    }
}

} // namespace

std::optional<QByteArray> representation(const Image& image, const QString& fileName)
{
    if (image.isPDF())
        return image.originalData();
    if (!image.isBitmap())
        return std::nullopt;
    const BridgedImageFileType type = fileTypeForName(fileName);
    // Bytes already in the asked format are the picture itself: nothing lost, nothing re-encoded.
    if (image.hasOriginalData() && image.originalFormat() == formatName(type))
        return image.originalData();
    return representationUsingType(image.bitmap(), toNSBitmapImageFileType(type));
}

} // namespace tdr
