/*
 * Builds and runs an inspector column of three collapsible sections, each a header bar above a
 * body, inside a scroll area. The widgets are made on the first call of view() or controls(); a
 * collapse asked for earlier is remembered and applied then. After that, notifications drive it:
 * handlers check that the sender belongs to this inspector or its window, then refresh the
 * controls or the styles section's height. The window controller may be absent, and lookups
 * through it then return null. Bodies, collapsed flags and held titles sit in arrays indexed by
 * Section, so their order must match its values.
 */
#include "Inspector/ORLInspectorViewController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Controls/HXBackgroundViews.h"
#include "Controls/HXColorPickerButton.h"
#include "Controls/HXControlNotifications.h"
#include "Controls/HXSmallControls.h"
#include "Document/ORLMainDocument.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Inspector/ORLStylesInspectorViewController.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/ColorPanel.h"
#include "Support/AppLocalize.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace tdr {

namespace {

constexpr int headerHeight = 25;

} // namespace

ORLInspectorViewController::ORLInspectorViewController() = default;

ORLInspectorViewController::ORLInspectorViewController(ORLMainWindowController* mainWindowController)
    : m_mainWindowController(mainWindowController)
{
}

ORLInspectorViewController::~ORLInspectorViewController()
{
    // Handlers capture this, so notifications and the focus connection end before anything is torn
    // down. The focus connection needs its own disconnect because it is tied to m_view, which can
    // outlive this object inside a parent widget.
    m_observations.clear();
    QObject::disconnect(m_focusConnection);
    if (m_stylesController)
        m_stylesController->setMainWindowController(nullptr);
    m_mainWindowController = nullptr;
    // A widget with a parent belongs to that parent, so only parentless ones are deleted here.
    // QPointer has turned null for bodies already destroyed, which avoids a second delete.
    for (QPointer<QWidget>& body : m_bodies)
        if (body && !body->parent())
            delete body.data();
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void ORLInspectorViewController::setMainWindowController(ORLMainWindowController* mainWindowController)
{
    m_mainWindowController = mainWindowController;
    if (m_stylesController) {
        if (mainWindowController)
            m_stylesController->setMainWindowController(mainWindowController);
        else
            m_stylesController->detach();
    }
    // Handlers look up m_mainWindowController when they run, so swapping one window for another
    // needs no new registration; observations are made again only after they were cleared.
    if (!mainWindowController)
        m_observations.clear();
    else if (m_view && m_observations.empty())
        observe();
}

ORLMainDocument* ORLInspectorViewController::mainDocument() const
{
    return m_mainWindowController ? m_mainWindowController->mainDocument() : nullptr;
}

TDRThoughtGroupView* ORLInspectorViewController::thoughtGroupView() const
{
    return m_mainWindowController ? m_mainWindowController->thoughtGroupView() : nullptr;
}

std::shared_ptr<UndoManager> ORLInspectorViewController::windowWillReturnUndoManager() const
{
    return m_mainWindowController ? m_mainWindowController->undoManager() : nullptr;
}

QWidget* ORLInspectorViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

// Asks for the view first because the pointers in m_controls are filled in only while it is built.
const ORLInspectorViewController::Controls& ORLInspectorViewController::controls()
{
    view();
    return m_controls;
}

QWidget* ORLInspectorViewController::body(Section section) const { return m_bodies[std::size_t(section)]; }

TZInspectorBarView* ORLInspectorViewController::header(Section section) const
{
    switch (section) {
    case Section::noteFormat:
        return m_controls.noteFormatHeaderView;
    case Section::noteStyles:
        return m_controls.noteStylesHeaderView;
    case Section::documentSettings:
        return m_controls.docSettingsHeaderView;
    }
    return nullptr;
}

QToolButton* ORLInspectorViewController::disclosure(Section section) const
{
    switch (section) {
    case Section::noteFormat:
        return m_controls.collapseNoteFormatButton;
    case Section::noteStyles:
        return m_controls.collapseNoteStylesButton;
    case Section::documentSettings:
        return m_controls.collapseDocumentSettingsButton;
    }
    return nullptr;
}

// The order matters: bodies must exist before they are stacked, stacking lays every section out
// expanded, and collapsing, observing and refreshing need finished widgets.
void ORLInspectorViewController::loadView()
{
    Controls& c = m_controls;
    auto* background = new TZInspectorBackgroundView();
    background->setObjectName(QStringLiteral("inspectorView"));
    // Set this early so that anything below that calls view() gets this widget and does not start
    // a second build.
    m_view = background;
    auto* outer = new QVBoxLayout(background);
    outer->setContentsMargins(0, 0, 0, 0);
    c.scrollView = new QScrollArea(background);
    c.scrollView->setObjectName(QStringLiteral("inspectorScrollView"));
    c.scrollView->setFrameShape(QFrame::NoFrame);
    c.scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The document view keeps the size given to it in code; the scroll area does not stretch it to
    // its viewport.
    c.scrollView->setWidgetResizable(false);
    outer->addWidget(c.scrollView);
    c.documentView = new TZInspectorDocumentView();
    c.documentView->setObjectName(QStringLiteral("inspectorDocumentView"));
    c.inspectorContentView = new QWidget(c.documentView);
    c.inspectorContentView->setObjectName(QStringLiteral("inspectorContentView"));

    // The headers: a disclosure button and the section's title, which toggles it too.
    struct HeaderSpec {
        Section section;
        const char* title;
        // Points at the Controls field that the loop fills in, so one table row describes a whole
        // header.
        TZInspectorBarView** bar;
        QToolButton** disclosure;
        HXMouseDownNotifyingButton** titleButton;
        const char* name;
    };
    const HeaderSpec headers[] = {
        {Section::noteFormat, "Note Format", &c.noteFormatHeaderView, &c.collapseNoteFormatButton,
         &c.noteFormatPaneTitleButton, "noteFormat"},
        {Section::noteStyles, "Note Styles", &c.noteStylesHeaderView, &c.collapseNoteStylesButton,
         &c.noteStylesPaneTitleButton, "noteStyles"},
        {Section::documentSettings, "Document Settings", &c.docSettingsHeaderView, &c.collapseDocumentSettingsButton,
         &c.documentSettingsPaneTitleButton, "documentSettings"},
    };
    for (const HeaderSpec& spec : headers) {
        auto* bar = new TZInspectorBarView(c.inspectorContentView);
        bar->setObjectName(QString::fromLatin1(spec.name) + QStringLiteral("HeaderView"));
        bar->resize(inspectorWidth, headerHeight);
        auto* disclosureButton = new QToolButton(bar);
        disclosureButton->setObjectName(QString::fromLatin1(spec.name) + QStringLiteral("DisclosureButton"));
        disclosureButton->setCheckable(true);
        disclosureButton->setChecked(true);
        disclosureButton->setAutoRaise(true);
        disclosureButton->setArrowType(Qt::DownArrow);
        disclosureButton->setFocusPolicy(Qt::NoFocus);
        disclosureButton->setGeometry(4, 4, 17, 17);
        // The section's title in upper case, secondary text colour, small medium-weight type.
        auto* title = new HXMouseDownNotifyingButton(appLocalized(spec.title).toUpper(), bar);
        title->setObjectName(QString::fromLatin1(spec.name) + QStringLiteral("PaneTitleButton"));
        QFont font = NSFont::systemFont(NSFont::smallSystemFontSize);
        font.setWeight(QFont::Medium);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::ButtonText, QColor(0, 0, 0, 128));
        title->setPalette(palette);
        title->setGeometry(24, 4, inspectorWidth - 30, 17);
        // Copied to a local so that the click handlers capture the value; spec and its table are
        // gone once loadView returns.
        const Section section = spec.section;
        // The new state comes from isCollapsed, not from the button's checked flag, which Qt has
        // already flipped by the time clicked is sent. The title button can then share the same
        // rule.
        QObject::connect(disclosureButton, &QToolButton::clicked, disclosureButton,
                         [this, section] { setCollapsed(section, !isCollapsed(section)); });
        QObject::connect(title, &QPushButton::clicked, title,
                         [this, section] { setCollapsed(section, !isCollapsed(section)); });
        *spec.bar = bar;
        *spec.disclosure = disclosureButton;
        *spec.titleButton = title;
    }
    buildNoteFormatBody();
    m_stylesController = std::make_unique<ORLStylesInspectorViewController>();
    c.noteStylesView = new QWidget(c.inspectorContentView);
    c.noteStylesView->setObjectName(QStringLiteral("noteStylesView"));
    c.noteStylesView->resize(inspectorWidth, 50);
    auto* stylesLayout = new QVBoxLayout(c.noteStylesView);
    stylesLayout->setContentsMargins(0, 0, 0, 0);
    stylesLayout->addWidget(m_stylesController->view());
    buildDocumentSettingsBody();
    // Both build calls must come first, since they set the body pointers read here. The order
    // follows the Section values used as indexes.
    m_bodies = {c.noteFormatView, c.noteStylesView, c.documentStyleView};

    // Stacked from the top.
    int y = 0;
    // With headers 25 high, a first body 200 high and the styles body at 50, the headers land at
    // 0, 225 and 300 and the bodies at 25, 250 and 325.
    for (Section section : {Section::noteFormat, Section::noteStyles, Section::documentSettings}) {
        header(section)->move(0, y);
        y += header(section)->height();
        body(section)->setGeometry(0, y, inspectorWidth, body(section)->height());
        y += body(section)->height();
    }
    c.inspectorContentView->resize(inspectorWidth, y);
    c.documentView->resize(inspectorWidth, y);
    // setWidget hands ownership of the document view, created without a parent, to the scroll
    // area.
    c.scrollView->setWidget(c.documentView);
    // The first header has no top line; the two below have one.
    c.noteFormatHeaderView->setHasTopBorder(false);
    c.noteStylesHeaderView->setHasTopBorder(true);
    c.docSettingsHeaderView->setHasTopBorder(true);

    // The styles controller starts without a window; if none is known yet, setMainWindowController
    // passes it on later.
    if (m_mainWindowController)
        m_stylesController->setMainWindowController(m_mainWindowController);
    // Sections collapsed before the view existed collapse now.
    const std::array<bool, 3> wanted = m_collapsed;
    // The layout just built is fully expanded, so the flags are reset to say so, and each wanted
    // section then collapses from a matching state. The copy above had to come first, or the reset
    // would lose the wishes.
    m_collapsed = {false, false, false};
    for (Section section : {Section::noteFormat, Section::noteStyles, Section::documentSettings})
        if (wanted[std::size_t(section)])
            setCollapsed(section, true);
    observe();
    updateStylesPaneHeight();
    updateInterface();
}

void ORLInspectorViewController::observe()
{
    // Starting from an empty list keeps a repeated call from registering each handler twice.
    m_observations.clear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The null passed to observe names no particular sender, so notifications from other windows
    // arrive too and the handlers must filter. The stored observation is what keeps a handler
    // registered; clearing the list ends it.
    auto add = [&](const QString& name, std::function<void(const Notification&)> handler) {
        m_observations.push_back(center.observe(name, nullptr, std::move(handler)));
    };
    for (const QString& name :
         {QString(ORLMainWindowController::ORLMainWindowDidChangeBackgroundColorNotification),
          QString(TDRCoordinator::mainWindowDidChangeDefaultFontNotificationName),
          QString(ORLMainWindowController::ORLMainWindowDidChangeDefaultTextColorNotification),
          QString(TDRCoordinator::mainWindowDidChangeRightToLeftSettingNotificationName),
          QStringLiteral("ORLMainWindowDidChangeConnectionPointsToSettingNotification")})
        add(name, [this](const Notification& n) { documentSettingsDidChange(n); });
    for (const QString& name : {QString(TDRThoughtGroupView::selectionDidChangeNotification),
                                QString(TDRThoughtGroupView::didUpdateSelectedFontNotification)})
        add(name, [this](const Notification& n) {
            if (isOurCanvas(n.sender))
                updateInterface();
        });
    // Announced before the edited note changes: the refresh waits for the change.
    add(TDRThoughtGroupView::editedNoteDidChangeNotification, [this](const Notification& n) {
        if (!isOurCanvas(n.sender))
            return;
        // The sender is checked at once, but the refresh runs on a later pass of the event loop.
        // With m_view as context, Qt drops the call if the view is destroyed in between.
        QTimer::singleShot(0, m_view, [this] { updateInterface(); });
    });
    for (const QString& name : {QString(TDRCoordinator::noteInMainWindowDidUpdateAttributedStringNotificationName),
                                QString(TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotificationName)})
        add(name, [this](const Notification& n) {
            if (m_mainWindowController && n.sender == m_mainWindowController->coordinator().get())
                updateInterface();
        });
    add(ORLMainDocument::ORLMainDocumentPreventEditingSettingDidChangeNotification,
        [this](const Notification& n) { preventEditingSettingDidChange(n); });
    add(HXButtonDidStartMouseTrackingNotification, [this](const Notification& n) { buttonDidStartMouseTracking(n); });
    add(HXButtonDidEndMouseTrackingNotification, [this](const Notification& n) { buttonDidEndMouseTracking(n); });
    add(ORLStylesInspectorViewController::ORLStylesInspectorHeightNeedsUpdateNotification, [this](const Notification& n) {
        if (m_stylesController && n.sender == m_stylesController.get())
            updateStylesPaneHeight();
    });
    // The wells let go when the focus leaves the board's window and the colour panel.
    QObject::disconnect(m_focusConnection);
    m_previousFocusWindow = QApplication::activeWindow();
    m_focusConnection = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, m_view, [this](QWindow*) {
        QWidget* now = QApplication::activeWindow();
        QWidget* previous = m_previousFocusWindow;
        m_previousFocusWindow = now;
        // Focus can move between QWindows while the active top-level widget stays the same; that
        // is not a loss of the window and is ignored.
        if (previous != now)
            windowDidResignKey(previous, now);
    });
}

bool ORLInspectorViewController::isOurCanvas(const void* sender) const
{
    // The null test matters: without it a notification with no sender would match a window whose
    // canvas is null.
    return sender && m_mainWindowController && sender == m_mainWindowController->thoughtGroupView();
}

bool ORLInspectorViewController::isOurControllerOrCoordinator(const void* sender) const
{
    // Document settings are announced by either object, so both are accepted; a null sender is
    // refused first because the coordinator may be null as well.
    return sender && m_mainWindowController
        && (sender == m_mainWindowController || sender == m_mainWindowController->coordinator().get());
}

void ORLInspectorViewController::documentSettingsDidChange(const Notification& notification)
{
    if (!isOurControllerOrCoordinator(notification.sender))
        return;
    updateInterface();
    updateStylesPaneHeight();
}

void ORLInspectorViewController::preventEditingSettingDidChange(const Notification& notification)
{
    if (notification.sender && notification.sender == mainDocument())
        updateInterface();
}

void ORLInspectorViewController::buttonDidStartMouseTracking(const Notification& notification)
{
    const Controls& c = m_controls;
    // Listed in Section order, because the index found is cast back to a Section.
    const std::array<const void*, 3> titles = {c.noteFormatPaneTitleButton, c.noteStylesPaneTitleButton,
                                               c.documentSettingsPaneTitleButton};
    for (std::size_t index = 0; index < titles.size(); ++index)
        if (notification.sender && notification.sender == titles[index]) {
            m_mixedShown[index] = true;
            disclosure(Section(index))->setDown(true);
        }
}

void ORLInspectorViewController::buttonDidEndMouseTracking(const Notification& notification)
{
    const Controls& c = m_controls;
    const std::array<const void*, 3> titles = {c.noteFormatPaneTitleButton, c.noteStylesPaneTitleButton,
                                               c.documentSettingsPaneTitleButton};
    for (std::size_t index = 0; index < titles.size(); ++index)
        if (notification.sender && notification.sender == titles[index]) {
            m_mixedShown[index] = false;
            QToolButton* button = disclosure(Section(index));
            button->setDown(false);
            // Checked means expanded, so the arrow is set again from the collapsed flag: a flag of
            // true leaves it unchecked.
            button->setChecked(!m_collapsed[index]);
        }
}

bool ORLInspectorViewController::isShowingMixedState(Section section) const
{
    // True from the start of a press on the section's title until that press ends.
    return m_mixedShown[std::size_t(section)];
}

} // namespace tdr
