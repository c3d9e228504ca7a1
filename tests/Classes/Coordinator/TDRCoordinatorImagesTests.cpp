// Picture notes through the coordinator: replacing a picture with its place and width as one
// step, and picking the picture notes out of a set.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Platform/Image.h"
#include "Platform/UndoManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// One colour throughout, so a single pixel is enough to tell which picture a note holds.
QImage filled(Qt::GlobalColor colour)
{
    QImage pixels(3, 3, QImage::Format_ARGB32);
    pixels.fill(colour);
    return pixels;
}

// Call it only on a note that has a picture, as the image is dereferenced without a check.
QRgb pixelOf(const TDRNote& note) { return note.image()->bitmap().pixel(0, 0); }

} // namespace

TEST(TDRCoordinatorImages, APictureIsReplacedWithItsPlaceAndWidthAsOneUnnamedStep)
{
    // The text note comes first, so the picture is at index 1 and a mix-up of indexes would hit
    // the wrong kind of note.
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1)});
    TDRNote& note = *board.store().noteAt(1);
    QImage original = filled(Qt::red);
    note.setImage(Image(original));
    note.setPosition(QPointF(10, 10));
    note.setWidth(120);
    const int reloads = board.canvas->reloadCount;

    board.coordinator->setImage(Image(filled(Qt::blue)), QPointF(20, 30), 200, 1, true);
    EXPECT_EQ(pixelOf(note), QColor(Qt::blue).rgb());
    EXPECT_EQ(note.position(), QPointF(20, 30));
    EXPECT_EQ(note.width(), 200);
    // Picture, place and width all change, but the canvas reloads just once for the three.
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    EXPECT_TRUE(board.undo->undoActionName().isEmpty());

    // Later changes to the old picture's pixels do not reach what undo restores.
    original.fill(Qt::green);
    // One undo has to restore all three values, which shows they were registered as a single step.
    board.undo->undo();
    EXPECT_EQ(pixelOf(note), QColor(Qt::red).rgb());
    EXPECT_EQ(note.position(), QPointF(10, 10));
    EXPECT_EQ(note.width(), 120);
    board.undo->redo();
    EXPECT_EQ(pixelOf(note), QColor(Qt::blue).rgb());
    EXPECT_EQ(note.position(), QPointF(20, 30));
    EXPECT_EQ(note.width(), 200);

    // Without reload the canvas is left alone.
    const int before = board.canvas->reloadCount;
    board.coordinator->setImage(Image(filled(Qt::yellow)), QPointF(1, 1), 50, 1, false);
    EXPECT_EQ(board.canvas->reloadCount, before);
}

TEST(TDRCoordinatorImages, ATextNoteOrAMissingNoteChangesNothingAndRegistersNothing)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1)});
    board.store().noteAt(0)->setString(QStringLiteral("words"));
    // A text note, an index past the end of a board of two, and a negative index are all refused
    // in the same way.
    for (qint64 index : {qint64(0), qint64(5), qint64(-1)}) {
        const QStringList lines = captureLogLines(
            [&] { board.coordinator->setImage(Image(filled(Qt::blue)), QPointF(3, 3), 77, index, true); });
        // Exactly one log line for each refused call, so the refusal is neither silent nor
        // reported twice.
        EXPECT_EQ(lines, QStringList({QStringLiteral("Error: ")})) << index;
    }
    // Checked after all three calls, so none of them left a step behind, though each asked for a
    // reload.
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_FALSE(board.store().noteAt(0)->image());
    EXPECT_EQ(board.store().noteAt(0)->string(), QStringLiteral("words"));
}

TEST(TDRCoordinatorImages, ThePictureNotesOfASet)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2)});
    EXPECT_EQ(board.coordinator->indexesOfImages(IndexSet{0, 1, 2}), IndexSet{1});
    EXPECT_EQ(board.coordinator->indexesOfImages(IndexSet{}), IndexSet{});
    // No set at all stays no set and is kept apart from the empty set, which gives an empty set
    // back.
    EXPECT_EQ(board.coordinator->indexesOfImages(std::nullopt), std::nullopt);
    EXPECT_EQ(board.coordinator->indexesOfImages(IndexSet::fromRange(0, NSNotFound - 1)), IndexSet{1})
        << "indexes past the board are left out";
}
