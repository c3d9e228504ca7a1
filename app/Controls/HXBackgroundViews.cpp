/*
 * Paints the backgrounds, frames and divider lines behind other controls, in light and dark
 * appearance. The views derived from HXPaintedBackgroundView choose colours in
 * updateForCurrentAppearance and hand them to setColors, which stores them and asks for a repaint;
 * the shared paintEvent then draws them. The choice is made at construction and again on showing
 * and on a palette or style change, so palette colours stay current. HXHeaderFooterView also keeps
 * up to two divider children and passes their colour on in the same step.
 */
#include "Controls/HXBackgroundViews.h"

#include "MainWindow/WindowChromeColors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tdr {

namespace {

Color paletteColor(const QWidget& view, QPalette::ColorRole role, double alpha = 1.0)
{
    // The Active group is read whatever the window's state, so the colours do not change when the
    // window loses the focus.
    return Color::fromQColor(view.palette().color(QPalette::Active, role)).withAlpha(alpha);
}
// The platform's named colours, from the palette.
Color windowBackground(const QWidget& view) { return paletteColor(view, QPalette::Window); }
Color controlBackground(const QWidget& view) { return paletteColor(view, QPalette::Base); }
Color tertiaryLabel(const QWidget& view) { return paletteColor(view, QPalette::WindowText, 0.26); }

} // namespace

// ---- Common ----------------------------------------------------------------------------------------

bool HXPaintedBackgroundView::dark() const { return isDarkAppearance(*this); }

void HXPaintedBackgroundView::setColors(const std::optional<Color>& fill, const std::optional<Color>& border)
{
    // The colours are chosen again on every show and palette change; equal ones stop here and cost
    // no repaint.
    if (fill == m_fillColor && border == m_borderColor)
        return;
    m_fillColor = fill;
    m_borderColor = border;
    update();
}

void HXPaintedBackgroundView::addSubview(QWidget* view)
{
    // Moves the view one pixel up and one left, each only where it is not at the edge already and
    // is at least two pixels smaller than this box. In a box 100 high, a view 98 high at y = 2
    // goes to y = 1, while one 99 high stays.
    if (nudgesSubviews()) {
        QRect frame = view->geometry();
        if (height() - 2 >= frame.height() && frame.y() > 0)
            frame.moveTop(frame.y() - 1);
        if (width() - 2 >= frame.width() && frame.x() > 0)
            frame.moveLeft(frame.x() - 1);
        view->setGeometry(frame);
    }
    view->setParent(this);
    // Changing the parent hides a widget, so it has to be shown again explicitly.
    view->show();
}

void HXPaintedBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_fillColor)
        painter.fillRect(event->rect().intersected(rect()), m_fillColor->toQColor());
    if (m_borderColor) {
        painter.setPen(QPen(m_borderColor->toQColor(), 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the half-unit inset keeps the whole line inside the
        // view. At 10 by 10 the path runs from 0.5 to 9.5 and the line covers 0 to 1 and 9 to 10.
        // It is drawn after the fill, which would otherwise cover it.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void HXPaintedBackgroundView::changeEvent(QEvent* event)
{
    // Stored colours do not follow the palette by themselves, so they are chosen anew here. The
    // derived classes set no palette in that step, which would send this event again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateForCurrentAppearance();
    QWidget::changeEvent(event);
}

void HXPaintedBackgroundView::showEvent(QShowEvent* event)
{
    // The constructor may have chosen before the view had its final parent and palette, so the
    // choice is repeated each time the view is shown.
    updateForCurrentAppearance();
    QWidget::showEvent(event);
}

// ---- The boxes ------------------------------------------------------------------------------------

HXWhiteView::HXWhiteView(QWidget* parent) : HXPaintedBackgroundView(parent) { updateForCurrentAppearance(); }

void HXWhiteView::updateForCurrentAppearance()
{
    // In dark appearance there is neither fill nor border, and paintEvent draws nothing at all.
    setColors(dark() ? std::nullopt : std::optional<Color>(Color::whiteColor()), std::nullopt);
}

HXFramedWhiteView::HXFramedWhiteView(QWidget* parent) : HXPaintedBackgroundView(parent) { updateForCurrentAppearance(); }

void HXFramedWhiteView::updateForCurrentAppearance()
{
    if (dark())
        setColors(controlBackground(*this), tertiaryLabel(*this));
    else
        setColors(Color::whiteColor(), Color::gray(0.77));
}

HXBackgroundBox::HXBackgroundBox(QWidget* parent) : HXPaintedBackgroundView(parent) { updateForCurrentAppearance(); }

void HXBackgroundBox::setLightModeFillColor(const std::optional<Color>& color)
{
    m_lightModeFillColor = color;
    updateForCurrentAppearance();
    update();
}

void HXBackgroundBox::updateForCurrentAppearance()
{
    // The condition reads as "no colour set, or dark", so the optional is dereferenced only when
    // it holds a colour. A light-mode colour has no effect while the appearance is dark.
    setColors(!m_lightModeFillColor || dark() ? windowBackground(*this) : *m_lightModeFillColor, std::nullopt);
}

HXWhiteSplitView::HXWhiteSplitView(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

namespace {
// A handle that draws nothing but is otherwise an ordinary one, so it keeps its width and can
// still be dragged.
class InvisibleSplitterHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

// QSplitter calls this whenever it needs a handle; the splitter passed as parent owns the result.
QSplitterHandle* HXWhiteSplitView::createHandle() { return new InvisibleSplitterHandle(orientation(), this); }

HXBrightGrayView::HXBrightGrayView(QWidget* parent) : HXPaintedBackgroundView(parent) { updateForCurrentAppearance(); }

void HXBrightGrayView::updateForCurrentAppearance()
{
    if (dark())
        setColors(controlBackground(*this), tertiaryLabel(*this));
    else
        setColors(Color::gray(0.98), Color::gray(0.77));
}

HXGrayBackgroundView::HXGrayBackgroundView(QWidget* parent) : HXPaintedBackgroundView(parent)
{
    updateForCurrentAppearance();
}

void HXGrayBackgroundView::updateForCurrentAppearance()
{
    setColors(dark() ? windowBackground(*this) : Color::gray(0.97), std::nullopt);
}

// ---- Bars -------------------------------------------------------------------------------------------

void HXHFDividerView::setFillColor(const std::optional<Color>& color)
{
    m_fillColor = color;
    update();
}

void HXHFDividerView::paintEvent(QPaintEvent* event)
{
    // A divider draws nothing until it has been given a colour, so whoever creates one must also
    // set it.
    if (!m_fillColor)
        return;
    QPainter painter(this);
    painter.fillRect(event->rect().intersected(rect()), m_fillColor->toQColor());
}

HXHeaderFooterView::HXHeaderFooterView(QWidget* parent)
    : HXPaintedBackgroundView(parent),
      m_lightBackground(Color::gray(0.96)),
      m_lightBorder(Color::gray(0, 0.1)),
      m_darkBorder(Color::gray(1, 0.1))
{
    updateForCurrentAppearance();
}

void HXHeaderFooterView::setLightModeBackgroundColor(const Color& color)
{
    m_lightBackground = color;
    updateForCurrentAppearance();
}

Color HXHeaderFooterView::darkModeBackgroundColor() const
{
    // Without a colour of its own the bar takes the palette's window colour at each call and so
    // follows the palette; once a colour is set, it stays fixed.
    return m_darkBackground.value_or(windowBackground(*this));
}

void HXHeaderFooterView::setDarkModeBackgroundColor(const Color& color)
{
    m_darkBackground = color;
    updateForCurrentAppearance();
}

void HXHeaderFooterView::setLightModeBorderColor(const Color& color)
{
    m_lightBorder = color;
    updateForCurrentAppearance();
}

void HXHeaderFooterView::setDarkModeBorderColor(const Color& color)
{
    m_darkBorder = color;
    updateForCurrentAppearance();
}

void HXHeaderFooterView::updateForCurrentAppearance()
{
    const bool isDark = dark();
    // No border goes to setColors, since that would frame all four sides; the lines on single
    // edges are the divider children coloured below.
    setColors(isDark ? darkModeBackgroundColor() : m_lightBackground, std::nullopt);
    for (HXHFDividerView* divider : {m_topBorderView, m_bottomBorderView})
        if (divider)
            divider->setFillColor(isDark ? m_darkBorder : m_lightBorder);
}

void HXHeaderFooterView::setHasTopBorder(bool has)
{
    // Asking for the state already in force does nothing, so a repeated call does not create a
    // second divider.
    if (has == hasTopBorder())
        return;
    if (has) {
        m_topBorderView = new HXHFDividerView(this);
        m_topBorderView->setObjectName(QStringLiteral("topBorderView"));
        m_topBorderView->show();
        // Creating the divider causes no resize or palette event for the bar, so it is placed and
        // coloured right here. Without these two calls it would have neither its place nor a
        // colour.
        placeDividers();
        updateForCurrentAppearance();
    } else {
        delete m_topBorderView;
        // Deleting a child detaches it from its parent, but this pointer must be cleared by hand:
        // placeDividers and updateForCurrentAppearance test it before use.
        m_topBorderView = nullptr;
    }
}

// Takes the same steps as setHasTopBorder. The two dividers are independent, so a bar can have
// both, either or neither.
void HXHeaderFooterView::setHasBottomBorder(bool has)
{
    if (has == hasBottomBorder())
        return;
    if (has) {
        m_bottomBorderView = new HXHFDividerView(this);
        m_bottomBorderView->setObjectName(QStringLiteral("bottomBorderView"));
        m_bottomBorderView->show();
        placeDividers();
        updateForCurrentAppearance();
    } else {
        delete m_bottomBorderView;
        m_bottomBorderView = nullptr;
    }
}

void HXHeaderFooterView::placeDividers()
{
    // Qt's y grows downwards: the top line is row 0, the bottom line the last row.
    if (m_topBorderView)
        m_topBorderView->setGeometry(0, 0, width(), 1);
    if (m_bottomBorderView)
        m_bottomBorderView->setGeometry(0, height() - 1, width(), 1);
}

void HXHeaderFooterView::resizeEvent(QResizeEvent* event)
{
    HXPaintedBackgroundView::resizeEvent(event);
    // The dividers are in no layout, so each new size has to be passed on: when the bar grows from
    // 30 to 40 high, the bottom line moves from y = 29 to y = 39.
    placeDividers();
}

TZInspectorBarView::TZInspectorBarView(QWidget* parent) : HXHeaderFooterView(parent)
{
    setHasTopBorder(false);
    setHasBottomBorder(true);
    // The base constructor has already chosen its light grey; this setter runs the choice again,
    // so white replaces it. The dark background is left unset and keeps following the palette.
    setLightModeBackgroundColor(Color::whiteColor());
}

TZInspectorBackgroundView::TZInspectorBackgroundView(QWidget* parent) : HXPaintedBackgroundView(parent)
{
    updateForCurrentAppearance();
}

void TZInspectorBackgroundView::updateForCurrentAppearance()
{
    // The same pair of colours as in HXGrayBackgroundView and TZInspectorDocumentView, each with
    // its own copy, so a change meant for all three has to be made in each.
    setColors(dark() ? windowBackground(*this) : Color::gray(0.97), std::nullopt);
}

TZInspectorDocumentView::TZInspectorDocumentView(QWidget* parent) : HXPaintedBackgroundView(parent)
{
    updateForCurrentAppearance();
}

void TZInspectorDocumentView::updateForCurrentAppearance()
{
    setColors(dark() ? windowBackground(*this) : Color::gray(0.97), std::nullopt);
}

} // namespace tdr
