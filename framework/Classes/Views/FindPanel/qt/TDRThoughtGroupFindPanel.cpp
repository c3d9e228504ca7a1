/*
 * Connects a find panel to the rest of the application: its window, the text to find, the view to
 * search and the notice shown when a search wraps around. The window is built on first use through
 * findPanel(), and until then the find string lives only in m_findString. That string is taken
 * from the find pasteboard at construction and on activation, and written back on deactivation if
 * it has changed. Focus changes record the last main window, so that the search target can still
 * be found while the panel itself is active.
 */
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelPictures.h"
#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/ApplicationActivation.h"
#include "Platform/FindPasteboard.h"
#include "Platform/SharedPanelWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTextEdit>

namespace tdr {

namespace {

// A window that can be the application's main window: a normal or dialog window, not a tool
// window, a popup or the find panel.
bool canBeMainWindow(const QWidget* window, const QWidget* findPanel)
{
    // A null findPanel excludes nothing by identity, but a tool window still fails the type test
    // below.
    if (!window || window == findPanel || !window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

QPixmap findPanelPicture(const QString& name)
{
    QSvgRenderer renderer(QStringLiteral(":/tandkit/find/%1.svg").arg(name));
    if (!renderer.isValid())
        return QPixmap();
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is sized in device pixels and then told its ratio, so the painter works in
    // logical units: a 72 by 72 picture at ratio 2 gets 144 by 144 pixels and is still drawn into
    // a 72 by 72 rectangle.
    QPixmap pixmap(renderer.defaultSize() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
    return pixmap;
}

TDRThoughtGroupFindPanel& TDRThoughtGroupFindPanel::shared()
{
    // A function-local static is made once, even when two threads ask at the same time.
    static TDRThoughtGroupFindPanel* panel = new TDRThoughtGroupFindPanel;
    // The object is never deleted. Its constructor must not reach a call to shared(), such as the
    // one in loadUI, because the static would still be initialising.
    return *panel;
}

TDRThoughtGroupFindPanel::TDRThoughtGroupFindPanel()
{
    QCoreApplication* application = QCoreApplication::instance();
    // The first request may come from a worker thread. Qt lets an object be moved only from the
    // thread it currently belongs to, so the move has to happen here, in the constructing thread.
    if (application && thread() != application->thread())
        moveToThread(application->thread());

    ApplicationActivation::install();
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const void* sender = ApplicationActivation::notificationSender();
    // The observers capture a guarded pointer instead of this, so a notification arriving after
    // the object is gone does nothing.
    QPointer<TDRThoughtGroupFindPanel> self(this);
    m_applicationDidBecomeActiveObserver =
        centre.observe(ApplicationActivation::didBecomeActiveNotificationName, sender, [self](const Notification&) {
            if (self)
                self->appDidActivate();
        });
    m_boundsDidChangeObserver =
        centre.observe(ApplicationActivation::willResignActiveNotificationName, sender, [self](const Notification&) {
            if (self)
                self->appWillDeactivate();
        });
    // An empty text rather than none, so that loadUI still sets the field when the pasteboard
    // offers nothing.
    m_findString = QString();
    loadFindStringFromPasteboard();

    if (auto* widgets = qobject_cast<QApplication*>(application)) {
        // focusChanged reports only later changes, so the window that is active now is recorded by
        // hand.
        if (QWidget* active = QApplication::activeWindow(); canBeMainWindow(active, nullptr))
            m_lastMainWindow = active;
        // Runs at once when already in the application's thread; otherwise it is queued there and
        // takes effect when that thread's event loop handles it.
        QMetaObject::invokeMethod(
            this,
            [this, widgets] {
                connect(widgets, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                    // Focus may have gone to no widget at all. If no window is active either, the
                    // test below fails and the last main window is kept.
                    QWidget* window = now ? now->window() : QApplication::activeWindow();
                    if (canBeMainWindow(window, m_findPanel))
                        m_lastMainWindow = window;
                    if (m_findPanel && m_findPanel->isVisible())
                        windowDidUpdate();
                });
            },
            Qt::AutoConnection);
    }
}

TDRThoughtGroupFindPanel::~TDRThoughtGroupFindPanel() = default;

// ---- Loading the panel ---------------------------------------------------------------------------

QWidget* TDRThoughtGroupFindPanel::findPanel()
{
    // The separate flag also remembers a null result, so a window that is not a tool window is not
    // examined again.
    if (!m_findPanelComputed) {
        if (!m_findTextField)
            loadUI();
        QWidget* window = m_findTextField ? m_findTextField->window() : nullptr;
        m_findPanel = window && window->windowType() == Qt::Tool ? window : nullptr;
        m_findPanelComputed = true;
    }
    return m_findPanel;
}

// May be called again once the field exists: the building is skipped and only the field's text is
// refreshed from m_findString.
void TDRThoughtGroupFindPanel::loadUI()
{
    if (!m_findTextField) {
        if (!buildPanel()) {
            logger.error(QStringLiteral("Failed to load FindPanel"));
            Agnostic::refuseToComply();
        }
        if (m_findTextField) {
            QWidget* panel = m_findTextField->window();
            // Another instance neither restores a saved frame nor gets centred, because the
            // identity test fails first.
            if (this == &shared() && !restorePanelFrame(*panel)) {
                // Centred on the screen the first time; the frame is kept from then on.
                SharedPanelWindow::centerOnScreen(*panel);
            }
        }
    }
    if (m_findTextField && m_findString)
        m_findTextField->setText(*m_findString);
}

// ---- The target ------------------------------------------------------------------------------------

QWidget* TDRThoughtGroupFindPanel::mainWindow() const
{
    if (QWidget* active = QApplication::activeWindow(); canBeMainWindow(active, m_findPanel))
        return active;
    // Reached, for example, while the find panel is the active window. A remembered window that
    // has since been hidden is passed over.
    QWidget* last = m_lastMainWindow;
    if (last && last->isVisible() && canBeMainWindow(last, m_findPanel))
        return last;
    // No window was seen active yet (a window system without a window manager activates none):
    // a shown normal window stands for the main one.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if ((*it)->isVisible() && (*it)->windowType() == Qt::Window && *it != m_findPanel)
            return *it;
    return nullptr;
}

TDRThoughtGroupView* TDRThoughtGroupFindPanel::thoughtGroupView() const
{
    QWidget* window = mainWindow();
    // A window keeps its focus widget while it is inactive, so the view being edited is still
    // found when the user types in the find panel.
    QWidget* responder = window ? window->focusWidget() : nullptr;
    if (!responder)
        return nullptr;
    if (auto* canvas = qobject_cast<TDRThoughtGroupView*>(responder))
        return canvas;
    // A text view's viewport stands for the text view.
    auto* textView = qobject_cast<QTextEdit*>(responder);
    if (!textView && responder->parentWidget())
        if (auto* owner = qobject_cast<QTextEdit*>(responder->parentWidget()->parentWidget());
            owner && owner->viewport() == responder)
            textView = owner;
    // A text view counts only when its direct parent is the canvas; other text views give no
    // target.
    return textView ? qobject_cast<TDRThoughtGroupView*>(textView->parentWidget()) : nullptr;
}

// ---- The find string and the find pasteboard ------------------------------------------------------

void TDRThoughtGroupFindPanel::setFindString(const std::optional<QString>& findString)
{
    // None and an empty text compare as different here. Setting an equal string leaves the field
    // alone, which preserves its cursor and selection.
    if (findString != m_findString) {
        if (m_findTextField) {
            m_findTextField->setText(findString.value_or(QString()));
            m_findTextField->selectAll();
        }
        m_findStringChanged = true;
    }
    m_findString = findString;
}

void TDRThoughtGroupFindPanel::loadFindStringFromPasteboard()
{
    const std::optional<QString> text = FindPasteboard::string();
    // An empty pasteboard keeps the current string and its changed mark, so an unsaved string is
    // still written out later.
    if (!text || text->isEmpty())
        return;
    setFindString(*text);
    // setFindString may have marked the string as changed, but it now matches the pasteboard, so
    // the mark is cleared to avoid writing it straight back.
    m_findStringChanged = false;
}

void TDRThoughtGroupFindPanel::loadFindStringToPasteboard()
{
    // Without this test, switching away would overwrite newer pasteboard content with a string the
    // user never touched.
    if (!m_findStringChanged)
        return;
    FindPasteboard::setString(m_findString.value_or(QString()));
    m_findStringChanged = false;
}

void TDRThoughtGroupFindPanel::appDidActivate() { loadFindStringFromPasteboard(); }

void TDRThoughtGroupFindPanel::appWillDeactivate() { loadFindStringToPasteboard(); }

// ---- The wrap-around notice --------------------------------------------------------------------------

void TDRThoughtGroupFindPanel::showLoopNotificationPanel(Direction direction)
{
    // The notice and its label are built once and reused; later calls change only the picture.
    if (!m_loopNotificationPanel) {
        m_loopNotificationPanel = std::make_unique<MQNotificationPanel>(QRectF(0, 0, 112, 112));
        auto* imageView = new QLabel(m_loopNotificationPanel->contentView());
        // A margin of 20 on every side of the 112 by 112 panel leaves 72 by 72 for the picture.
        imageView->setGeometry(20, 20, 72, 72);
        imageView->setFrameShape(QFrame::NoFrame);
        imageView->setAlignment(Qt::AlignCenter);
        imageView->setScaledContents(false);
        imageView->setTextInteractionFlags(Qt::NoTextInteraction);
        imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_loopNotificationImageView = imageView;
    }
    const QString name = direction == Direction::forwards ? QStringLiteral("FindLoopForwards")
                                                          : QStringLiteral("FindLoopBackwards");
    if (m_loopNotificationImageView) {
        // Drawn at the picture's own size, centred.
        m_loopNotificationImageView->setPixmap(findPanelPicture(name));
        // A pixmap does not carry its resource name, so the name is kept beside it as a property.
        m_loopNotificationImageView->setProperty("imageName", name);
    }
    // With no main window the picture is still updated, but nothing is shown.
    if (QWidget* window = mainWindow())
        m_loopNotificationPanel->showCenteredRelative(window, MQNotificationPanel::VerticalAlignment::centered,
                                                      loopNotificationSeconds);
}

} // namespace tdr
