/*
 * A frameless panel that closes on a left press outside its credits and signals when it stops
 * being the active window. While shown it filters the whole application's events, because a press
 * on a child widget would not reliably reach the panel itself. Showing installs the filter and
 * hiding removes it, with m_filtering keeping the two in step.
 */
#include "Panels/DFWDismissingAboutPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>

namespace tdr {

DFWDismissingAboutPanel::DFWDismissingAboutPanel(const QRect& contentRect)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutPanel"));
    if (contentRect.isValid())
        setGeometry(contentRect);
}

DFWDismissingAboutPanel::~DFWDismissingAboutPanel()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

QLabel* DFWDismissingAboutPanel::versionTextField() const { return m_versionTextField; }

void DFWDismissingAboutPanel::setVersionTextField(QLabel* field) { m_versionTextField = field; }

// Both sides are in panel coordinates. A null view contains nothing; any other must be a
// descendant of the panel, as mapTo requires.
bool DFWDismissingAboutPanel::contains(const QWidget* view, const QPoint& panelPoint) const
{
    return view && QRect(view->mapTo(this, QPoint(0, 0)), view->size()).contains(panelPoint);
}

bool DFWDismissingAboutPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test comes before the cast: the application filter also sees events for objects
    // that are not widgets.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    const auto* view = static_cast<QWidget*>(watched);
    if (view->window() != this)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint point = mapFromGlobal(mouse->globalPosition().toPoint());
    // Returning false passes the press on, so links, selection and scrolling in the credits keep
    // working.
    if (contains(m_textView, point))
        return false;
    if (m_versionTextField && contains(m_versionTextField, point))
        QGuiApplication::clipboard()->setText(m_versionTextField->text());
    // Closing hides the panel and so removes this filter; true then keeps the press from the
    // widget under it.
    close();
    return true;
}

void DFWDismissingAboutPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Repeated show events must not install the filter again.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void DFWDismissingAboutPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
}

void DFWDismissingAboutPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The visibility test leaves out the activation change that comes from the panel itself being
    // hidden.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        emit didResignKey();
}

} // namespace tdr
