// Same width, same height and the text direction toggle.
#include "Classes/Coordinator/ArrangingTestSupport.h"
#include "Classes/Coordinator/HeardNotifications.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Platform/Image.h"
#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Reads the width kept in the store, not the frame the canvas lays out, and dereferences the note
// unchecked, so the index must belong to a note on the board.
double widthAt(const CoordinatedBoard& board, qint64 index) { return board.store().noteAt(index)->width(); }

// The note is placed as a text note and counts as a picture only through the image set on it. The
// pixel size decides the proportions, whatever the frame says, so a frame with other proportions
// gets a new height once layOutPictures has run.
std::shared_ptr<TDRNote> picture(qint64 id, const QRectF& frame, QSize pixels)
{
    std::shared_ptr<TDRNote> note = placedNote(Kind::text, id, frame);
    QImage bitmap(pixels, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so filling them gives the bitmap defined contents.
    bitmap.fill(Qt::green);
    note->setImage(Image(bitmap));
    return note;
}

// Pictures are as tall as their width times their proportions, text notes 40 high.
void layOutPictures(CoordinatedBoard& board)
{
    layOutArranged(board, [](const TDRNote& note, double width) {
        // The width is the divisor below. A note without an image, or with an image of zero width,
        // falls through to the fixed height instead of dividing by zero.
        if (note.image() && note.image()->size().width() > 0)
            return width * note.image()->size().height() / note.image()->size().width();
        return 40.0;
    });
}

} // namespace

// The reference is the canvas's anchor, here note 1 at 150 wide, and not the lowest selected
// index. One note has to grow and one to shrink, so both directions are covered.
TEST(TDRCoordinatorSameWidth, EveryNoteTakesTheFirstSelectedWidthKeepingItsCorner)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::text, 0, QRectF(10, 10, 100, 40)),
        placedNote(Kind::text, 1, QRectF(300, 10, 150, 40)),
        placedNote(Kind::text, 2, QRectF(10, 300, 200, 40)),
    });
    layOutArranged(*board);
    board->canvas->selection = IndexSet{0, 1, 2};
    board->canvas->anchor = 1;
    board->coordinator->makeNotesSameWidth();
    for (qint64 index : {0, 1, 2})
        EXPECT_EQ(widthAt(*board, index), 150);
    EXPECT_EQ(positionAt(*board, 2), QPointF(10, 300));
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Change Note Widths"));
    board->undo->undo();
    EXPECT_EQ(widthAt(*board, 0), 100);
    EXPECT_EQ(widthAt(*board, 2), 200);
    // All width changes share one undo step: after a single undo nothing may be left on the stack.
    EXPECT_FALSE(board->undo->canUndo());
}

// The reference is a text note of 90, so the shape narrows from 300 while the picture widens from
// 60.
TEST(TDRCoordinatorSameWidth, ShapesAndPicturesTakeTheWidthToo)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 200)),
        picture(1, QRectF(400, 10, 60, 30), QSize(40, 20)),
        placedNote(Kind::text, 2, QRectF(10, 300, 90, 40)),
    });
    layOutPictures(*board);
    board->canvas->selection = IndexSet{0, 1, 2};
    board->canvas->anchor = 2;
    board->coordinator->makeNotesSameWidth();
    EXPECT_EQ(widthAt(*board, 0), 90);
    EXPECT_EQ(widthAt(*board, 1), 90);
    // Only the width is set. The height follows from the layout callback: 90 * 20 / 40 = 45, read
    // from the canvas frame because the store's width alone would not show it.
    EXPECT_EQ(board->canvas->frames.value(1).height(), 45) << "the picture scales";
}

TEST(TDRCoordinatorSameWidth, ANoteThatWrapsPushesItsStackDownInTheSameStep)
{
    // Note 0 takes a second line below 150 wide; note 1 is stacked under it.
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::text, 0, QRectF(10, 10, 200, 27)),
        placedNote(Kind::text, 1, QRectF(10, 43, 200, 27)),
        placedNote(Kind::text, 2, QRectF(400, 10, 100, 27)),
    });
    // Stands in for text wrapping: only the note with id 0 grows, from 27 to 44, once it is
    // narrower than 150.
    layOutArranged(*board, [](const TDRNote& note, double width) {
        return note.uniqueID() == 0 && width < 150 ? 44.0 : 27.0;
    });
    board->canvas->selection = IndexSet{0, 2};
    board->canvas->anchor = 2;
    board->coordinator->makeNotesSameWidth();
    EXPECT_EQ(widthAt(*board, 0), 100);
    // Note 1 keeps its gap of 6 under note 0, whose bottom moves from 37 to 54, so it lands at 54
    // + 6 = 60. It is not selected; it moves only because it is stacked.
    EXPECT_EQ(positionAt(*board, 1), QPointF(10, 60));
    // The push belongs to the same step as the width change, so one undo has to bring back both
    // the position and the width.
    board->undo->undo();
    EXPECT_EQ(positionAt(*board, 1), QPointF(10, 43));
    EXPECT_EQ(widthAt(*board, 0), 200);
    EXPECT_FALSE(board->undo->canUndo());
}

TEST(TDRCoordinatorSameHeight, AShapeFirstGivesPicturesItsHeightAtTheirProportions)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 80)),
        picture(1, QRectF(400, 10, 100, 50), QSize(400, 200)),
    });
    layOutPictures(*board);
    board->canvas->selection = IndexSet{0, 1};
    board->coordinator->makeNotesSameHeight();
    // A picture reaches a height only through its width: for 80 high at 400 by 200 pixels it must
    // be 80 * 400 / 200 = 160 wide.
    EXPECT_EQ(widthAt(*board, 1), 160);
    EXPECT_EQ(positionAt(*board, 1), QPointF(400, 10));
    // The reference shape keeps both its width and its height.
    EXPECT_EQ(widthAt(*board, 0), 300);
    EXPECT_EQ(board->store().noteAt(0)->shapeHeight(), 80);
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Change Heights"));
    board->undo->undo();
    EXPECT_EQ(widthAt(*board, 1), 100);
    EXPECT_FALSE(board->undo->canUndo()) << "one step";
}

// The height handed to the shape is that of the picture's frame, 240 * 20 / 40 = 120, and not the
// 20 pixels of its bitmap.
TEST(TDRCoordinatorSameHeight, APictureFirstGivesShapesItsFrameHeight)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(5, 6, 300, 50)),
        picture(1, QRectF(400, 10, 240, 120), QSize(40, 20)),
    });
    layOutPictures(*board);
    board->canvas->selection = IndexSet{0, 1};
    board->canvas->anchor = 1;
    board->coordinator->makeNotesSameHeight();
    EXPECT_EQ(board->store().noteAt(0)->shapeHeight(), 120);
    // A shape has a height of its own, so unlike a picture it takes the new height without a
    // change of width or position.
    EXPECT_EQ(widthAt(*board, 0), 300);
    EXPECT_EQ(positionAt(*board, 0), QPointF(5, 6));
    EXPECT_EQ(widthAt(*board, 1), 240) << "the reference picture is left out";
    board->undo->undo();
    EXPECT_EQ(board->store().noteAt(0)->shapeHeight(), 50);
}

// Both notes are shapes, so only the stored shape height changes, from 30 to 80, and the width
// stays at 100. The undo name must still be the one for heights, and one undo must empty the
// stack.
TEST(TDRCoordinatorSameHeight, TwoShapesAreOneStepWithTheWidthSetterInside)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 80)),
        placedNote(Kind::shape, 1, QRectF(400, 0, 100, 30)),
    });
    layOutArranged(*board);
    board->canvas->selection = IndexSet{0, 1};
    board->coordinator->makeNotesSameHeight();
    EXPECT_EQ(board->store().noteAt(1)->shapeHeight(), 80);
    EXPECT_EQ(widthAt(*board, 1), 100);
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Change Heights"));
    board->undo->undo();
    EXPECT_EQ(board->store().noteAt(1)->shapeHeight(), 30);
    EXPECT_FALSE(board->undo->canUndo());
}

TEST(TDRCoordinatorSameHeight, APictureWithoutAreaKeepsItsSize)
{
    std::shared_ptr<TDRNote> empty = placedNote(Kind::text, 1, QRectF(400, 10, 70, 40));
    // A null QImage has no size, so there are no proportions to work out a width from.
    empty->setImage(Image(QImage()));
    // Pixels, but a size in points without a width.
    std::shared_ptr<TDRNote> flat = picture(2, QRectF(600, 10, 100, 50), QSize(4, 4));
    // The same bitmap is wrapped again with an explicit size of 0 by 20. Scaling by these
    // proportions would make the note 0 wide.
    flat->setImage(Image(flat->image()->bitmap(), QSizeF(0, 20)));
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 80)),
        empty,
        flat,
        picture(3, QRectF(800, 10, 100, 50), QSize(40, 20)),
    });
    layOutPictures(*board);
    board->canvas->selection = IndexSet{0, 1, 2, 3};
    board->coordinator->makeNotesSameHeight();
    EXPECT_EQ(widthAt(*board, 1), 70);
    EXPECT_EQ(widthAt(*board, 2), 100);
    // Pictures that cannot be scaled are passed over without stopping the command: the last one
    // still becomes 80 * 40 / 20 = 160 wide.
    EXPECT_EQ(widthAt(*board, 3), 160);
}

TEST(TDRCoordinatorSameSize, RefusalsBeepAndChangeNothing)
{
    struct Case {
        const char* what;
        IndexSet selection;
        bool editable;
        // The commands share this signature, which lets one table hold them. A call through a
        // member pointer cannot use default arguments, so the loop passes nullptr itself.
        void (TDRCoordinator::*command)(const void*);
    };
    const Case cases[] = {
        {"same width, one note", IndexSet(0), true, &TDRCoordinator::makeNotesSameWidth},
        {"same width, locked", IndexSet{0, 1}, false, &TDRCoordinator::makeNotesSameWidth},
        {"same height, one note", IndexSet(0), true, &TDRCoordinator::makeNotesSameHeight},
        {"same height, a text note among them", IndexSet{0, 1, 2}, true, &TDRCoordinator::makeNotesSameHeight},
        {"same height, locked", IndexSet{0, 1}, false, &TDRCoordinator::makeNotesSameHeight},
        {"text direction, locked", IndexSet{0, 1}, false, &TDRCoordinator::toggleRightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new board, so an undo step or width left by one case cannot hide or
        // cause a failure in the next.
        auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
            placedNote(Kind::shape, 0, QRectF(0, 0, 300, 80)),
            picture(1, QRectF(400, 10, 100, 50), QSize(400, 200)),
            placedNote(Kind::text, 2, QRectF(10, 300, 90, 40)),
        });
        layOutPictures(*board);
        board->canvas->selection = c.selection;
        board->canvas->editable = c.editable;
        // Created after the setup, right before the command runs.
        BeepCounter beeps;
        ((*board->coordinator).*c.command)(nullptr);
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_FALSE(board->undo->canUndo());
        // The picture is the telling note: with notes 0 and 1 selected, an unrefused command would
        // make it 300 wide by width or 80 * 400 / 200 = 160 by height.
        EXPECT_EQ(widthAt(*board, 1), 100);
        EXPECT_FALSE(board->coordinator->usesRightToLeftTextDirection());
    }
}

TEST(TDRCoordinatorSameSize, NoNoteAtTheFirstSelectedIndexEndsSilently)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 80)), placedNote(Kind::shape, 1, QRectF(400, 0, 100, 30))});
    layOutArranged(*board);
    board->canvas->selection = IndexSet{0, 1};
    // Index 9 lies past the two notes. The selection itself holds two shapes, so the commands get
    // past the refusals that beep and stop only when they find no reference note.
    board->canvas->anchor = 9;
    BeepCounter beeps;
    board->coordinator->makeNotesSameWidth();
    board->coordinator->makeNotesSameHeight();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(board->undo->canUndo());
}

TEST(TDRCoordinatorTextDirection, AnEditEndsTheDirectionFlipsAndUndoFlipsItBack)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{placedNote(Kind::text, 0, QRectF(0, 0, 90, 40))});
    layOutArranged(*board);
    board->canvas->editedIndex = 0;
    // Must exist before the toggle, or the notification would be posted with nobody listening.
    HeardNotifications heard(*board->coordinator, TDRCoordinator::mainWindowDidChangeRightToLeftSettingNotificationName);
    board->coordinator->toggleRightToLeft();
    EXPECT_EQ(board->canvas->firstResponderRequests.size(), 1u) << "the edit ends first";
    EXPECT_TRUE(board->coordinator->usesRightToLeftTextDirection());
    // The direction is held to account in two places, the coordinator's answer and the canvas's
    // own setting, and undo has to put both back.
    EXPECT_TRUE(board->canvas->rightToLeft);
    EXPECT_EQ(heard.received.size(), 1u);
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Change Text Direction"));
    board->undo->undo();
    EXPECT_FALSE(board->coordinator->usesRightToLeftTextDirection());
    EXPECT_FALSE(board->canvas->rightToLeft);
}

TEST(TDRCoordinatorSameWidth, OnARealCanvasAWrappedNotesStackMovesByItsMeasuredGrowth)
{
    std::shared_ptr<TDRNote> wide = placedNote(Kind::text, 0, QRectF(10, 10, 400, 0));
    wide->setString(QStringLiteral("several words that fit on one line when wide"));
    std::shared_ptr<TDRNote> narrow = placedNote(Kind::text, 2, QRectF(600, 10, 80, 0));
    narrow->setString(QStringLiteral("x"));
    RealCanvasBoard board({wide, placedNote(Kind::text, 1, QRectF(10, 0, 400, 0)), narrow});
    // The first reload measures note 0, whose frame was given no height; the next step needs its
    // real bottom edge to stack note 1 there.
    board.canvas->reloadData();
    // Note 1 stacked under note 0.
    board.store().noteAt(1)->setPosition(QPointF(10, board.canvas->rectOfNoteAtIndex(0).bottom() + 6));
    board.canvas->reloadData();
    const double before = board.canvas->rectOfNoteAtIndex(0).height();
    const double stackedY = positionAt(board, 1).y();
    board.canvas->selectNoteIndexes(IndexSet(2));
    // Extending the selection keeps note 2 as the first selected one although 0 is the lower
    // index. Otherwise the reference would be 400 wide and note 0 would not wrap.
    board.canvas->selectNoteIndexes(IndexSet(0), true);
    ASSERT_EQ(board.canvas->firstSelectedNoteIndex(), 2);

    board.coordinator->makeNotesSameWidth();
    EXPECT_EQ(board.store().noteAt(0)->width(), 80);
    // The wrapped height depends on the fonts at hand, so the growth is measured instead of
    // compared with a fixed number.
    const double growth = board.canvas->rectOfNoteAtIndex(0).height() - before;
    // Without this check the next one would also pass if the text had not wrapped and nothing had
    // moved.
    EXPECT_GT(growth, 0.0);
    EXPECT_EQ(positionAt(board, 1).y(), stackedY + growth);
    board.undo->undo();
    EXPECT_EQ(positionAt(board, 1).y(), stackedY);
}
