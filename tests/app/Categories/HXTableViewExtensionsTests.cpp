// Tables: column widths and order by identifier, the editing question, and a reload that keeps
// the selection without telling anyone.
#include "Categories/HXTableViewExtensions.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tdr::hx;

namespace {

// A model the table's owner can reset, as the table's reloadData does.
class ResettableModel : public QStandardItemModel {
public:
    // Bracketing nothing with the two reset calls still makes attached views and their selection
    // model drop what they hold, though the rows are unchanged.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
};

class TableTest : public ::testing::Test {
protected:
    TableTest()
    {
        model.setColumnCount(3);
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Key"), QStringLiteral("Size")});
        // Only the third column gets an identifier of its own. The other two have just their
        // header titles, and the tests address them by those.
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("size-id"), columnIdentifierRole);
        setRows(6);
        table.setModel(&model);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    void setRows(int rows)
    {
        model.setRowCount(rows);
        for (int row = 0; row < rows; ++row)
            model.setItem(row, 0, new QStandardItem(QString::number(row)));
    }
    // Qt gives the selected rows in no promised order, so they are sorted before being compared.
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex& index : table.selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Walks the positions on screen and maps each to its logical column, because moving a header
    // section leaves the model's columns where they were.
    QStringList visualOrder() const
    {
        QStringList order;
        for (int visual = 0; visual < model.columnCount(); ++visual)
            order << model.headerData(table.horizontalHeader()->logicalIndex(visual), Qt::Horizontal).toString();
        return order;
    }

    // Declared before the table and so destroyed after it: the view never outlives its model.
    ResettableModel model;
    QTableView table;
};

} // namespace

TEST_F(TableTest, WidthsGoToTheNamedColumnsOnly)
{
    const int keyWidth = table.columnWidth(1);
    // 120.4 becomes a width of 120, and the identifier no column has is passed over.
    setTableColumnIdentifierWidths(table, {{QStringLiteral("Name"), 120.4}, {QStringLiteral("size-id"), 33.0},
                                           {QStringLiteral("Nothing"), 500.0}});
    EXPECT_EQ(table.columnWidth(0), 120);
    EXPECT_EQ(table.columnWidth(2), 33);
    EXPECT_EQ(table.columnWidth(1), keyWidth);
}

TEST_F(TableTest, OrderPutsTheKnownColumnsFirst)
{
    // The missing identifier takes up no place: Key lands second, and Name, which is not listed,
    // follows the listed ones.
    setTableColumnIdentifiersOrder(table, {QStringLiteral("size-id"), QStringLiteral("Missing"), QStringLiteral("Key")});
    EXPECT_EQ(visualOrder(), (QStringList{"Size", "Key", "Name"}));
    setTableColumnIdentifiersOrder(table, {QStringLiteral("Gone")});
    EXPECT_EQ(visualOrder(), (QStringList{"Size", "Key", "Name"}));
}

TEST_F(TableTest, ReloadKeepsTheRowsStillThereAndSaysNothing)
{
    // Each range spans all three columns, since Qt's selectedRows reports a row only when every
    // column of it is selected.
    QItemSelection chosen;
    for (int row : {1, 4, 5})
        chosen.select(model.index(row, 0), model.index(row, 2));
    table.selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    int heard = 0;
    // Connected after the selection is made, so the count covers the reload alone.
    QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++heard; });

    // Rows 4 and 5 go and four remain, so of 1, 4 and 5 only row 1 can be selected again.
    reloadDataPreservingSelection(table, [&] {
        model.removeRows(4, 2);
    });
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    EXPECT_EQ(heard, 0);
}

TEST_F(TableTest, AResetModelGetsItsSelectionBack)
{
    table.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    int heard = 0;
    QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++heard; });
    // A reset empties the selection model, so rows 1 and 3 come back only if they were noted
    // before the closure ran.
    reloadDataPreservingSelection(table, [&] { model.reset(); });
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(heard, 0);
}

TEST_F(TableTest, EditingMeansTheFocusIsInARow)
{
    table.show();
    table.activateWindow();
    table.setFocus();
    QApplication::processEvents();
    // Focus on the table itself does not count as editing.
    EXPECT_FALSE(isEditing(table));
    table.edit(model.index(0, 0));
    QApplication::processEvents();
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Focus is set by hand, so the answer rests on where the focus is and not on how the edit
    // began.
    editor->setFocus();
    EXPECT_TRUE(isEditing(table));
}
