// The colour picker button's look.
#include "Controls/HXColorPickerButton.h"

#include "Extensions/FontUtilities.h"
#include "MainWindow/WindowChromeColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cmath>

namespace tdr {

namespace {

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

const QString arrowResource = QStringLiteral(":/tandrel/controls/cp-pulldownArrow.svg");
const QString lightArrowResource = QStringLiteral(":/tandrel/controls/cp-pulldownArrow-light.svg");

} // namespace

QSize HXColorPickerButton::sizeHint() const { return QSize(44, 22); }

// Paints from back to front: face, colour, frame, title, arrow. The painter's state is saved and
// restored, so a caller's pen, font and hints survive.
void HXColorPickerButton::draw(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const bool dark = isDarkAppearance(*this);
    const bool highlighted = isDown();
    // Pressing darkens the light face from 0.97 to 0.94 but brightens the dark one from 0.4 to
    // 0.44.
    const double white = dark ? (highlighted ? 0.44 : 0.4) : (highlighted ? 0.94 : 0.97);
    painter.fillPath(rounded(bounds, 4), Color::gray(white).toQColor());

    // The interior: the colour (a pale gray when disabled), its faint frame and the title.
    const QRectF interior = bounds.adjusted(2, 2, -2, -2);
    const Color fill = isEnabled() ? shownColor() : Color::gray(0.95);
    painter.fillPath(rounded(interior, 2), fill.toQColor());
    painter.setPen(QPen(QColor(0, 0, 0, highlighted ? 51 : 26), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset keeps the one-point stroke wholly inside the interior, since a pen is
    // centred on its path.
    painter.drawPath(rounded(interior.adjusted(0.5, 0.5, -0.5, -0.5), 2));
    if (!text().isEmpty()) {
        const QFont font = NSFont::systemFont(13);
        const QFontMetricsF metrics(font);
        const double titleWidth = metrics.horizontalAdvance(text());
        const double titleHeight = metrics.height();
        // The free width is rounded before it is halved, so x can fall on a half point. With an
        // interior 40 wide starting at 2 and a title of 25.3, 14.7 rounds to 15, and x is 2 + 7.5
        // - 3 = 6.5.
        const double x = interior.x() + std::round(interior.width() - titleWidth) * 0.5 - 3;
        double y = interior.y() + std::round((interior.height() - titleHeight) * 0.5)
                   - std::round(m_fontBaselineOffset * 0.5);
        // At the size hint the interior is 22 - 4 = 18 high, which is even, so the title moves
        // down by one.
        if (int(interior.height()) % 2 == 0)
            y += 1;
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 0, isEnabled() ? 255 : 128));
        painter.drawText(QRectF(x, y, titleWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop, text());
    }

    // The arrow: light on a dark colour (mean of red, green and blue under 0.3).
    bool light = false;
    // Disabled buttons and pattern colours keep the ordinary arrow. Black has a mean of 0 and gets
    // the light one; pure red, at about 0.33, does not.
    if (isEnabled() && !fill.isPattern()) {
        const QColor rgb = fill.toQColor().toRgb();
        light = (rgb.redF() + rgb.greenF() + rgb.blueF()) / 3 < 0.3;
    }
    QSvgRenderer arrow(light ? lightArrowResource : arrowResource);
    const QSizeF size = arrow.defaultSize();
    // The arrow keeps its natural size, with its right edge 5 points from the button's.
    arrow.render(&painter, QRectF(bounds.width() - 5 - size.width(),
                                  std::round((bounds.height() - size.height()) * 0.5), size.width(), size.height()));
    painter.restore();
}

void HXColorPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

} // namespace tdr
