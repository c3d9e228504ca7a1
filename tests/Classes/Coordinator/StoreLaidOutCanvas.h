#pragma once
// A fake canvas that lays the board out from the store on every reload, by a rule simple enough
// to compute in a test: a note's frame is its position and width, 10 points high plus 17 a line
// of text (lines split at "\n"); a background shape is its stored height. So a text one line
// shorter makes the note 17 points shorter once the board reloads, and stacks are found from
// these frames as from a real canvas's.
#include "Classes/Coordinator/LaidOutCanvas.h"

namespace tdrtest {

class StoreLaidOutCanvas : public LaidOutCanvas<StoreLaidOutCanvas> {
public:
    static constexpr double lineHeight = 17.0;

    static double textHeight(const tdr::TDRNote& note)
    {
        return 10.0 + lineHeight * double(note.string().value_or(QString()).count(u'\n') + 1);
    }
};

// A coordinated board over that canvas, laid out once.
using LaidOutBoard = LaidOutBoardOver<StoreLaidOutCanvas>;

// A column of text notes 100 wide at x = 10, one line each (27 high), 6 points apart, ids from 0:
// the top note at y = 10 and the rest stacked below it.
inline tdr::DataStore::Notes stackedColumn(int count)
{
    return textColumn(count, 33.0);
}

} // namespace tdrtest
