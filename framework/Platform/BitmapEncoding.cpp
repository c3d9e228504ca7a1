/*
 * Encodes an image into file bytes in memory, through GifWriter for GIF and through QImageWriter
 * for the other formats.
 */
#include "Platform/BitmapEncoding.h"

#include "Platform/GifWriter.h"
#include "Platform/ImageFileType.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace tdr {

namespace {

const char* qtFormat(NSBitmapImageFileType type)
{
    switch (type) {
    case NSBitmapImageFileType::tiff: return "tiff";
    case NSBitmapImageFileType::bmp: return "bmp";
    case NSBitmapImageFileType::gif: return "gif";
    case NSBitmapImageFileType::jpeg: return "jpeg";
    case NSBitmapImageFileType::png: return "png";
    }
    // Reached by a value that no case lists, such as an integer cast to the enum.
    return "png";
}

} // namespace

std::optional<QByteArray> representationUsingType(const QImage& bitmap, NSBitmapImageFileType type)
{
    if (bitmap.isNull())
        return std::nullopt;
    if (type == NSBitmapImageFileType::gif)
        return GifWriter::encode(bitmap); // Qt reads GIF but cannot write it
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format is named explicitly because a buffer has no file suffix to derive it from.
    QImageWriter writer(&buffer, qtFormat(type));
    // Also fails when Qt has no plugin for the format; bytes already written are dropped.
    if (!writer.write(bitmap))
        return std::nullopt;
    return data;
}

} // namespace tdr
