// The "new note" and "new background shape" commands, and the place of a new connected note.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "support/BeepCounter.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;
using Direction = TDRThoughtGroupViewConstants::TextDirection;

// Where a default note (200 × 22 on the fake) starts in the fake's 800 × 600 visible area.
QPointF freeSpot() { return QPointF((800 - 200) / 2.0, (600 - 22) / 3.0); }

// The note the command added last, at the top of the drawing order.
const TDRNote& lastNote(const CoordinatedBoard& board) { return *board.store().notes().back(); }

// The request to edit the note at the index that the command ends with.
void expectEditStarted(const FakeCoordinatorCanvas& canvas, qint64 index)
{
    // The count is asserted because the next lines read element 0. A failed ASSERT leaves only
    // this helper, and the calling test goes on. The exact counts here and for the scroll requests
    // fit a canvas on which a single command has started an edit.
    ASSERT_EQ(canvas.editRequests.size(), 1u);
    EXPECT_EQ(canvas.editRequests[0].index, index);
    EXPECT_TRUE(canvas.editRequests[0].select);
    EXPECT_FALSE(canvas.editRequests[0].resize);
    EXPECT_EQ(canvas.scrollRequests, std::vector<qint64>{index});
}

} // namespace

TEST(TDRCoordinatorNewNotes, ALockedBoardOnlyBeeps)
{
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(10, 10, 100, 40))});
    board.canvas->editable = false;
    // With a note selected, the lock is the only thing that can stop the commands; each of the two
    // has to beep once and leave the notes, the focus and the undo stack untouched.
    board.canvas->selection = IndexSet{0};
    BeepCounter beeps;
    board.coordinator->addNewNote();
    board.coordinator->addNewBackgroundShape();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(board.store().notes().size(), 1u);
    EXPECT_TRUE(board.canvas->firstResponderRequests.empty());
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorNewNotes, NothingSelectedPutsADefaultNoteAtAFreeSpotAndEditsIt)
{
    PreferenceScope preferences;
    preferences.set(Key::defaultNewNoteText, QStringLiteral("New Note"));
    // Deliberately different from the fake canvas's 200, so the width check below can tell which
    // of the two was used.
    preferences.set(Key::defaultNoteWidth, 320.0);
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(10, 10, 100, 40))});
    layOutFromStore(board);
    board.coordinator->addNewNote();

    ASSERT_EQ(board.store().notes().size(), 2u);
    // The spot is (300, 192.67). The existing note ends at (110, 50), so nothing there pushes the
    // new one aside.
    EXPECT_EQ(lastNote(board).position(), freeSpot());
    EXPECT_EQ(lastNote(board).width(), 200.0) << "the canvas's default width, not the preference";
    EXPECT_EQ(lastNote(board).string(), QStringLiteral("New Note"));
    EXPECT_GE(lastNote(board).uniqueID(), 1);
    EXPECT_EQ(board.canvas->firstResponderRequests.size(), 1u) << "the canvas takes the focus first";
    expectEditStarted(*board.canvas, 1);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Note"));
}

TEST(TDRCoordinatorNewNotes, UnderTheSelectedNote)
{
    struct Case {
        const char* what;
        Kind kind;
        double width;
        bool rightToLeft;
        QPointF position;
        double newWidth;
    };
    // The anchor starts at (100, 50) and is 40 tall, so a note under it starts at 50 + 40 + 6 =
    // 96. The new width is the larger of the default 200 and the anchor's own. Right to left, the
    // anchor's right edge is 100 + 150 = 250 and the new note starts at 250 - 200 = 50; at width
    // 300 both edges coincide and the direction makes no difference.
    const Case cases[] = {
        {"a text note", Kind::text, 150, false, QPointF(100, 96), 200},
        {"right to left: the right edges line up", Kind::text, 150, true, QPointF(50, 96), 200},
        {"a wide note", Kind::text, 300, false, QPointF(100, 96), 300},
        {"a wide note right to left", Kind::text, 300, true, QPointF(100, 96), 300},
        {"a picture note counts like a text note", Kind::image, 150, false, QPointF(100, 96), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinatedBoard board({placedNote(c.kind, 0, QRectF(100, 50, c.width, 40))});
        board.manager->documentUISettings()->setRightToLeft(c.rightToLeft);
        layOutFromStore(board);
        board.canvas->selection = IndexSet{0};
        board.coordinator->addNewNote();
        ASSERT_EQ(board.store().notes().size(), 2u);
        EXPECT_EQ(lastNote(board).position(), c.position);
        EXPECT_EQ(lastNote(board).width(), c.newWidth);
        expectEditStarted(*board.canvas, 1);
    }
}

TEST(TDRCoordinatorNewNotes, TheSelectedNotesLookFollowsOnlyWhenThePreferenceIsOn)
{
    // Each look value of the anchor differs from what a plain new note gets (border 4 against 1,
    // blue against no fill, size 20 against 12), so a value that was copied or left out by mistake
    // shows up. The anchor's width 150 is the exception: the new note is 200 wide in both runs.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        PreferenceScope preferences;
        preferences.set(Key::useSelectedNoteStyleForNewNotes, on);
        preferences.set(Key::defaultBorderThickness, qint64(1));
        auto anchor = placedNote(Kind::text, 0, QRectF(100, 50, 150, 40));
        anchor->setBorderThickness(4);
        anchor->setFillColor(Color::rgb(0, 0, 1));
        anchor->setFontSize(20);
        CoordinatedBoard board({anchor});
        layOutFromStore(board);
        board.canvas->selection = IndexSet{0};
        board.coordinator->addNewNote();
        ASSERT_EQ(board.store().notes().size(), 2u);
        EXPECT_EQ(lastNote(board).borderThickness(), on ? 4 : 1);
        EXPECT_EQ(lastNote(board).fillColor(), on ? std::optional<Color>(Color::rgb(0, 0, 1)) : std::nullopt);
        EXPECT_EQ(lastNote(board).fontSize(), on ? 20.0 : 12.0);
        EXPECT_EQ(lastNote(board).width(), 200.0) << "never the width";
    }
}

TEST(TDRCoordinatorNewNotes, AStackedAnchorsStackContinuesBelowTheNewNoteAndOneUndoTakesBothBack)
{
    // 1 and 2 hang under 0 with 6-point gaps; every note lays out 40 tall.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(100, 96, 150, 40)),
                            placedNote(Kind::text, 2, QRectF(100, 142, 150, 40))});
    // Grouping by event puts the added note and the moves of the notes below it into one undo
    // group. closeEventGroup() after the command ends that group, so the single undo() further
    // down covers all of it.
    board.undo->setGroupsByEvent(true);
    layOutFromStore(board);
    board.canvas->selection = IndexSet{0};
    board.coordinator->addNewNote();
    board.undo->closeEventGroup();

    ASSERT_EQ(board.store().notes().size(), 4u);
    EXPECT_EQ(lastNote(board).position(), QPointF(100, 96));
    // The new note takes the place of note 1 at 96, so notes 1 and 2 both move down by 46, its
    // height 40 plus the gap 6. The new note is appended at index 3, which is why the old indexes
    // still name the same notes.
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(100, 142)) << "6 below the new note's bottom, 136";
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(100, 188));
    expectEditStarted(*board.canvas, 3);

    ASSERT_TRUE(board.undo->canUndo());
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 3u);
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(100, 96));
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(100, 142));
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
}

// Placement and stack shift use different notes. The place comes from note 0, which ends at 50,
// giving 50 + 6 = 56; the look and the stack to move come from the anchor. "Lowest" is not lowest
// on the board here, since the anchor ends further down, at 90. Note 3 moves by 96 - 90 = 6, from
// 96 to 102, although the new note is not in its stack.
TEST(TDRCoordinatorNewNotes, SeveralSelectedNotesPlaceUnderTheLowestAndCarryTheAnchorsStack)
{
    PreferenceScope preferences;
    preferences.set(Key::useSelectedNoteStyleForNewNotes, true);
    // The anchor, 2, has 3 hanging under it; the note goes under 0, the lowest selected.
    auto anchor = placedNote(Kind::text, 2, QRectF(500, 50, 150, 40));
    anchor->setBorderThickness(3);
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(10, 10, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(10, 300, 150, 40)), anchor,
                            placedNote(Kind::text, 3, QRectF(500, 96, 150, 40))});
    layOutFromStore(board);
    board.canvas->selection = IndexSet{0, 2};
    // The anchor is set apart from the selection because the test depends on it not being note 0.
    board.canvas->anchor = 2;
    board.coordinator->addNewNote();

    ASSERT_EQ(board.store().notes().size(), 5u);
    EXPECT_EQ(lastNote(board).position(), QPointF(10, 56));
    EXPECT_EQ(lastNote(board).borderThickness(), 3) << "the anchor's look";
    // By the new note's bottom (96) minus the anchor's (90).
    EXPECT_EQ(board.store().noteAt(3)->position(), QPointF(500, 102));
    expectEditStarted(*board.canvas, 4);
}

TEST(TDRCoordinatorNewNotes, ASelectedShapeTakesTheNoteInsideIt)
{
    PreferenceScope preferences;
    // Switched on so that the missing fill below is due to the anchor being a shape and not to the
    // preference.
    preferences.set(Key::useSelectedNoteStyleForNewNotes, true);
    auto shape = placedNote(Kind::shape, 0, QRectF(0, 0, 400, 300));
    shape->setFillColor(Color::rgb(1, 0, 0));
    CoordinatedBoard board({shape});
    layOutFromStore(board);
    board.canvas->selection = IndexSet{0};
    board.coordinator->addNewNote();
    ASSERT_EQ(board.store().notes().size(), 2u);
    // Centred in the 400 × 300 shape: (400 - 200) / 2 = 100 across and (300 - 22) / 2 = 139 down.
    EXPECT_EQ(lastNote(board).position(), QPointF(100, (300 - 22) / 2.0));
    EXPECT_EQ(lastNote(board).width(), 200.0);
    EXPECT_EQ(lastNote(board).fillColor(), std::nullopt) << "a shape's look is not copied";
    expectEditStarted(*board.canvas, 1);
}

TEST(TDRCoordinatorNewNotes, SeveralItemsWithAShapeAnchorTakeAFreeSpot)
{
    CoordinatedBoard board({placedNote(Kind::shape, 0, QRectF(0, 0, 100, 100)),
                            placedNote(Kind::text, 1, QRectF(700, 500, 50, 40))});
    layOutFromStore(board);
    board.canvas->selection = IndexSet{0, 1};
    board.coordinator->addNewNote();
    ASSERT_EQ(board.store().notes().size(), 3u);
    // The selected items decide nothing here: the note goes neither inside the shape nor under
    // note 1. The spot spans x 300 to 500, clear of the shape, which ends at 100, and of the note,
    // which starts at 700.
    EXPECT_EQ(lastNote(board).position(), freeSpot());
}

TEST(TDRCoordinatorNewNotes, AnAnchorNoteWithoutASelectionAddsNothingButAFreeSpotAtTheOriginDoes)
{
    {
        CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40))});
        layOutFromStore(board);
        // An anchor with an empty selection gives no place for the note, and the command must then
        // end without a note, an edit or an undo step.
        board.canvas->anchor = 0;
        board.coordinator->addNewNote();
        EXPECT_EQ(board.store().notes().size(), 1u);
        EXPECT_TRUE(board.canvas->editRequests.empty());
        EXPECT_FALSE(board.undo->canUndo());
    }
    {
        // The visible area puts the free spot exactly at (0, 0).
        CoordinatedBoard board;
        // The free spot lies 300 right of and 578 / 3 below the area's corner, so this corner
        // brings it to (0, 0). A position at the origin is a real place and must not be mistaken
        // for the case above, where no place was found.
        board.canvas->visible = QRectF(-300, -(600 - 22) / 3.0, 800, 600);
        board.coordinator->addNewNote();
        ASSERT_EQ(board.store().notes().size(), 1u);
        EXPECT_EQ(lastNote(board).position(), QPointF(0, 0));
        expectEditStarted(*board.canvas, 0);
    }
}

TEST(TDRCoordinatorNewNotes, ANewShapeWithNothingSelectedTakesTheDefaultSizeAtAFreeCentre)
{
    CoordinatedBoard board({placedNote(Kind::shape, 0, QRectF(250, 200, 300, 200)),
                            placedNote(Kind::text, 1, QRectF(10, 10, 100, 40))});
    layOutFromStore(board);
    board.coordinator->addNewBackgroundShape();
    ASSERT_EQ(board.store().notes().size(), 3u);
    const TDRNote& shape = lastNote(board);
    EXPECT_EQ(shape.itemType(), TDRNote::NoteType::shape);
    // A 300 × 200 shape centred in the 800 × 600 area would start at (250, 200), exactly where
    // shape 0 already is, so the new one is moved by 20 both ways.
    EXPECT_EQ(shape.position(), QPointF(270, 220));
    EXPECT_EQ(shape.width(), 300.0);
    EXPECT_EQ(shape.shapeHeight(), 200.0);
    EXPECT_EQ(board.canvas->selection, IndexSet{2});
    ASSERT_FALSE(board.canvas->selectRequests.empty());
    // Without extend the new shape replaces the selection instead of joining it.
    EXPECT_FALSE(board.canvas->selectRequests.back().extend);
    EXPECT_EQ(board.canvas->scrollRequests, std::vector<qint64>{2});
    EXPECT_TRUE(board.canvas->editRequests.empty()) << "no editing";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Background Shape"));
}

TEST(TDRCoordinatorNewNotes, ANewShapeEnclosesTheSelectionBehindItsLowestIndex)
{
    // The ids start at 10 so that they cannot be confused with indexes when the order is checked.
    CoordinatedBoard board({placedNote(Kind::text, 10, QRectF(10, 10, 100, 40)),
                            placedNote(Kind::text, 11, QRectF(50, 40, 100, 40)),
                            placedNote(Kind::text, 12, QRectF(120, 60, 100, 40))});
    layOutFromStore(board);
    board.canvas->selection = IndexSet{1, 2};
    // Notes 1 and 2 together span (50, 40) to (220, 100); this rectangle adds 10 on each side. The
    // shape has to take it from the canvas unchanged.
    board.canvas->enclosing = QRectF(40, 30, 190, 80);
    board.coordinator->addNewBackgroundShape();

    ASSERT_EQ(board.store().notes().size(), 4u);
    // The shape goes in at index 1, the lowest selected one, and so is drawn behind both notes it
    // encloses. Note 11 moves up to index 2, while note 10, which was not selected, stays behind
    // the shape.
    const TDRNote& shape = *board.store().noteAt(1);
    EXPECT_EQ(shape.itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(shape.position(), QPointF(40, 30));
    EXPECT_EQ(shape.width(), 190.0);
    EXPECT_EQ(shape.shapeHeight(), 80.0);
    EXPECT_EQ(idsInOrder(board.store())[0], 10);
    EXPECT_EQ(idsInOrder(board.store())[2], 11);
    // Index 1 was also selected before the command, but then it meant note 11; now it is the
    // shape.
    EXPECT_EQ(board.canvas->selection, IndexSet{1}) << "the only selected item";
}

TEST(TDRCoordinatorNewNotes, OnARealCanvasTheNewNoteIsSelectedAndEdited)
{
    auto manager = TDRDataManager::create();
    auto canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 800, 600));
    manager->setThoughtGroupView(canvas);
    const std::shared_ptr<TDRCoordinator> coordinator = TDRCoordinator::create(manager);
    coordinator->setUndoManager(stepPerRegistrationUndoManager());

    coordinator->addNewNote();
    ASSERT_EQ(manager->dataStore()->notes().size(), 1u);
    EXPECT_EQ(canvas->selectedNoteIndexes(), IndexSet{0});
    EXPECT_EQ(canvas->editedNoteIndex(), 0);
    ASSERT_NE(canvas->noteEditor(), nullptr);
    EXPECT_FALSE(canvas->noteEditor()->isHidden());
    // A second new note goes under the first, the selected one.
    // Typed into, so ending its edit keeps it.
    canvas->noteEditor()->setPlainText(QStringLiteral("First"));
    // Read before the second command, while note 0 is still the one being edited. QRectF::bottom()
    // is top plus height exactly, so the expected gap is a true 6 points.
    const QRectF first = canvas->rectOfNoteAtIndex(0);
    coordinator->addNewNote();
    ASSERT_EQ(manager->dataStore()->notes().size(), 2u);
    EXPECT_EQ(manager->dataStore()->noteAt(1)->position(), QPointF(first.left(), first.bottom() + 6));
    // The edit has passed from note 0 to the new note.
    EXPECT_EQ(canvas->editedNoteIndex(), 1);
}

TEST(TDRCoordinatorNewNotes, TheCanvasWindowComesForwardAndTheCanvasTakesTheFocus)
{
    QWidget window;
    // The window owns this child widget. The fake canvas gets it below, so that the coordinator
    // has a real window to bring forward.
    auto* widget = new QWidget(&window);
    window.show();
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window has to be active first; otherwise the last check could pass without the
    // command doing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    CoordinatedBoard board;
    board.canvas->widget = widget;
    board.coordinator->addNewNote();
    EXPECT_EQ(board.canvas->firstResponderRequests, std::vector<QWidget*>{widget});
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(TDRCoordinatorNewNotes, ConnectedNotePositions)
{
    // Candidates are 200 × 22 on the fake.
    struct Case {
        const char* what;
        QPointF proposed;
        Direction direction;
        std::vector<QRectF> frames;
        // The flag tells whether a note in the way moved the position. Rounding alone leaves it
        // false, as the first case shows with (10.5, -10.5) becoming (11, -11).
        TDRCoordinator::ConnectedNotePosition expected;
    };
    // Each block moves the candidate 20 points in the direction, and what counts is edges meeting,
    // not overlap. Going left, right edges are compared: 100 + 200 = 250 + 50, so x becomes 80.
    // Going up, bottom edges: 50 + 22 = 42 + 30, so y becomes 30; then 30 + 22 = 22 + 30 blocks
    // again and gives 10. In the restart case the frame at 120 comes first in the list and does
    // not block 100; only a new scan after the move to 120 finds it.
    const Case cases[] = {
        {"no notes: rounded, halves away from zero", QPointF(10.5, -10.5), Direction::right, {},
         {QPointF(11, -11), false}},
        {"direction none", QPointF(10.4, 20.6), Direction::none, {QRectF(10, 21, 200, 22)}, {QPointF(10, 21), false}},
        {"right, a note exactly there", QPointF(100, 50), Direction::right, {QRectF(100, 50, 80, 30)},
         {QPointF(120, 50), true}},
        {"right, two in a row", QPointF(100, 50), Direction::right,
         {QRectF(100, 50, 80, 30), QRectF(120, 50, 80, 30)}, {QPointF(140, 50), true}},
        {"right, the scan starts again after a block", QPointF(100, 50), Direction::right,
         {QRectF(120, 50, 80, 30), QRectF(100, 50, 80, 30)}, {QPointF(140, 50), true}},
        {"right, one point lower does not block", QPointF(100, 50), Direction::right,
         {QRectF(100, 50, 80, 30), QRectF(120, 51, 80, 30)}, {QPointF(120, 50), true}},
        {"right, an edge within 0.00001 meets", QPointF(100, 50), Direction::right, {QRectF(100.000001, 50, 80, 30)},
         {QPointF(120, 50), true}},
        {"right, an edge one point off does not", QPointF(100, 50), Direction::right, {QRectF(101, 50, 80, 30)},
         {QPointF(100, 50), false}},
        {"below, a note one step down only", QPointF(100, 50), Direction::bottom, {QRectF(100, 70, 80, 30)},
         {QPointF(100, 50), false}},
        {"below, a note exactly there", QPointF(100, 50), Direction::bottom, {QRectF(100, 50, 80, 30)},
         {QPointF(100, 70), true}},
        {"left: right edges meet", QPointF(100, 50), Direction::left, {QRectF(250, 50, 50, 30)},
         {QPointF(80, 50), true}},
        {"above: bottom edges meet", QPointF(100, 50), Direction::top, {QRectF(100, 42, 80, 30)},
         {QPointF(100, 30), true}},
        {"above, then the next one up", QPointF(100, 50), Direction::top,
         {QRectF(100, 42, 80, 30), QRectF(100, 22, 80, 30)}, {QPointF(100, 10), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataStore::Notes notes;
        for (size_t i = 0; i < c.frames.size(); ++i)
            notes.push_back(placedNote(Kind::text, qint64(i), c.frames[i]));
        CoordinatedBoard board(notes);
        // The frames are set directly on the fake, so the edges compared are exactly those in the
        // table, including the one at 100.000001.
        for (size_t i = 0; i < c.frames.size(); ++i)
            board.canvas->frames[qint64(i)] = c.frames[i];
        EXPECT_EQ(board.coordinator->adjustedPositionForNewConnectedNote(c.proposed, c.direction), c.expected);
    }
}
