#pragma once
// What one drawing pass of the canvas works out once and reuses: the colour behind each note and
// the shape orders asked about. The shapes behind each note are kept by the background shapes for
// the same pass (TDRCanvasBackgroundShapes.h); the board's shapes, their filing by rectangle and
// their drawing order are the canvas's shape cache, kept with the layout, never made for a pass.
// Private to the canvas's files.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexedMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace tdr {

struct TDRCanvasRenderer::DrawingPassMemo {
    using NoteBackgroundColourInfo = TDRCanvasNoteDrawing::NoteBackgroundColourInfo;

    // A shape order asked about in this pass, and whether it names the board's shapes only (found
    // when first needed).
    struct ShapeOrder {
        std::shared_ptr<const TDRCanvasShapeDrawingOrder> order;
        std::optional<bool> holdsOnlyShapes;
    };

    // Whether the shapes of one laid-out rectangle show their help text, under one order
    // (TDRCanvasNoteDrawing::shapeShouldDrawHelpTextInPass): copies standing at one point are looked
    // at together once, not each against all the others.
    struct ShapesOfOneRect {
        bool noteMeetsIt = false;
        qint64 topmost = -1; // the one drawn last of those the order places; -1 for none
        bool topmostShowsHelp = false;
    };
    // By order and the rectangle's left, top, right and bottom (normalised).
    std::map<std::tuple<int, double, double, double, double>, ShapesOfOneRect> shapesByRect;

    // The distinct shape orders asked about in this pass; a colour info is kept per note and order
    // (the order's position here, -1 for none).
    std::vector<ShapeOrder> shapeOrders;
    // By order (its position plus one: 0 for none).
    std::vector<NoteIndexedMemo<NoteBackgroundColourInfo>> colourInfo;
    std::optional<std::optional<Color>> preferredDefaultTextColor;
    std::optional<QRectF> printingRectOfAllNotes;

    // The position of `order` in shapeOrders, added when new: the same order object is found by
    // its address, so the board's kept order costs nothing to look up however many shapes it names.
    int shapeOrderID(const std::shared_ptr<const TDRCanvasShapeDrawingOrder>& order)
    {
        for (size_t id = 0; id < shapeOrders.size(); ++id) {
            if (shapeOrders[id].order == order)
                return int(id);
        }
        shapeOrders.push_back(ShapeOrder{order, order->holdsOnlyShapes()});
        return int(shapeOrders.size() - 1);
    }
    // The same for an order given by its entries (compared by them).
    int shapeOrderID(const std::vector<qint64>& order)
    {
        for (size_t id = 0; id < shapeOrders.size(); ++id) {
            if (shapeOrders[id].order->indexes() == order)
                return int(id);
        }
        return shapeOrderID(std::make_shared<const TDRCanvasShapeDrawingOrder>(order));
    }
};

} // namespace tdr
