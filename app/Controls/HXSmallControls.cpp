/*
 * Draws and runs the panels' small controls: an image toggle, a self-centring label, a button that
 * announces mouse tracking, a colour well and a font pop-up. The label answers its own move and
 * resize events by recomputing its frame, with a flag that keeps the answer from setting itself
 * off again. The colour wells share one panel: outside activate(), a well changes it only while it
 * is the panel's target. The toggle and the well paint in draw(), which paintEvent calls with a
 * painter on the widget.
 */
#include "Controls/HXSmallControls.h"

#include "Categories/HXFontAdditions.h"
#include "Controls/HXControlNotifications.h"
#include "Extensions/FontUtilities.h"
#include "MainWindow/WindowChromeColors.h"
#include "Platform/ColorPanel.h"
#include "Platform/NotificationCenter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tdr {

// ---- HXRoundedToggleButton -------------------------------------------------------------------------

HXRoundedToggleButton::HXRoundedToggleButton(QWidget* parent) : QAbstractButton(parent)
{
    // Checkable, yet a click does not flip the state, because nextCheckState is empty: the owner
    // has to call setChecked.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize HXRoundedToggleButton::sizeHint() const { return QSize(26, 22); }

// Only an odd height changes: 23 becomes 22, so an icon of even height has equal space above and
// below. A height of 0 stays 0.
QRect HXRoundedToggleButton::imageRect() const
{
    QRect frame = rect();
    if (frame.height() > 0 && frame.height() % 2 == 1)
        frame.setHeight(frame.height() - 1);
    return frame;
}

void HXRoundedToggleButton::draw(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        const QColor fill = isDarkAppearance(*this) ? Color::gray(0.4, 0.5).toQColor() : Color::gray(0, 0.08).toQColor();
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, fill);
    }
    // The image only, at its own size, centred.
    const QRect area = imageRect();
    // An icon larger than the area is cut down to it; a smaller one keeps its size. In 26 by 22, a
    // 16 by 16 icon lands at x 5, y 3.
    const QSize size = iconSize().boundedTo(area.size());
    const QRect target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                       size.width(), size.height());
    icon().paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.restore();
}

void HXRoundedToggleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

// ---- HXCenteringTextField --------------------------------------------------------------------------

HXCenteringTextField::HXCenteringTextField(QWidget* parent, bool fromForm)
    : QLabel(parent), m_leftMargin(fromForm ? 0 : 10), m_rightMargin(fromForm ? 0 : 10)
{
}

// The margin is worked out here once, from the view's present geometry: x 20 and width 80 give
// 110. If the view moves later, this has to be called again. A null view or one with another
// parent leaves the margin as it was, since its coordinates would not be comparable.
void HXCenteringTextField::setLeftBoundaryView(QWidget* view)
{
    m_leftBoundary = view;
    if (view && parentWidget() && view->parentWidget() == parentWidget())
        m_leftMargin = view->geometry().x() + view->geometry().width() + 10;
}

void HXCenteringTextField::setRightBoundaryView(QWidget* view)
{
    m_rightBoundary = view;
    if (view && parentWidget() && view->parentWidget() == parentWidget())
        m_rightMargin = parentWidget()->width() - view->geometry().x() - 10;
}

// Takes only y and height from the frame asked for; x and width come from the text, the parent's
// width and the margins. Applied to its own result it therefore gives the same frame again.
// Without a parent the frame comes back unchanged.
QRectF HXCenteringTextField::centeredFrameForFrame(const QRectF& frame) const
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return frame;
    const double w = QFontMetricsF(font()).horizontalAdvance(text()) + 10;
    const double sw = parent->width();
    const double rightLimit = sw - (m_rightMargin == 0 ? 10 : m_rightMargin);
    const double leftLimit = m_leftMargin == 0 ? 10 : m_leftMargin;
    double x;
    // Text too wide for the space starts at the left limit and runs past the right one; its width
    // is not cut.
    if (w > rightLimit - leftLimit) {
        x = leftLimit;
    } else {
        const double c = std::round((sw - w) * 0.5);
        // In a parent 400 wide with w 100, c is 150. A right margin of 200 puts the right limit at
        // 200, below 250, so x becomes 100; a left margin of 180 instead makes max() push x to
        // 180.
        const double proposed = rightLimit < w + c ? rightLimit - w : c;
        x = std::max(leftLimit, proposed);
    }
    return QRectF(x, frame.y(), w, frame.height());
}

void HXCenteringTextField::setFrame(const QRectF& frame)
{
    // setGeometry can deliver move and resize events before it returns, and both handlers call
    // recentre; the flag makes those calls return at once.
    m_centring = true;
    setGeometry(centeredFrameForFrame(frame).toAlignedRect());
    m_centring = false;
}

void HXCenteringTextField::recentre()
{
    if (m_centring)
        return;
    const QRect centred = centeredFrameForFrame(QRectF(geometry())).toAlignedRect();
    // A label already in place stops here, so its events cause no further frame change.
    if (centred != geometry())
        setFrame(QRectF(geometry()));
}

void HXCenteringTextField::moveEvent(QMoveEvent* event)
{
    QLabel::moveEvent(event);
    recentre();
}

void HXCenteringTextField::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    recentre();
}

// ---- HXMouseDownNotifyingButton ----------------------------------------------------------------------

HXMouseDownNotifyingButton::HXMouseDownNotifyingButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(NSFont::systemFont());
    setStyleSheet(QStringLiteral("text-align: left; border: none; padding: 0px;"));
}

void HXMouseDownNotifyingButton::mousePressEvent(QMouseEvent* event)
{
    // Posted before the base class handles the press, so observers hear of it before the button
    // reacts. Other mouse buttons post nothing.
    if (event->button() == Qt::LeftButton && !m_tracking) {
        m_tracking = true;
        NotificationCenter::defaultCenter().post(HXButtonDidStartMouseTrackingNotification, this);
    }
    QPushButton::mousePressEvent(event);
}

void HXMouseDownNotifyingButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool ends = event->button() == Qt::LeftButton && m_tracking;
    // On a release inside the button the base class emits clicked here, so the click's handlers
    // run before the end is posted, with m_tracking still true.
    QPushButton::mouseReleaseEvent(event);
    if (ends) {
        m_tracking = false;
        NotificationCenter::defaultCenter().post(HXButtonDidEndMouseTrackingNotification, this);
    }
}

// ---- HXColorWell ----------------------------------------------------------------------------------------

HXColorWell::HXColorWell(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_active)
            deactivate();
        else
            activate(true);
    });
    // The panel's picks arrive as this action and count only while the well is active. The colour
    // is stored directly, since setColor would write it back to the panel it came from. Only this
    // path emits colorChangedByUser.
    ActionTable::addAction(QString(ColorPanel::changeColorAction), [this](const CommandSender& sender) {
        if (sender.kind != CommandSender::Kind::colorPanel || !m_active)
            return;
        m_color = Color::fromQColor(sender.payload.value<QColor>());
        update();
        emit colorChangedByUser(m_color);
    });
}

HXColorWell::~HXColorWell()
{
    // The panel must not keep a target that is gone. If another well has taken the panel since,
    // that well's target stays.
    if (ColorPanel::sharedExists() && ColorPanel::shared().target() == this)
        ColorPanel::shared().setTarget(nullptr);
}

void HXColorWell::setColor(const Color& color)
{
    m_color = color;
    if (m_active && ColorPanel::sharedExists() && ColorPanel::shared().target() == this)
        ColorPanel::shared().setColor(color);
    update();
}

// The notification goes out before the panel changes target, so an observer can still switch off
// the well that holds it. m_active ends only in deactivate(): a well that loses the panel to
// another stays active until that is called.
void HXColorWell::activate(bool exclusive)
{
    (void)exclusive; // one well at a time: the panel has one target
    NotificationCenter::defaultCenter().post(HXColorWellWillActivateNotification, this);
    m_active = true;
    ColorPanel& panel = ColorPanel::shared();
    panel.setTarget(this);
    panel.setAction(QString(ColorPanel::changeColorAction));
    panel.setColor(m_color);
    panel.orderFront();
    update();
}

void HXColorWell::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    // Checked so that a well switched off late does not take the panel from the one that followed
    // it.
    if (ColorPanel::sharedExists() && ColorPanel::shared().target() == this)
        ColorPanel::shared().setTarget(nullptr);
    update();
}

void HXColorWell::draw(QPainter& painter) const
{
    painter.save();
    // Half a point in, so that the thin outline falls on whole pixels at scale 1: 44 by 23 gives
    // 43 by 22, and the swatch, 4 further in on each side, 35 by 14.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool dark = isDarkAppearance(*this);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.setBrush(m_active ? palette().color(QPalette::Highlight) : (dark ? QColor(90, 90, 90) : QColor(246, 246, 246)));
    painter.drawRect(bounds);
    const QRectF swatch = bounds.adjusted(4, 4, -4, -4);
    painter.setPen(QColor(0, 0, 0, 60));
    // A disabled well shows a light gray, while m_color keeps the real colour.
    painter.setBrush(isEnabled() ? m_color.toQColor() : Color::gray(0.95).toQColor());
    painter.drawRect(swatch);
    painter.restore();
}

void HXColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

// ---- HXFontChooserPopUpButton ---------------------------------------------------------------------------

HXFontChooserPopUpButton::HXFontChooserPopUpButton(QWidget* parent) : QComboBox(parent)
{
    setObjectName(accessibilityIdentifier());
    setAccessibleName(accessibilityIdentifier());
    hx::populateWithAvailableFonts(*this);
}

} // namespace tdr
