/*
 * Builds the note styles table and keeps it matched to one main window: which rows exist, which
 * can be chosen, how tall they are and what choosing one does. The handlers set up in observe()
 * lead into a reload, a repaint or detach(), and rows are worked out afresh from the controller,
 * its document, m_enabled and m_detached. A click runs from the table's selection model through
 * tableViewSelectionDidChange to the window controller, after which a timer deselects the row.
 * Heights come from one off-screen cell that is prepared for each row in turn.
 */
#include "Inspector/ORLStylesInspectorViewController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Inspector/ORLStylesTableView.h"
#include "Inspector/ORLThoughtGroupTableCellView.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/UserDefaults.h"
#include "Support/AppLocalize.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

namespace tdr {

namespace {
// The measuring cell's frame before it is told its style.
constexpr double measuringHeight = 44;
} // namespace

ORLStylesInspectorViewController::ORLStylesInspectorViewController()
{
    m_view = new QWidget();
    m_view->setObjectName(QStringLiteral("StylesInspectorView"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new ORLInternalScrollView(*this, m_view);
    m_tableView->setObjectName(QStringLiteral("stylesTableView"));
    m_tableView->registerForDraggedTypes(PasteboardType::noteStylesTableDropTypes());
    m_model = new ORLStylesTableModel(*this, this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new ORLStylesTableDelegate(*this, m_tableView));
    layout->addWidget(m_tableView);
    // Has to exist before the first reload below, because updateRowHeights measures every row with
    // this cell.
    m_heightCalculatingCellView = std::make_unique<ORLThoughtGroupTableCellView>();
    m_heightCalculatingCellView->setObjectName(QStringLiteral("heightCalculatingCellView"));
    m_clearSelectionTimer = new QTimer(this);
    m_clearSelectionTimer->setSingleShot(true);
    m_clearSelectionTimer->setInterval(100);
    connect(m_clearSelectionTimer, &QTimer::timeout, this, [this] {
        // Clearing the selection fires selectionChanged again; tableViewSelectionDidChange then
        // finds no selected row and returns without applying anything.
        if (m_tableView && m_tableView->selectionModel())
            m_tableView->selectionModel()->clearSelection();
    });
    // Connected after setModel, which gives the table a new selection model; a connection made
    // earlier would not hear that one.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    // The controller's view keeps the light look whatever the desktop's theme.
    m_view->setPalette(QPalette(QColor(236, 236, 236)));
    updateStylesTableBackground();
    updateDefaultNoteStyle();
    observe();
    postHeightNotification();
}

// Detaching first drops the observers and empties the table before any widget goes. The view is
// deleted here only while it has no parent; once it sits in another widget, that parent owns it.
ORLStylesInspectorViewController::~ORLStylesInspectorViewController()
{
    detach();
    if (m_view && !m_view->parent())
        delete m_view.data();
}

// Null only drops the pointer and returns. With a controller the order counts: the default style
// and m_enabled are set before updateStylesTableBackground, whose reload measures and shows the
// rows from them.
void ORLStylesInspectorViewController::setMainWindowController(ORLMainWindowController* controller)
{
    m_mainWindowController = controller;
    if (!controller)
        return;
    m_detached = false;
    // Observers are registered again only after detach() has cleared them. Without the test, each
    // new controller would add a second set of handlers and every notification would be handled
    // twice.
    if (m_observations.empty())
        observe();
    updateDefaultNoteStyle();
    const TDRThoughtGroupView* canvas = controller->thoughtGroupView();
    // Read directly, since the selection notification reports only later changes and a selection
    // may already exist.
    m_enabled = canvas && canvas->hasSelection();
    updateStylesTableBackground();
    postHeightNotification();
}

QWidget* ORLStylesInspectorViewController::view() const { return m_view.data(); }
ORLInternalScrollView* ORLStylesInspectorViewController::tableView() const { return m_tableView.data(); }
QMenu* ORLStylesInspectorViewController::stylesShortcutMenu() const { return m_stylesShortcutMenu.data(); }

// ---- Rows -----------------------------------------------------------------------------------------------

qint64 ORLStylesInspectorViewController::numberOfRows() const
{
    // Once detached, even the default row goes, so the table has nothing to ask about.
    if (m_detached)
        return 0;
    const ORLMainDocument* document = m_mainWindowController ? m_mainWindowController->mainDocument() : nullptr;
    // The extra row is the default style: a document with 3 styles gives 4 rows, and no document
    // gives 1.
    return (document ? qint64(document->noteStyles().size()) : 0) + 1;
}

std::optional<QVariantMap> ORLStylesInspectorViewController::styleForRow(qint64 row) const
{
    // Answered before the document is looked up, so the default row works without a window
    // controller.
    if (row == 0)
        return m_defaultNoteStyle;
    const ORLMainDocument* document = m_mainWindowController ? m_mainWindowController->mainDocument() : nullptr;
    if (!document || row < 0)
        return std::nullopt;
    const QVariantList styles = document->noteStyles();
    // With 3 styles, row 3 reads index 2, while row 4 gives 3 >= 3 and has no style.
    if (row - 1 >= styles.size())
        return std::nullopt;
    return styles.at(row - 1).toMap();
}

// The font size is read from the preferences at the moment of the call, and nothing is reloaded
// here. A caller that wants the new size shown must reload the table afterwards, as
// setMainWindowController does through the background update.
void ORLStylesInspectorViewController::updateDefaultNoteStyle()
{
    QVariantMap attributes;
    attributes.insert(TDRNote::styleIncludesFontStyleKey, false);
    attributes.insert(TDRNote::styleFontSizeKey, TDRPref::defaults().doubleForKey(TDRPref::fontSizeForNewNotesDefaultKey()));
    m_defaultNoteStyle.clear();
    m_defaultNoteStyle.insert(TDRNote::styleNameKey, appLocalized("Default"));
    m_defaultNoteStyle.insert(TDRNote::styleAttributesKey, attributes);
}

// m_enabled closes every row at once. Past that, the default row is not checked against the
// selection, while a style row asks the window controller; a row without a style counts as
// disabled.
bool ORLStylesInspectorViewController::isRowEnabled(qint64 row) const
{
    if (!m_enabled)
        return false;
    if (row == 0)
        return true;
    const std::optional<QVariantMap> style = styleForRow(row);
    return style && m_mainWindowController && m_mainWindowController->canApplyNoteStyleToCurrentSelection(*style);
}

bool ORLStylesInspectorViewController::shouldSelectRow(qint64 row) const { return isRowEnabled(row); }

// A row without a style is prepared with an empty map rather than left alone, so a reused cell
// does not keep its former preview. The background is read back from the palette's Base colour,
// which updateStylesTableBackground sets.
void ORLStylesInspectorViewController::prepareCell(ORLThoughtGroupTableCellView& cell, qint64 row) const
{
    const std::optional<QVariantMap> style = styleForRow(row);
    cell.setEnabled(isRowEnabled(row));
    const QFont font = m_mainWindowController ? m_mainWindowController->defaultFont() : QFont();
    const std::optional<Color> textColor =
        m_mainWindowController ? m_mainWindowController->defaultTextColor() : std::nullopt;
    const Color background =
        m_tableView ? Color::fromQColor(m_tableView->palette().color(QPalette::Base)) : Color::gray(0.98);
    cell.prepareWithNoteStyle(style.value_or(QVariantMap()), font, background, textColor);
}

// Although const, this overwrites the shared measuring cell, so nothing should rely on that cell's
// contents between calls. Colours are passed as none because only the height is read from it.
double ORLStylesInspectorViewController::heightOfRow(qint64 row) const
{
    ORLThoughtGroupTableCellView& cell = *m_heightCalculatingCellView;
    // A viewport 200 wide measures at 190; one of 6 gives 0 instead of a negative width.
    const double width = m_tableView ? std::max(0, m_tableView->viewport()->width() - cellSpacing) : 0;
    cell.setFrame(QRectF(0, 0, width, measuringHeight));
    const QFont font = m_mainWindowController ? m_mainWindowController->defaultFont() : QFont();
    cell.prepareWithNoteStyle(styleForRow(row).value_or(QVariantMap()), font, std::nullopt, std::nullopt);
    return cell.requiredHeight();
}

void ORLStylesInspectorViewController::updateRowHeights()
{
    if (!m_tableView)
        return;
    // The fraction is cut before the spacing is added: a preview 61.7 high gets a row of 61 + 10 =
    // 71.
    for (qint64 row = 0; row < numberOfRows(); ++row)
        m_tableView->setRowHeight(int(row), int(heightOfRow(row)) + cellSpacing);
}

double ORLStylesInspectorViewController::requiredHeight() const
{
    if (!m_tableView || m_model->rowCount() == 0)
        return minimumHeight;
    const int last = m_model->rowCount() - 1;
    // sectionPosition counts from the top of the contents, not of the visible part, so scrolling
    // does not alter the result. A last row starting at 142 and 71 high gives 213; a lone row of
    // 40 is raised to 50.
    const double bottom = m_tableView->verticalHeader()->sectionPosition(last) + m_tableView->rowHeight(last);
    return std::max(minimumHeight, bottom);
}

void ORLStylesInspectorViewController::reloadTable()
{
    if (!m_tableView)
        return;
    // The model comes first: heights can only be set on rows the table already knows.
    m_model->reload();
    updateRowHeights();
}

void ORLStylesInspectorViewController::reloadTableKeepingSelection()
{
    if (!m_tableView)
        return;
    const QModelIndexList selected =
        m_tableView->selectionModel() ? m_tableView->selectionModel()->selectedRows() : QModelIndexList();
    // The selection is remembered by row number, not by style, so it is restored only if that row
    // still exists.
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    // Keeps the reselection from reaching tableViewSelectionDidChange, which would apply the style
    // again when, say, the default font changes before the 0.1 s delay has run out.
    const QSignalBlocker blocker(m_tableView->selectionModel());
    reloadTable();
    if (row >= 0 && row < m_model->rowCount() && m_tableView->selectionModel())
        m_tableView->selectionModel()->select(m_model->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ORLStylesInspectorViewController::updateEnabledStatesOfRows()
{
    if (!m_tableView)
        return;
    // While disabled there is nothing to refresh per row; the reload made when m_enabled turned
    // false has already shown every row as disabled.
    if (!m_enabled || m_model->rowCount() == 0)
        return;
    m_model->rowsChangedState();
    m_tableView->viewport()->update();
}

void ORLStylesInspectorViewController::updateStylesTableBackground()
{
    if (!m_tableView)
        return;
    Color background = Color::gray(0.98);
    if (m_mainWindowController) {
        const Color board = m_mainWindowController->backgroundColor();
        // A pattern is not a single colour the palette could take, so the grey stays.
        if (!board.isPattern())
            background = board;
    }
    QPalette palette = m_tableView->palette();
    palette.setColor(QPalette::Base, background.toQColor());
    palette.setColor(QPalette::Window, background.toQColor());
    m_tableView->setPalette(palette);
    m_tableView->setAutoFillBackground(true);
    // Comes after the palette change because prepareCell takes each preview's background from it.
    reloadTable();
}

// ---- Choosing ---------------------------------------------------------------------------------------------

void ORLStylesInspectorViewController::tableViewSelectionDidChange()
{
    if (m_detached || !m_mainWindowController || !m_tableView)
        return;
    TDRThoughtGroupView* canvas = m_mainWindowController->thoughtGroupView();
    const QModelIndexList selected =
        m_tableView->selectionModel() ? m_tableView->selectionModel()->selectedRows() : QModelIndexList();
    // With no selected note there is nothing to apply to. Only a real choice is refused; the empty
    // selection left by the timer passes silently.
    if (!canvas || !canvas->hasSelection()) {
        if (!selected.isEmpty())
            Agnostic::refuseToComply();
        return;
    }
    if (selected.isEmpty())
        return;
    const qint64 row = selected.first().row();
    // Rows from 1 on carry their style as the payload of a menu-like command. Row 0 has no
    // document style behind it and takes its own call.
    if (row >= 1) {
        const std::optional<QVariantMap> style = styleForRow(row);
        m_mainWindowController->applyNoteStyle(CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 0,
                                                             .payload = style ? QVariant(*style) : QVariant()});
    } else {
        m_mainWindowController->applyDefaultNoteStyle();
    }
    // Hands the keyboard back to the board, since the click on the table may have taken it.
    canvas->setFocus(Qt::OtherFocusReason);
    clearSelectionAfterDelay();
}

// Choices made at 0 and 60 ms therefore lead to one clearing, at 160 ms.
void ORLStylesInspectorViewController::clearSelectionAfterDelay()
{
    // A pending one is cancelled: the delay starts again.
    m_clearSelectionTimer->start();
}

bool ORLStylesInspectorViewController::isClearingSelectionPending() const { return m_clearSelectionTimer->isActive(); }

// ---- Observers ------------------------------------------------------------------------------------------

void ORLStylesInspectorViewController::observe()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto add = [&](const QString& name, std::function<void(const Notification&)> handler) {
        // The tokens are kept so that detach() can end all the observations by clearing the
        // vector.
        m_observations.push_back(center.observe(name, nullptr, std::move(handler)));
    };
    // Compares with the controller's current objects at delivery time, so switching windows needs
    // no new registration. A null sender is turned down first, as it would otherwise equal a
    // document that is null.
    auto isOurs = [this](const void* sender, bool documentToo, bool coordinatorToo) {
        if (!m_mainWindowController || !sender)
            return false;
        if (sender == m_mainWindowController)
            return true;
        if (coordinatorToo && sender == m_mainWindowController->coordinator().get())
            return true;
        return documentToo && sender == m_mainWindowController->mainDocument();
    };
    add(TDRCoordinator::noteStylesDidChangeNotificationName, [this, isOurs](const Notification& n) {
        if (!isOurs(n.sender, true, true))
            return;
        // Styles may have been added or removed, so the total height is announced again after the
        // reload.
        reloadTableKeepingSelection();
        postHeightNotification();
    });
    add(TDRThoughtGroupView::selectionDidChangeNotification, [this](const Notification& n) {
        if (!m_mainWindowController || n.sender != m_mainWindowController->thoughtGroupView())
            return;
        const bool hasSelection = m_mainWindowController->thoughtGroupView()->hasSelection();
        // A full reload is needed only when the selection appears or vanishes. Going from one note
        // to another leaves m_enabled as it is, yet other styles may now fit, which the call after
        // this block covers.
        if (hasSelection != m_enabled) {
            m_enabled = hasSelection;
            reloadTableKeepingSelection();
        }
        updateEnabledStatesOfRows();
    });
    add(TDRCoordinator::mainWindowDidChangeDefaultFontNotificationName, [this, isOurs](const Notification& n) {
        if (isOurs(n.sender, false, true))
            reloadTableKeepingSelection();
    });
    add(ORLMainWindowController::ORLMainWindowDidChangeDefaultTextColorNotification, [this](const Notification& n) {
        if (m_mainWindowController && n.sender == m_mainWindowController)
            reloadTableKeepingSelection();
    });
    add(ORLMainDocument::ORLMainDocumentWillCloseNotification, [this](const Notification& n) {
        if (m_mainWindowController && n.sender == m_mainWindowController->mainDocument())
            detach();
    });
    add(ORLMainWindowController::ORLMainWindowDidChangeBackgroundColorNotification, [this](const Notification& n) {
        if (m_mainWindowController && n.sender == m_mainWindowController)
            updateStylesTableBackground();
    });
}

void ORLStylesInspectorViewController::tableViewFrameDidChange()
{
    // A new width can change the height of the previews, hence the new measuring. An owner that
    // resizes the table itself can set m_ignoresFrameChanges to avoid being asked for yet another
    // height.
    if (m_ignoresFrameChanges || m_detached)
        return;
    updateRowHeights();
    postHeightNotification();
}

void ORLStylesInspectorViewController::postHeightNotification()
{
    if (m_detached)
        return;
    NotificationCenter::defaultCenter().post(ORLStylesInspectorHeightNeedsUpdateNotification, this);
}

// May run twice, on document close and again from the destructor; the second run finds no
// observers left and reloads an empty table.
void ORLStylesInspectorViewController::detach()
{
    m_clearSelectionTimer->stop();
    m_observations.clear();
    m_mainWindowController = nullptr;
    // Set before the reload below, so that numberOfRows already answers 0 and a selection change
    // it causes is ignored.
    m_detached = true;
    // No row (and no table callback) reaches the closing document.
    if (m_model && m_tableView)
        m_model->reload();
}

} // namespace tdr
