#pragma once
// The arrow keys on the canvas: selecting the next note in a direction, or in movement mode moving
// the selection through the data source, or scrolling the canvas when nothing is selected; and the
// heads-up panel that names the mode after each switch. Movement mode itself is the canvas's
// published arrowKeysMoveNotes.
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"

#include <memory>

class QWidget;

namespace tdr {

class MQNotificationPanel;
class TDRThoughtGroupView;
enum class MQNotificationPanelVerticalAlignment : int;

class TDRCanvasKeyboardMoves {
public:
    using TextDirection = TDRThoughtGroupViewConstants::TextDirection;

    explicit TDRCanvasKeyboardMoves(TDRThoughtGroupView& view);
    TDRCanvasKeyboardMoves(const TDRCanvasKeyboardMoves&) = delete;
    TDRCanvasKeyboardMoves& operator=(const TDRCanvasKeyboardMoves&) = delete;

    // ---- Movement mode (TDRCanvasKeyboardMovesMode.cpp)
    // The heads-up panel that names the mode: 300 × 80 with one centred label in the light system
    // font of 26 points. Made on first read and kept; a panel set here replaces it (none: the
    // next read makes a new one).
    const std::shared_ptr<MQNotificationPanel>& moveModeNotificationPanel();
    void setMoveModeNotificationPanel(std::shared_ptr<MQNotificationPanel> panel);
    // Writes "Movement Mode" or "Selection Mode" into the panel's label, in the label's own font
    // and colour, and shows the panel over the window for 1 second. Nothing without a window, or
    // when the panel's first subview is not a label.
    void showMovementModeNotificationPane(QWidget* window, MQNotificationPanelVerticalAlignment alignment);
    static constexpr double movementModePanelSeconds = 1.0;

    // ---- Arrow keys (TDRCanvasKeyboardMoves.cpp)
    // One arrow press (`modifyingSelection`: with Shift). Nothing on a static preview; the refusal
    // beep on an empty board. In movement mode on an editable board the selection moves 1 point (10
    // with Shift). Otherwise a note is selected (added to the selection with Shift) and scrolled
    // into view: the delegate's choice, else the note after the furthest selected one in the
    // direction's order (that note itself when it is last), else with nothing selected the note
    // furthest against the arrow.
    void move(TextDirection direction, bool modifyingSelection);
    // Moves the selection and the items stuck to its shapes through the data source's setPositions,
    // as one step. Nothing on a static preview or for no direction; with nothing selected the
    // canvas scrolls instead (moveCanvas). Left and up start from the data source's positions, a
    // long step shrunk to the smallest positive coordinate among the items, and refuse the whole
    // move (silently) when any item would pass 0; right and down start from the laid-out frames'
    // origins and have no limit. The item leading in the direction is scrolled into view after.
    void moveSelectedNotes(TextDirection direction, double distance);
    void moveSelectedNotesUp(double distance) { moveSelectedNotes(TextDirection::top, distance); }
    void moveSelectedNotesDown(double distance) { moveSelectedNotes(TextDirection::bottom, distance); }
    void moveSelectedNotesLeft(double distance) { moveSelectedNotes(TextDirection::left, distance); }
    void moveSelectedNotesRight(double distance) { moveSelectedNotes(TextDirection::right, distance); }
    // Scrolls the visible area 10 points, whatever the distance; a left or up step that would pass
    // the board's origin is not made at all. Nothing outside a scroll view.
    void moveCanvas(TextDirection direction, double distance);
    static constexpr double canvasScrollStep = 10.0;

private:
    TDRThoughtGroupView& m_view;
    // Made on first use.
    std::shared_ptr<MQNotificationPanel> m_moveModeNotificationPanel;
};

} // namespace tdr
