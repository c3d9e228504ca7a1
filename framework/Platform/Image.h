#pragma once
// A picture: the decoded bitmap plus, when it came from encoded bytes, those bytes and their
// format, so an unchanged picture can be written back byte for byte. Cheap to copy (shared data).
//
// Every decode goes through QImageReader with Qt's allocation limit left on, so a small file that
// claims enormous dimensions is refused instead of allocated, and is charged to the picture budget
// of the reader at work (PictureBudget.h). PDF pictures keep their bytes and the format "pdf";
// they get a bitmap only from the rasteriser that a PDF renderer installs. SVG bytes are never
// drawn here, whatever they are labelled: SVG can name other files, which the renderer would
// open. An SVG file the user imports is drawn by rasterizeSVG (SVGRasterizer.h).
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tdr {

class Image {
public:
    Image() = default;
    // A picture made in memory: no original bytes.
    explicit Image(const QImage& bitmap) : m_bitmap(bitmap) {}
    // A picture made in memory that reports `size` in points whatever its bitmap's pixels: a
    // bitmap at whole pixels for a size with fractions. A size that is not valid reports the
    // bitmap's.
    Image(const QImage& bitmap, const QSizeF& size) : m_bitmap(bitmap), m_size(size) {}

    // Decodes the bytes (Qt's allocation limit applies); the bytes and their format are kept even
    // when decoding fails, so nothing read is ever lost. `formatHint` names the format when the
    // content does not tell. The decoder is chosen by the content, among the bitmap formats only:
    // SVG bytes keep the format "svg" and no bitmap. With a picture budget open, a picture whose
    // decoded size passes what is left of it is not decoded (isOverBudget()).
    static Image fromData(const QByteArray& data, const QString& formatHint = QString());
    // As fromData, with the bitmap that decodedAhead gave for these same bytes (when it gave one)
    // in place of decoding them: the format, the budget and the result are decided as always.
    static Image fromData(const QByteArray& data, const QString& formatHint, std::optional<QImage> bitmapAhead);
    // The bitmaps that fromData would decode for each of `pictures` in turn, decoded together on
    // free threads: an entry for each, none where fromData is left to decide alone (no bitmap
    // format, no size in the header, past Qt's limit or past what is left of the picture budget
    // open on this thread, counting the pictures before it). Charges nothing to the budget.
    static std::vector<std::optional<QImage>> decodedAhead(const std::vector<QByteArray>& pictures);

    bool isNull() const { return m_bitmap.isNull(); }
    const QImage& bitmap() const { return m_bitmap; }
    // Size in points: the size it was made with, else its bitmap's (one point per device-independent
    // pixel). A null picture has no size.
    QSizeF size() const;

    // The encoded bytes this picture was read from, empty for pictures made in memory.
    const QByteArray& originalData() const { return m_originalData; }
    // Lower-case format name of the original bytes ("png", "jpeg", "gif", "tiff", "bmp", "svg", "pdf"…).
    const QString& originalFormat() const { return m_originalFormat; }
    bool hasOriginalData() const { return !m_originalData.isEmpty(); }

    // The same bytes and format, drawn as `standInBitmap`: for bytes that could not be decoded,
    // which are kept as they are (and written back so) while something else is shown.
    Image withStandIn(const QImage& standInBitmap) const;
    // Whether the bitmap stands in for bytes that could not be decoded.
    bool isStandIn() const { return m_isStandIn; }
    // Whether the bytes were left undecoded because the reader's picture budget was spent; such a
    // picture is kept like one that does not decode.
    bool isOverBudget() const { return m_isOverBudget; }

    // A PDF picture, whether or not it could be rasterised.
    bool isPDF() const;
    // Decoded pixels that are the picture itself, not a rendering of a vector format (PDF, SVG)
    // nor a stand-in.
    bool isBitmap() const;

    // A new transparent bitmap with one pixel per point: the size's fractions are dropped. Null when
    // the size gives no bitmap: not finite, under one pixel, or larger than Qt's allocation limit.
    static QImage newBitmap(const QSizeF& size);

    // Renders PDF bytes into a bitmap of at most `maxBytes`; a null bitmap when it cannot, with
    // `tooLarge` set when only that allowance stood in the way. Installed once by whatever
    // renders PDF.
    struct PDFRendering {
        QImage bitmap;
        bool tooLarge = false;
    };
    using PDFRasterizer = std::function<PDFRendering(const QByteArray& pdfData, qint64 maxBytes)>;
    static void setPDFRasterizer(PDFRasterizer rasterizer);
    static bool canRasterizePDF();

    friend bool operator==(const Image& a, const Image& b);

private:
    QImage m_bitmap;
    QSizeF m_size; // invalid: the bitmap's
    QByteArray m_originalData;
    QString m_originalFormat;
    bool m_isStandIn = false;
    bool m_isOverBudget = false;
};

} // namespace tdr
