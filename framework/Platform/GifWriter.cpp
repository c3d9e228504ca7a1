/*
 * Encodes a QImage as a single-frame GIF in memory through giflib. The pixels are first turned
 * into palette indexes, with their exact colours when these fit the table and through the
 * median-cut quantizer otherwise. The palette is then padded to a size GIF allows, and the screen,
 * the optional transparency block and the rows are written in the order the format needs. A
 * failing giflib step makes the result none, so no partial data is returned.
 */
#include "Platform/GifWriter.h"

#include "Platform/MedianCutQuantizer.h"

#include <QHash>
#include <QImage>
#include <algorithm>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace tdr {

namespace {

constexpr int maximumGIFSide = 65535;
constexpr int maximumColors = 256;

bool isTransparent(QRgb pixel)
{
    // A GIF pixel is either shown or not, so alpha is cut at the middle: 127 is transparent, 128
    // fully opaque.
    return qAlpha(pixel) < 128;
}

QRgb opaque(QRgb pixel)
{
    // Pixels that differ only in alpha then count as one colour and share one palette entry.
    return pixel | 0xff000000u;
}

// The picture as palette indexes; the transparent index, if any, comes after the colours.
struct IndexedPicture {
    std::vector<GifByteType> indexes;
    std::vector<GifColorType> colors;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

GifColorType gifColor(QRgb rgb)
{
    return GifColorType{GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))};
}

// The opaque colours in order of appearance, or none when there are more than `limit` (then
// `hasTransparency` has not seen the whole picture).
std::optional<std::vector<QRgb>> exactColors(const QImage& image, int limit, bool& hasTransparency)
{
    std::vector<QRgb> colors;
    QHash<QRgb, int> seen;
    hasTransparency = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isTransparent(row[x])) {
                hasTransparency = true;
                continue;
            }
            const QRgb color = opaque(row[x]);
            if (seen.contains(color))
                continue;
            // Checked only when a new colour turns up, so a picture of exactly `limit` colours
            // still succeeds and the first one beyond it gives up.
            if (int(colors.size()) == limit)
                return std::nullopt;
            seen.insert(color, int(colors.size()));
            colors.push_back(color);
        }
    }
    return colors;
}

// The picture indexed into `palette`, with the transparent index after it when needed.
template<typename IndexOf>
IndexedPicture indexed(const QImage& image, const std::vector<QRgb>& palette, bool hasTransparency, IndexOf indexOf)
{
    IndexedPicture picture;
    for (const QRgb color : palette)
        picture.colors.push_back(gifColor(color));
    if (hasTransparency) {
        // The index equals the number of colours, so a palette may hold at most 255 of them here:
        // 255 is the last index that fits a GifByteType.
        picture.transparentIndex = int(picture.colors.size());
        // A placeholder that gives the index a table entry; pixels using it are not drawn.
        picture.colors.push_back(GifColorType{0, 0, 0});
    }
    picture.indexes.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            picture.indexes.push_back(isTransparent(row[x]) ? GifByteType(picture.transparentIndex) : indexOf(row[x]));
    }
    return picture;
}

IndexedPicture exactIndexes(const QImage& image, const std::vector<QRgb>& colors, bool hasTransparency)
{
    QHash<QRgb, GifByteType> index;
    for (const QRgb color : colors)
        index.insert(color, GifByteType(index.size()));
    return indexed(image, colors, hasTransparency, [&index](QRgb pixel) { return index.value(opaque(pixel)); });
}

IndexedPicture quantizedIndexes(const QImage& image)
{
    bool hasTransparency = false;
    // Scanned afresh, as exactColors() may have stopped before meeting a transparent pixel. The
    // scan ends at the first row that has one.
    for (int y = 0; y < image.height() && !hasTransparency; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        hasTransparency = std::any_of(row, row + image.width(), isTransparent);
    }
    // One of the 256 entries is kept back for the transparent index when it is needed.
    const MedianCutQuantizer quantizer(image, hasTransparency ? maximumColors - 1 : maximumColors);
    return indexed(image, quantizer.palette(), hasTransparency,
                   [&quantizer](QRgb pixel) { return GifByteType(quantizer.indexOf(pixel)); });
}

IndexedPicture indexedPicture(const QImage& image)
{
    bool hasTransparency = false;
    if (auto colors = exactColors(image, maximumColors, hasTransparency)) {
        // 256 exact colours plus a transparent entry would make 257, so such a picture is
        // quantized to 255 colours instead.
        if (!hasTransparency || int(colors->size()) < maximumColors)
            return exactIndexes(image, *colors, hasTransparency);
    }
    return quantizedIndexes(image);
}

// The write callback giflib calls for its output; UserData is the QByteArray handed to EGifOpen().
// Returning the full length reports that everything was written.
int appendToBuffer(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

struct ColorMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// GIF colour tables hold a power of two of entries, at least two.
std::unique_ptr<ColorMapObject, ColorMapDeleter> colorMap(const std::vector<GifColorType>& colors)
{
    // 5 colours get a table of 8, a single colour gets 2, and 256 stay 256. GifMakeMapObject()
    // returns null for a count that is not a power of two.
    int size = 2;
    while (size < int(colors.size()))
        size *= 2;
    std::vector<GifColorType> padded(colors);
    // GifMakeMapObject() copies `size` entries, so without the padding it would read past the end
    // of the colours.
    padded.resize(size_t(size), GifColorType{0, 0, 0});
    return std::unique_ptr<ColorMapObject, ColorMapDeleter>(GifMakeMapObject(size, padded.data()));
}

bool writePicture(GifFileType* gif, const IndexedPicture& picture, const ColorMapObject* map, int width,
                  int height)
{
    // Must come before the screen description, which writes the version header. Transparency needs
    // the GIF89a form, as the older one has no graphics control block.
    EGifSetGifVersion(gif, picture.transparentIndex != NO_TRANSPARENT_COLOR);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_OK)
        return false;
    // The control block applies to the image that follows it, so it goes out before the image
    // description.
    if (picture.transparentIndex != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, picture.transparentIndex};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
            return false;
    }
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_OK)
        return false;
    // EGifPutLine() takes a line it may change, so each row is copied here and the picture stays
    // untouched.
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.indexes.begin() + ptrdiff_t(y) * width, width, line.begin());
        if (EGifPutLine(gif, line.data(), width) != GIF_OK)
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> GifWriter::encode(const QImage& image)
{
    // GIF stores width and height in 16 bits each, which makes 65535 the longest side.
    if (image.isNull() || image.width() > maximumGIFSide || image.height() > maximumGIFSide)
        return std::nullopt;
    // The scan lines are read as QRgb later on, which needs 32-bit pixels with alpha not
    // multiplied into the colours.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const IndexedPicture picture = indexedPicture(pixels);
    const auto map = colorMap(picture.colors);
    if (!map)
        return std::nullopt;

    QByteArray data;
    int error = 0;
    GifFileType* gif = EGifOpen(&data, appendToBuffer, &error);
    if (!gif)
        return std::nullopt;
    const bool written = writePicture(gif, picture, map.get(), pixels.width(), pixels.height());
    // Closing runs even after a failed write, because it releases `gif`. It also writes the
    // trailer, so its own failure counts as well.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    if (!written || !closed)
        return std::nullopt;
    return data;
}

} // namespace tdr
