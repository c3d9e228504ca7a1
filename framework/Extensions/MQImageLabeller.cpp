#include "Extensions/MQImageLabeller.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/TextAttributes.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tdr {

namespace {

// How close the label may come to the left and bottom edges.
constexpr double edgeMargin = 5;

// Qt measures and draws the label itself: the font at a whole pixel size, the same on every device.
QFont labelFont(const TextAttributes& attributes)
{
    return wholePixelFont(attributes.font.value_or(NSFont::defaultFont()));
}

int textFlags(const TextAttributes& attributes)
{
    const NSTextAlignment alignment =
        attributes.paragraphStyle ? attributes.paragraphStyle->alignment : NSTextAlignment::natural;
    return int(toQtAlignment(alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
}

} // namespace

MQImageLabeller::MQImageLabeller(const Image& image, const QString& label, const Color& labelColor,
                                 const QFont& font)
    : m_image(image), m_labelText(label), m_labelColor(labelColor), m_font(font)
{
    createLabelledImage();
}

QRectF MQImageLabeller::rect(const QString& text, const TextAttributes& attributes) const
{
    // Empty text takes no room, as the platform measures it; lines are split at line feeds.
    const QSizeF textSize =
        text.isEmpty() ? QSizeF() : QFontMetricsF(labelFont(attributes)).size(textFlags(attributes), text);
    const QSizeF imageSize = m_image.size();
    return QRectF(imageSize.width() / 2 - textSize.width() / 2, imageSize.height() / 2 - textSize.height() / 2,
                  textSize.width(), textSize.height());
}

std::pair<QString, QRectF> MQImageLabeller::labelInfo(const TextAttributes& attributes) const
{
    QString text = m_labelText;
    QRectF box = rect(text, attributes);
    while (box.x() <= edgeMargin) {
        // On a picture 10 points wide or less even no text is too wide: stop with none.
        if (text.isEmpty())
            break;
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        if (space >= 0)
            text[space] = QLatin1Char('\n');
        else
            text.clear();
        box = rect(text, attributes);
    }
    if (box.y() < edgeMargin)
        text.clear();
    return {text, box};
}

void MQImageLabeller::createLabelledImage()
{
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    const TextAttributes attributes{
        .font = fontWithSize(m_font, 0),
        .foregroundColor = m_labelColor,
        .paragraphStyle = centred,
    };
    m_labelText = labelInfo(attributes).first;
    const QRectF textRect = labelInfo(attributes).second;

    QImage bitmap = Image::newBitmap(m_image.size());
    if (bitmap.isNull()) {
        m_labelledImage = m_image;
        return;
    }
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), m_image.size()), m_image.bitmap());
    if (!m_labelText.isEmpty()) {
        painter.setFont(labelFont(attributes));
        painter.setPen(m_labelColor.toQColor());
        painter.drawText(textRect, textFlags(attributes), m_labelText);
    }
    painter.end();
    m_labelledImage = Image(bitmap);
}

} // namespace tdr
