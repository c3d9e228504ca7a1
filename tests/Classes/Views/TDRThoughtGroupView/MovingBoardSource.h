#pragma once
// A fake board for the keyboard moves and deleting: the notes of FakeBoardSource, with stored
// positions that may differ from the laid-out rectangles, sticky shapes, a delegate answer for the
// next note in a direction, and a record of every move and removal the canvas asks for. It changes
// nothing itself, so the layout stays exactly as the test pinned it.
#include "FakeBoardSource.h"

#include <QHash>

#include <vector>

namespace tdrtest {

class MovingBoardSource : public FakeBoardSource {
public:
    using FakeBoardSource::FakeBoardSource;

    struct Move {
        std::vector<QPointF> positions;
        tdr::IndexSet indexes;
    };
    struct Removal {
        tdr::IndexSet indexes;
        tdr::IndexSet selectionAtRemoval;
    };

    QPointF positionOfNoteAtIndex(View& view, qint64 index) override
    {
        return storedPositions.contains(index) ? storedPositions.value(index)
                                               : FakeBoardSource::positionOfNoteAtIndex(view, index);
    }
    bool isStickyBackgroundShapeAtIndex(View&, qint64 index) override { return sticky.contains(index); }
    void setPositions(View&, const std::vector<QPointF>& positions, const tdr::IndexSet& indexes) override
    {
        moves.push_back(Move{positions, indexes});
    }
    void removeNotesAtIndexes(View& view, const tdr::IndexSet& indexes) override
    {
        removals.push_back(Removal{indexes, view.selectedNoteIndexes()});
    }
    qint64 nextNoteToSelectInDirection(View&, tdr::TDRThoughtGroupViewConstants::TextDirection direction) override
    {
        directionsAsked.push_back(direction);
        return nextNote;
    }

    QHash<qint64, QPointF> storedPositions;
    tdr::IndexSet sticky;
    qint64 nextNote = -1;
    std::vector<Move> moves;
    std::vector<Removal> removals;
    std::vector<tdr::TDRThoughtGroupViewConstants::TextDirection> directionsAsked;
};

// Gives the canvas the board as data source and delegate and pins its rectangles as the layout.
inline std::shared_ptr<MovingBoardSource> installMoving(tdr::TDRThoughtGroupView& canvas, std::vector<FakeNote> notes)
{
    auto source = std::make_shared<MovingBoardSource>(std::move(notes));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    layOut(canvas, *source);
    return source;
}

} // namespace tdrtest
