#pragma once
// The note styles section of the inspector: a one-column table, the "Default" row then one row per
// style of the document, each painted as a one-note preview (ORLThoughtGroupTableCellView).
// Choosing a row applies its style to the selected notes through the window controller and
// deselects it 0.1 s later; rows whose style does not fit the selection are disabled. The
// contextual menu redefines, deletes or gives a shortcut to a style (through the document, so
// each is an undoable step); drags and drops go to the coordinator. The table grows to show every
// row and posts ORLStylesInspectorHeightNeedsUpdateNotification (itself as sender) for the
// inspector to resize the section.
//
// Observers test their sender: this window's canvas, window controller, coordinator or document.
// When the document closes the controller detaches: timers stop, observers go, the table answers
// nothing more.
//
// Files: ORLStylesInspectorViewController.cpp (set-up, rows, heights, choosing, observers),
// ...Menu.cpp (the contextual menu and shortcuts), ...Table.cpp (the table, its model, painting
// and drag and drop). Main thread only.
#include "Platform/NotificationCenter.h"

#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QMimeData;
class QTimer;
class QWidget;

namespace tdr {

class ORLInternalScrollView;
class ORLMainWindowController;
class ORLStylesTableModel;
class ORLThoughtGroupTableCellView;

class ORLStylesInspectorViewController final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1String ORLStylesInspectorHeightNeedsUpdateNotification{
        "ORLStylesInspectorHeightNeedsUpdateNotification"};
    // The least height of the table.
    static constexpr double minimumHeight = 50;
    // Between two rows (and around the previews), as the table spaces its cells.
    static constexpr int cellSpacing = 10;

    ORLStylesInspectorViewController();
    ~ORLStylesInspectorViewController() override;

    QWidget* view() const;
    ORLInternalScrollView* tableView() const;
    ORLThoughtGroupTableCellView* heightCalculatingCellView() const { return m_heightCalculatingCellView.get(); }
    QMenu* stylesShortcutMenu() const;

    ORLMainWindowController* mainWindowController() const { return m_mainWindowController; }
    // With a controller: the default style, enabled, the rows and the height notification.
    void setMainWindowController(ORLMainWindowController* controller);

    bool ignoresStylesTableFrameChanges() const { return m_ignoresFrameChanges; }
    void setIgnoresStylesTableFrameChanges(bool ignores) { m_ignoresFrameChanges = ignores; }
    // Whether the board has a selection (as last heard).
    bool isEnabled() const { return m_enabled; }

    // ---- Rows -----------------------------------------------------------------------------------------
    qint64 numberOfRows() const;
    // Row 0 is the default style, row r the document's style r - 1; none outside.
    std::optional<QVariantMap> styleForRow(qint64 row) const;
    const QVariantMap& defaultNoteStyle() const { return m_defaultNoteStyle; }
    void updateDefaultNoteStyle();
    // Row 0 always, a style row when its style fits the selection; none while disabled.
    bool shouldSelectRow(qint64 row) const;
    bool isRowEnabled(qint64 row) const;
    // The preview's height for the row, measured at the column's width.
    double heightOfRow(qint64 row) const;
    // The bottom of the last row, at least 50.
    double requiredHeight() const;
    void reloadTable();
    void reloadTableKeepingSelection();
    void updateEnabledStatesOfRows();
    // The board's background (gray 0.98 for a texture) behind the rows, then a reload.
    void updateStylesTableBackground();
    // Prepares the cell for the row as the table shows it.
    void prepareCell(ORLThoughtGroupTableCellView& cell, qint64 row) const;

    // ---- Choosing --------------------------------------------------------------------------------------
    // The table's selection changed: applies the chosen row's style, then deselects after 0.1 s.
    void tableViewSelectionDidChange();
    void clearSelectionAfterDelay();
    bool isClearingSelectionPending() const;

    // ---- Contextual menu (ORLStylesInspectorViewControllerMenu.cpp) ------------------------------------
    // The menu for a click on the row (-1: none): "Redefine Style from Selected Note", "Delete
    // Style", "Keyboard Shortcut" with its submenu.
    QMenu* contextualMenuForRow(qint64 row);
    qint64 clickedRow() const { return m_clickedRow; }
    void redefineNoteStyleFromContextualMenu();
    void deleteNoteStyle();
    // Tag = the digit, 0 for none.
    void changeShortcutForNoteStyleFromContextualMenu(int tag);
    bool shouldAssignKeyboardShortcutWithTag(int tag, const QVariantMap& style) const;
    // "None", then the nine shortcuts, " (in Use)" after those another style has; ticked as asked.
    void updateShortcutsMenu(QMenu& menu, const std::optional<QString>& currentShortcut, bool tickSelectedItem);
    // Fills the submenu for the clicked style.
    void menuNeedsUpdate();
    // Whether the menu's items may be chosen now.
    bool validateRedefine() const;
    bool validateDelete() const;
    bool validateShortcut() const;

    // ---- Drag and drop (ORLStylesInspectorViewControllerTable.cpp) -------------------------------------
    // The style of the row (-1 for the default row) on the pasteboard, through the coordinator.
    bool writeRow(qint64 row, QMimeData& pasteboard) const;
    // The coordinator's answer (1 copy, 4 generic, 0 none); a row dropped back onto its own
    // table is refused. `drag` tells one drag over the table from the next (0: not known), so
    // that its data is read once a drag, not on every move.
    qint64 validateDrop(const QMimeData& data, qint64 row, bool on, bool fromThisTable, quint64 drag = 0) const;
    bool acceptDrop(const QMimeData& data, qint64 row, bool on, bool fromThisTable);

    // ---- Lifecycle ---------------------------------------------------------------------------------------
    // Stops everything that could reach a closing document.
    void detach();
    void postHeightNotification();
    // The table's frame changed: a new height is asked for, unless frame changes are ignored.
    void tableViewFrameDidChange();

private:
    void observe();
    void updateRowHeights();

    QPointer<QWidget> m_view;
    QPointer<ORLInternalScrollView> m_tableView;
    ORLStylesTableModel* m_model = nullptr;
    std::unique_ptr<ORLThoughtGroupTableCellView> m_heightCalculatingCellView;
    QPointer<QMenu> m_contextMenu;
    QPointer<QMenu> m_stylesShortcutMenu;
    QTimer* m_clearSelectionTimer = nullptr;
    ORLMainWindowController* m_mainWindowController = nullptr;
    QVariantMap m_defaultNoteStyle;
    bool m_ignoresFrameChanges = false;
    bool m_enabled = false;
    bool m_detached = false;
    qint64 m_clickedRow = -1;
    std::vector<NotificationCenter::Token> m_observations;
};

} // namespace tdr
