#pragma once
// What one drawing pass of the canvas works out once and reuses: the shapes behind each note and
// the colour behind each note. The board's shapes and their filing by rectangle are the canvas's
// shape cache, kept with the layout, never made for a pass.
// Private to the canvas's files.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QHash>

#include <cstdint>
#include <limits>
#include <optional>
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

    NoteIndexedMemo<BackgroundShapeInfo> shapeInfo;
    // The distinct shape orders asked about in this pass; a colour info is kept per note and order
    // (the order's position here, -1 for none).
    std::vector<std::vector<qint64>> shapeOrders;
    // Beside each order: each shape's place in it.
    std::vector<QHash<qint64, qint64>> shapeRanks;
    // By order (its position plus one: 0 for none).
    std::vector<NoteIndexedMemo<NoteBackgroundColourInfo>> colourInfo;
    std::optional<std::optional<Color>> preferredDefaultTextColor;
    std::optional<QRectF> printingRectOfAllNotes;
    // Whether any shape of the board is faded.
    std::optional<bool> anyShapeFaded;
    // Beside each order: whether it names shapes only.
    std::vector<std::optional<bool>> shapeOrderHoldsOnlyShapes;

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
