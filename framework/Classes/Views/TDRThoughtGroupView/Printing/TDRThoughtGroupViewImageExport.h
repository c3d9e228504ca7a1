#pragma once
// The whole board as a picture: every note, the printing rectangle plus a 10-point margin on every
// side, one board point a pixel, filled with the board's background (its picture tiled from the
// board's origin), drawn through the canvas's one drawing routine with the renderer's
// isDrawingToImage on while it draws. Free functions over the canvas, kept out of its header
// (see TDRThoughtGroupViewExport.h).
#include "Platform/ImageFileType.h"

#include <QByteArray>
#include <QImage>
#include <optional>

namespace tdr {

class TDRThoughtGroupView;

// A board whose picture would have more pixels than this (or a side longer than Qt draws) gives
// none, so the export reports failure rather than exhausting memory: 100 million pixels, 400 MB.
inline constexpr qint64 maximumBoardImagePixels = 100'000'000;
inline constexpr int maximumBoardImageSide = 32767;

// None for an empty board or one too large.
std::optional<QImage> imageMap(TDRThoughtGroupView& canvas);
std::optional<QByteArray> tiffRepresentation(TDRThoughtGroupView& canvas);
// The picture encoded in that type; none where a step gives nothing.
std::optional<QByteArray> representation(TDRThoughtGroupView& canvas, NSBitmapImageFileType usingImageType);
// The application's form, with the platform's number of the type (PNG is 4); a number we cannot
// write, such as JPEG 2000's 5, gives none.
std::optional<QByteArray> representationUsingImageType(TDRThoughtGroupView& canvas, int imageType);

} // namespace tdr
