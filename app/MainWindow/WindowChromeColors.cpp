/*
 * Derives chrome colours from what is on show: the appearance from a view's palette, and a
 * dividing line from the board's colour or its picture's average.
 */
#include "MainWindow/WindowChromeColors.h"

#include "Extensions/ColorUtilities.h"
#include "Extensions/ImageUtilities.h"
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QPalette>
#include <QWidget>

namespace tdr {

bool isDarkAppearance(const QWidget& view)
{
    const QPalette& palette = view.palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

Color boardLineColor(const Color& board, double fraction)
{
    Color shown = board;
    if (board.isPattern()) {
        const std::shared_ptr<const Image>& picture = board.patternImage();
        std::optional<Color> average = picture ? averageColor(*picture) : std::nullopt;
        shown = average.value_or(Color::gray(0.5));
    }
    const Color toward = contrastsWithWhite(shown) ? Color::whiteColor() : Color::blackColor();
    // With a white board and a fraction of 0.15 the line is white taken 15% toward black. If no
    // blend can be made, the unblended colour is used.
    return shown.blended(fraction, toward).value_or(shown);
}

} // namespace tdr
