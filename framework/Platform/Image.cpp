#include "Platform/Image.h"

#include <QBuffer>
#include <QImageReader>

namespace tdr {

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
        format = formatHint.toLower();
    image.m_originalFormat = format;
    image.m_bitmap = reader.read();
    return image;
}

QSizeF Image::size() const
{
    if (m_bitmap.isNull())
        return QSizeF();
    return QSizeF(m_bitmap.size()) / m_bitmap.devicePixelRatio();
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
