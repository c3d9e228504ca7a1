// The window's layout: the footer below the board and the inspector pane beside it, shown and
// hidden, and the two commands that do it.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Inspector/ORLInspectorViewController.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/TZContentView.h"
#include "Support/AppLocalize.h"

#include <QBoxLayout>
#include <QScreen>

namespace tdr {

namespace {

// The pane, and the line before it.
constexpr int inspectorWidth = 236;
constexpr int inspectorSpan = TZContentView::inspectorDividerInset;
// The two minimums differ by 237: the pane's 236 and the 1 of spacing before it. The board thus
// keeps the same least width, 413, with the pane or without it.
constexpr int minimumWidthWithInspector = 650;
constexpr int minimumWidthWithoutInspector = 413;
// A window this close to both sides of the screen's available area spans it.
constexpr int screenEdgeTolerance = 10;

// Both edges must lie within the tolerance. On an available area from 0 to 1920 the frame has to
// start left of 10 and end right of 1910. A window without a screen counts as not spanning.
bool spansAvailableWidth(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return false;
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    return frame.x() < available.x() + screenEdgeTolerance
        && frame.x() + frame.width() > available.x() + available.width() - screenEdgeTolerance;
}

} // namespace

// The setting is stored as its opposite, hideFooter, and without a data manager the footer counts
// as shown.
bool ORLMainWindowController::showsFooterView() const
{
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    return !(manager && manager->interfaceUISettings()->hideFooter());
}

// Records the setting first, even when there are no views to arrange yet. After that the layout is
// touched only if it disagrees with the request, so a repeated call does not add the footer twice.
void ORLMainWindowController::setShowsFooterView(bool shows)
{
    if (const std::shared_ptr<TDRDataManager> manager = dataManager())
        manager->interfaceUISettings()->setHideFooter(!shows);
    auto* layout = m_mainContentView ? qobject_cast<QBoxLayout*>(m_mainContentView->layout()) : nullptr;
    if (!layout || !m_footerView)
        return;
    DocumentWindow* window = windowIfLoaded();
    // A guarded pointer, which becomes null if the widget is destroyed while the views are
    // rearranged.
    const QPointer<QWidget> focused = window ? window->focusWidget() : nullptr;
    const bool isLaidOut = layout->indexOf(m_footerView) >= 0;
    if (!shows && isLaidOut) {
        // Taking a widget out of a layout neither hides nor deletes it, so it is hidden separately
        // and can be added back later.
        layout->removeWidget(m_footerView);
        m_footerView->hide();
    } else if (shows && !isLaidOut) {
        layout->addWidget(m_footerView);
        m_footerView->show();
    }
    settleViewSizes();
    // Hiding a view can move the focus on.
    if (focused && window && window->focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
}

// Nothing happens when the state is already the requested one. Otherwise the setting and the flag
// are recorded first, and the views follow only if the window and its layout exist.
void ORLMainWindowController::setInspectorVisible(bool visible, bool allowWindowResize)
{
    if (visible == m_inspectorVisible)
        return;
    if (const std::shared_ptr<TDRDataManager> manager = dataManager())
        manager->interfaceUISettings()->setShowInspector(visible);
    m_inspectorVisible = visible;
    DocumentWindow* window = windowIfLoaded();
    auto* layout = m_contentView ? qobject_cast<QBoxLayout*>(m_contentView->layout()) : nullptr;
    if (!window || !layout || !m_mainContentView)
        return;
    m_contentView->setDrawsInspectorDivider(visible);
    // A window that fills the screen's width keeps its size; the board gives up or regains the
    // room for the pane instead.
    const bool resizes = allowWindowResize && !spansAvailableWidth(*window);

    if (visible) {
        if (!m_inspectorViewController)
            m_inspectorViewController = std::make_unique<ORLInspectorViewController>();
        m_inspectorViewController->setMainWindowController(this);
        if (resizes) {
            QRect frame = window->geometry();
            const int widened = frame.width() + inspectorSpan;
            // No further than the screen's right edge, and never narrower than it was.
            int width = widened;
            if (const QScreen* screen = window->screen()) {
                const QRect available = screen->availableGeometry();
                // geometry() leaves out the window's borders while frameGeometry() includes them.
                // The difference has to come off the room, or the right border would end up beyond
                // the screen.
                const int frameExtra = window->frameGeometry().width() - frame.width();
                const int room = available.x() + available.width() - window->frameGeometry().x() - frameExtra;
                // Suppose the window is 1000 wide without borders, the span is 240 and the screen
                // ends at 1920. Starting at x 800 there is room for 1120, so the width becomes
                // 1120 and not 1240. Starting at 1000 the room is only 920, and the window stays
                // at 1000.
                width = std::max(frame.width(), std::min(widened, room));
            }
            frame.setWidth(width);
            window->setGeometry(frame);
        }
        QWidget* pane = m_inspectorViewController->view();
        pane->setParent(m_contentView);
        pane->setFixedWidth(inspectorWidth);
        layout->addSpacing(1);
        layout->addWidget(pane);
        pane->show();
        m_inspectorViewController->updateInterface();
    } else {
        // The line's spacing and the pane go; the board's area takes the whole width again.
        while (layout->count() > 1)
            delete layout->takeAt(1);
        // Deleting the layout's items leaves the pane itself alive, so it has to be hidden here,
        // and the next showing can add the same pane again.
        if (m_inspectorViewController)
            if (QWidget* pane = m_inspectorViewController->viewIfLoaded())
                pane->hide();
        // Lowered first: a window never narrows below its minimum.
        window->setMinimumWidth(minimumWidthWithoutInspector);
        if (resizes) {
            QRect frame = window->geometry();
            frame.setWidth(frame.width() - inspectorSpan);
            window->setGeometry(frame);
        }
    }
    // When showing, this follows the widening. Qt enlarges a window that is below its new minimum,
    // so a narrow window grows to 650 even if resizing was not allowed.
    window->setMinimumWidth(visible ? minimumWidthWithInspector : minimumWidthWithoutInspector);
    settleViewSizes();
    if (m_thoughtGroupView)
        m_thoughtGroupView->setFocus(Qt::OtherFocusReason);
}

void ORLMainWindowController::toggleInspector()
{
    // Ends an edit in place first.
    if (m_coordinator && m_thoughtGroupView)
        m_coordinator->agnosticMakeFirstResponder(m_thoughtGroupView.get());
    setInspectorVisible(!isInspectorVisible());
}

void ORLMainWindowController::toggleFooterView()
{
    setShowsFooterView(!showsFooterView());
    // The state is asked for again after the change, so new documents follow the new state: hiding
    // a visible footer stores true.
    setValueForTDRKey(TDRPref::defaults(), QVariant(!showsFooterView()), TDRPref::DefaultKey::hideFooterInNewDocs);
}

// The titles are worked out each time a command is validated, and each names what the command
// would do next, not the present state.
void ORLMainWindowController::addLayoutActions()
{
    addAction(
        QStringLiteral("toggleInspector:"), [this](const CommandSender&) { toggleInspector(); },
        [this](ValidatedUserInterfaceItem& item) {
            item.title = isInspectorVisible() ? appLocalized("Hide Inspector") : appLocalized("Show Inspector");
            return true;
        });
    addAction(
        QStringLiteral("toggleFooterView:"), [this](const CommandSender&) { toggleFooterView(); },
        [this](ValidatedUserInterfaceItem& item) {
            item.title = showsFooterView() ? appLocalized("Hide Footer Bar") : appLocalized("Show Footer Bar");
            return true;
        });
}

} // namespace tdr
