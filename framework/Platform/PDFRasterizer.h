#pragma once
// Draws PDF pictures: the first page at one pixel per point (72 dpi), through Poppler. Loading the
// framework installs it as Image's PDF rasteriser, so every PDF picture read gets a bitmap.
class QByteArray;
class QImage;

namespace tdr {

// The first page of the PDF, one pixel per point. A page whose bitmap would pass Qt's image
// allocation limit (or 32,767 pixels a side) is drawn smaller, with a device pixel ratio that
// keeps its size in points. Null for bytes that are no PDF, a locked document, no page, or a page
// without a usable size.
QImage rasterizeFirstPDFPage(const QByteArray& pdfData);

} // namespace tdr
