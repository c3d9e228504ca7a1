#include "Classes/DataManager/DocumentNotesRepair.h"

#include "Classes/Models/TDRNote.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/IndexSet.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace tdr::DocumentNotesRepair {

namespace {

constexpr qint64 largestID = std::numeric_limits<qint64>::max();

// Hands out ids no note holds: above the highest while there are any, then the lowest free ones.
class FreshIDs {
public:
    explicit FreshIDs(const QSet<qint64>& kept)
    {
        std::vector<IndexSet::Range> runs;
        runs.reserve(size_t(kept.size()));
        for (qint64 id : kept)
            runs.push_back({id, id});
        m_used = IndexSet::fromRanges(std::move(runs));
        m_next = m_used.last().value_or(-1);
    }

    // None only when every id from 0 to the largest is taken.
    std::optional<qint64> next()
    {
        if (m_next < largestID) {
            ++m_next;
            m_used.insert(m_next);
            return m_next;
        }
        qint64 candidate = 0;
        for (const IndexSet::Range& run : m_used.ranges()) {
            if (candidate < run.first)
                break;
            if (run.last == largestID)
                return std::nullopt;
            candidate = run.last + 1;
        }
        m_used.insert(candidate);
        return candidate;
    }

private:
    IndexSet m_used;
    qint64 m_next = -1;
};

} // namespace

IndexSet renumberRepeatedUniqueIDs(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    QSet<qint64> kept;
    std::vector<TDRNote*> renumbered;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note)
            continue;
        const qint64 id = note->uniqueID();
        if (id < 0 || kept.contains(id))
            renumbered.push_back(note.get());
        else
            kept.insert(id);
    }
    IndexSet newIDs;
    if (renumbered.empty())
        return newIDs;

    FreshIDs fresh(kept);
    for (TDRNote* note : renumbered) {
        const std::optional<qint64> id = fresh.next();
        if (!id)
            break; // every id is taken: no board can hold that many notes
        note->setUniqueID(*id);
        newIDs.insert(*id);
    }
    logger.warning(QStringLiteral("Notes with a missing or repeated ID were given the new IDs %1").arg(xmlString(newIDs)));
    return newIDs;
}

void shiftToNonNegativeCoordinates(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    double dx = 0.0;
    double dy = 0.0;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note)
            continue;
        const QPointF position = note->position();
        if (position.x() < 0.0)
            dx = std::max(dx, -position.x());
        if (position.y() < 0.0)
            dy = std::max(dy, -position.y());
    }
    if (dx == 0.0 && dy == 0.0)
        return;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note)
            continue;
        const QPointF position = note->position();
        note->setPosition(QPointF(clampedBoardCoordinate(position.x() + dx), clampedBoardCoordinate(position.y() + dy)));
    }
}

} // namespace tdr::DocumentNotesRepair
