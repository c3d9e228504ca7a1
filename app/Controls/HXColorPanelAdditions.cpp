/*
 * Reads the colour dialog's custom slots in order and skips those that are invalid or opaque
 * white; when no slot is left the result is an empty list, not none.
 */
#include "Controls/HXColorPanelAdditions.h"

#include <QColorDialog>

namespace tdr::hx {

std::optional<std::vector<Color>> userSwatchColors()
{
    std::vector<Color> swatches;
    const QRgb unset = QColor(Qt::white).rgba();
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot) {
        const QColor color = QColorDialog::customColor(slot);
        if (!color.isValid() || color.rgba() == unset)
            continue;
        swatches.push_back(Color::fromQColor(color));
    }
    return swatches;
}

} // namespace tdr::hx
