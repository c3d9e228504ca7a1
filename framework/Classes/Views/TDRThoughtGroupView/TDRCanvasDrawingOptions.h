#pragma once
// What a drawing of the board is for (TDRThoughtGroupView::DrawingOptions): apart from the
// canvas so that its renderer takes it without the canvas's header.

namespace tdr {

// Printing draws as print output whatever the device; the other kinds raise the renderer's flag of
// the same name (isDrawingToImage, isDrawingDragImage, isDrawingThumbnailImage) while they draw.
struct CanvasDrawingOptions {
    enum class Output { screen, print, image, dragImage, thumbnail };
    Output output = Output::screen;
};

} // namespace tdr
