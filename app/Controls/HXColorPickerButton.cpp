#include "Controls/HXColorPickerButton.h"

#include "Platform/ColorPanel.h"
#include "Support/AppLocalize.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>

namespace tdr {

namespace {

QIcon swatchIcon(const std::optional<Color>& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 0, 120));
    if (color) {
        painter.setBrush(color->toQColor());
        painter.drawRect(QRectF(0.5, 0.5, 15, 15));
    } else {
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(0.5, 0.5, 15, 15));
        painter.setPen(QPen(Qt::red, 1.5));
        painter.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
    return QIcon(pixmap);
}

} // namespace

HXColorPickerButton::HXColorPickerButton(QWidget* parent) : QToolButton(parent)
{
    setMinimumSize(44, 24);
    setFocusPolicy(Qt::StrongFocus);
    m_palette = new QMenu(this);
    m_pressTimer = new QTimer(this);
    m_pressTimer->setSingleShot(true);
    connect(m_pressTimer, &QTimer::timeout, this, [this] {
        m_paletteShownForPress = true;
        showPalette();
    });
    // The panel's colours, while the button is the panel's target.
    ActionTable::addAction(QStringLiteral("takeColorFromPanel:"), [this](const CommandSender& sender) {
        if (sender.kind != CommandSender::Kind::colorPanel)
            return;
        m_color = Color::fromQColor(sender.payload.value<QColor>());
        update();
        emit triggered(0);
    });
    rebuildPalette();
}

HXColorPickerButton::~HXColorPickerButton()
{
    if (ColorPanel::sharedExists() && ColorPanel::shared().target() == this)
        ColorPanel::shared().setTarget(nullptr);
}

void HXColorPickerButton::setColor(const std::optional<Color>& color)
{
    m_color = color;
    update();
}

void HXColorPickerButton::setDefaultColor(const std::optional<Color>& color)
{
    m_defaultColor = color;
    update();
}

void HXColorPickerButton::setShowsDefaultColorWhenNilColorSelected(bool shows)
{
    m_showsDefaultWhenNil = shows;
    rebuildPalette();
    update();
}

std::optional<Color> HXColorPickerButton::displayedColor() const
{
    if (m_color)
        return m_color;
    if (m_showsDefaultWhenNil)
        return m_defaultColor;
    return std::nullopt;
}

void HXColorPickerButton::setColors(std::vector<Color> colors)
{
    m_colors = std::move(colors);
    rebuildPalette();
}

void HXColorPickerButton::rebuildPalette()
{
    m_palette->clear();
    for (const Color& color : m_colors) {
        QAction* item = m_palette->addAction(swatchIcon(color), QString());
        item->setData(0);
        item->setProperty("color", color.toQColor());
        connect(item, &QAction::triggered, this, [this, color] { chooseColor(color); });
    }
    if (m_showsDefaultWhenNil) {
        m_palette->addSeparator();
        QAction* none = m_palette->addAction(swatchIcon(std::nullopt), appLocalized("No Color"));
        none->setData(0);
        connect(none, &QAction::triggered, this, [this] { chooseColor(std::nullopt); });
    }
    m_palette->addSeparator();
    QAction* other = m_palette->addAction(appLocalized("Other…"));
    other->setData(otherColorTag);
    connect(other, &QAction::triggered, this, [this] { chooseOtherColor(); });
}

void HXColorPickerButton::chooseColor(const std::optional<Color>& color)
{
    m_color = color;
    update();
    emit triggered(0);
}

void HXColorPickerButton::chooseOtherColor()
{
    if (m_customPanelAction) {
        emit triggered(otherColorTag);
        return;
    }
    ColorPanel& panel = ColorPanel::shared();
    panel.setTarget(this);
    panel.setAction(QStringLiteral("takeColorFromPanel:"));
    panel.setColor(displayedColor().value_or(Color::blackColor()));
    panel.orderFront();
}

void HXColorPickerButton::showPalette()
{
    rebuildPalette();
    m_palette->popup(mapToGlobal(QPoint(0, height())));
}

void HXColorPickerButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QToolButton::mousePressEvent(event);
        return;
    }
    setDown(true);
    m_paletteShownForPress = false;
    if (m_popoverDelay <= 0) {
        m_paletteShownForPress = true;
        showPalette();
        setDown(false);
        return;
    }
    m_pressTimer->start(int(m_popoverDelay * 1000));
}

void HXColorPickerButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    setDown(false);
    const bool wasShort = m_pressTimer->isActive();
    m_pressTimer->stop();
    if (wasShort && !m_paletteShownForPress && rect().contains(event->position().toPoint()))
        chooseOtherColor();
}

void HXColorPickerButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QRectF well = QRectF(rect()).adjusted(6.5, 5.5, -6.5, -5.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 140));
    if (const std::optional<Color> shown = displayedColor()) {
        painter.setBrush(shown->toQColor());
        painter.drawRect(well);
    } else {
        painter.setBrush(Qt::white);
        painter.drawRect(well);
        painter.setPen(QPen(Qt::red, 1.5));
        painter.drawLine(well.bottomLeft(), well.topRight());
    }
}

} // namespace tdr
