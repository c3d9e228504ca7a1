// Free places for new notes and background shapes, the stack that follows a note placed under
// another, and clusters of connected notes.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The default note (200 × 22 on the fake) in an 800 × 600 visible area at (100, 50).
QPointF visibleStart() { return QPointF(100 + (800 - 200) / 2.0, 50 + (600 - 22) / 3.0); }

} // namespace

TEST(TDRCoordinatorPlacement, AnEmptyBoardCentresAcrossAndAThirdDown)
{
    CoordinatedBoard board;
    board.canvas->visible = QRectF(100, 50, 800, 600);
    EXPECT_EQ(board.coordinator->positionForNewNote(), visibleStart());
    EXPECT_EQ(board.coordinator->positionForNewNote(QSizeF(100, 100), QRectF(0, 0, 300, 300), true), QPointF(100, 100));
    // A note larger than the area starts left of and above it.
    EXPECT_EQ(board.coordinator->positionForNewNote(QSizeF(200, 22), QRectF(10, 10, 100, 20)),
              QPointF(-40, 10 + (20 - 22) / 3.0));
}

TEST(TDRCoordinatorPlacement, ACandidateGoesBelowTheLowestNoteItMeets)
{
    const QPointF start = visibleStart(); // (400, 242.67)
    // Notes lay out 40 tall. 0 meets the start; from below it, 1 and 2 meet and 2 starts lower;
    // below 2 a shape and a picture lie in the way but never block.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(450, 230, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(440, 280, 100, 40)),
                            placedNote(Kind::text, 2, QRectF(600, 290, 100, 40)),
                            placedNote(Kind::shape, 3, QRectF(550, 300, 400, 400)),
                            placedNote(Kind::image, 4, QRectF(620, 340, 50, 40))});
    board.canvas->visible = QRectF(100, 50, 800, 600);
    layOutFromStore(board);
    ASSERT_TRUE(board.canvas->frames[0].intersects(QRectF(start, QSizeF(200, 22))));
    EXPECT_EQ(board.coordinator->positionForNewNote(), QPointF(600, 336));
}

TEST(TDRCoordinatorPlacement, InsideABackgroundShape)
{
    struct Case {
        double shapeWidth;
        double x; // of the answer, the shape starting at 40
    };
    // Narrower than 50: a 50-point note in an area widened to 50; narrower than the default
    // width: a note as wide as the shape; wider: the default note centred.
    for (const Case c : {Case{30, 40}, Case{120, 40}, Case{400, 140}}) {
        SCOPED_TRACE(c.shapeWidth);
        CoordinatedBoard board({placedNote(Kind::shape, 0, QRectF(40, 60, c.shapeWidth, 300))});
        layOutFromStore(board);
        EXPECT_EQ(board.coordinator->positionForNewNoteInBackgroundShape(0), QPointF(c.x, 60 + (300 - 22) / 2.0));
    }
}

TEST(TDRCoordinatorPlacement, NewShapesStepPastShapesExactlyInTheirPlace)
{
    // The default shape is 300 × 200: centred in 800 × 600 at (250, 200).
    struct Case {
        const char* what;
        DataStore::Notes notes;
        QPointF expected;
    };
    const Case cases[] = {
        {"empty board", {}, QPointF(250, 200)},
        {"two shapes in a row", {placedNote(Kind::shape, 0, QRectF(250, 200, 300, 200)),
                                 placedNote(Kind::shape, 1, QRectF(270, 220, 300, 200))}, QPointF(290, 240)},
        {"a shape half a point off", {placedNote(Kind::shape, 0, QRectF(250.5, 200, 300, 200))}, QPointF(250, 200)},
        {"a note at the centre", {placedNote(Kind::text, 0, QRectF(250, 200, 300, 40))}, QPointF(250, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinatedBoard board(c.notes);
        layOutFromStore(board);
        EXPECT_EQ(board.coordinator->positionForNewBackgroundShape(), c.expected);
    }
    CoordinatedBoard board;
    EXPECT_EQ(board.coordinator->positionForNewBackgroundNote(QSizeF(100, 100)), QPointF(350, 250));
}

TEST(TDRCoordinatorPlacement, WithoutACanvasEveryPlaceIsTheOrigin)
{
    const std::shared_ptr<TDRCoordinator> unbound = TDRCoordinator::create(nullptr);
    EXPECT_EQ(unbound->positionForNewNote(), QPointF());
    EXPECT_EQ(unbound->positionForNewNoteInBackgroundShape(0), QPointF());
    EXPECT_EQ(unbound->positionForNewBackgroundShape(), QPointF());
}

TEST(TDRCoordinatorPlacement, AStackFollowsTheNoteItIsCarriedBelow)
{
    // 1 and 2 hang under 0; 3, the note placed under 0, sits where 1 starts and is left out.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(100, 96, 150, 40)),
                            placedNote(Kind::text, 2, QRectF(100, 142, 150, 40)),
                            placedNote(Kind::text, 3, QRectF(100, 96, 200, 40))});
    layOutFromStore(board);
    board.coordinator->moveNotesCurrentlyStackedBelowNote(0, 3, true);
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(100, 142)) << "by 3's bottom minus 0's: 46";
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(100, 188));
    EXPECT_EQ(board.store().noteAt(3)->position(), QPointF(100, 96));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));

    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(100, 96));

    // Nothing hangs under 3: nothing moves and nothing is registered.
    CoordinatedBoard alone({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(400, 50, 150, 40))});
    layOutFromStore(alone);
    alone.coordinator->moveNotesCurrentlyStackedBelowNote(0, 1, true);
    EXPECT_FALSE(alone.undo->canUndo());
}

// ---- On a real canvas ----------------------------------------------------------------------------------

namespace {

// A shown 1000 × 1000 canvas (its visible part is all of it) with a coordinator over the notes.
struct ShownBoard {
    explicit ShownBoard(DataStore::Notes notes = {})
    {
        manager->setThoughtGroupView(canvas);
        manager->dataStore()->setNotes(std::move(notes));
        coordinator = TDRCoordinator::create(manager);
        coordinator->setUndoManager(stepPerRegistrationUndoManager());
        canvas->show();
    }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1000, 1000));
    std::shared_ptr<TDRCoordinator> coordinator;
};

} // namespace

TEST(TDRCoordinatorPlacement, ThreeNewShapesInARowStepAlongTheDiagonal)
{
    ShownBoard board;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board.canvas.get()));
    ASSERT_EQ(board.canvas->visibleRect(), QRectF(0, 0, 1000, 1000));
    std::vector<QPointF> placed;
    for (int i = 0; i < 3; ++i) {
        board.canvas->selectNoteIndexes(std::nullopt);
        board.coordinator->addNewBackgroundShape();
        placed.push_back(board.manager->dataStore()->notes().back()->position());
    }
    // The default shape is 300 × 200, centred at (350, 400).
    EXPECT_EQ(placed, (std::vector<QPointF>{QPointF(350, 400), QPointF(370, 420), QPointF(390, 440)}));
}

TEST(TDRCoordinatorPlacement, ALongColumnIsPassedStepByStep)
{
    // 300 text notes stacked 6 points apart from the start of a new note down, each 150 wide at
    // x = 450; the column runs far below the visible part.
    DataStore::Notes notes;
    for (qint64 i = 0; i < 300; ++i) {
        auto note = makeNote(Kind::text, i + 1);
        note->setWidth(150);
        notes.push_back(note);
    }
    ShownBoard board(std::move(notes));
    TDRThoughtGroupView& canvas = *board.canvas;
    double y = 300;
    for (qint64 i = 0; i < 300; ++i) {
        board.manager->dataStore()->noteAt(i)->setPosition(QPointF(450, y));
        canvas.reloadNote(i, QPointF(450, y), 150);
        y = canvas.rectOfNoteAtIndex(i).bottom() + 6;
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    const QRectF start(board.coordinator->positionForNewNote(QSizeF(200, canvas.defaultNewNoteHeight()),
                                                             QRectF(0, 0, 1000, 1000)),
                       QSizeF(200, canvas.defaultNewNoteHeight()));
    EXPECT_EQ(start.topLeft(), QPointF(450, canvas.rectOfNoteAtIndex(299).bottom() + 6));
    EXPECT_TRUE(canvas.indexesOfNotes(start).isEmpty());
    EXPECT_GT(start.top(), 1000.0) << "below the visible part";
}

TEST(TDRCoordinatorPlacement, AMovedStickyShapeCarriesWhatLiesOnIt)
{
    auto shape = makeNote(Kind::shape, 1);
    shape->setWidth(300);
    shape->setShapeHeight(300);
    shape->setIsStickyShape(true);
    shape->setPosition(QPointF(0, 0));
    auto on = makeNote(Kind::text, 2);
    on->setPosition(QPointF(10, 10));
    auto off = makeNote(Kind::text, 3);
    off->setPosition(QPointF(600, 600));
    ShownBoard board({shape, on, off});
    const auto updated = board.coordinator->updatedPositionsIncludingEnclosedItems({QPointF(10, 20)}, IndexSet(0));
    EXPECT_EQ(updated.updatedIndexes, (IndexSet{0, 1}));
    EXPECT_EQ(updated.updatedPositions, (std::vector<QPointF>{QPointF(10, 20), QPointF(20, 30)}));
}

// ---- Clusters of connected notes ---------------------------------------------------------------------

namespace {

// Ids 10 to 19 at indexes 0 to 9: 0-1-2-0 a triangle, 3-4 a pair, 5 joined to an id no note
// has, 6 alone, 7-8-9 a chain.
CoordinatedBoard connectedBoard()
{
    CoordinatedBoard board(textNotesWithIDs({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    const std::vector<std::pair<qint64, IndexSet>> links{
        {0, IndexSet{11, 12}}, {1, IndexSet{10, 12}}, {2, IndexSet{10, 11}}, {3, IndexSet{14}}, {4, IndexSet{13}},
        {5, IndexSet{99}},     {7, IndexSet{18}},     {8, IndexSet{17, 19}}, {9, IndexSet{18}}};
    for (const auto& [index, ids] : links)
        board.store().noteAt(index)->setConnectedNoteIDs(ids);
    return board;
}

} // namespace

TEST(TDRCoordinatorPlacement, AClusterGrowsThroughConnections)
{
    CoordinatedBoard board = connectedBoard();
    struct Case {
        const char* what;
        qint64 from;
        IndexSet given;
        IndexSet expected;
    };
    const Case cases[] = {
        {"a triangle: the start only through a path back", 0, IndexSet(), IndexSet{0, 1, 2}},
        {"a pair", 3, IndexSet(), IndexSet{3, 4}},
        {"an id no note has", 5, IndexSet(), IndexSet()},
        {"no connections", 6, IndexSet{6}, IndexSet{6}},
        {"a chain from its end", 9, IndexSet{9}, IndexSet{7, 8, 9}},
        {"a held note blocks the way", 7, IndexSet{8}, IndexSet{8}},
        {"a held note elsewhere stays", 3, IndexSet{0}, IndexSet{0, 3, 4}},
        {"no note at the index", 42, IndexSet{1}, IndexSet{1}},
        {"a negative index", -1, IndexSet(), IndexSet()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexSet set = c.given;
        board.coordinator->addIndexes(c.from, set);
        EXPECT_EQ(set, c.expected);
    }
    IndexSet untouched{1};
    TDRCoordinator::create(nullptr)->addIndexes(0, untouched);
    EXPECT_EQ(untouched, IndexSet{1}) << "without a data manager";
}

TEST(TDRCoordinatorPlacement, TheApplicationsFormHandsBackANewSet)
{
    CoordinatedBoard board = connectedBoard();
    auto set = std::make_shared<IndexSet>(IndexSet{6});
    const std::shared_ptr<IndexSet> callersOwn = set;
    board.coordinator->addIndexes(3, set);
    EXPECT_NE(set, callersOwn) << "a new object";
    EXPECT_EQ(*callersOwn, IndexSet{6}) << "the caller's object is left as it was";
    EXPECT_EQ(*set, (IndexSet{3, 4, 6}));

    std::shared_ptr<IndexSet> none;
    board.coordinator->addIndexes(0, none);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, (IndexSet{0, 1, 2}));
}

TEST(TDRCoordinatorPlacement, ALongChainIsWalkedWithoutRecursion)
{
    // 20,000 notes, each joined to the next.
    DataStore::Notes notes;
    const qint64 count = 20000;
    for (qint64 i = 0; i < count; ++i) {
        auto note = makeNote(Kind::text, i + 1);
        IndexSet ids;
        if (i > 0)
            ids.insert(i);
        if (i + 1 < count)
            ids.insert(i + 2);
        note->setConnectedNoteIDs(ids);
        notes.push_back(note);
    }
    CoordinatedBoard board(std::move(notes));
    IndexSet set;
    board.coordinator->addIndexes(0, set);
    EXPECT_EQ(set, IndexSet::fromRange(0, count - 1));
}
