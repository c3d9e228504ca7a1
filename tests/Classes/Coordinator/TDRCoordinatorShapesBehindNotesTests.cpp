// The shapes behind each note, the shapes meeting an area and the shapes' drawing order kept for
// drawing stay what a walk over every laid-out rectangle finds while shapes are moved, resized,
// put in, taken out, brought to front and sent to back and the edits undone and redone (the
// canvas following each by laying out what changed, not the board, where it can); and a line over
// a shape takes the colour that shape asks for, drawn as a layout of the whole board draws it.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/RectRelations.h"
#include "Platform/UndoManager.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tdr;
using namespace tdrtest;

namespace {

const Color darkShapeFill = Color::rgb(0.1, 0.1, 0.3);
const Color paleShapeFill = Color::rgb(0.8, 0.9, 1.0);

std::shared_ptr<TDRNote> shapeOfFrame(qint64 id, const QRectF& frame, const Color& fill)
{
    auto shape = makeNote(Kind::shape, id);
    shape->setPosition(frame.topLeft());
    shape->setWidth(frame.width());
    shape->setShapeHeight(frame.height());
    shape->setFillColor(fill);
    return shape;
}

// Three shapes, the first dark, under a grid of 30 text notes 140 points apart across and 120 down:
// some on a shape, one half on one, some on none. The first two notes, both on the dark shape, are
// joined by a line.
DataStore::Notes boardOfShapesUnderNotes()
{
    DataStore::Notes notes{shapeOfFrame(1000, QRectF(20, 20, 400, 300), darkShapeFill),
                           shapeOfFrame(1001, QRectF(500, 20, 300, 300), paleShapeFill),
                           shapeOfFrame(1002, QRectF(20, 400, 780, 200), paleShapeFill)};
    for (qint64 id = 0; id < 30; ++id) {
        auto note = makeNote(Kind::text, id);
        note->setPosition(QPointF(40.0 + 140.0 * double(id % 6), 40.0 + 120.0 * double(id / 6)));
        note->setWidth(80.0);
        note->setString(QStringLiteral("note %1").arg(id));
        notes.push_back(note);
    }
    notes[3]->setConnectedNoteIDs(IndexSet(1));
    notes[4]->setConnectedNoteIDs(IndexSet(0));
    return notes;
}

// Areas from a point to the whole board, across shapes' edges and inside them.
const std::vector<QRectF>& areasAskedAbout()
{
    static const std::vector<QRectF> areas{QRectF(0, 0, 2000, 2000),  QRectF(30, 30, 10, 10),  QRectF(420, 320, 0, 0),
                                           QRectF(400, 100, 200, 50), QRectF(100, 450, 50, 50), QRectF(850, 50, 20, 20),
                                           QRectF(60, 60, 400, 300),  QRectF(700, 500, 300, 300)};
    return areas;
}

struct ShapesBehindNotesBoard {
    ShapesBehindNotesBoard()
    {
        board.canvas->resize(1100, 800);
        board.canvas->reloadData();
    }
    TDRThoughtGroupView& canvas() const { return *board.canvas; }
    TDRCoordinator& coordinator() const { return *board.coordinator; }
    qint64 count() const { return qint64(board.store().notes().size()); }
    qint64 indexOfID(qint64 id) const
    {
        for (qint64 index = 0; index < count(); ++index)
            if (board.store().noteAt(index)->uniqueID() == id)
                return index;
        return -1;
    }
    // What the canvas answers against a walk over every laid-out rectangle and the store's kinds.
    void expectShapesFoundAsAWalkFindsThem(const std::string& step) const
    {
        SCOPED_TRACE(step);
        const std::vector<QRectF> rects = canvas().allNoteRects().toVector();
        ASSERT_EQ(qint64(rects.size()), count());
        std::vector<qint64> shapes;
        for (qint64 index = 0; index < count(); ++index)
            if (board.store().noteAt(index)->itemType() == TDRNote::NoteType::shape)
                shapes.push_back(index);
        for (qint64 note = 0; note < count(); ++note) {
            IndexSet behind;
            const bool isShape = std::find(shapes.begin(), shapes.end(), note) != shapes.end();
            for (const qint64 shape : shapes) {
                const QRectF& frame = rects[size_t(shape)];
                const QRectF& noteRect = rects[size_t(note)];
                if (!isShape && (rectContainsRect(frame, noteRect) || rectsOverlap(frame, noteRect)))
                    behind.insert(shape);
            }
            EXPECT_EQ(canvas().indexesOfBackgroundShapesBehindNote(note), behind) << "note " << note;
        }
        for (const QRectF& area : areasAskedAbout()) {
            std::vector<qint64> meeting;
            for (const qint64 shape : shapes)
                if (rectsIntersect(rects[size_t(shape)], area))
                    meeting.push_back(shape);
            EXPECT_EQ(canvas().backgroundShapes().backgroundShapesMeeting(area), meeting)
                << "area " << area.x() << ", " << area.y() << ", " << area.width() << " × " << area.height();
        }
        // The drawing order kept for drawing (the store's: ascending), made now if it was dropped,
        // so the next step finds it kept.
        EXPECT_EQ(canvas().backgroundShapes().keptDrawingOrder()->indexes(), shapes);
    }

    RealCanvasBoard board{boardOfShapesUnderNotes()};
};

// The board drawn as a window shows it.
QImage pictureOfShapesBoard(TDRThoughtGroupView& canvas)
{
    QImage picture(1100, 800, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    canvas.drawBoard(painter, QRectF(0, 0, 1100, 800));
    return picture;
}

// The lightest and the darkest grey around the middle of the line (a dashed one: a stretch of it).
std::pair<int, int> lightestAndDarkestAroundLine(const QImage& picture, QPointF middle)
{
    int lightest = 0;
    int darkest = 255;
    for (int y = int(middle.y()) - 3; y <= int(middle.y()) + 3; ++y) {
        for (int x = int(middle.x()) - 15; x <= int(middle.x()) + 15; ++x) {
            const int grey = qGray(picture.pixel(x, y));
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    }
    return {lightest, darkest};
}

} // namespace

TEST(CoordinatorShapesBehindNotes, ShapesMovedResizedPutInAndTakenOutAndUndoneAreFoundAsAWalkFindsThem)
{
    ShapesBehindNotesBoard shapes;
    TDRCoordinator& coordinator = shapes.coordinator();
    TDRThoughtGroupView& canvas = shapes.canvas();
    UndoManager& undo = *shapes.board.undo;
    shapes.expectShapesFoundAsAWalkFindsThem("as laid out");

    struct Step {
        const char* what;
        std::function<void()> edit;
    };
    const Step steps[] = {
        {"the dark shape moved over the notes beside it",
         [&] { coordinator.setPositions({QPointF(230, 120)}, IndexSet(shapes.indexOfID(1000)), true); }},
        {"a pale shape resized by its handle, a step at a time",
         [&] {
             // As a resize drag does: the size to the data source, the canvas lays the shape out.
             const qint64 shape = shapes.indexOfID(1001);
             coordinator.setSize(canvas, QSizeF(120, 400), shape, QPointF(500, 20));
             canvas.reloadNote(shape, QPointF(500, 20), 120);
             coordinator.setSize(canvas, QSizeF(60, 120), shape, QPointF(640, 150));
             canvas.reloadNote(shape, QPointF(640, 150), 60);
         }},
        {"a text note moved onto a shape",
         [&] { coordinator.setPositions({QPointF(560, 430)}, IndexSet(shapes.indexOfID(5)), true); }},
        {"a shape put in among the shapes",
         [&] {
             coordinator.insertNotes({shapeOfFrame(1003, QRectF(300, 100, 500, 400), paleShapeFill)}, IndexSet(1),
                                     false, std::nullopt, std::nullopt, true);
         }},
        {"the new shape moved", [&] { coordinator.setPositions({QPointF(10, 500)}, IndexSet(1), true); }},
        {"a shape added on top",
         [&] { coordinator.addNotes({shapeOfFrame(1004, QRectF(0, 0, 250, 180), paleShapeFill)}, true); }},
        {"the bottom-most shape taken out", [&] { coordinator.removeNotes(IndexSet(0), true); }},
        {"a text note taken out", [&] { coordinator.removeNotes(IndexSet(shapes.indexOfID(7)), true); }},
        {"the shape on top moved",
         [&] { coordinator.setPositions({QPointF(600, 600)}, IndexSet(shapes.indexOfID(1004)), true); }},
        // Reordering moves shapes' indexes without a note entering or leaving the board.
        {"a shape brought to front",
         [&] {
             canvas.selectNoteIndexes(IndexSet(shapes.indexOfID(1001)));
             coordinator.bringToFront();
         }},
        {"text notes sent to back",
         [&] {
             canvas.selectNoteIndexes(IndexSet{shapes.indexOfID(2), shapes.indexOfID(9)});
             coordinator.sendToBack();
         }},
        {"a shape sent to back",
         [&] {
             canvas.selectNoteIndexes(IndexSet(shapes.indexOfID(1002)));
             coordinator.sendToBack();
         }},
    };
    for (const Step& step : steps) {
        step.edit();
        shapes.expectShapesFoundAsAWalkFindsThem(step.what);
    }
    // Every step undone (the resize was two), then redone.
    int undone = 0;
    for (; undone < 30 && undo.canUndo(); ++undone) {
        undo.undo();
        shapes.expectShapesFoundAsAWalkFindsThem("undo " + std::to_string(undone + 1));
    }
    EXPECT_FALSE(undo.canUndo());
    for (int k = 0; k < undone && undo.canRedo(); ++k) {
        undo.redo();
        shapes.expectShapesFoundAsAWalkFindsThem("redo " + std::to_string(k + 1));
    }
}

TEST(CoordinatorShapesBehindNotes, ALineOverAShapeTakesItsContrastAsAWholeLayoutDrawsIt)
{
    ShapesBehindNotesBoard shapes;
    TDRThoughtGroupView& canvas = shapes.canvas();
    const Color overDark = contrastingLabelColor(darkShapeFill);
    const Color overBoard = contrastingLabelColor(canvas.backgroundColor());
    ASSERT_NE(overDark, overBoard);
    // The line joins the notes of ids 0 and 1, wherever the edits move their indexes.
    const auto lineMiddle = [&] {
        return (canvas.allNoteRects()[size_t(shapes.indexOfID(0))].center()
                + canvas.allNoteRects()[size_t(shapes.indexOfID(1))].center())
            / 2.0;
    };
    // The line's colour and its pixels, against what the same board laid out whole shows.
    const auto expectLine = [&](const Color& colour, bool light, const std::string& step) {
        SCOPED_TRACE(step);
        const qint64 first = shapes.indexOfID(0);
        EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(first, shapes.indexOfID(1)), colour);
        const QImage kept = pictureOfShapesBoard(canvas);
        // The dark shape is about 30 grey and the board about 250; the thin line covers its pixels
        // about half, so it moves them half way to its colour.
        const auto [lightest, darkest] = lightestAndDarkestAroundLine(kept, lineMiddle());
        if (light)
            EXPECT_GT(lightest, 110) << "a light line over the dark shape";
        else
            EXPECT_LT(darkest, 170) << "a dark line on the board";
        canvas.reloadData();
        EXPECT_TRUE(kept == pictureOfShapesBoard(canvas)) << "the board differs from its whole layout";
    };

    expectLine(overDark, true, "as laid out");
    // Each edit starts from a board painted through what the canvas keeps.
    pictureOfShapesBoard(canvas);
    shapes.coordinator().setPositions({QPointF(600, 650)}, IndexSet(0), true);
    expectLine(overBoard, false, "the dark shape moved away from the line");
    pictureOfShapesBoard(canvas);
    shapes.board.undo->undo();
    expectLine(overDark, true, "the move undone");
    pictureOfShapesBoard(canvas);
    shapes.coordinator().removeNotes(IndexSet(0), true);
    expectLine(overBoard, false, "the dark shape taken out");
    pictureOfShapesBoard(canvas);
    shapes.board.undo->undo();
    expectLine(overDark, true, "the removal undone");
}
