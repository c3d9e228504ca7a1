// A press of the left button, followed through Qt's events: the press (or the double-click event,
// which is the press of a second click) decides what it is, each move drags a marquee, resizes a
// note or waits for a note drag to pass the threshold, and the release (or the drag's start)
// finishes it. Nothing here changes the model: resizing goes through the delegate's bracket and
// the data source, a note drag to the drag-and-drop code, a click to the selection.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasMousePress.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasResizing.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/MQKeyPress.h"
#include "Extensions/RectRelations.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>
#include <optional>

namespace tdr {

namespace {

// A note drag starts once the pointer is more than this far from the press along either axis; a
// release within it along both counts as a click.
constexpr double dragThreshold = 2.0;

bool beyondThreshold(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) > dragThreshold || std::abs(a.y() - b.y()) > dragThreshold;
}

// Reading the board only around the pointer: on a large board still being measured, the notes
// that can reach the view are exact already, so what is found there need not wait for the rest.
using ReadingAroundPoint = std::optional<TDRCanvasBoardLayout::ReadingExactArea>;

using ResizeType = TDRThoughtGroupViewConstants::ResizeType;
using SelectionType = TDRThoughtGroupViewConstants::SelectionType;
using TDRThoughtGroupDragType = TDRThoughtGroupViewConstants::TDRThoughtGroupDragType;

} // namespace

struct TDRCanvasMousePress::MousePress {
    std::unique_ptr<QMouseEvent> pressEvent;
    QPointF location;
    qint64 clickedIndex = -1;
    int clickCount = 1;
    bool clickedShape = false;
    TDRThoughtGroupDragType dragType = TDRThoughtGroupDragType::marqueeSelect;
    ResizeType resizeType = ResizeType::none;
    SelectionType selectionType = SelectionType::addToSelection;
    bool didDrag = false;
    IndexSet selectionAtPress;
    std::optional<IndexSet> lineNotes;
    // A press into the edited text: its moves and release go to the editor as well.
    QPointer<QWidget> editorTarget;
};

TDRCanvasMousePress::TDRCanvasMousePress(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasMousePress::~TDRCanvasMousePress() = default;

bool TDRCanvasMousePress::pressed(const QMouseEvent& event, int clickCount)
{
    // The right button's menu comes as a contextual-menu event; other buttons go to the monitor; a
    // static preview passes presses on. Qt sends a double-click event instead of the second
    // click's press.
    if (event.button() != Qt::LeftButton || m_press || m_view.isStaticPreview())
        return false;
    beginMousePress(event, clickCount);
    return true;
}

bool TDRCanvasMousePress::moved(QMouseEvent* event)
{
    if (m_press) {
        // A release the canvas never saw (the grab went elsewhere) ends the press here.
        if (!(event->buttons() & Qt::LeftButton))
            finishMousePress(*event);
        else
            trackMousePress(*event);
        return true;
    }
    // Moves with a button held belong to a press handled elsewhere (a drag scroll, a handed-over
    // drag); only free moves hover.
    if (event->buttons() != Qt::NoButton)
        return false;
    m_view.mouseMoved(event);
    return true;
}

bool TDRCanvasMousePress::released(const QMouseEvent& event)
{
    if (!m_press || event.button() != Qt::LeftButton)
        return false;
    finishMousePress(event);
    return true;
}

void TDRCanvasMousePress::beginMousePress(const QMouseEvent& event, int clickCount)
{
    if (m_view.isDragScrolling()) {
        if (MQDraggableScrollView* scrollView = m_view.enclosingScrollView()) {
            scrollView->dragDocument(&event, m_view.scaleFactor());
            return;
        }
    }

    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    auto press = std::make_shared<MousePress>();
    press->pressEvent.reset(static_cast<QMouseEvent*>(event.clone()));
    press->location = event.position() / scale;
    // Ending an edit is a command, which reads the board as a whole: only without one.
    ReadingAroundPoint reading;
    if (m_view.editedNoteIndex() < 0)
        reading.emplace(m_view.layout(), press->location);
    press->clickedIndex = m_view.indexOfNoteAtPoint(press->location);
    press->clickCount = clickCount;

    // Into the text being edited: the editor places its caret or selection itself.
    const qint64 edited = m_view.editedNoteIndex();
    if (edited >= 0 && edited == press->clickedIndex && quint64(edited) < m_view.laidOutRects().size()
        && rectContainsPoint(m_view.textRect(m_view.laidOutRects()[size_t(edited)]), press->location)) {
        TDRNoteEditor* editor = m_view.noteEditor();
        if (editor && editor->parentWidget() == &m_view && editor->hasFocus()) {
            press->editorTarget = editor->viewport();
            m_press = press;
            forwardToNoteEditor(event, press->editorTarget);
        }
        return;
    }

    // Taking the focus ends an edit in progress; the press on a handle lets that edit keep the
    // note's laid-out width.
    const qint64 notesBefore = m_view.numberOfNotes();
    const bool wasEditing = m_view.editedNoteIndex() != -1;
    endEditingForMousePress(m_view, press->location);
    // An editor that would not give the edit up keeps the press.
    if (m_view.editedNoteIndex() != -1)
        return;
    // The edit removed its emptied note: the indexes moved, so the note under the press is found again.
    if (wasEditing && m_view.numberOfNotes() != notesBefore)
        press->clickedIndex = m_view.indexOfNoteAtPoint(press->location);

    const MQKeyPress keys(&event);
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    press->clickedShape = source ? source->isBackgroundShapeAtIndex(m_view, press->clickedIndex) : false;

    if (m_view.isEditable()) {
        const qint64 handleOwner = m_view.indexOfNote(press->location, true);
        if (handleOwner >= 0) {
            press->resizeType = m_view.resizingTypeForNote(handleOwner, press->location);
            if (press->resizeType != ResizeType::none)
                press->dragType = TDRThoughtGroupDragType::resizeNote;
            press->clickedIndex = handleOwner;
        }
    }

    // Ctrl on a shape stays a marquee, so the notes lying on it can be rubber-banded.
    if (press->clickedIndex >= 0 && press->dragType != TDRThoughtGroupDragType::resizeNote
        && !(press->clickedShape && keys.didPressCommand()))
        press->dragType = TDRThoughtGroupDragType::dragNotes;

    if (keys.didPressShift() && !keys.didPressOption())
        press->selectionType = SelectionType::addToSelection;
    else if (keys.didPressOption() && !keys.didPressShift())
        press->selectionType = SelectionType::subtractFromSelection;
    else
        press->selectionType = SelectionType::selectCurrentOnly;

    press->selectionAtPress = m_view.selectedNoteIndexes();
    m_press = press;
    // Resizing moves the stack below the note: it reads the board as it is measured.
    reading.reset();
    if (press->dragType == TDRThoughtGroupDragType::resizeNote)
        m_view.resizing().beginResizingNote(press->clickedIndex, press->resizeType);
    else if (press->dragType == TDRThoughtGroupDragType::marqueeSelect)
        m_view.beginMarqueeSelection();
}

void TDRCanvasMousePress::trackMousePress(const QMouseEvent& event)
{
    const std::shared_ptr<MousePress> press = m_press;
    if (press->editorTarget) {
        forwardToNoteEditor(event, press->editorTarget);
        return;
    }
    autoscroll(event);
    if (m_press != press)
        return;

    // The empty board just beside a connection line: the first move drags the line's two notes.
    if (!press->didDrag && press->clickedIndex == -1 && press->dragType == TDRThoughtGroupDragType::marqueeSelect) {
        ReadingAroundPoint reading;
        reading.emplace(m_view.layout(), press->location);
        const TDRThoughtGroupView::ConnectionHit line =
            m_view.indexesOfNotesForConnectingLineClicked(press->location);
        reading.reset();
        if (line.connectedNoteIndexes && !line.connectedNoteIndexes->isEmpty()) {
            press->lineNotes = line.connectedNoteIndexes;
            press->dragType = TDRThoughtGroupDragType::dragNotes;
            press->clickedIndex = line.connectedNoteIndexes->first().value_or(-1);
        }
    }
    press->didDrag = true;

    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    switch (press->dragType) {
    case TDRThoughtGroupDragType::marqueeSelect: {
        // The marquee reaches from the press to the pointer, which may have scrolled the view.
        const QPointF pointer = event.position() / scale;
        const TDRCanvasBoardLayout::ReadingExactArea reading(
            m_view.layout(), QRectF(press->location, pointer).normalized().united(m_view.visibleRect()));
        m_view.marqueeSelection(event, press->location, press->selectionAtPress, press->selectionType);
        break;
    }
    case TDRThoughtGroupDragType::resizeNote:
        m_view.resizing().continueResizingNote(event);
        break;
    case TDRThoughtGroupDragType::dragNotes:
        if (beyondThreshold(event.position() / scale, press->location))
            finishMousePress(event);
        break;
    }
}

void TDRCanvasMousePress::finishMousePress(const QMouseEvent& currentEvent)
{
    const std::shared_ptr<MousePress> press = std::move(m_press);
    m_press.reset();
    if (!press)
        return;
    if (press->editorTarget) {
        forwardToNoteEditor(currentEvent, press->editorTarget);
        return;
    }

    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    // A press that moved a little and came back is a click.
    if (press->didDrag && !beyondThreshold(currentEvent.position() / scale, press->location))
        press->didDrag = false;

    switch (press->dragType) {
    case TDRThoughtGroupDragType::resizeNote:
        m_view.resizing().endResizingNote();
        m_view.reloadData();
        break;
    case TDRThoughtGroupDragType::marqueeSelect:
        // Redraws what the marquee covered and announces a changed selection once.
        m_view.endMarqueeSelection(press->selectionAtPress);
        break;
    case TDRThoughtGroupDragType::dragNotes:
        break;
    }
    if (press->dragType != TDRThoughtGroupDragType::marqueeSelect) {
        // A line pickup turned a marquee press into a note drag: it leaves no marquee behind.
        m_view.selection().clearMarquee();
    }

    if (press->dragType == TDRThoughtGroupDragType::dragNotes && press->didDrag) {
        IndexSet dragged;
        if (press->lineNotes) {
            dragged = *press->lineNotes;
        } else {
            // An unselected note is dragged alone and the selection stays as it is.
            const IndexSet selection = m_view.selectedNoteIndexes();
            dragged = selection.contains(press->clickedIndex) ? selection : IndexSet(press->clickedIndex);
            dragged = m_view.indexesIncludingItemsStuckToShapes(dragged);
        }
        m_view.setUpDragForNote(dragged, press->clickedIndex, *press->pressEvent, press->location);
        return;
    }
    if (press->didDrag)
        return;

    const MQKeyPress keys(press->pressEvent.get());
    if (press->clickCount == 2 && !m_view.isQuickZooming()) {
        m_view.resizing().doubleClickNote(press->clickedIndex, press->clickedShape, *press->pressEvent, press->location, &currentEvent);
    } else if (press->clickCount == 1
               && (press->clickedIndex >= 0 || !(keys.didPressOption() || keys.didPressCommand()))) {
        // A plain click selects the note under it, or opens it; the keys' ways to select read
        // further (a range, the items on a shape).
        ReadingAroundPoint reading;
        if (!keys.didPressShift() && !keys.didPressCommand() && !keys.didPressOption())
            reading.emplace(m_view.layout(), press->location);
        m_view.handleMouseSelectionWithEvent(currentEvent, press->clickedIndex);
    }
}

void TDRCanvasMousePress::autoscroll(const QMouseEvent& event)
{
    MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    if (!scrollView)
        return;
    const QPointF pointer = event.position();
    if (rectContainsPoint(scrollView->documentVisibleRect(), pointer))
        return;
    // The least scroll that brings the pointer's pixel into view: the overshoot.
    scrollView->scrollRectToVisible(QRectF(pointer, QSizeF(1.0, 1.0)));
}

void TDRCanvasMousePress::forwardToNoteEditor(const QMouseEvent& event, QWidget* target)
{
    if (!target)
        return;
    const QPointF local = target->mapFrom(&m_view, event.position());
    QMouseEvent forwarded(event.type(), local, event.scenePosition(), event.globalPosition(), event.button(),
                          event.buttons(), event.modifiers(), event.pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
}

// ---- The canvas's forms -------------------------------------------------------------------------------

TDRCanvasMousePress& TDRThoughtGroupView::mousePress() const
{
    return *m_mousePress;
}

bool TDRThoughtGroupView::isTrackingMousePress() const
{
    return m_mousePress->isTrackingMousePress();
}

// The mouse events go to the press handling; QWidget's own handles an event it leaves (the focus
// events: TDRThoughtGroupViewFocus.cpp).
void TDRThoughtGroupView::mousePressEvent(QMouseEvent* event)
{
    if (!m_mousePress->pressed(*event, 1))
        QWidget::mousePressEvent(event);
}

void TDRThoughtGroupView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_mousePress->pressed(*event, 2))
        QWidget::mouseDoubleClickEvent(event);
}

void TDRThoughtGroupView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mousePress->moved(event))
        QWidget::mouseMoveEvent(event);
}

void TDRThoughtGroupView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_mousePress->released(*event))
        QWidget::mouseReleaseEvent(event);
}

} // namespace tdr
