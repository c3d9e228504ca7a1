// A note dragged with the mouse on a real canvas wired to its coordinator: the press and moves
// start the drag, the drag starter sees what Qt would be handed, the drop lands on the same
// canvas, and the drag state is idle again afterwards. Qt's own drag events reach the canvas too.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasDragAndDrop.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Platform/Pasteboard.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

void sendMouse(QWidget& canvas, QEvent::Type type, QPointF pixel, Qt::KeyboardModifiers keys = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pixel, canvas.mapToGlobal(pixel), button, held, keys);
    QApplication::sendEvent(&canvas, &event);
}

struct CanvasBoard : RealCanvasBoard {
    CanvasBoard()
        : RealCanvasBoard({placedNote(Kind::text, 0, QRectF(50, 50, 120, 40)),
                           placedNote(Kind::text, 1, QRectF(300, 50, 120, 40)),
                           placedNote(Kind::text, 2, QRectF(50, 300, 120, 40))})
    {
        canvas->resize(1000, 800);
        // Shown (offscreen), so the canvas has a visible rectangle for the drag image.
        canvas->show();
        canvas->registerForDraggedTypes(PasteboardType::canvasDropTypes());
    }
};

struct Captured {
    QStringList types;
    QImage image;
    QPoint hotSpot;
    Qt::DropActions actions;
    QSizeF offsetDuringDrag;
    qint64 draggedDuringDrag = -1;
    bool dropped = false;
};

// Presses at `from`, moves past the threshold and on to `to`; the drag starter drops at `to`
// (pixels) on the same canvas, as Qt would while its drag runs.
Captured dragWithMouse(CanvasBoard& board, QPointF from, QPointF to, Qt::KeyboardModifiers dropKeys = {})
{
    Captured seen;
    TDRThoughtGroupView& view = *board.canvas;
    view.dragAndDrop().setDragStarter([&](TDRThoughtGroupView& source, TDRCanvasDragAndDrop::DragRequest request) {
        seen.types = Pasteboard::reading(*request.mimeData).types();
        seen.image = request.image;
        seen.hotSpot = request.hotSpot;
        seen.actions = request.actions;
        seen.offsetDuringDrag = source.dragImagePointOffset();
        seen.draggedDuringDrag = source.draggedNoteIndex();
        const TDRDropInfo info{.mimeData = request.mimeData.get(),
                               .location = to,
                               .sourceActions = request.actions,
                               .proposedAction = Qt::MoveAction,
                               .modifiers = dropKeys,
                               .source = &source};
        if (source.dragAndDrop().draggingUpdated(info))
            seen.dropped = source.dragAndDrop().performDragOperation(info);
        return seen.dropped ? Qt::MoveAction : Qt::IgnoreAction;
    });
    sendMouse(view, QEvent::MouseButtonPress, from);
    sendMouse(view, QEvent::MouseMove, from + QPointF(10, 10));
    sendMouse(view, QEvent::MouseButtonRelease, to);
    return seen;
}

TEST(TDRCanvasDragAndDrop, ANoteDraggedWithTheMouseMovesAsOneUndoStep)
{
    CanvasBoard board;
    const Captured seen = dragWithMouse(board, QPointF(60, 60), QPointF(510, 410));
    ASSERT_TRUE(seen.dropped);
    EXPECT_EQ(seen.types.first(), PasteboardType::TDRNotes());
    EXPECT_EQ(seen.actions, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    EXPECT_EQ(seen.offsetDuringDrag, QSizeF(10, 10));
    EXPECT_EQ(seen.draggedDuringDrag, 0);
    EXPECT_EQ(board.store().notes()[0]->position(), QPointF(500, 400));
    EXPECT_EQ(board.store().notes()[1]->position(), QPointF(300, 50));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Note"));

    // Idle again after the drag.
    EXPECT_EQ(board.canvas->dragImagePointOffset(), QSizeF(20, 20));
    EXPECT_EQ(board.canvas->draggedNoteIndex(), -1);
    EXPECT_EQ(board.canvas->dropOnIndex(), -1);
    EXPECT_TRUE(board.coordinator->draggedNoteIndexes().isEmpty());

    board.undo->undo();
    EXPECT_EQ(board.store().notes()[0]->position(), QPointF(50, 50));
}

TEST(TDRCanvasDragAndDrop, TheSelectionMovesTogetherAndAltCopies)
{
    CanvasBoard board;
    IndexSet selection(0);
    selection.insert(2);
    board.canvas->selectNoteIndexes(selection, false);
    dragWithMouse(board, QPointF(60, 60), QPointF(610, 110));
    EXPECT_EQ(board.store().notes()[0]->position(), QPointF(600, 100));
    EXPECT_EQ(board.store().notes()[2]->position(), QPointF(600, 350));

    const Captured copied = dragWithMouse(board, QPointF(610, 110), QPointF(710, 510), Qt::AltModifier);
    ASSERT_TRUE(copied.dropped);
    ASSERT_EQ(board.store().notes().size(), 5u);
    EXPECT_EQ(board.store().notes()[0]->position(), QPointF(600, 100));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Copy Notes"));
}

TEST(TDRCanvasDragAndDrop, TheDragImageLiesOverTheNotesAtThreeQuartersOpacity)
{
    CanvasBoard board;
    const QRectF drawn = board.canvas->rectForNotes(IndexSet(0));
    const Captured seen = dragWithMouse(board, QPointF(60, 60), QPointF(500, 500));
    ASSERT_FALSE(seen.image.isNull());
    EXPECT_EQ(seen.image.size(), QSize(int(std::ceil(drawn.width())), int(std::ceil(drawn.height()))));
    // The pointer's place in the image is where it pressed the note.
    EXPECT_EQ(seen.hotSpot, (QPointF(60, 60) - drawn.topLeft()).toPoint());
    // No pixel is more opaque than three quarters.
    int maxAlpha = 0;
    for (int y = 0; y < seen.image.height(); ++y) {
        for (int x = 0; x < seen.image.width(); ++x)
            maxAlpha = std::max(maxAlpha, qAlpha(seen.image.pixel(x, y)));
    }
    EXPECT_GT(maxAlpha, 150);
    EXPECT_LE(maxAlpha, 192);
    seen.image.save(QDir(testOutputDir()).filePath(QStringLiteral("drag-image.png")));
}

TEST(TDRCanvasDragAndDrop, TheDragImageKeepsOnlyWhatIsInSightAndItsMargin)
{
    CanvasBoard board;
    board.store().notes()[2]->setPosition(QPointF(3000, 3000));
    board.canvas->reloadData();
    // In a window that shows only its top-left 800 × 600 points.
    QWidget window;
    window.resize(800, 600);
    board.canvas->setParent(&window);
    window.show();
    const IndexSet all = IndexSet::fromRange(0, 2);
    // Three notes: the pressed one and those wholly in sight are drawn.
    const TDRCanvasDragAndDrop::DragImageInfo three = board.canvas->dragAndDrop().dragImageInfo(all, 0);
    ASSERT_TRUE(three.image);
    EXPECT_LT(three.image->width(), 500);
    EXPECT_LT(three.image->height(), 200);
    EXPECT_EQ(three.clickedNoteRect.topLeft(), board.canvas->allNoteRects()[0].topLeft()
                                                    - board.canvas->rectForNotes(IndexSet::fromRange(0, 1)).topLeft());
    // Two notes are always drawn, but the image is cut 100 points past what is in sight.
    IndexSet two(0);
    two.insert(2);
    const TDRCanvasDragAndDrop::DragImageInfo cut = board.canvas->dragAndDrop().dragImageInfo(two, 0);
    ASSERT_TRUE(cut.image);
    EXPECT_LE(cut.image->width(), 900);
    EXPECT_LE(cut.image->height(), 700);
    EXPECT_EQ(cut.imageCropOffset, QSizeF(0, 0));

    EXPECT_EQ(board.canvas->dragAndDrop().dragImageInfo(IndexSet(), 0).image, std::nullopt);
    EXPECT_FALSE(board.canvas->renderer().isDrawingDragImage());
    board.canvas->setParent(nullptr);
}

TEST(TDRCanvasDragAndDrop, QtsDragEventsReachValidationAndTheDrop)
{
    CanvasBoard board;
    QImage picture(6, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QMimeData data;
    data.setData(QStringLiteral("image/png"), png);
    data.setData(QStringLiteral("image/tiff"), QByteArray());

    QDragEnterEvent enter(QPoint(310, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(board.canvas.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_EQ(board.canvas->dropOnIndex(), 1); // over note 1: highlighted

    QDropEvent drop(QPointF(400, 600), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(board.canvas.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(board.store().notes().size(), 4u);
    EXPECT_EQ(board.store().notes()[3]->position(), QPointF(390, 590));
    EXPECT_EQ(board.canvas->dropOnIndex(), -1);

    // A drag offering none of the registered types is not taken.
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-other"), "x");
    QDragEnterEvent other(QPoint(310, 60), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(board.canvas.get(), &other);
    EXPECT_FALSE(other.isAccepted());

    // A locked canvas shows no operation and refuses the drop.
    board.canvas->setIsEditable(false);
    QDragMoveEvent move(QPoint(310, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(board.canvas.get(), &move);
    EXPECT_FALSE(move.isAccepted());
}

} // namespace
