#pragma once
// A picture: the decoded bitmap plus, when it came from encoded bytes, those bytes and their
// format, so an unchanged picture can be written back byte for byte. Cheap to copy (shared data).
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace tdr {

class Image {
public:
    Image() = default;
    // A picture made in memory: no original bytes.
    explicit Image(const QImage& bitmap) : m_bitmap(bitmap) {}

    // Decodes the bytes (Qt's allocation limit applies); the bytes and their format are kept even
    // when decoding fails, so nothing read is ever lost. `formatHint` names the format when known.
    static Image fromData(const QByteArray& data, const QString& formatHint = QString());

    bool isNull() const { return m_bitmap.isNull(); }
    const QImage& bitmap() const { return m_bitmap; }
    // Size in points (one point per device-independent pixel).
    QSizeF size() const;

    // The encoded bytes this picture was read from, empty for pictures made in memory.
    const QByteArray& originalData() const { return m_originalData; }
    // Lower-case format name of the original bytes ("png", "jpeg", "gif", "tiff", "bmp", "svg", "pdf"…).
    const QString& originalFormat() const { return m_originalFormat; }
    bool hasOriginalData() const { return !m_originalData.isEmpty(); }

    friend bool operator==(const Image& a, const Image& b);

private:
    QImage m_bitmap;
    QByteArray m_originalData;
    QString m_originalFormat;
};

} // namespace tdr
