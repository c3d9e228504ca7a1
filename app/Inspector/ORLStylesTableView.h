#pragma once
// The note-styles table's pieces: its model (one column; rows from the controller), the delegate
// that paints each row's preview through an off-screen cell, the row separator, and the table
// itself (ORLInternalScrollView), which scrolls only when its rows overflow and otherwise passes
// the wheel to the inspector's scroll area. Main thread only.
#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>

namespace tdr {

class ORLStylesInspectorViewController;
class ORLThoughtGroupTableCellView;

class ORLStylesTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ORLStylesTableModel(ORLStylesInspectorViewController& controller, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void reload();
    void rowsChangedState();

private:
    ORLStylesInspectorViewController& m_controller;
};

// Draws the separator under a row when asked.
class ORLStylesTableRowView {
public:
    bool drawsSeparator() const { return m_drawsSeparator; }
    void setDrawsSeparator(bool draws) { m_drawsSeparator = draws; }
    void drawSeparator(QPainter& painter, const QRect& rowRect, const QColor& gridColor) const;

private:
    bool m_drawsSeparator = false;
};

class ORLStylesTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ORLStylesTableDelegate(ORLStylesInspectorViewController& controller, QObject* parent);
    ~ORLStylesTableDelegate() override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell the rows are painted through.
    ORLThoughtGroupTableCellView& drawingCell() const { return *m_cell; }

private:
    ORLStylesInspectorViewController& m_controller;
    std::unique_ptr<ORLThoughtGroupTableCellView> m_cell;
};

class ORLInternalScrollView final : public QTableView {
    Q_OBJECT
public:
    explicit ORLInternalScrollView(ORLStylesInspectorViewController& controller, QWidget* parent = nullptr);

    // A drag offering none of these types is not taken, whatever else it carries.
    void registerForDraggedTypes(const QStringList& types) { m_registeredDraggedTypes = types; }
    const QStringList& registeredDraggedTypes() const { return m_registeredDraggedTypes; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The row and whether the drop falls on it (else between rows or on the whole table: -1).
    std::pair<qint64, bool> dropTarget(QPoint position) const;
    ORLStylesInspectorViewController& m_controller;
    QStringList m_registeredDraggedTypes;
    quint64 m_drag = 0; // counts the drags that entered
};

} // namespace tdr
