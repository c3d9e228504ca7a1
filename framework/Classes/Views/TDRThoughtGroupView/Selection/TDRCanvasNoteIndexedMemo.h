#pragma once
// Answers kept by note index for the length of one drawing pass: the shapes behind each note here,
// the colour behind each note in the drawing's own memo (TDRCanvasDrawingPassMemo.h).
// Private to the canvas's files.
#include <QHash>

#include <cstddef>
#include <cstdint>
#include <limits>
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

} // namespace tdr
