/*
 * Draws the whole board into a picture in memory and encodes it on request. Every encoded form
 * goes through imageMap, so a board that gives no picture gives no data either. The renderer's
 * image flag is state shared through the canvas, which is why a small guard object holds it for
 * the length of the drawing.
 */
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewImageExport.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/BitmapEncoding.h"
#include "Platform/GraphicsContext.h"

#include <QPainter>

#include <cmath>

namespace tdr {

namespace {

constexpr double margin = 10.0;

// Puts the flag back however the drawing ends.
class DrawingToImage {
public:
    // The destructor sets the flag to false, not to its former value, so two of these must not be
    // nested on one canvas.
    explicit DrawingToImage(TDRThoughtGroupView& canvas) : m_canvas(canvas)
    {
        m_canvas.renderer().setIsDrawingToImage(true);
    }
    ~DrawingToImage() { m_canvas.renderer().setIsDrawingToImage(false); }
    DrawingToImage(const DrawingToImage&) = delete;
    DrawingToImage& operator=(const DrawingToImage&) = delete;

private:
    TDRThoughtGroupView& m_canvas;
};

} // namespace

std::optional<QImage> imageMap(TDRThoughtGroupView& canvas)
{
    if (canvas.numberOfNotes() == 0)
        return std::nullopt;
    const QRectF board = canvas.printingRect();
    // A board of 200.5 by 100 gives 221 by 120 pixels: the margin counts twice and fractions round
    // up, so no edge is cut.
    const double width = std::ceil(board.width() + 2 * margin);
    const double height = std::ceil(board.height() + 2 * margin);
    // Tested as doubles before the casts to int, which could overflow. The negated comparisons
    // also refuse a size that is not a number. 10000 by 10000 is just allowed, 10001 by 10000 is
    // not.
    if (!(width >= 1) || !(height >= 1) || width > maximumBoardImageSide || height > maximumBoardImageSide
        || width * height > double(maximumBoardImagePixels))
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds undefined pixels, which would show through a translucent background.
    image.fill(Qt::transparent);
    DrawingToImage flag(canvas);
    QPainter painter(&image);
    {
        GraphicsContext::Scope scope(&painter);
        painter.save();
        if (canvas.renderer().hasPatternImageBackground())
            GraphicsContext::setPatternPhase(canvas.renderer().patternPhaseForCurrentContext());
        painter.fillRect(QRectF(0, 0, width, height), GraphicsContext::brush(canvas.backgroundColor()));
        painter.restore();
        // The board's top-left corner lands on pixel (10, 10), wherever the board lies: with x at
        // 30, everything moves by -20.
        painter.translate(margin - board.x(), margin - board.y());
        canvas.drawBoard(painter, board, TDRThoughtGroupView::DrawingOptions{TDRThoughtGroupView::DrawingOptions::Output::image});
    }
    painter.end();
    return image;
}

std::optional<QByteArray> tiffRepresentation(TDRThoughtGroupView& canvas)
{
    return representation(canvas, NSBitmapImageFileType::tiff);
}

std::optional<QByteArray> representation(TDRThoughtGroupView& canvas, NSBitmapImageFileType usingImageType)
{
    const std::optional<QImage> image = imageMap(canvas);
    if (!image)
        return std::nullopt;
    return representationUsingType(*image, usingImageType);
}

std::optional<QByteArray> representationUsingImageType(TDRThoughtGroupView& canvas, int imageType)
{
    // Checked before the cast, so a number outside the range never becomes an enum value.
    if (imageType < int(NSBitmapImageFileType::tiff) || imageType > int(NSBitmapImageFileType::png))
        return std::nullopt;
    return representation(canvas, NSBitmapImageFileType(imageType));
}

} // namespace tdr
