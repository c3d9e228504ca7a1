// Orders of notes read from their laid-out frames.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <algorithm>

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

} // namespace

std::vector<qint64> TDRThoughtGroupView::indexArray(const IndexSet& indexes, TextDirection direction) const
{
    std::vector<Note> notes;
    for (IndexSet::Index index : indexes) {
        const QRectF frame = rectOfNoteAtIndex(index);
        notes.push_back(Note{index, frame.left(), frame.top(), frame.right(), frame.bottom()});
    }

    // The leading edge of the writing direction, and the edge a line of notes ends on.
    const bool rightToLeft = m_usesRightToLeftTextDirection;
    double Note::*const leadingEdge = rightToLeft ? &Note::maxX : &Note::originX;
    std::optional<std::pair<Key, Key>> keys;
    switch (direction) {
    case TextDirection::left: keys.emplace(Key{leadingEdge, true}, Key{&Note::maxY, false}); break;
    case TextDirection::right: keys.emplace(Key{leadingEdge, false}, Key{&Note::originY, true}); break;
    case TextDirection::top:
        keys.emplace(Key{&Note::originY, true}, rightToLeft ? Key{&Note::originX, false} : Key{&Note::maxX, true});
        break;
    case TextDirection::bottom:
        keys.emplace(Key{&Note::originY, false}, rightToLeft ? Key{&Note::maxX, true} : Key{&Note::originX, false});
        break;
    case TextDirection::none: break;
    }
    if (keys) {
        // Stable: notes equal in both keys keep ascending index order.
        std::stable_sort(notes.begin(), notes.end(), [&keys](const Note& a, const Note& b) {
            const int primary = keys->first.compare(a, b);
            return primary != 0 ? primary < 0 : keys->second.compare(a, b) < 0;
        });
    }

    std::vector<qint64> ordered;
    ordered.reserve(notes.size());
    for (const Note& note : notes)
        ordered.push_back(note.index);
    return ordered;
}

} // namespace tdr
