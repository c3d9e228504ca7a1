#pragma once
// Draws PDF pictures: the first page at one pixel per point (72 dpi), through Poppler. Loading the
// framework installs it as Image's PDF rasteriser, so every PDF picture read gets a bitmap.
#include "Platform/Image.h"

#include <limits>

namespace tdr {

// The first page of the PDF, one pixel per point. A page whose bitmap would pass Qt's image
// allocation limit (or 32,767 pixels a side) is drawn smaller, with a device pixel ratio that
// keeps its size in points. Null for bytes that are no PDF, a locked document, no page, or a page
// without a usable size; null too, with `tooLarge` set, when that bitmap would take more than
// `maxBytes` (what is left of a picture budget): the page is then not drawn at all.
QImage rasterizeFirstPDFPage(const QByteArray& pdfData, qint64 maxBytes = std::numeric_limits<qint64>::max(),
                             bool* tooLarge = nullptr);

// The same as Image's PDF rasteriser, which loading the framework installs.
Image::PDFRendering firstPDFPageRendering(const QByteArray& pdfData, qint64 maxBytes);

} // namespace tdr
