/*
 * Lets a test drive the canvas by mouse and read back what it asked for. MouseBoard makes one
 * source both data source and delegate and pins the layout; the free functions all end in
 * sendMouse, which hands the event over at once. By the time a call such as click returns, the
 * canvas has put its questions to the source, and both hold their records for the test to compare.
 */
#pragma once
// A board for the mouse tests: a fake board whose delegate answers are set by the test and whose
// resize brackets, menus and selection changes are recorded, a canvas that records the drags and
// menus it would start, and mouse events sent straight to the canvas as Qt delivers them to the
// pressed widget (press or double-click, moves with the button held, release).
#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tdrtest {

class MouseBoardSource : public FakeBoardSource {
public:
    using FakeBoardSource::FakeBoardSource;

    // The index asked about is recorded, not the answer: with redirects[0] = 1, a click on note 0
    // adds 0 to clicks and returns 1.
    qint64 willClickSelectedNoteAtIndex(View&, qint64 index) override
    {
        clicks.push_back(index);
        const auto found = redirects.find(index);
        return found == redirects.end() ? index : found->second;
    }
    std::optional<tdr::IndexSet> shiftClickSelectionForClickOnNoteAtIndex(View&, qint64 index) override
    {
        shiftClicks.push_back(index);
        return shiftAnswer;
    }
    // Starts and ends share one list, so a test can check their order and pairing as well as their
    // number.
    void willStartResizingNoteAtIndex(View&, qint64 index) override { brackets.emplace_back(true, index); }
    void didEndResizingNoteAtIndex(View&, qint64 index) override { brackets.emplace_back(false, index); }
    std::unique_ptr<QMenu> contextualMenuForNoteIndexes(View&, const tdr::IndexSet& indexes,
                                                        const QContextMenuEvent&) override
    {
        // Recorded before the answer is chosen, so a request counts even when no menu is given.
        menuRequests.push_back(indexes);
        return givesMenu ? std::make_unique<QMenu>() : nullptr;
    }
    bool shouldEditNoteAtIndex(View&, qint64) override { return true; }
    // An index without an entry answers nullopt, which is distinct from an entry holding an empty
    // set.
    std::optional<tdr::IndexSet> connectionsForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = connections.find(index);
        return found == connections.end() ? std::nullopt : std::optional(found->second);
    }
    bool isStickyBackgroundShapeAtIndex(View&, qint64 index) override { return sticky.contains(index); }
    void thoughtGroupViewSelectionDidChange(const tdr::Notification&) override { ++selectionChanges; }

    std::map<qint64, qint64> redirects;
    std::optional<tdr::IndexSet> shiftAnswer;
    bool givesMenu = false;
    std::map<qint64, tdr::IndexSet> connections;
    tdr::IndexSet sticky;

    std::vector<qint64> clicks;
    std::vector<qint64> shiftClicks;
    std::vector<std::pair<bool, qint64>> brackets; // (started, index)
    std::vector<tdr::IndexSet> menuRequests;
    int selectionChanges = 0;
};

// Holds copies of the event's values, because the event itself is a local of sendMouse and is gone
// when the test looks.
struct DragRecord {
    tdr::IndexSet indexes;
    qint64 draggedIndex = -1;
    QEvent::Type eventType = QEvent::None;
    QPointF eventPosition;
    QPointF location;
};

class MouseRecordingCanvas : public tdr::TDRThoughtGroupView {
public:
    using tdr::TDRThoughtGroupView::TDRThoughtGroupView;

    // The base class is not called, so no real drag starts and the test keeps control of the
    // mouse.
    void setUpDragForNote(const tdr::IndexSet& indexes, qint64 draggedNoteIndex, const QMouseEvent& event,
                          QPointF mouseLocation) override
    {
        drags.push_back({indexes, draggedNoteIndex, event.type(), event.position(), mouseLocation});
    }

    std::vector<DragRecord> drags;
    int menusShown = 0;

protected:
    // Only counts; a menu that really opened would wait for input.
    void popUpContextMenu(QMenu&, QPoint) override { ++menusShown; }
};

// Canvas pixels; the button is the left one.
inline void sendMouse(QWidget& canvas, QEvent::Type type, QPointF pixel,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt names no button as the cause of a move, but lists it among those held; on release it is
    // the cause and no longer held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pixel, canvas.mapToGlobal(pixel), button, held, modifiers);
    // sendEvent returns only after the event is handled, so it can live on the stack.
    QApplication::sendEvent(&canvas, &event);
}

inline void press(QWidget& canvas, QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(canvas, QEvent::MouseButtonPress, pixel, modifiers);
}
inline void moveTo(QWidget& canvas, QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(canvas, QEvent::MouseMove, pixel, modifiers);
}
inline void release(QWidget& canvas, QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(canvas, QEvent::MouseButtonRelease, pixel, modifiers);
}
inline void click(QWidget& canvas, QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(canvas, pixel, modifiers);
    release(canvas, pixel, modifiers);
}
// A whole double click: press, release, then Qt's double-click event and its release.
inline void doubleClick(QWidget& canvas, QPointF pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The canvas therefore gets an ordinary click first, and its records include that click as
    // well.
    click(canvas, pixel, modifiers);
    sendMouse(canvas, QEvent::MouseButtonDblClick, pixel, modifiers);
    release(canvas, pixel, modifiers);
}
inline void drag(QWidget& canvas, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(canvas, from, modifiers);
    // From (60, 30) to (250, 30) the moves arrive at (155, 30) and then (250, 30).
    moveTo(canvas, (from + to) / 2, modifiers);
    moveTo(canvas, to, modifiers);
    release(canvas, to, modifiers);
}

// 0 and 1: text notes on a row; 2: a background shape below them; 3: a text note lying on it.
inline std::vector<FakeNote> mouseBoardNotes()
{
    return {
        {.rect = QRectF(10, 10, 100, 40), .text = QStringLiteral("zero")},
        {.rect = QRectF(200, 10, 100, 40), .text = QStringLiteral("one")},
        {.kind = FakeNote::Kind::shape, .rect = QRectF(10, 200, 300, 150)},
        {.rect = QRectF(50, 250, 80, 30), .text = QStringLiteral("three")},
    };
}

// Points on that board, unscaled.
inline const QPointF onZero(60, 30);
inline const QPointF onOne(250, 30);
// Inside the shape, which reaches to (310, 350), but clear of note 3, which ends at (130, 280).
inline const QPointF onShape(250, 330);
// Lies in both note 3 and the shape beneath it, so it tests which of the two is hit.
inline const QPointF onThree(90, 265);
// Right of all four notes and still inside the 600 × 400 canvas.
inline const QPointF emptyBoard(500, 150);

struct MouseBoard {
    explicit MouseBoard(std::vector<FakeNote> notes = mouseBoardNotes())
    {
        source = std::make_shared<MouseBoardSource>(std::move(notes));
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        // Comes last because setting the data source lays the board out by itself, which would
        // replace rectangles pinned earlier.
        layOut(canvas, *source);
    }

    MouseRecordingCanvas canvas{QRectF(0, 0, 600, 400)};
    std::shared_ptr<MouseBoardSource> source;
};

} // namespace tdrtest
