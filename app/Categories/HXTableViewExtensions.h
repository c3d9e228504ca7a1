#pragma once
// Tables (the application's table-view category) over QTableView. A column's identifier is its
// horizontal header's data under columnIdentifierRole, else its header text. Main thread only.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QTableView;

namespace tdr::hx {

inline constexpr int columnIdentifierRole = Qt::UserRole + 1;

// Sets the width of each column named in the map; names of no column change nothing.
void setTableColumnIdentifierWidths(QTableView& table, const QMap<QString, double>& widths);
// Puts the named columns first, in the list's order, the others after them in their order;
// names of no column are passed over.
void setTableColumnIdentifiersOrder(QTableView& table, const QStringList& identifiers);

// Whether the keyboard focus is in a cell of the table (an open editor or a widget in a row).
bool isEditing(const QTableView& table);

// Draws every current cell again, asking the model for its data; the row count is not asked.
void reloadDataForAllExistingRowAndColumnIndexes(QTableView& table);

// Calls `reloadData` (which resets the model) and selects again the rows selected before that
// are still there. Nothing watching the selection hears of it: the selection model's signals are
// blocked throughout.
void reloadDataPreservingSelection(QTableView& table, const std::function<void()>& reloadData);

} // namespace tdr::hx
