#pragma once
// The pointer acting on one note by its handles or by a second click: the interactive resize
// (begin, one step per dragged event, end) and the double click that makes a note or opens one
// for editing. The press's dispatch (the mouse press under way) calls these; points are board
// points. Every resize step starts from the values the data source has stored, so nothing but the
// gesture's note and handle is kept between events.
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"

#include <QPointF>

class QInputEvent;
class QMouseEvent;

namespace tdr {

class TDRThoughtGroupView;

class TDRCanvasResizing {
public:
    using ResizeType = TDRThoughtGroupViewConstants::ResizeType;

    explicit TDRCanvasResizing(TDRThoughtGroupView& view);
    TDRCanvasResizing(const TDRCanvasResizing&) = delete;
    TDRCanvasResizing& operator=(const TDRCanvasResizing&) = delete;

    // ---- Double click (TDRCanvasResizingDoubleClick.cpp)
    // The second click of an undragged double click, over the press's state: the note hit (-1 for
    // the empty board), whether the plain frame test hit a shape, the press event (its keys) and
    // location, and the release event. On the empty board or a shape of an editable canvas the data
    // source makes a note (joined to the selection with Ctrl or Alt held, else into the line under
    // the press, once a label there was offered to it), which is selected alone and opened with its
    // text selected; a selected text note under the press opens with the caret at the release.
    // Nothing during a quick zoom.
    void doubleClickNote(qint64 clickedIndex, bool clickedShape, const QInputEvent& pressEvent,
                         QPointF pressLocation, const QInputEvent* currentEvent);

    // ---- Interactive resize (TDRCanvasResizing.cpp)
    // One dragged event of a resize by the handle: the new width (or a shape's size) and position
    // worked out from the data source's stored values and the pointer, written once and the one
    // note laid out again; an unchanged result writes nothing. The editor goes back on its note.
    void resizeNote(qint64 index, const QMouseEvent& event, ResizeType resizeType);
    // The resize gesture's steps: a press on a handle of an editable canvas starts it (the delegate
    // is told; answers whether it started), each drag resizes, the release ends it (the delegate
    // is told).
    bool beginResizingNote(qint64 index, ResizeType resizeType);
    void continueResizingNote(const QMouseEvent& event);
    void endResizingNote();
    // The note of the resize gesture under way; -1 for none.
    qint64 resizingNoteIndex() const { return m_resizingNoteIndex; }

private:
    // Puts the editor back on its note's text rectangle, sized to its text.
    void replaceNoteEditor();

    TDRThoughtGroupView& m_view;
    // The resize gesture under way: its note (-1 for none) and handle.
    qint64 m_resizingNoteIndex = -1;
    ResizeType m_resizingType = ResizeType::none;
};

} // namespace tdr
