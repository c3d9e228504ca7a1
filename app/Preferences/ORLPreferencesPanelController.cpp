/*
 * Makes the preferences window on first request and keeps it until the controller is destroyed.
 * window() creates it and windowDidLoad fills it in a fixed order: panes, toolbar, controls,
 * shortcuts, then size and place. A toolbar item passes its tag to switchPreferenceView, which
 * changes the tab, and the tab's change signal refits the window's height. The shared ColorPanel
 * is borrowed: the controller makes itself the target to get a colour and lets go when another
 * window takes the focus. Alignment goes to TDRPref::defaults() first, and the buttons are then
 * set from what is stored.
 */
#include "Preferences/ORLPreferencesPanelController.h"

#include "Application/MainMenu.h"
#include "Classes/Preferences/TDRPref.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/WindowController.h"
#include "Extensions/ColorPalette.h"
#include "Platform/ColorPanel.h"
#include "Preferences/PreferencesIcons.h"
#include "Support/AppLocalize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QActionGroup>
#include <QColorDialog>

namespace tdr {

// Only names are registered here; the window waits for window(). The colour names must stay equal
// to the strings that the colour actions hand to changeColor, because the colour panel is given
// that string as its action and sends it back by name.
ORLPreferencesPanelController::ORLPreferencesPanelController(SoftwareUpdater& updater) : m_updater(updater)
{
    const auto colorAction = [this](void (ORLPreferencesPanelController::*member)(const CommandSender&)) {
        return [this, member](const CommandSender& sender) { (this->*member)(sender); };
    };
    addAction(QStringLiteral("changeDefaultFillColor:"), colorAction(&ORLPreferencesPanelController::changeDefaultFillColor));
    addAction(QStringLiteral("changeDefaultBorderColor:"),
              colorAction(&ORLPreferencesPanelController::changeDefaultBorderColor));
    addAction(QStringLiteral("changeDefaultBackgroundShapeFillColor:"),
              colorAction(&ORLPreferencesPanelController::changeDefaultBackgroundShapeFillColor));
    addAction(QStringLiteral("changeDefaultBackgroundShapeBorderColor:"),
              colorAction(&ORLPreferencesPanelController::changeDefaultBackgroundShapeBorderColor));
    // Does nothing before the window exists. Closing merely hides it, since WA_DeleteOnClose is
    // off, so the action may be sent again later.
    addAction(QStringLiteral("performClose:"), [this](const CommandSender&) {
        if (m_window)
            m_window->close();
    });
}

// The panel may outlive this object, so it must not keep a target that is gone. It is left alone
// when it already works for another target.
ORLPreferencesPanelController::~ORLPreferencesPanelController()
{
    if (ColorPanel::sharedExists() && ColorPanel::shared().target() == this) {
        ColorPanel::shared().setTarget(nullptr);
        ColorPanel::shared().setAction(QString());
    }
    // The subscriptions were made with widgets of this window, so they are dropped before the
    // widgets are deleted.
    m_bindings.clear();
    // The window has no parent, so nothing else deletes it; a null pointer, when it was never
    // asked for, is harmless.
    delete m_window;
}

void ORLPreferencesPanelController::initializeDefaultPreferences() { TDRPref::initializeDefaultPreferences(); }

Color ORLPreferencesPanelController::defaultBackgroundColor() { return tdr::defaultBackgroundColor(); }

QMainWindow* ORLPreferencesPanelController::window()
{
    if (!m_window) {
        m_window = new QMainWindow();
        m_window->setObjectName(QStringLiteral("Preferences"));
        m_window->setWindowTitle(appLocalized("Preferences"));
        // Closing must leave the object alive: m_window and the pointers to its controls are used
        // again at the next showWindow.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Runs after m_window is set, because the build steps use it as parent and as the window
        // they work on.
        windowDidLoad();
    }
    return m_window;
}

void ORLPreferencesPanelController::showWindow()
{
    QMainWindow* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
    // Sets the save button at once instead of leaving it stale until the next beat, up to half a
    // second later.
    windowDidUpdate();
}

QStringList ORLPreferencesPanelController::toolbarAllowedItemIdentifiers()
{
    return {generalIdentifier, newNotesIdentifier, newShapesIdentifier, QStringLiteral("NSToolbarFlexibleSpaceItem")};
}

QStringList ORLPreferencesPanelController::toolbarSelectableItemIdentifiers()
{
    return {generalIdentifier, newNotesIdentifier, newShapesIdentifier};
}

void ORLPreferencesPanelController::windowDidLoad()
{
    // The panes come first: the steps below dereference the pickers, pop-ups and check box made
    // there, and the toolbar's tags are indexes into these tabs.
    buildPanes();
    buildToolbar();
    m_tabView->setCurrentIndex(0);
    setUpUpdateControls();
    setUpColorPickers();
    drawThicknessItemsAsLines(*m_borderPopUp);
    drawThicknessItemsAsLines(*m_bgShapeBorderPopUp);
    updateAlignmentButtons();
    setUpShortcuts();
    m_window->adjustSize();
    // Sized directly, since no signal has done it: the first tab became current while it was
    // added, before buildPanes connected currentChanged.
    updateWindowSizeWithSelectedTabViewItem(m_tabView->currentIndex(), false);
    // Centred on the screen.
    if (QScreen* screen = m_window->screen()) {
        // Done after sizing, as the centre depends on the final height. The frame with its title
        // bar is what gets centred, and move() places the frame's corner, so the two agree.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->installEventFilter(this);
    // The window stops being the active one: unless the colour panel it opened took over (that
    // panel works for this window), the panel is let go.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        // A null focus means that no window of this program has it, as when the user turns to
        // another program; the colour panel and any editing then stay as they are.
        if (!focus || !m_window)
            return;
        const QWidget* panel = ColorPanel::sharedExists() ? ColorPanel::shared().dialog() : nullptr;
        // This also runs when the focus passes between two other windows. The repeat does no harm,
        // because the panel's target is checked first and a cleared focus leaves nothing to clear.
        if (focus != m_window->windowHandle() && !(panel && focus == panel->windowHandle()))
            windowDidResignKey();
    });
    // The platform asks the window to update on every pass of its event loop; a slow beat is
    // enough for one button.
    auto* beat = new QTimer(m_window);
    // The timer is the window's child and stops with it; while the window is closed its ticks do
    // nothing.
    beat->setInterval(500);
    connect(beat, &QTimer::timeout, this, [this] {
        if (m_window->isVisible())
            windowDidUpdate();
    });
    beat->start();
}

namespace {

// The items of the menu and of its submenus that send an action, separators left out.
void collectMenuItems(const QMenu& menu, QList<QAction*>& items)
{
    // Goes depth first, so the menu order is kept. An item that opens a submenu gives its
    // children, not itself.
    for (QAction* item : menu.actions()) {
        if (QMenu* submenu = item->menu())
            collectMenuItems(*submenu, items);
        else if (!item->isSeparator())
            items.append(item);
    }
}

} // namespace

void ORLPreferencesPanelController::setUpShortcuts()
{
    // The program's shortcuts work here as in a board window: the main menu's items, sent along
    // this controller, then the application's responders. A panel shows no menu bar, so the items
    // are the window's own actions too, which keeps their shortcuts live.
    installMainMenu(*m_window, [this] {
        // The chain is put together at each call, with this controller first, so performClose:
        // finds this window's action ahead of the application's responders.
        std::vector<Responder*> responders{this};
        for (Responder* responder : WindowController::applicationResponders())
            responders.push_back(responder);
        return ResponderChain(std::move(responders));
    });
    QMenuBar* bar = m_window->menuBar();
    bar->hide();
    QList<QAction*> items;
    for (QAction* menuItem : bar->actions())
        if (const QMenu* menu = menuItem->menu())
            collectMenuItems(*menu, items);
    m_window->addActions(items);
    // Escape closes it, as it closes the other panels.
    auto* escape = new QShortcut(QKeySequence::Cancel, m_window);
    connect(escape, &QShortcut::activated, m_window, &QWidget::close);
}

void ORLPreferencesPanelController::buildToolbar()
{
    m_toolbar = new QToolBar(m_window);
    m_toolbar->setObjectName(QStringLiteral("PreferencesToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The toolbar is the sole visible way to change panes, the tab bar being hidden, so the user
    // must not be able to switch it off.
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    // Unlike NoContextMenu, this does not pass the click on to the main window, whose own menu
    // offers to hide toolbars.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* group = new QActionGroup(m_toolbar);
    group->setExclusive(true);
    // One stretching space on either side of the items keeps them in the middle.
    const auto addSpace = [this] {
        auto* space = new QWidget(m_toolbar);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_toolbar->addWidget(space);
    };
    addSpace();
    struct Item {
        QLatin1String identifier;
        const char* label;
        PreferencesIcon icon;
    };
    const Item items[] = {{generalIdentifier, "General", PreferencesIcon::general},
                          {newNotesIdentifier, "New Notes", PreferencesIcon::notes},
                          {newShapesIdentifier, "New Shapes", PreferencesIcon::shapes}};
    // The tag doubles as the tab index, so this list must keep the order of the addTab calls in
    // buildPanes: New Shapes has tag 2 and is the tab at index 2.
    int tag = 0;
    for (const Item& item : items) {
        QAction* action = m_toolbar->addAction(preferencesIcon(item.icon), appLocalized(item.label));
        action->setObjectName(item.identifier);
        action->setData(tag);
        action->setCheckable(true);
        group->addAction(action);
        // triggered comes from a user's choice and not from setChecked, so switchPreferenceView
        // can check the item without being called again.
        connect(action, &QAction::triggered, this, [this, tag] { switchPreferenceView(tag); });
        m_toolbarItems.push_back(action);
        ++tag;
    }
    addSpace();
    m_toolbarItems.front()->setChecked(true);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void ORLPreferencesPanelController::buildPanes()
{
    m_tabView = new QTabWidget(m_window);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    // The toolbar chooses the pane.
    m_tabView->tabBar()->hide();
    m_tabView->setDocumentMode(true);
    QWidget* general = buildGeneralPane();
    // The object name is what the sizing code passes to paneHeight; a page with an unknown name
    // would get 280.
    general->setObjectName(generalTabIdentifier);
    m_tabView->addTab(general, appLocalized("General"));
    QWidget* notes = buildNewNotesPane();
    notes->setObjectName(newNotesTabIdentifier);
    m_tabView->addTab(notes, appLocalized("New Notes"));
    QWidget* shapes = buildNewShapesPane();
    shapes->setObjectName(shapesTabIdentifier);
    m_tabView->addTab(shapes, appLocalized("New Shapes"));
    m_window->setCentralWidget(m_tabView);
    connect(m_tabView, &QTabWidget::currentChanged, this,
            [this](int index) { updateWindowSizeWithSelectedTabViewItem(index, true); });
}

void ORLPreferencesPanelController::switchPreferenceView(int tag)
{
    // A tag without a tab is ignored, before either the toolbar or the tabs change.
    if (tag < 0 || tag >= m_tabView->count())
        return;
    if (tag < int(m_toolbarItems.size()))
        m_toolbarItems[size_t(tag)]->setChecked(true);
    // The resize follows from currentChanged, so choosing the pane already shown leaves the window
    // alone.
    m_tabView->setCurrentIndex(tag);
}

int ORLPreferencesPanelController::paneHeight(const QString& tabIdentifier)
{
    if (tabIdentifier == generalTabIdentifier)
        return 313;
    if (tabIdentifier == shapesTabIdentifier)
        return 196;
    return 280;
}

void ORLPreferencesPanelController::updateWindowSizeWithSelectedTabViewItem(int index, bool animate)
{
    QWidget* page = m_tabView->widget(index);
    if (!page)
        return;
    const int height = paneHeight(page->objectName());
    // Hidden while the window changes, so the old pane never shows at the new size.
    if (animate)
        m_tabView->setUpdatesEnabled(false);
    // The window grows or shrinks by the pane's difference, downwards from the same top edge.
    m_tabView->setFixedHeight(height);
    // The layout is recomputed now rather than on a later event; otherwise minimumSize() could
    // still answer for the old pane. From General to New Shapes the tab view goes from 313 to 196,
    // and the window loses the same 117 points.
    m_window->layout()->invalidate();
    m_window->layout()->activate();
    const int windowHeight = m_window->layout()->minimumSize().height();
    // Read before the height is fixed, since setFixedHeight may already resize the window; the
    // copy holds the position and width to keep.
    QRect frame = m_window->geometry();
    frame.setHeight(windowHeight);
    // Replaces the old fixed height before setGeometry, which would otherwise be held to it. The
    // user can change the width but not the height.
    m_window->setFixedHeight(windowHeight);
    m_window->setGeometry(frame);
    if (animate)
        m_tabView->setUpdatesEnabled(true);
}

// ---- Alignment and text ----------------------------------------------------------------------------

void ORLPreferencesPanelController::setAlignment(qint64 value)
{
    TDRPref::defaults().setValue(QVariant(value), TDRPref::defaultNoteAlignmentDefaultKey());
    // Needed even when the value is unchanged: clicking the chosen button unchecks it, and this
    // checks it again.
    updateAlignmentButtons();
}

void ORLPreferencesPanelController::changeDefaultNoteAlignmentLeft() { setAlignment(0); }
void ORLPreferencesPanelController::changeDefaultNoteAlignmentCenter() { setAlignment(2); }
void ORLPreferencesPanelController::changeDefaultNoteAlignmentRight() { setAlignment(1); }
void ORLPreferencesPanelController::changeDefaultNoteAlignmentJustified() { setAlignment(3); }

void ORLPreferencesPanelController::updateAlignmentButtons()
{
    const qint64 alignment = TDRPref::defaults().integerForKey(TDRPref::defaultNoteAlignmentDefaultKey());
    // The buttons are null until the New Notes pane is built, so the alignment can be set without
    // a window. A stored value outside 0 to 3 leaves the four unchecked.
    const std::pair<QAbstractButton*, qint64> buttons[] = {
        {m_leftAlignButton, 0}, {m_centerAlignButton, 2}, {m_rightAlignButton, 1}, {m_justifyAlignButton, 3}};
    for (const auto& [button, value] : buttons) {
        if (!button)
            continue;
        // The bordered button is the checked one.
        button->setChecked(alignment == value);
    }
}

QString ORLPreferencesPanelController::defaultNewNoteText()
{
    return TDRPref::defaults().stringForKey(TDRPref::defaultNewNoteTextDefaultKey()).value_or(QString());
}

void ORLPreferencesPanelController::setDefaultNewNoteText(const std::optional<QString>& text)
{
    TDRPref::defaults().setValue(QVariant(text.value_or(QStringLiteral(""))), TDRPref::defaultNewNoteTextDefaultKey());
}

// ---- Default note styles -------------------------------------------------------------------------------

void ORLPreferencesPanelController::changeDefaultNoteStyles(int tag)
{
    // A reset needs no open board, so it is settled before any document is looked up.
    if (tag == 0) {
        ORLMainDocument::resetDefaultNoteStyles();
        return;
    }
    DocumentController* controller = DocumentController::shared();
    // The cast gives null for a missing controller, no current document or a document of another
    // class, and nothing is saved in these cases.
    if (auto* document = dynamic_cast<ORLMainDocument*>(controller ? controller->currentDocument() : nullptr))
        document->saveNoteStylesAsDefaultToApplicationSupportFolder();
}

void ORLPreferencesPanelController::windowDidUpdate()
{
    // May be called before the panes exist.
    if (!m_makeCurrentStylesDefaultsButton)
        return;
    const DocumentController* controller = DocumentController::shared();
    m_makeCurrentStylesDefaultsButton->setEnabled(controller && !controller->documents().empty());
}

// Clearing the focus makes the new-note text field emit editingFinished, which is how half-typed
// text gets stored without Return.
void ORLPreferencesPanelController::windowDidResignKey()
{
    if (ColorPanel::sharedExists() && ColorPanel::shared().target() == this) {
        ColorPanel::shared().setTarget(nullptr);
        ColorPanel::shared().setAction(QString());
    }
    // Ends any editing in the window (the text field writes what was typed).
    if (QWidget* focused = m_window ? m_window->focusWidget() : nullptr)
        focused->clearFocus();
}

// Only watches: the event goes on to the window whatever happens here. The save button is
// refreshed as the window appears or becomes active, without waiting for the beat.
bool ORLPreferencesPanelController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::Show:
            windowDidUpdate();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tdr
