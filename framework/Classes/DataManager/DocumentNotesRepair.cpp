/*
 * Repairs a list of notes in place: ids are made unique, stacks that name a repeated id are
 * pointed at the right holder, and negative positions are shifted away. The id steps depend on
 * order: uniqueIDs takes a snapshot, renumberRepeatedUniqueIDs changes the notes, renumberedNotes
 * compares the two by index, and reassignRepeatedIDsInStacks uses that result to edit the recorded
 * stacks. The list must therefore keep its order and length between the snapshot and the
 * comparison. The shift reads and writes positions only, so it does not depend on the ids.
 */
#include "Classes/DataManager/DocumentNotesRepair.h"

#include "Classes/DataManager/DataStore/NoteFittingAdjustments.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/IndexSet.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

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
        // With no id kept this is -1, so the first id handed out is 0.
        m_next = m_used.last().value_or(-1);
    }

    // None only when every id from 0 to the largest is taken.
    std::optional<qint64> next()
    {
        // Everything above m_next is free, so counting up needs no search. Testing before the
        // increment keeps it from overflowing at the largest id.
        if (m_next < largestID) {
            ++m_next;
            m_used.insert(m_next);
            return m_next;
        }
        // Walks the used runs upwards to the first gap. With runs 0 to 2 and 5 to the largest id,
        // the candidate goes from 0 to 3, which lies below 5 and is returned.
        qint64 candidate = 0;
        for (const IndexSet::Range& run : m_used.ranges()) {
            if (candidate < run.first)
                break;
            // Adding 1 to the largest id would overflow, and no gap can follow this run.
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
    // All kept ids are gathered before any fresh one is handed out, or a fresh id could take that
    // of a later note. Ids 3, 3, 4 become 3, 5, 4; renumbering during this pass would have given
    // the second note 4.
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

std::vector<qint64> uniqueIDs(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    std::vector<qint64> ids;
    ids.reserve(notes.size());
    for (const std::shared_ptr<TDRNote>& note : notes)
        ids.push_back(note ? note->uniqueID() : -1);
    return ids;
}

std::vector<RenumberedNote> renumberedNotes(const std::vector<qint64>& idsBefore,
                                            const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    std::vector<RenumberedNote> renumbered;
    for (size_t k = 0; k < notes.size() && k < idsBefore.size(); ++k) {
        if (notes[k] && idsBefore[k] >= 0 && notes[k]->uniqueID() != idsBefore[k])
            renumbered.push_back({idsBefore[k], notes[k]});
    }
    return renumbered;
}

namespace {

// How far a holder of an id lies from a stack's other members: sideways (0 when their extents
// overlap), then by left edges, then vertically; the nearest member on each count.
std::tuple<double, double, double> distanceToStack(const TDRNote& holder, const std::vector<const TDRNote*>& members)
{
    constexpr double far = std::numeric_limits<double>::infinity();
    double sideways = far;
    double edges = far;
    double vertically = far;
    const QPointF at = holder.position();
    for (const TDRNote* member : members) {
        const QPointF other = member->position();
        // Right-most left edge minus left-most right edge. A holder from 0 to 100 and a member
        // from 150 to 250 give 150 - 100 = 50; overlapping extents give a negative gap, which
        // counts as 0 below.
        const double gap = std::max(at.x(), other.x()) - std::min(at.x() + holder.width(), other.x() + member->width());
        sideways = std::min(sideways, std::max(0.0, gap));
        edges = std::min(edges, std::abs(at.x() - other.x()));
        vertically = std::min(vertically, std::abs(at.y() - other.y()));
    }
    // Tuples compare from the first value on, so a later measure matters only when those before it
    // are equal. Each minimum may come from a different member.
    return {sideways, edges, vertically};
}

} // namespace

void reassignRepeatedIDsInStacks(NoteFittingAdjustments& adjustments,
                                 const BlockList<std::shared_ptr<TDRNote>>& notes,
                                 const std::vector<RenumberedNote>& renumbered)
{
    if (renumbered.empty() || adjustments.stacks().empty())
        return;
    QHash<qint64, const TDRNote*> byID; // the ids are unique once renumbered
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (note)
            byID.insert(note->uniqueID(), note.get());
    }
    // Every holder of each repeated id, the one that kept it first.
    QHash<qint64, std::vector<const TDRNote*>> holders;
    // Every entry must hold a note, since the holders are dereferenced when distances are
    // measured.
    for (const RenumberedNote& note : renumbered) {
        std::vector<const TDRNote*>& list = holders[note.fileID];
        if (list.empty()) {
            if (const TDRNote* first = byID.value(note.fileID))
                list.push_back(first);
        }
        list.push_back(note.note.get());
    }

    // Only the ids of notes matter: a stack naming a huge range walks the notes instead.
    IndexSet idsOfNotes;
    const auto idsWalked = [&](const IndexSet& stack) -> IndexSet {
        if (stack.count() <= qint64(byID.size())) // count() saturates
            return stack;
        if (idsOfNotes.isEmpty()) {
            std::vector<IndexSet::Range> ids;
            ids.reserve(size_t(byID.size()));
            for (auto entry = byID.cbegin(); entry != byID.cend(); ++entry)
                ids.push_back({entry.key(), entry.key()});
            idsOfNotes = IndexSet::fromRanges(std::move(ids));
        }
        return stack.intersected(idsOfNotes);
    };
    std::vector<IndexSet> stacks = adjustments.stacks();
    bool changed = false;
    for (IndexSet& stack : stacks) {
        const IndexSet walked = idsWalked(stack);
        std::vector<const TDRNote*> members;
        for (qint64 id : walked) {
            // Notes with a repeated id are no evidence of where the stack lies, as it is still
            // open which holder is meant.
            if (!holders.contains(id))
                if (const TDRNote* member = byID.value(id))
                    members.push_back(member);
        }
        if (members.empty())
            continue;
        // Starting from the whole stack keeps the ids that were not walked, and leaves the members
        // measured above unaffected by replacements.
        IndexSet reassigned = stack;
        for (qint64 id : walked) {
            const auto found = holders.constFind(id);
            if (found == holders.cend() || found->size() < 2)
                continue;
            const TDRNote* nearest = found->front();
            auto best = distanceToStack(*nearest, members);
            for (const TDRNote* holder : *found) {
                const auto distance = distanceToStack(*holder, members);
                // Strictly nearer, so a tie stays with the earlier holder. If id 7 is held at x =
                // 0 and by a note renumbered 12 at x = 600, both 100 wide, and the other member 8
                // starts at x = 610, the gaps are 510 and 0: stack 7, 8 becomes 8, 12.
                if (distance < best) {
                    best = distance;
                    nearest = holder;
                }
            }
            if (nearest != found->front()) {
                reassigned.remove(id);
                reassigned.insert(nearest->uniqueID());
                changed = true;
            }
        }
        stack = std::move(reassigned);
    }
    if (changed)
        adjustments.setStacks(std::move(stacks));
}

void shiftToNonNegativeCoordinates(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    // The largest overshoot on each axis, found over all notes before any moves, so that one shift
    // serves them all. Notes at x = -30 and x = 10 give 30 and end at 0 and 40.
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
