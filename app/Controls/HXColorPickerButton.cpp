/*
 * Runs the colour button's press and turns picks into one signal, actionSent. A left press starts
 * a timer: if it runs out first the palette opens, and if the release comes first the action goes
 * out. A pick sets m_color before the signal and may put the former colour back after it, so a
 * receiver has to read the colour while the signal runs. Colours from the shared colour panel take
 * another path: changeColor sets them and emits nothing. Disabling the button, moving it to
 * another parent or deactivating its window closes the palette.
 */
#include "Controls/HXColorPickerButton.h"

#include "Controls/HXHighlightedButton.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Platform/ColorPanel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTextLayout>
#include <QTimer>

namespace tdr {

namespace {

// The typesetter's baseline of "a" in the 13-point system font: its ascent from the line's top.
double measureFontBaselineOffset()
{
    // A line can be created only between beginLayout and endLayout. Should none come out, the
    // font's own ascent stands in.
    QTextLayout layout(QStringLiteral("a"), NSFont::systemFont(13));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.ascent() : QFontMetricsF(NSFont::systemFont(13)).ascent();
}

} // namespace

HXColorPickerButton::HXColorPickerButton(QWidget* parent) : QAbstractButton(parent)
{
    m_colors = defaultColors();
    m_fontBaselineOffset = measureFontBaselineOffset();
    setFocusPolicy(Qt::NoFocus);
    m_pressTimer = new QTimer(this);
    m_pressTimer->setSingleShot(true);
    connect(m_pressTimer, &QTimer::timeout, this, [this] { pressDelayElapsed(); });
    watchWindowActivation(true);
}

HXColorPickerButton::~HXColorPickerButton()
{
    watchWindowActivation(false);
    // The palette has no parent and its views call back into this button, so it is deleted at
    // once; deleteLater would leave it alive after the button is gone.
    if (m_palette)
        delete m_palette.data();
    // Another object may have become the panel's target since, so it is cleared only while it is
    // still this button.
    if (ColorPanel::sharedExists() && ColorPanel::shared().target() == this)
        ColorPanel::shared().setTarget(nullptr);
}

std::vector<Color> HXColorPickerButton::defaultColors()
{
    return {Color::blackColor(), redTextColor(), greenTextColor(), blueTextColor(), grayTextColor()};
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

Color HXColorPickerButton::shownColor() const
{
    if (m_color)
        return *m_color;
    return m_defaultColor.value_or(Color::blackColor());
}

// The row is handed over when a palette is built, so a palette already open is not updated here.
void HXColorPickerButton::setColors(const std::optional<std::vector<Color>>& colors)
{
    m_colors = colors ? *colors : defaultColors();
}

void HXColorPickerButton::setUsesColorWellBehavior(bool uses)
{
    m_colorWellBehavior = uses;
    setFocusPolicy(uses ? Qt::ClickFocus : Qt::NoFocus);
    // This only registers the handler; the button becomes the panel's target in
    // showColorPanelFromPalette, which registers a handler under the same name.
    if (uses)
        ActionTable::addAction(QString(ColorPanel::changeColorAction), [this](const CommandSender& sender) {
            if (sender.kind == CommandSender::Kind::colorPanel)
                changeColor(Color::fromQColor(sender.payload.value<QColor>()));
        });
    else
        ActionTable::addAction(QString(ColorPanel::changeColorAction), nullptr);
}

// ---- The press -------------------------------------------------------------------------------------

void HXColorPickerButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    if (event->button() == Qt::RightButton) {
        if (!isShowingColorPalette())
            setShowsColorPalette(true);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QAbstractButton::mousePressEvent(event);
    // Like the right-click, this path leaves m_tracking off, so the release that follows sends no
    // action.
    if ((event->modifiers() & Qt::MetaModifier) || m_popoverDelay <= 0) {
        if (!isShowingColorPalette())
            setShowsColorPalette(true);
        return;
    }
    if (m_colorWellBehavior)
        setFocus(Qt::MouseFocusReason);
    // From here the timer and the release compete, and the first to come clears m_tracking and
    // decides between palette and action. The default delay of 0.4 gives 400 ms.
    m_tracking = true;
    setDown(true);
    m_pressTimer->start(int(m_popoverDelay * 1000));
}

void HXColorPickerButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return QAbstractButton::mouseMoveEvent(event);
    // A drag restarts the delay.
    m_pressTimer->start(int(m_popoverDelay * 1000));
    // Leaving the button only lifts it. The delay goes on, so holding still outside opens the
    // palette as well.
    setDown(rect().contains(event->position().toPoint()));
}

void HXColorPickerButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return QAbstractButton::mouseReleaseEvent(event);
    // The press is ended before the signal goes out, so a receiver that runs its own event loop
    // cannot have the timer open the palette meanwhile. A release outside the button sends
    // nothing.
    m_tracking = false;
    m_pressTimer->stop();
    setDown(false);
    if (rect().contains(event->position().toPoint()))
        emit actionSent(this);
}

void HXColorPickerButton::pressDelayElapsed()
{
    // Held long enough: the palette opens and this press sends nothing.
    m_tracking = false;
    setDown(false);
    if (!isShowingColorPalette())
        setShowsColorPalette(true);
}

// ---- Picks -----------------------------------------------------------------------------------------

void HXColorPickerButton::sendActionWithColor(const std::optional<Color>& color, QObject* pickerView)
{
    // Example: the colour is red, the default white, and none is picked. During the signal color()
    // is white; afterwards red returns if m_showsDefaultWhenNil is off. Without a former colour
    // the white stays.
    const std::optional<Color> former = m_color;
    setColor(color ? color : m_defaultColor);
    // Paints at once rather than on the next pass of the event loop, so the new colour is visible
    // before the receivers start their work.
    repaint();
    emit actionSent(pickerView);
    if (!color && !m_showsDefaultWhenNil && former)
        setColor(former);
    // Comes last because the sender is a view inside the palette. Hiding deletes the palette
    // later, so the view is still alive when control returns to it.
    hidePalette();
}

void HXColorPickerButton::changeColorFromPalette(const std::optional<Color>& color, QObject* sender)
{
    const std::optional<Color> former = m_color;
    setColor(color ? color : m_defaultColor);
    emit actionSent(sender);
    if (!color && !m_showsDefaultWhenNil && former)
        setColor(former);
}

void HXColorPickerButton::showColorPanelFromPalette(HXHighlightedButton* sender)
{
    if (m_customPanelAction) {
        emit actionSent(sender);
    } else {
        ColorPanel& panel = ColorPanel::shared();
        // The panel is shared, so target and action are set at each request, in case another
        // control has used it in between.
        panel.setTarget(this);
        panel.setAction(QString(ColorPanel::changeColorAction));
        ActionTable::addAction(QString(ColorPanel::changeColorAction), [this](const CommandSender& panelSender) {
            if (panelSender.kind == CommandSender::Kind::colorPanel)
                changeColor(Color::fromQColor(panelSender.payload.value<QColor>()));
        });
        // A panel already open keeps the colour it shows.
        if (!panel.isVisible()) {
            panel.setColor(shownColor());
            panel.orderFront();
        }
    }
    hidePalette();
}

void HXColorPickerButton::changeColor(const Color& color) { setColor(color); }

// None can mean that no colour was picked, that the button has no colour, or that the sender is
// null or of another type.
std::optional<Color> HXColorPickerButton::colorOfSender(const QObject* sender)
{
    if (const auto* view = qobject_cast<const HXColorChipView*>(sender))
        return view->selectedColor();
    if (const auto* button = qobject_cast<const HXColorPickerButton*>(sender))
        return button->color();
    return std::nullopt;
}

bool HXColorPickerButton::isColorPanelRequest(const QObject* sender)
{
    const auto* button = qobject_cast<const HXHighlightedButton*>(sender);
    return button && button->tag() == otherColorTag;
}

bool HXColorPickerButton::colorPickerViewDidPickColor(HXColorPickerView& view, const std::optional<Color>& color)
{
    sendActionWithColor(color, &view);
    return true;
}

bool HXColorPickerButton::colorPickerRowViewDidPickColor(HXColorPickerRowView& view,
                                                         const std::optional<Color>& color)
{
    sendActionWithColor(color, &view);
    return true;
}

bool HXColorPickerButton::swatchColorPickerViewDidPickColor(HXSwatchColorPickerView& view,
                                                            const std::optional<Color>& color)
{
    sendActionWithColor(color, &view);
    return true;
}

// ---- Hiding the palette -----------------------------------------------------------------------------

void HXColorPickerButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        hidePalette();
        // A press under way is dropped too, so a release that arrives once the button is enabled
        // again sends nothing.
        m_pressTimer->stop();
        m_tracking = false;
    }
    QAbstractButton::changeEvent(event);
}

bool HXColorPickerButton::event(QEvent* event)
{
    switch (event->type()) {
    // This event comes before the parent changes, so paletteDidHide still compares against the old
    // window when it gives the focus back.
    case QEvent::ParentAboutToChange:
    case QEvent::WindowDeactivate:
        // Showing the popup can itself deactivate the button's window; without this test the
        // palette could close while it opens.
        if (!m_loadingPopover)
            hidePalette();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

} // namespace tdr
