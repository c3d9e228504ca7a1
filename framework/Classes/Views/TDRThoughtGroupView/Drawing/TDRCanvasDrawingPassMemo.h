#pragma once
// What one drawing pass of the canvas works out once and reuses: the shapes behind each note and
// the colour behind each note. The board's shapes, their filing by rectangle and their drawing
// order are the canvas's shape cache, kept with the layout, never made for a pass.
// Private to the canvas's files.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QHash>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace tdr {

// Answers by note index. A pass that asks about many of a large board's notes finds them by a
// look in a table rather than by hashing; one that asks about a few keeps them in a hash, so that
// many small memos (one per order of shapes) stay small. Indexes outside 0 … bound are not kept.
template <typename T>
class NoteIndexedMemo {
public:
    const T* find(qint64 index) const
    {
        if (index < 0)
            return nullptr;
        std::int32_t place = -1;
        if (!m_table.empty()) {
            if (quint64(index) < m_table.size())
                place = m_table[size_t(index)];
        } else if (const auto found = m_hashed.constFind(index); found != m_hashed.cend()) {
            place = *found;
        }
        return place < 0 ? nullptr : &m_answers[size_t(place)];
    }
    void insert(qint64 index, T answer, size_t bound)
    {
        if (index < 0 || quint64(index) >= bound || index >= std::numeric_limits<std::int32_t>::max() || find(index))
            return;
        const auto place = std::int32_t(m_answers.size());
        if (m_table.empty() && (m_answers.size() + 1) * tableShare < bound) {
            m_answers.push_back(std::move(answer));
            m_hashed.insert(index, place);
            return;
        }
        if (m_table.size() < bound) {
            // Room for an answer per note at once: growing would copy every answer again.
            m_answers.reserve(bound);
            m_table.resize(bound, -1);
            for (auto entry = m_hashed.cbegin(); entry != m_hashed.cend(); ++entry)
                m_table[size_t(entry.key())] = *entry;
            m_hashed.clear();
        }
        m_answers.push_back(std::move(answer));
        m_table[size_t(index)] = place;
    }

private:
    // The table is made once the answers are this share of the bound.
    static constexpr size_t tableShare = 16;
    QHash<qint64, std::int32_t> m_hashed;
    std::vector<std::int32_t> m_table; // by index: the answer's place, -1 for none yet
    std::vector<T> m_answers;
};

struct TDRCanvasRenderer::DrawingPassMemo {
    using BackgroundShapeInfo = TDRThoughtGroupView::BackgroundShapeInfo;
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

    NoteIndexedMemo<BackgroundShapeInfo> shapeInfo;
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
