#pragma once
// A fake canvas whose layout follows font sizes and indents, for the coordinator's font-size and
// indent tests: on every reload a note's frame is its position and width, 10 points high plus 2
// a point of font size plus 6 an indent level (a background shape: its stored height). Taking
// the focus ends an edit in place, as on a real canvas.
#include "Classes/Coordinator/LaidOutCanvas.h"

namespace tdrtest {

class FontLaidOutCanvas : public LaidOutCanvas<FontLaidOutCanvas> {
public:
    void makeFirstResponderInWindow(QWidget* responder) override
    {
        FakeCoordinatorCanvas::makeFirstResponderInWindow(responder);
        editedIndex = -1;
    }

    static double textHeight(const tdr::TDRNote& note)
    {
        return 10.0 + 2.0 * note.fontSize() + 6.0 * double(note.indentLevel());
    }
};

// A coordinated board over that canvas, laid out once.
struct FontLaidOutBoard : LaidOutBoardOver<FontLaidOutCanvas> {
    using LaidOutBoardOver::LaidOutBoardOver;
    double size(qint64 index) const { return store().noteAt(index)->fontSize(); }
};

// A column of text notes 100 wide at x = 10, 12 points (34 high), 6 points apart: the top note at
// y = 10 and the rest stacked below it.
inline tdr::DataStore::Notes fontColumn(int count)
{
    return textColumn(count, 40.0);
}

} // namespace tdrtest
