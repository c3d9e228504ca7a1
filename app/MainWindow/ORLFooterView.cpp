/*
 * Builds the footer bar: the divider line on top, and below it a row with the two indicators, the
 * notes count and the zoom slider. The indicator icons are not loaded but drawn by drawPadlock and
 * drawFourArrows into pixmaps that iconPixmap prepares. The board's colour is kept in the divider
 * alone; the two colour methods here just forward to it.
 */
#include "MainWindow/ORLFooterView.h"

#include "MainWindow/ORLFooterDivider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

namespace tdr {

namespace {

// In logical units. The coordinates in both drawing functions are laid out for a square of 16, so
// changing this alone would crop or misplace the icons.
constexpr int iconSize = 16;

QPixmap iconPixmap(const QWidget& widget, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap pixmap(QSize(iconSize, iconSize) * ratio);
    // At a ratio of 2 the pixmap has 32 by 32 pixels, and with the ratio set the painter still
    // works in 0 to 16. It must be set before the painter opens.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(widget.palette().color(QPalette::WindowText), 1.5));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return pixmap;
}

void drawPadlock(QPainter& painter)
{
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn, from the right over
    // the top to the left. The rectangle's middle is at y = 1.5 + 4 = 5.5, where the two straight
    // sides take over.
    painter.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    painter.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    painter.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    // Set only now, so that the body is solid; iconPixmap starts without a brush.
    painter.setBrush(painter.pen().color());
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1.5, 1.5);
}

void drawFourArrows(QPainter& painter)
{
    painter.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    QPainterPath heads;
    // Each entry is a tip and the two ends of its head. The top one runs from (5.5, 4) up to (8,
    // 1.5) and down to (10.5, 4); without a brush the heads stay open.
    for (const auto& [tip, a, b] : {std::tuple{QPointF(8, 1.5), QPointF(5.5, 4), QPointF(10.5, 4)},
                                    std::tuple{QPointF(8, 14.5), QPointF(5.5, 12), QPointF(10.5, 12)},
                                    std::tuple{QPointF(1.5, 8), QPointF(4, 5.5), QPointF(4, 10.5)},
                                    std::tuple{QPointF(14.5, 8), QPointF(12, 5.5), QPointF(12, 10.5)}}) {
        heads.moveTo(a);
        heads.lineTo(tip);
        heads.lineTo(b);
    }
    painter.drawPath(heads);
}

} // namespace

ORLFooterView::ORLFooterView(QWidget* parent)
    : QWidget(parent),
      m_dividerView(new ORLFooterDivider(this)),
      m_scaleSlider(new QSlider(Qt::Horizontal, this)),
      m_notesCountTextField(new QLabel(this)),
      m_lockImageView(new QLabel(this)),
      m_moveModeImageView(new QLabel(this))
{
    setObjectName(QStringLiteral("footerView"));
    m_scaleSlider->setObjectName(QStringLiteral("scaleSlider"));
    // The range comes before the value: a new slider ends at 99 and would cut 100 down to that.
    m_scaleSlider->setRange(20, 600);
    m_scaleSlider->setValue(100);
    m_scaleSlider->setFixedWidth(140);
    // Using the slider leaves the keyboard focus where it was.
    m_scaleSlider->setFocusPolicy(Qt::NoFocus);
    m_notesCountTextField->setObjectName(QStringLiteral("notesCountTextField"));
    m_lockImageView->setObjectName(QStringLiteral("lockImageView"));
    m_lockImageView->setPixmap(iconPixmap(*this, drawPadlock));
    // A hidden label takes no room in the row, so the count moves to the left edge until an
    // indicator is shown.
    m_lockImageView->hide();
    m_moveModeImageView->setObjectName(QStringLiteral("moveModeImageView"));
    m_moveModeImageView->setPixmap(iconPixmap(*this, drawFourArrows));
    m_moveModeImageView->hide();

    auto* column = new QVBoxLayout(this);
    // No margins here, so the line reaches both edges; the row below has its own.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_dividerView);
    auto* layout = new QHBoxLayout;
    column->addLayout(layout);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(6);
    layout->addWidget(m_lockImageView);
    layout->addWidget(m_moveModeImageView);
    layout->addWidget(m_notesCountTextField);
    // Takes up the free width, which keeps the slider at the right end.
    layout->addStretch(1);
    layout->addWidget(m_scaleSlider);
}

const Color& ORLFooterView::boardBackgroundColor() const { return m_dividerView->boardBackgroundColor(); }

void ORLFooterView::setBoardBackgroundColor(const Color& color) { m_dividerView->setBoardBackgroundColor(color); }

} // namespace tdr
