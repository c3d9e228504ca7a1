#pragma once
// The selection's changes, the selection commands, the selected font, what a single click does
// to the selection, the marquee (rubber-band) drag, and the forwarding of selection changes to
// the delegate. The selection itself (selectedNoteIndexes, firstSelectedNoteIndex) is the
// canvas's published state; every change of it goes through selectNoteIndexes.
#include "Platform/IndexSet.h"
#include "Platform/NotificationCenter.h"
#include "Protocols/TDRTGVConstants.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class QInputEvent;
class QMouseEvent;

namespace tdr {

class TDRThoughtGroupView;
enum class TDRNoteSelection;

class TDRCanvasSelection {
public:
    explicit TDRCanvasSelection(TDRThoughtGroupView& view);
    TDRCanvasSelection(const TDRCanvasSelection&) = delete;
    TDRCanvasSelection& operator=(const TDRCanvasSelection&) = delete;

    // The one way the selection changes. Nothing at all on a static preview. No request, an empty
    // one or one holding NSNotFound clears the selection, also when extending; any other request
    // naming an index at or past the note count is ignored. Otherwise the request replaces the
    // selection, or is added to it when `extend`. firstSelectedNoteIndex stays while the selection
    // only grows around it, else becomes the lowest index (-1 for none). The selected font is
    // refreshed on every request; a real change of the set redraws and, outside a marquee drag,
    // posts selectionDidChangeNotification with "OldSelection" (the delegate hears it at once).
    void selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend = false);

    // Select all, deselect all (ending an edit in progress first, by taking the focus) or inverse
    // (the refusal beep with nothing selected). Nothing, and no beep, on a static preview or a
    // board without notes.
    void select(TDRNoteSelection command);

    // Asks the delegate for the selection's font; a font goes to the shared FontManager with the
    // delegate's multiple flag, then didUpdateSelectedFontNotification is posted. Nothing on a
    // static preview, without a delegate or without a font in the answer.
    void updateSelectedFont();

    // A single click ended: `event` is the release (its keys decide), `clickedIndex` the note under
    // the press (-1 for the empty board). The delegate may redirect the click; a plain click selects
    // the note alone (clears on the empty board), or opens the only selected text note with the
    // caret at the click; Shift takes the delegate's set (with Alt widened by what lies on its
    // shapes) or toggles, Ctrl toggles, Alt on a shape takes what lies on it along. A Shift click on
    // the empty board that the delegate answers with no set changes nothing.
    void handleMouseSelectionWithEvent(const QInputEvent& event, qint64 clickedIndex);

    // ---- Marquee drag
    // The mouse handling runs a drag as begin, one step per move, end; the selection follows the
    // rectangle live and is announced once, at the end.

    // Raises isInMacOSMarqueeSelection and answers the selection at the press, for the steps and
    // the end.
    IndexSet beginMarqueeSelection();
    // One step: the rectangle from `originalMouseLocation` (board points) to the event's position
    // (canvas pixels, as the canvas receives the drag's moves) becomes marqueeSelectionBounds; an
    // unchanged rectangle does nothing. The old area (size rounded up, 5 points around) and the new
    // one are redrawn, and the items the rectangle meets (not a shape holding all of it) replace,
    // join or leave `originalSelection` by `selectionType`.
    void marqueeSelection(const QMouseEvent& event, QPointF originalMouseLocation, const IndexSet& originalSelection,
                          TDRThoughtGroupViewConstants::SelectionType selectionType);
    // Redraws the last area, clears marqueeSelectionBounds and the flag, and posts
    // selectionDidChangeNotification once when the selection differs from `originalSelection`.
    // Without a marquee under way only the bounds are cleared.
    void endMarqueeSelection(const IndexSet& originalSelection);
    // Leaves no marquee behind without announcing anything (a press that became a note drag).
    void clearMarquee();

    bool isInMacOSMarqueeSelection() const { return m_isInMacOSMarqueeSelection; }
    void setIsInMacOSMarqueeSelection(bool inMarquee) { m_isInMacOSMarqueeSelection = inMarquee; }
    QRectF marqueeSelectionBounds() const { return m_marqueeSelectionBounds; }
    void setMarqueeSelectionBounds(const QRectF& bounds) { m_marqueeSelectionBounds = bounds; }

    // ---- Forwarding to the delegate
    // One forwarding per canvas: the previous one goes first, so a delegate set twice still hears
    // each change once. None is installed without a delegate. The delegate is looked up at
    // delivery: a delegate replaced meanwhile is the one told.
    void forwardSelectionChangesToDelegate();
    void stopForwardingSelectionChanges();

private:
    // The area a marquee rectangle leaves behind: its size rounded up, 5 points around.
    static QRectF marqueeRedrawArea(const QRectF& bounds);

    TDRThoughtGroupView& m_view;
    bool m_isInMacOSMarqueeSelection = false;
    QRectF m_marqueeSelectionBounds;
    NotificationCenter::Token m_selectionForwarding;
};

} // namespace tdr
