#include "Platform/SVGRasterizer.h"

#include "Platform/Image.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// As deep as the XML layer reads documents; the renderer walks its tree recursively.
constexpr int deepestNesting = 256;
// QPainter's coordinates stop here.
constexpr double largestSide = 32767.0;
// Qt 6.4's own default, for when the process has switched the reader's limit off.
constexpr double fallbackAllocationLimitMB = 128.0;

QStringView localName(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.lastIndexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.sliced(colon + 1);
}

bool isLocalReference(QStringView value)
{
    return value.trimmed().startsWith(u'#');
}

// A picture embedded as "data:…;base64,…" that decodes as a bitmap, as PNG data of its own; the
// renderer then decodes bytes we made, never ones it could take for another SVG.
std::optional<QString> embeddedBitmap(QStringView value)
{
    const QStringView text = value.trimmed();
    if (!text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const QLatin1String marker(";base64,");
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    QByteArray encoded = text.sliced(at + marker.size()).toLatin1();
    encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const Image picture = Image::fromData(*decoded);
    if (!picture.isBitmap())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.bitmap().save(&buffer, "PNG"))
        return std::nullopt;
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The value an "href" attribute keeps, or none when it names anything outside the file. The
// renderer reads an image's reference as a file name even when it starts with "#".
std::optional<QString> keptReference(QStringView element, QStringView value)
{
    if (element == u"image")
        return embeddedBitmap(value);
    if (isLocalReference(value))
        return value.toString();
    return std::nullopt;
}

double allocationLimitPixels()
{
    const int limitMB = QImageReader::allocationLimit();
    return (limitMB > 0 ? limitMB : fallbackAllocationLimitMB) * 1024.0 * 1024.0 / 4.0;
}

} // namespace

std::optional<QByteArray> selfContainedSVG(const QByteArray& svgData)
{
    QXmlStreamReader reader(svgData);
    // Names and namespace declarations are copied as they are written.
    reader.setNamespaceProcessing(false);
    QByteArray written;
    QXmlStreamWriter writer(&written);
    writer.writeStartDocument();
    int depth = 0;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.qualifiedName();
            if (depth == 0 && (sawRoot || localName(name) != u"svg"))
                return std::nullopt;
            sawRoot = true;
            if (++depth > deepestNesting)
                return std::nullopt;
            writer.writeStartElement(name.toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                std::optional<QString> value = attribute.value().toString();
                if (localName(attribute.qualifiedName()).compare(QLatin1String("href"), Qt::CaseInsensitive) == 0)
                    value = keptReference(localName(name), attribute.value());
                if (value)
                    writer.writeAttribute(attribute.qualifiedName().toString(), *value);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        default:
            // The XML declaration, comments and processing instructions (style sheets) stay out.
            break;
        }
    }
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    writer.writeEndDocument();
    return written;
}

QImage rasterizeSVG(const QByteArray& svgData)
{
    const std::optional<QByteArray> selfContained = selfContainedSVG(svgData);
    if (!selfContained)
        return QImage();
    QSvgRenderer renderer(*selfContained);
    if (!renderer.isValid())
        return QImage();
    const QSize points = renderer.defaultSize();
    if (points.width() <= 0 || points.height() <= 0)
        return QImage();
    const double width = points.width();
    const double height = points.height();
    const double scale = std::min({1.0, std::sqrt(allocationLimitPixels() / (width * height)), largestSide / width,
                                   largestSide / height});
    const int pixelWidth = std::max(1, int(width * scale));
    const int pixelHeight = std::max(1, int(height * scale));
    QImage bitmap(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return QImage();
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    renderer.render(&painter, QRectF(0, 0, pixelWidth, pixelHeight));
    painter.end();
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

} // namespace tdr
