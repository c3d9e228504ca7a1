#pragma once
// Draws SVG files that the user imports as pictures. SVG can name other files: an <image> may
// name a local picture and a style-sheet instruction a local file, and Qt's SVG renderer opens
// them, so the drawing could show a local file's pixels (saved later with the board) or wait
// forever on a FIFO. The bytes are therefore first rewritten into a self-contained SVG, which the
// renderer then reads without ever touching the file system or the network.
//
// Pictures from documents, the clipboard or drops are never drawn as SVG (Image::fromData keeps
// SVG bytes undrawn); only a file the user chose to import comes here.
#include <QtGlobal>

#include <optional>

class QByteArray;
class QImage;

namespace tdr {

// The SVG rewritten so that it refers to nothing outside itself, or none when the bytes are not
// well-formed XML whose root is an "svg" element. A document type declaration refuses the whole
// file (entities are not needed by any SVG we read), as does nesting deeper than 256 elements.
// Processing instructions and comments are left out. Every attribute named "href" (with any
// prefix, "xlink:href" included) stays only when it names an element of the same file ("#id"),
// or, on an element "image", when it embeds a picture ("data:…;base64,…") that decodes as a
// bitmap (Image::fromData, so never SVG): that picture is put back as PNG. Any other reference is
// dropped, and the element draws as if it had none.
std::optional<QByteArray> selfContainedSVG(const QByteArray& svgData);

// The self-contained form of the SVG drawn at its own size, one pixel per point; a drawing whose
// bitmap would pass Qt's allocation limit or 32,767 pixels a side is drawn smaller, with a device
// pixel ratio that keeps its size in points. Null when it cannot be drawn.
QImage rasterizeSVG(const QByteArray& svgData);

} // namespace tdr
