/*
 * Presents the note styles as a one-column table and routes each question about rows to the
 * inspector's controller. The model keeps no rows of its own: it asks the controller for counts,
 * names and flags, and its signals only make the view ask again. The delegate sizes and paints
 * each row through a single shared preview cell. The table view turns pointer positions into row
 * numbers for drags, drops and menus, and the controller decides what happens with them.
 */
#include "Inspector/ORLStylesTableView.h"

#include "Inspector/ORLStylesInspectorViewController.h"
#include "Inspector/ORLThoughtGroupTableCellView.h"
#include "Platform/Pasteboard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace tdr {

// ---- Model -----------------------------------------------------------------------------------------------

ORLStylesTableModel::ORLStylesTableModel(ORLStylesInspectorViewController& controller, QObject* parent)
    : QAbstractTableModel(parent), m_controller(controller)
{
}

int ORLStylesTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table, so the answer there is
    // 0.
    return parent.isValid() ? 0 : int(m_controller.numberOfRows());
}

int ORLStylesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant ORLStylesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const std::optional<QVariantMap> style = m_controller.styleForRow(index.row());
        return style ? style->value(QStringLiteral("Name")) : QVariant();
    }
    return QVariant();
}

Qt::ItemFlags ORLStylesTableModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the table outside its rows, where a drop can still land.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (m_controller.isRowEnabled(index.row()))
        flags |= Qt::ItemIsEnabled;
    // A row that may be selected is also enabled, even if isRowEnabled said no, because Qt does
    // not let a disabled item be selected.
    if (m_controller.shouldSelectRow(index.row()))
        flags |= Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return flags;
}

void ORLStylesTableModel::reload()
{
    // Nothing changes between the two calls, as the rows live in the controller. The reset makes
    // the views read everything again and drops their selection.
    beginResetModel();
    endResetModel();
}

void ORLStylesTableModel::rowsChangedState()
{
    // Unlike reload, this keeps the selection. An empty table has no last row to name, so it sends
    // nothing.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// ---- Row separator -------------------------------------------------------------------------------------

void ORLStylesTableRowView::drawSeparator(QPainter& painter, const QRect& rowRect, const QColor& gridColor) const
{
    if (!m_drawsSeparator)
        return;
    // QRect::bottom() is top + height - 1, so the line covers the row's own last pixel: a row at y
    // 0 with height 40 gets it at y 39.
    painter.fillRect(QRect(rowRect.left(), rowRect.bottom(), rowRect.width(), 1), gridColor);
}

// ---- Delegate ------------------------------------------------------------------------------------------

ORLStylesTableDelegate::ORLStylesTableDelegate(ORLStylesInspectorViewController& controller, QObject* parent)
    : QStyledItemDelegate(parent), m_controller(controller), m_cell(std::make_unique<ORLThoughtGroupTableCellView>())
{
    m_cell->setObjectName(QStringLiteral("stylesTableDrawingCell"));
}

// Defaulted here because the header only forward-declares the cell type, and unique_ptr needs the
// full type to delete it.
ORLStylesTableDelegate::~ORLStylesTableDelegate() = default;

void ORLStylesTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // Half the spacing comes off each side, while sizeHint adds all of it to the row height. With
    // a spacing of 4, the cell loses 2 above and 2 below and still gets the full heightOfRow.
    const int half = ORLStylesInspectorViewController::cellSpacing / 2;
    const QRect cellRect = option.rect.adjusted(half, half, -half, -half);
    // The fill covers the whole row, so it shows in the spacing around the cell. Naming the Active
    // group keeps the colour the same when the window is inactive.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Highlight));
    // One cell serves all rows and keeps the state of the row painted last, so it must be sized
    // and prepared again before each drawPreview.
    ORLThoughtGroupTableCellView& cell = *m_cell;
    cell.setFrame(QRectF(0, 0, cellRect.width(), cellRect.height()));
    m_controller.prepareCell(cell, index.row());
    painter->save();
    painter->translate(cellRect.topLeft());
    cell.drawPreview(*painter);
    painter->restore();

    ORLStylesTableRowView row;
    // The last row gets no line: of 3 rows, 0 and 1 have one, and row 2 fails 2 + 1 < 3.
    row.setDrawsSeparator(index.row() + 1 < index.model()->rowCount());
    row.drawSeparator(*painter, option.rect, QColor(0, 0, 0, 40));
}

QSize ORLStylesTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(option.rect.width(),
                 int(m_controller.heightOfRow(index.row())) + ORLStylesInspectorViewController::cellSpacing);
}

// ---- The table -----------------------------------------------------------------------------------------

ORLInternalScrollView::ORLInternalScrollView(ORLStylesInspectorViewController& controller, QWidget* parent)
    : QTableView(parent), m_controller(controller)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setFocusPolicy(Qt::NoFocus);
}

void ORLInternalScrollView::wheelEvent(QWheelEvent* event)
{
    // Scrolls itself only when its rows overflow; else the inspector scrolls.
    const int contentHeight = verticalHeader()->length();
    // Rows that fit exactly do not count as overflow, so 300 pixels of rows in a 300 pixel
    // viewport pass the wheel on.
    if (contentHeight > viewport()->height()) {
        QTableView::wheelEvent(event);
        return;
    }
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) {
            // The event goes to the viewport, since that is where a QAbstractScrollArea picks up
            // its wheel events. The walk stops at the nearest scroll area.
            QApplication::sendEvent(area->viewport(), event);
            return;
        }
    event->ignore();
}

void ORLInternalScrollView::startDrag(Qt::DropActions)
{
    // A single selected row wins, then the current row, else -1 and no drag. With nothing selected
    // and row 2 current, row 2 is dragged.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    const QModelIndex pressed = currentIndex();
    // One row at a time.
    const qint64 row = rows.size() == 1 ? rows.first().row() : pressed.isValid() ? pressed.row() : -1;
    if (row < 0)
        return;
    auto* data = new QMimeData();
    // Until setMimeData takes it over, the data belongs to this method, so a refused row must
    // delete it here.
    if (!m_controller.writeRow(row, *data)) {
        delete data;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

std::pair<qint64, bool> ORLInternalScrollView::dropTarget(QPoint position) const
{
    // For a row spanning y 80 to 119, y 83 gives {2, false} if it is row 2, y 100 gives {2, true},
    // and y 116 gives {3, false}, the gap below. Outside the rows the result is {-1, true}.
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return {-1, true};
    const QRect rect = visualRect(index);
    const int margin = 4;
    if (position.y() < rect.top() + margin)
        return {index.row(), false};
    if (position.y() > rect.bottom() - margin)
        return {index.row() + 1, false};
    return {index.row(), true};
}

void ORLInternalScrollView::dragEnterEvent(QDragEnterEvent* event)
{
    // Refused here, the drag brings no moves or drop either.
    const QMimeData* data = event->mimeData();
    if (!data || !Pasteboard::reading(*data).availableType(m_registeredDraggedTypes)) {
        event->ignore();
        return;
    }
    // Raised once per drag that passes the type check. The moves send the same number, so the
    // controller can tell one drag from the next.
    ++m_drag;
    const auto [row, on] = dropTarget(event->position().toPoint());
    if (m_controller.validateDrop(*event->mimeData(), row, on, event->source() == this, m_drag) != 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ORLInternalScrollView::dragMoveEvent(QDragMoveEvent* event)
{
    const auto [row, on] = dropTarget(event->position().toPoint());
    if (m_controller.validateDrop(*event->mimeData(), row, on, event->source() == this, m_drag) != 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ORLInternalScrollView::dropEvent(QDropEvent* event)
{
    // The target is worked out afresh from the drop position, not remembered from the last move.
    // The base class is not called, so the controller takes the drop instead of the model's
    // dropMimeData.
    const auto [row, on] = dropTarget(event->position().toPoint());
    if (m_controller.acceptDrop(*event->mimeData(), row, on, event->source() == this))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ORLInternalScrollView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // Outside the rows the controller is asked about row -1, and a null answer means no menu.
    // popup returns at once, so the menu has to outlive this handler.
    if (QMenu* menu = m_controller.contextualMenuForRow(index.isValid() ? index.row() : -1))
        menu->popup(event->globalPos());
}

void ORLInternalScrollView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the controller hears of the new size after the table has
    // handled it.
    QTableView::resizeEvent(event);
    m_controller.tableViewFrameDidChange();
}

} // namespace tdr
