#pragma once
// What the board's scroll view asks of the document it scrolls. The board canvas
// (TDRThoughtGroupView) implements it; any other document widget is scrolled without being asked.

namespace tdr {

class DragScrollClient {
public:
    virtual ~DragScrollClient() = default;

    // Whether the scroll view should set its hand cursor when it lays itself out: true while a drag
    // scroll begun from the keyboard or with the middle button is under way. Outside that mode the
    // document owns its cursors.
    virtual bool scrollShouldSetCursorWhenTiling() const = 0;

    // Leaves drag-scroll mode after a drag scroll that ended with a button other than the left.
    virtual void endDragScroll() = 0;

protected:
    DragScrollClient() = default;
    DragScrollClient(const DragScrollClient&) = default;
    DragScrollClient& operator=(const DragScrollClient&) = default;
};

} // namespace tdr
