// Orders of notes read from their laid-out frames: along a direction (and the furthest note, its
// last), by distance from one note, and cluster by cluster along the connections.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteOrders.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tdr {

namespace {

struct Note {
    qint64 index;
    double originX;
    double originY;
    double maxX;
    double maxY;
};

// One sort key: an edge and whether larger values come first.
struct Key {
    double Note::*edge;
    bool descending;

    // -1, 0 or 1 as a comes before, with, or after b.
    int compare(const Note& a, const Note& b) const
    {
        const double x = a.*edge;
        const double y = b.*edge;
        if (x == y)
            return 0;
        return (x < y) != descending ? -1 : 1;
    }
};

// The two keys of a direction; the index is the last key of every direction.
struct DirectionKeys {
    Key primary;
    Key secondary;

    bool comesBefore(const Note& a, const Note& b) const
    {
        if (const int first = primary.compare(a, b))
            return first < 0;
        if (const int second = secondary.compare(a, b))
            return second < 0;
        return a.index < b.index;
    }
};

// None for `none`, which keeps index order.
std::optional<DirectionKeys> keysFor(TDRThoughtGroupView::TextDirection direction, bool rightToLeft)
{
    using Direction = TDRThoughtGroupView::TextDirection;
    // The leading edge of the writing direction.
    double Note::*const x = rightToLeft ? &Note::maxX : &Note::originX;
    switch (direction) {
    case Direction::left: return DirectionKeys{Key{x, true}, Key{&Note::maxY, false}};
    case Direction::right: return DirectionKeys{Key{x, false}, Key{&Note::originY, true}};
    case Direction::top:
        return DirectionKeys{Key{&Note::originY, true},
                             rightToLeft ? Key{&Note::originX, false} : Key{&Note::maxX, true}};
    case Direction::bottom:
        return DirectionKeys{Key{&Note::originY, false},
                             rightToLeft ? Key{&Note::maxX, true} : Key{&Note::originX, false}};
    case Direction::none: break;
    }
    return std::nullopt;
}

// Calls `visit` for each member of the set, ascending, that names a note or a laid-out frame; a
// note not laid out yet is read as the zero rectangle. A set naming every index there is costs
// no more than the board.
template <typename Visit>
void forEachMember(const TDRThoughtGroupView& view, const IndexSet& indexes, Visit&& visit)
{
    // The count of frames, which a board still being measured already has: it need not settle for it.
    const qint64 limit = std::max(view.numberOfNotes(), qint64(rectsAsTheyStand(view).size()));
    for (const IndexSet::Range& range : indexes.ranges()) {
        if (range.first >= limit)
            return;
        for (qint64 index = std::max<qint64>(range.first, 0); index <= range.last && index < limit; ++index)
            visit(index);
    }
}

// The note's frame there; the zero rectangle without one.
Note noteAsItStands(const BlockList<QRectF>& rects, qint64 index)
{
    const QRectF frame = index >= 0 && quint64(index) < rects.size() ? rects[size_t(index)] : QRectF();
    return Note{index, frame.left(), frame.top(), frame.right(), frame.bottom()};
}

// Whether the keys read a note's bottom.
bool readsBottoms(const DirectionKeys& keys)
{
    return keys.primary.edge == &Note::maxY || keys.secondary.edge == &Note::maxY;
}

// The keys compare bottoms only between notes tied on the first key: those bottoms are read exact.
void readTiedBottomsExactly(const TDRThoughtGroupView& view, std::vector<Note>& notes, const Key& first)
{
    std::vector<size_t> byFirst(notes.size());
    for (size_t k = 0; k < notes.size(); ++k)
        byFirst[k] = k;
    // An edge that is not a number ties with nothing; those sort last.
    std::sort(byFirst.begin(), byFirst.end(), [&](size_t a, size_t b) {
        const double x = notes[a].*first.edge;
        const double y = notes[b].*first.edge;
        if (std::isnan(x) || std::isnan(y))
            return !std::isnan(x) && std::isnan(y);
        return x < y;
    });
    for (size_t start = 0; start < byFirst.size();) {
        size_t end = start + 1;
        while (end < byFirst.size() && notes[byFirst[end]].*first.edge == notes[byFirst[start]].*first.edge)
            ++end;
        if (end - start > 1) {
            for (size_t k = start; k < end; ++k) {
                Note& note = notes[byFirst[k]];
                note.maxY = view.rectOfNoteAtIndex(note.index).bottom();
            }
        }
        start = end;
    }
}

// Note indexes below a bound in a list linked through arrays by index, each at most once: inserting,
// moving and stepping cost the same anywhere, and nothing is allocated per note. The bound stands
// for the end of the list.
class LinkedIndexes {
public:
    explicit LinkedIndexes(qint64 bound)
        : m_next(size_t(bound) + 1, bound), m_previous(size_t(bound) + 1, bound), m_listed(size_t(bound), false)
    {
    }
    qint64 end() const { return qint64(m_listed.size()); }
    qint64 first() const { return m_next[m_listed.size()]; }
    qint64 next(qint64 index) const { return m_next[size_t(index)]; }
    bool contains(qint64 index) const { return index >= 0 && index < end() && m_listed[size_t(index)]; }
    void insertBefore(qint64 index, qint64 position)
    {
        const qint64 before = m_previous[size_t(position)];
        m_previous[size_t(index)] = before;
        m_next[size_t(index)] = position;
        m_next[size_t(before)] = index;
        m_previous[size_t(position)] = index;
        m_listed[size_t(index)] = true;
    }
    void moveBefore(qint64 index, qint64 position)
    {
        m_next[size_t(m_previous[size_t(index)])] = m_next[size_t(index)];
        m_previous[size_t(m_next[size_t(index)])] = m_previous[size_t(index)];
        insertBefore(index, position);
    }
    std::vector<qint64> indexes() const
    {
        std::vector<qint64> listed;
        listed.reserve(m_listed.size());
        for (qint64 index = first(); index != end(); index = next(index))
            listed.push_back(index);
        return listed;
    }

private:
    std::vector<qint64> m_next;
    std::vector<qint64> m_previous;
    std::vector<bool> m_listed;
};

} // namespace

TDRCanvasNoteOrders::TDRCanvasNoteOrders(TDRThoughtGroupView& view) : m_view(view) {}

std::vector<qint64> TDRCanvasNoteOrders::indexArray(const IndexSet& indexes, TextDirection direction) const
{
    std::vector<Note> notes;
    const BlockList<QRectF>& rects = rectsAsTheyStand(m_view);
    forEachMember(m_view, indexes, [&](qint64 index) { notes.push_back(noteAsItStands(rects, index)); });
    if (const std::optional<DirectionKeys> keys = keysFor(direction, m_view.usesRightToLeftTextDirection())) {
        if (readsBottoms(*keys))
            readTiedBottomsExactly(m_view, notes, keys->primary);
        // Stable, so even frames whose edges compare as nothing keep their places.
        std::stable_sort(notes.begin(), notes.end(),
                         [&keys](const Note& a, const Note& b) { return keys->comesBefore(a, b); });
    }

    std::vector<qint64> ordered;
    ordered.reserve(notes.size());
    for (const Note& note : notes)
        ordered.push_back(note.index);
    return ordered;
}

qint64 TDRCanvasNoteOrders::furthestNoteIndex(TextDirection direction, const IndexSet& within) const
{
    // The last of the direction order, found in one pass.
    const std::optional<DirectionKeys> keys = keysFor(direction, m_view.usesRightToLeftTextDirection());
    const BlockList<QRectF>& rects = rectsAsTheyStand(m_view);
    std::optional<Note> furthest;
    const auto consider = [&](const Note& note) {
        if (!furthest || !keys || keys->comesBefore(*furthest, note))
            furthest = note;
    };
    if (keys && readsBottoms(*keys)) {
        std::vector<Note> notes;
        forEachMember(m_view, within, [&](qint64 index) { notes.push_back(noteAsItStands(rects, index)); });
        readTiedBottomsExactly(m_view, notes, keys->primary);
        for (const Note& note : notes)
            consider(note);
    } else {
        forEachMember(m_view, within, [&](qint64 index) { consider(noteAsItStands(rects, index)); });
    }
    return furthest ? furthest->index : qint64(NSNotFound);
}

qint64 TDRCanvasNoteOrders::leftMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::left, fromNotesAt);
}

qint64 TDRCanvasNoteOrders::rightMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::right, fromNotesAt);
}

qint64 TDRCanvasNoteOrders::topMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::top, fromNotesAt);
}

qint64 TDRCanvasNoteOrders::bottomMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return furthestNoteIndex(TextDirection::bottom, fromNotesAt);
}

std::vector<qint64> TDRCanvasNoteOrders::noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const
{
    struct NoteDistance {
        qint64 index;
        double distanceFromProximalNote;
    };
    // Top-left corners, which stand where they stay while a board is still being measured.
    const BlockList<QRectF>& rects = rectsAsTheyStand(m_view);
    const Note targetNote = noteAsItStands(rects, orderedByProximityToNoteAt);
    const QPointF target(targetNote.originX, targetNote.originY);
    std::vector<NoteDistance> distances;
    forEachMember(m_view, indexes, [&](qint64 index) {
        if (index == orderedByProximityToNoteAt)
            return;
        const Note note = noteAsItStands(rects, index);
        const QPointF corner(note.originX, note.originY);
        const double dx = corner.x() - target.x();
        const double dy = corner.y() - target.y();
        distances.push_back(NoteDistance{index, std::sqrt(dx * dx + dy * dy)});
    });
    std::stable_sort(distances.begin(), distances.end(), [](const NoteDistance& a, const NoteDistance& b) {
        return a.distanceFromProximalNote < b.distanceFromProximalNote;
    });

    std::vector<qint64> ordered;
    ordered.reserve(distances.size());
    for (const NoteDistance& distance : distances)
        ordered.push_back(distance.index);
    return ordered;
}

std::optional<IndexSet> TDRCanvasNoteOrders::indexesOfNotesConnectedToNote(qint64 index) const
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    if (!source)
        return std::nullopt;
    return source->connectionsForNoteAtIndex(m_view, index);
}

std::vector<qint64> TDRCanvasNoteOrders::indexArrayOfNotesOrdered(const IndexSet& byClusters) const
{
    const std::vector<qint64> fromTop = indexArray(byClusters, TextDirection::bottom);
    qint64 bound = 0;
    for (const qint64 index : fromTop)
        bound = std::max(bound, index + 1);
    // Both lists are linked, so taking a note to the insertion point costs the same anywhere.
    LinkedIndexes working(bound);
    for (const qint64 index : fromTop)
        working.insertBefore(index, working.end());
    LinkedIndexes result(bound);

    // One pass per note, each taking the entry at its position at that moment: connected notes
    // moved up behind it come next.
    for (qint64 note = working.first(); note != working.end(); note = working.next(note)) {
        qint64 insertionPoint = result.end();
        if (result.contains(note))
            insertionPoint = result.next(note);
        else
            result.insertBefore(note, result.end());

        const std::optional<IndexSet> connected = indexesOfNotesConnectedToNote(note);
        if (!connected)
            continue;
        qint64 moveTo = working.next(note);
        for (const qint64 neighbour : noteIndexes(*connected, note)) {
            if (!working.contains(neighbour) || result.contains(neighbour))
                continue; // outside the set, or listed already
            // Before the insertion point, which stays on the note after it: the next neighbour
            // follows this one.
            result.insertBefore(neighbour, insertionPoint);
            if (neighbour == moveTo)
                moveTo = working.next(moveTo);
            else
                working.moveBefore(neighbour, moveTo);
        }
    }

    std::vector<qint64> ordered = result.indexes();
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource()) {
        std::vector<qint64> regrouped = source->shouldUseTopToBottomNoteIndexOrder(m_view, ordered);
        if (!regrouped.empty())
            return regrouped;
    }
    return ordered;
}

// ---- The canvas's forms -------------------------------------------------------------------------

TDRCanvasNoteOrders& TDRThoughtGroupView::noteOrders() const
{
    return *m_noteOrders;
}

std::vector<qint64> TDRThoughtGroupView::indexArray(const IndexSet& indexes, TextDirection direction) const
{
    return m_noteOrders->indexArray(indexes, direction);
}

qint64 TDRThoughtGroupView::leftMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return m_noteOrders->leftMostNoteIndex(fromNotesAt);
}

qint64 TDRThoughtGroupView::rightMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return m_noteOrders->rightMostNoteIndex(fromNotesAt);
}

qint64 TDRThoughtGroupView::topMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return m_noteOrders->topMostNoteIndex(fromNotesAt);
}

qint64 TDRThoughtGroupView::bottomMostNoteIndex(const IndexSet& fromNotesAt) const
{
    return m_noteOrders->bottomMostNoteIndex(fromNotesAt);
}

std::vector<qint64> TDRThoughtGroupView::noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const
{
    return m_noteOrders->noteIndexes(indexes, orderedByProximityToNoteAt);
}

std::vector<qint64> TDRThoughtGroupView::indexArrayOfNotesOrdered(const IndexSet& byClusters) const
{
    return m_noteOrders->indexArrayOfNotesOrdered(byClusters);
}

// ---- Drawing orders of the shapes and of the notes ------------------------------------------------

TDRThoughtGroupView::DrawingOrder TDRThoughtGroupView::backgroundShapeIndexesInDrawingOrderInfo(
    const std::optional<IndexSet>& indexes) const
{
    return indexesInDrawingOrder(indexes, NoteType::backgroundShape);
}

TDRThoughtGroupView::DrawingOrder TDRThoughtGroupView::noteIndexesInDrawingOrder(const std::optional<IndexSet>& indexes) const
{
    return indexesInDrawingOrder(indexes, NoteType::text | NoteType::image);
}

} // namespace tdr
