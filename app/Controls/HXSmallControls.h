#pragma once
// Small reusable controls of the application's panels. None holds model data: they draw, lay
// themselves out or post notifications (Controls/HXControlNotifications.h). Main thread only.
//
// Light and dark: a control is dark when its palette's window colour is (isDarkAppearance).
#include "Platform/Color.h"
#include "Platform/Responder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace tdr {

// A toggle that shows its image, and in the on state a rounded tinted fill behind it (radius 4:
// black at 0.08 in light, white 0.4 at 0.5 in dark). The owner sets the state.
class HXRoundedToggleButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit HXRoundedToggleButton(QWidget* parent = nullptr);
    // The state as a number: 1 on, 0 off.
    int accessibilityValue() const { return isChecked() ? 1 : 0; }
    // The rectangle the image is drawn in: an odd height drawn one shorter.
    QRect imageRect() const;
    void draw(QPainter& painter) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

// A label that centres itself in its parent, kept between a left and a right limit: the margins,
// or 10 points when a margin is 0. A boundary view (a sibling) sets the margin beside it.
class HXCenteringTextField final : public QLabel {
    Q_OBJECT
public:
    // Made in code the margins are 10; made from a form (fromForm) they are 0.
    explicit HXCenteringTextField(QWidget* parent = nullptr, bool fromForm = false);

    double hxLeftMargin() const { return m_leftMargin; }
    void setHxLeftMargin(double margin) { m_leftMargin = margin; }
    double hxRightMargin() const { return m_rightMargin; }
    void setHxRightMargin(double margin) { m_rightMargin = margin; }
    QWidget* leftBoundaryView() const { return m_leftBoundary; }
    // Left margin = the view's right edge + 10 when the view is a sibling.
    void setLeftBoundaryView(QWidget* view);
    QWidget* rightBoundaryView() const { return m_rightBoundary; }
    // Right margin = the parent's width - the view's left edge + 10 when the view is a sibling.
    void setRightBoundaryView(QWidget* view);

    // The frame asked for, centred: the text's width + 10 wide, at the requested y and height.
    QRectF centeredFrameForFrame(const QRectF& frame) const;
    // Every frame change goes through centeredFrameForFrame (layouts' too).
    void setFrame(const QRectF& frame);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void recentre();
    double m_leftMargin;
    double m_rightMargin;
    QPointer<QWidget> m_leftBoundary;
    QPointer<QWidget> m_rightBoundary;
    bool m_centring = false;
};

// A borderless button in the system font, without a focus ring, that posts
// HXButtonDidStartMouseTrackingNotification before it tracks every press and
// HXButtonDidEndMouseTrackingNotification after, released inside or not.
class HXMouseDownNotifyingButton final : public QPushButton {
    Q_OBJECT
public:
    explicit HXMouseDownNotifyingButton(const QString& title = QString(), QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_tracking = false;
};

// A colour button with an active state: activating it posts HXColorWellWillActivateNotification,
// then it takes the shared colour panel, whose picks become its colour and go out as
// colorChangedByUser. A click toggles it.
class HXColorWell final : public QAbstractButton, public ActionTable {
    Q_OBJECT
public:
    explicit HXColorWell(QWidget* parent = nullptr);
    ~HXColorWell() override;

    Color color() const { return m_color; }
    // Shows the colour (the panel too while the well is active); sends nothing.
    void setColor(const Color& color);
    bool isActive() const { return m_active; }
    void activate(bool exclusive = true);
    void deactivate();
    void draw(QPainter& painter) const;
    QSize sizeHint() const override { return QSize(44, 23); }

signals:
    void colorChangedByUser(const tdr::Color& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    void checkStateSet() override {}

private:
    Color m_color = Color::whiteColor();
    bool m_active = false;
};

// The font-family pop-up: each family in its own font in the list, the closed button in the
// control's font.
class HXFontChooserPopUpButton final : public QComboBox {
    Q_OBJECT
public:
    explicit HXFontChooserPopUpButton(QWidget* parent = nullptr);
    static QString accessibilityIdentifier() { return QStringLiteral("textAppearanceFontButton"); }
};

} // namespace tdr
