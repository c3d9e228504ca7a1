#pragma once
// What one drawing pass of the canvas works out once and reuses: the shapes behind each note and
// the colour behind each note (the board's background shapes are the canvas's shape cache).
// Private to the canvas's files.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace tdr {

struct TDRThoughtGroupView::DrawingPassMemo {
    QHash<qint64, BackgroundShapeInfo> shapeInfo;
    // The distinct shape orders asked about in this pass; a colour info is kept per note and order
    // (the order's position here, -1 for none).
    std::vector<std::vector<qint64>> shapeOrders;
    // Beside each order: each shape's place in it.
    std::vector<QHash<qint64, qint64>> shapeRanks;
    QHash<std::pair<qint64, int>, NoteBackgroundColourInfo> colourInfo;
    std::optional<std::optional<Color>> preferredDefaultTextColor;
    std::optional<QRectF> printingRectOfAllNotes;

    // The position of `order` in shapeOrders, added when new.
    int shapeOrderID(const std::vector<qint64>& order)
    {
        for (size_t id = 0; id < shapeOrders.size(); ++id) {
            if (shapeOrders[id] == order)
                return int(id);
        }
        shapeOrders.push_back(order);
        QHash<qint64, qint64>& ranks = shapeRanks.emplace_back();
        ranks.reserve(qsizetype(order.size()));
        for (size_t rank = 0; rank < order.size(); ++rank)
            ranks.insert(order[rank], qint64(rank));
        return int(shapeOrders.size() - 1);
    }
};

} // namespace tdr
