/*
 * Draws new pictures from old ones and lists the readable file types. The border and menu-line
 * functions ask for a fresh bitmap, test it for null before opening a painter on it, and wrap the
 * result in an Image, so the source picture is not drawn on. Labelling is left to MQImageLabeller,
 * with the source picture as the fallback.
 */
#include "Extensions/ImageUtilities.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/MQImageLabeller.h"
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <cmath>

namespace tdr {

namespace {

// The desktop's text colour stands in for the platform's system text colour.
QColor systemTextColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
}

} // namespace

Image withLabel(const Image& image, const QString& label, const Color& color, const std::optional<QFont>& font)
{
    const MQImageLabeller labeller(image, label, color, font.value_or(NSFont::defaultFont()));
    return labeller.labelledImage().value_or(image);
}

Image withBorder(const Image& image, double width, const Color& color)
{
    QImage bitmap = Image::newBitmap(image.size());
    if (bitmap.isNull())
        return image;
    const QSizeF size = image.size();
    QPainter painter(&bitmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image.bitmap());
    // Zero passes this test and gives Qt's cosmetic pen, a line one pixel wide. A width of 4
    // leaves 2 points inside the picture.
    if (std::isfinite(width) && width >= 0) {
        QPainterPath edge;
        edge.moveTo(0, 0);
        edge.lineTo(0, size.height());
        edge.lineTo(size.width(), size.height());
        edge.lineTo(size.width(), 0);
        // Closing the path gives the last corner the same mitred join as the other three, instead
        // of two flat ends.
        edge.closeSubpath();
        painter.strokePath(edge, QPen(color.toQColor(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
    // The painter lets go of the bitmap before it is handed on, so no drawing is still open on it.
    painter.end();
    return Image(bitmap);
}

Image NSImage::lineImageForMenuItem(double thickness, const QSizeF& itemSize)
{
    QImage bitmap = Image::newBitmap(itemSize);
    if (bitmap.isNull())
        return Image();
    // Placed from the bottom edge, whatever the item's height.
    const double bottom = (17 - thickness) / 2 - 1;
    const QRectF line(0, itemSize.height() - bottom - thickness, itemSize.width(), thickness);
    // A thickness of zero or less makes the rectangle invalid; the bitmap is then returned without
    // a line.
    if (line.isValid()) {
        QPainter painter(&bitmap);
        painter.fillRect(line, systemTextColor());
    }
    return Image(bitmap);
}

QList<QMimeType> NSImage::contentTypes()
{
    const QMimeDatabase database;
    QList<QMimeType> types;
    QList<QByteArray> names = QImageReader::supportedMimeTypes();
    if (Image::canRasterizePDF())
        names.append(QByteArrayLiteral("application/pdf"));
    for (const QByteArray& name : names) {
        const QMimeType type = database.mimeTypeForName(QString::fromLatin1(name));
        // Types unknown to the database are dropped. Two reader names can be aliases of one type,
        // so repeats are dropped too and the first keeps its place.
        if (type.isValid() && !types.contains(type))
            types.append(type);
    }
    return types;
}

} // namespace tdr
