#pragma once
// Operations on pictures: the average colour, labelled and bordered copies, encoded data for a
// file name, the line samples of the border-thickness menus and the readable file types.
//
// New bitmaps have one pixel per point of the source (fractions dropped); a size that gives no
// bitmap (not finite, under one pixel, or over Qt's allocation limit) never allocates.
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

class QMimeType;

namespace tdr {

class Color;
class Image;

// The area average of a bitmap's pixels, components premultiplied by alpha and rounded to 8 bits
// as an 8-bit render gives them, as a plain RGB colour. None for a picture that is no bitmap.
std::optional<Color> averageColor(const Image& image);

// A copy with the label drawn in the middle, wrapped at spaces (see MQImageLabeller), in `font` or
// the default font; the picture itself when no copy can be made.
Image withLabel(const Image& image, const QString& label, const Color& color,
                const std::optional<QFont>& font = std::nullopt);

// A copy with a line of `width` stroked along its edges, centred on them, so half of it shows.
// The picture itself when its size gives no bitmap; no line for a negative or non-finite width.
Image withBorder(const Image& image, double width, const Color& color);

// The picture encoded in the format the file name's extension asks for, ignoring case: "png",
// "tif"/"tiff", "bmp", "gif", "jpg"/"jpeg"; anything else, or no extension, gives PNG. A PDF
// picture gives its PDF bytes whatever the name; any other picture that is no bitmap gives none.
// A picture read from bytes already in that format gives those bytes, not a new encoding.
std::optional<QByteArray> representation(const Image& image, const QString& fileName);

// Operations of the picture type itself.
struct NSImage {
    NSImage() = delete;

    // A sample of a line `thickness` thick across an image of `itemSize`, in the text colour, its
    // middle 7.5 points above the bottom edge. An empty image for a size that gives no bitmap.
    static Image lineImageForMenuItem(double thickness, const QSizeF& itemSize);

    // The types of the files pictures can be read from, in the readers' order.
    static QList<QMimeType> contentTypes();
};

} // namespace tdr
