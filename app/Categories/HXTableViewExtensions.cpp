/*
 * Finds table columns by identifier to set their widths and order, tells whether a cell has the
 * focus, and repaints or reloads a table while keeping its selected rows. The column functions
 * look each name up in the model's horizontal header data and so get logical columns; ordering
 * moves sections of the header and leaves the model as it is. The reload remembers row numbers, so
 * what stays selected is a position, whatever the model now holds there.
 */
#include "Categories/HXTableViewExtensions.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>

#include <vector>

namespace tdr::hx {

namespace {

QString identifierOfColumn(const QAbstractItemModel& model, int column)
{
    // An identifier that is set but empty still counts; only an invalid variant falls back to the
    // header text.
    const QVariant identifier = model.headerData(column, Qt::Horizontal, columnIdentifierRole);
    return identifier.isValid() ? identifier.toString() : model.headerData(column, Qt::Horizontal).toString();
}

// The logical column of that identifier, or -1.
int columnWithIdentifier(const QTableView& table, const QString& identifier)
{
    const QAbstractItemModel* model = table.model();
    if (!model)
        return -1;
    // When two columns share an identifier, the one with the lower logical number is taken.
    for (int column = 0; column < model->columnCount(); ++column)
        if (identifierOfColumn(*model, column) == identifier)
            return column;
    return -1;
}

} // namespace

void setTableColumnIdentifierWidths(QTableView& table, const QMap<QString, double>& widths)
{
    for (auto width = widths.begin(); width != widths.end(); ++width) {
        const int column = columnWithIdentifier(table, width.key());
        if (column >= 0)
            table.setColumnWidth(column, qRound(width.value()));
    }
}

void setTableColumnIdentifiersOrder(QTableView& table, const QStringList& identifiers)
{
    QHeaderView& header = *table.horizontalHeader();
    // Going backwards and moving each column to the front leaves the first name first. With
    // columns A B C and the list C, A, moving A changes nothing and moving C then gives C A B.
    for (auto identifier = identifiers.rbegin(); identifier != identifiers.rend(); ++identifier) {
        const int column = columnWithIdentifier(table, *identifier);
        // moveSection takes visual positions, which shift with every move, so the position is read
        // afresh each time.
        if (column >= 0)
            header.moveSection(header.visualIndex(column), 0);
    }
}

bool isEditing(const QTableView& table)
{
    const QWidget* viewport = table.viewport();
    // Climbs from the focused widget until it meets a direct child of the viewport. Focus on the
    // table or on the viewport itself therefore does not count as editing.
    for (const QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus->parentWidget() == viewport)
            return true;
    return false;
}

void reloadDataForAllExistingRowAndColumnIndexes(QTableView& table) { table.viewport()->update(); }

void reloadDataPreservingSelection(QTableView& table, const std::function<void()>& reloadData)
{
    QItemSelectionModel* selection = table.selectionModel();
    // A null pointer is allowed here. The selection model is used again after the reload, so
    // `reloadData` must not delete it.
    const QSignalBlocker blocker(selection);
    // Plain row numbers, because a model reset makes the indexes themselves invalid. Only rows
    // selected across all their columns are listed.
    std::vector<int> rows;
    if (selection)
        for (const QModelIndex& index : selection->selectedRows())
            rows.push_back(index.row());
    if (reloadData)
        reloadData();
    if (!selection || rows.empty() || !table.model())
        return;
    const int rowCount = table.model()->rowCount();
    const int columnCount = table.model()->columnCount();
    // Rows past the new end are dropped: with rows 2 and 5 selected and 4 rows left, only row 2 is
    // kept.
    QItemSelection kept;
    for (const int row : rows)
        if (row < rowCount && columnCount > 0)
            kept.select(table.model()->index(row, 0), table.model()->index(row, columnCount - 1));
    // `kept` has one range for each row, so its size can be compared with the number of rows now
    // selected; equal numbers leave the selection alone.
    if (qsizetype(selection->selectedRows().size()) != qsizetype(kept.size()))
        selection->select(kept, QItemSelectionModel::ClearAndSelect);
    // The view learns of selection changes through the signals blocked above.
    table.viewport()->update();
}

} // namespace tdr::hx
