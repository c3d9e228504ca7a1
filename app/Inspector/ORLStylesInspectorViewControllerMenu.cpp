// The note-styles table's contextual menu: redefining and deleting a style, and its keyboard
// shortcut.
#include "Inspector/ORLStylesInspectorViewController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Inspector/ORLStylesTableView.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QMenu>

namespace tdr {

namespace {

// No shortcut and text that is not a number both give 0, the tag of the "None" item.
int shortcutNumber(const std::optional<QString>& shortcut) { return shortcut ? shortcut->toInt() : 0; }

std::optional<QString> shortcutOf(const QVariantMap& style)
{
    const QVariant value = style.value(TDRNote::styleKeyboardShortcutKey);
    // A missing value and an empty text both count as no shortcut, so callers test only the
    // optional.
    if (!value.isValid() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

// The menu is built on first use and then kept; each later call only records the row and enables
// or disables the items. It belongs to the table and goes with it, and the QPointer then turns
// null.
QMenu* ORLStylesInspectorViewController::contextualMenuForRow(qint64 row)
{
    // Stored before anything else, since the validate methods below and the actions triggered
    // later all read the row from here.
    m_clickedRow = row;
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(m_tableView);
        m_contextMenu->setObjectName(QStringLiteral("stylesContextualMenu"));
        QAction* redefine = m_contextMenu->addAction(appLocalized("Redefine Style from Selected Note"));
        redefine->setObjectName(QStringLiteral("redefineNoteStyleFromContextualMenu:"));
        connect(redefine, &QAction::triggered, this, [this] { redefineNoteStyleFromContextualMenu(); });
        QAction* remove = m_contextMenu->addAction(appLocalized("Delete Style"));
        remove->setObjectName(QStringLiteral("deleteNoteStyle:"));
        connect(remove, &QAction::triggered, this, [this] { deleteNoteStyle(); });
        m_contextMenu->addSeparator();
        m_stylesShortcutMenu = m_contextMenu->addMenu(appLocalized("Keyboard Shortcut"));
        m_stylesShortcutMenu->setObjectName(QStringLiteral("stylesShortcutMenu"));
        // The submenu is filled each time it opens, so its titles and tick follow the clicked
        // style and the shortcuts then in use.
        connect(m_stylesShortcutMenu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(); });
    }
    const QList<QAction*> actions = m_contextMenu->actions();
    // Items are addressed by position: 0 is redefine, 1 is delete. An item inserted ahead of them
    // must shift these indexes too.
    actions[0]->setEnabled(validateRedefine());
    actions[1]->setEnabled(validateDelete());
    m_stylesShortcutMenu->menuAction()->setEnabled(validateShortcut());
    return m_contextMenu;
}

// Row 0 and -1 fail the test, as neither is a style of the document. Exactly one note must be
// selected, because it supplies the new look.
bool ORLStylesInspectorViewController::validateRedefine() const
{
    const TDRThoughtGroupView* canvas = m_mainWindowController ? m_mainWindowController->thoughtGroupView() : nullptr;
    return m_clickedRow >= 1 && canvas && canvas->selectedNoteIndexes().count() == 1;
}

// Deleting takes nothing from the selected notes, so it asks for an editable board but not for a
// selection.
bool ORLStylesInspectorViewController::validateDelete() const
{
    const TDRThoughtGroupView* canvas = m_mainWindowController ? m_mainWindowController->thoughtGroupView() : nullptr;
    return m_clickedRow >= 1 && canvas && canvas->isEditable();
}

bool ORLStylesInspectorViewController::validateShortcut() const { return m_clickedRow >= 1; }

void ORLStylesInspectorViewController::redefineNoteStyleFromContextualMenu()
{
    const std::optional<QVariantMap> style = m_clickedRow >= 1 ? styleForRow(m_clickedRow) : std::nullopt;
    TDRThoughtGroupView* canvas = m_mainWindowController ? m_mainWindowController->thoughtGroupView() : nullptr;
    // The same conditions as validateRedefine, tested again because the selection may have changed
    // since the menu was prepared. The count of 1 also ensures that first() below has an index to
    // give.
    if (!style || !canvas || canvas->selectedNoteIndexes().count() != 1) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRNote> note = m_mainWindowController->noteAtIndex(*canvas->selectedNoteIndexes().first());
    if (!note) {
        Agnostic::refuseToComply();
        return;
    }
    m_mainWindowController->redefineNoteStyle(*style, note);
}

void ORLStylesInspectorViewController::deleteNoteStyle()
{
    const std::optional<QVariantMap> style = m_clickedRow >= 1 ? styleForRow(m_clickedRow) : std::nullopt;
    ORLMainDocument* document = m_mainWindowController ? m_mainWindowController->mainDocument() : nullptr;
    const QString uniqueID = style ? style->value(TDRNote::styleUniqueIDKey).toString() : QString();
    // An empty ID covers both a row without a style and a style that carries no ID. The default
    // style has none either: updateDefaultNoteStyle gives it only a name and attributes.
    if (!document || uniqueID.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    document->deleteNoteStyleWithUniqueID(uniqueID);
}

void ORLStylesInspectorViewController::changeShortcutForNoteStyleFromContextualMenu(int tag)
{
    const std::optional<QVariantMap> style = m_clickedRow >= 1 ? styleForRow(m_clickedRow) : std::nullopt;
    ORLMainDocument* document = m_mainWindowController ? m_mainWindowController->mainDocument() : nullptr;
    if (!style || !document) {
        Agnostic::refuseToComply();
        return;
    }
    // May put up a panel and wait for the answer, so it runs before anything is changed; a refusal
    // leaves the document untouched.
    if (!shouldAssignKeyboardShortcutWithTag(tag, *style))
        return;
    // Attributes and name are handed back as they were, so only the shortcut differs. "None" is
    // passed as "0", which shortcutNumber reads the same as no shortcut.
    document->redefineNoteStyleAttributesWithUniqueID(style->value(TDRNote::styleUniqueIDKey).toString(),
                                                      style->value(TDRNote::styleAttributesKey).toMap(),
                                                      style->value(TDRNote::styleNameKey).toString(),
                                                      QString::number(tag));
    // Named after the change has been made, so that the name goes to that undo step. The
    // controller cannot be null here, since the document was reached through it.
    if (const std::shared_ptr<UndoManager> undo = m_mainWindowController->undoManager())
        undo->setActionName(appLocalized("Change Note Style Shortcut"));
}

bool ORLStylesInspectorViewController::shouldAssignKeyboardShortcutWithTag(int tag, const QVariantMap& style) const
{
    // Choosing the present shortcut changes nothing: "3" with tag 3 stops here, and so does a
    // style without a shortcut with tag 0.
    if (tag == shortcutNumber(shortcutOf(style)))
        return false;
    // Removing a shortcut cannot collide with another style, so no question is asked.
    if (tag == 0 || !m_mainWindowController)
        return true;
    // The style's own shortcut was ruled out above, so an owner found here is treated as another
    // style and the user decides.
    const std::optional<QString> owner = m_mainWindowController->nameOfNoteStyleUsingShortcut(QString::number(tag));
    if (!owner)
        return true;
    const int answer = HXRunAlertPanel(
        appLocalized("The shortcut %1 is in use by another note style. Do you want to reassign it?")
            .arg(ORLMainWindowController::noteStyleShortcutText(tag)),
        appLocalized("The shortcut is already being used by the \"%1\" style.").arg(*owner), appLocalized("Change"),
        appLocalized("Don't Change"));
    // The first button is "Change"; any other answer keeps the shortcut where it is.
    return answer == NSAlertFirstButtonReturn;
}

void ORLStylesInspectorViewController::updateShortcutsMenu(QMenu& menu, const std::optional<QString>& currentShortcut,
                                                           bool tickSelectedItem)
{
    // Clearing also deletes the old actions that belong to the menu, and their connections with
    // them, so repeated openings do not pile up handlers. Without a controller the menu stays
    // empty.
    menu.clear();
    if (!m_mainWindowController)
        return;
    for (const ORLMainWindowController::ShortcutMenuItem& item :
         m_mainWindowController->shortcutsMenuItems(currentShortcut, tickSelectedItem)) {
        QAction* action = menu.addAction(item.title);
        action->setData(item.tag);
        action->setCheckable(true);
        action->setChecked(item.ticked);
        // Copied by value into the handler, because the item is gone once the loop ends while the
        // action can be triggered much later.
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { changeShortcutForNoteStyleFromContextualMenu(tag); });
    }
}

void ORLStylesInspectorViewController::menuNeedsUpdate()
{
    if (!m_stylesShortcutMenu)
        return;
    std::optional<QString> current;
    // The row was noted when the menu was asked for, so it is checked against the present count.
    // For any other row the shortcut stays unset and the list is built as for a style without one.
    if (m_clickedRow >= 1 && m_clickedRow < numberOfRows())
        if (const std::optional<QVariantMap> style = styleForRow(m_clickedRow))
            current = shortcutOf(*style);
    updateShortcutsMenu(*m_stylesShortcutMenu, current, true);
}

// ---- Drag and drop -----------------------------------------------------------------------------------------

bool ORLStylesInspectorViewController::writeRow(qint64 row, QMimeData& pasteboard) const
{
    if (!m_mainWindowController || !m_mainWindowController->coordinator())
        return false;
    // Table rows run one ahead of the document's styles: row 3 writes style 2, and row 0 becomes
    // -1, the default style.
    return m_mainWindowController->coordinator()->writeStyle(row - 1, pasteboard);
}

qint64 ORLStylesInspectorViewController::validateDrop(const QMimeData& data, qint64 row, bool on,
                                                     bool fromThisTable, quint64 drag) const
{
    if (!m_mainWindowController || !m_mainWindowController->coordinator())
        return 0;
    // The row goes over as the table counts it, default row included, unlike in writeRow. Whether
    // the drop lands on a row or above it is passed along, and the coordinator decides what that
    // allows.
    TDRCoordinator::NoteStylesTableDrop table{.sourceIsThisTable = fromThisTable, .row = row,
                                              .operation = on ? TDRCoordinator::NoteStylesTableDrop::Operation::on
                                                              : TDRCoordinator::NoteStylesTableDrop::Operation::above,
                                              .drag = drag};
    return qint64(m_mainWindowController->coordinator()->dragOperation(table, data));
}

bool ORLStylesInspectorViewController::acceptDrop(const QMimeData& data, qint64 row, bool on, bool fromThisTable)
{
    // A row dragged out of this table and dropped back changes nothing.
    if (fromThisTable || !m_mainWindowController || !m_mainWindowController->coordinator())
        return false;
    // The source is given as false outright, since drops from this table have already been turned
    // away. The drag number is left at its default, as it serves only the repeated checks during a
    // drag.
    const TDRCoordinator::NoteStylesTableDrop table{
        .sourceIsThisTable = false, .row = row,
        .operation = on ? TDRCoordinator::NoteStylesTableDrop::Operation::on
                        : TDRCoordinator::NoteStylesTableDrop::Operation::above};
    return m_mainWindowController->coordinator()->acceptDrop(table, data);
}

} // namespace tdr
