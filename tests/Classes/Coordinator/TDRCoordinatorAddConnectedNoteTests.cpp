// The add-connected-note commands: placement beside the selection by the menu tag, the board shift
// at the top and left edges, lines and arrows, carried stacks, the copied style, one undo step,
// and the pending gap adjustment they leave.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Platform/Responder.h"
#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;
using Direction = TDRThoughtGroupViewConstants::TextDirection;

// Notes laid out 30 points tall at their stored place and width; the given ones selected.
std::unique_ptr<CoordinatedBoard> boardOf(const std::vector<QRectF>& frames, const IndexSet& selected)
{
    // Ids count up from 10 while store indexes count from 0, so the note at index 0 has id 10. An
    // expected connection set of 10 therefore can't be met by code that stored an index in place
    // of an id.
    DataStore::Notes notes;
    qint64 id = 10;
    for (const QRectF& frame : frames)
        notes.push_back(placedNote(Kind::text, id++, frame));
    auto board = std::make_unique<CoordinatedBoard>(std::move(notes));
    // The layout runs again on every reload, so a note added later also gets a 30 point tall
    // frame, though its place was worked out with the fake's new-note height of 22. Expectations
    // about carried stacks depend on this difference.
    layOutFromStore(*board, 30.0);
    board->canvas->selection = selected;
    return board;
}

// The tag carries both choices of the command: 0 to 3 are left, right, top and bottom with a plain
// line, and 4 to 7 are the same sides with an arrow. Tag 6, for instance, is the top side with an
// arrow.
CommandSender menuItem(qint64 tag) { return CommandSender{.kind = CommandSender::Kind::menuItem, .tag = tag}; }

// Relies on an added note being last in the store. If nothing was added this returns the last of
// the original notes, so tests that might see that check the store's size first.
const TDRNote& newNote(const CoordinatedBoard& board) { return *board.store().notes().back(); }

std::vector<QPointF> positions(const CoordinatedBoard& board)
{
    // Copies the points rather than the notes, so a list taken before a command still holds the
    // old places after the notes have moved.
    std::vector<QPointF> all;
    for (const auto& note : board.store().notes())
        all.push_back(note->position());
    return all;
}

} // namespace

TEST(TDRCoordinatorAddConnectedNote, EachTagPlacesTheNote35PointsOffItsSideWithLinesOrArrows)
{
    struct Case {
        // The places follow from the selected note's edges and the 35 point gap. Left is 300 - 200
        // - 35 = 65 and right is 500 + 35 = 535, level with its top; top is 100 - 22 - 35 = 43 and
        // bottom is 130 + 35 = 165, level with its left edge.
        qint64 tag;
        QPointF position;
        bool arrow;
    };
    // One note at (300, 100), 200 × 30; the fake's new note is 200 × 22.
    const Case cases[] = {
        {0, {65, 100}, false},  {1, {535, 100}, false}, {2, {300, 43}, false}, {3, {300, 165}, false},
        {4, {65, 100}, true},   {5, {535, 100}, true},  {6, {300, 43}, true},  {7, {300, 165}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A fresh board for each tag, so that notes and connections from one case can't shift or
        // join those of the next.
        auto board = boardOf({QRectF(300, 100, 200, 30)}, IndexSet(0));
        const QString log = captureStdout([&] {
            const CommandSender sender = menuItem(c.tag);
            board->coordinator->addConnectedNote(&sender);
        });
        EXPECT_FALSE(log.contains(QStringLiteral("Tag out of bounds")));
        ASSERT_EQ(board->store().notes().size(), 2u);
        const TDRNote& added = newNote(*board);
        EXPECT_EQ(added.position(), c.position);
        EXPECT_EQ(added.width(), 200.0);
        const TDRNote& selected = *board->store().noteAt(0);
        // The connection is recorded on both notes, each holding the other's id, while an arrow is
        // recorded on the selected note alone. The arrow adds to the line and doesn't replace it,
        // so the connected ids are the same for tags 1 and 5.
        EXPECT_EQ(selected.connectedNoteIDs(), IndexSet(added.uniqueID()));
        EXPECT_EQ(selected.pointsToNoteIDs(), c.arrow ? IndexSet(added.uniqueID()) : IndexSet());
        EXPECT_EQ(added.connectedNoteIDs(), IndexSet(10));
        EXPECT_TRUE(added.pointsToNoteIDs().isEmpty()) << "the new note starts no arrow";
        // The new note, at index 1, is opened for editing exactly once, with its text selected and
        // without a resize.
        ASSERT_EQ(board->canvas->editRequests.size(), 1u);
        EXPECT_EQ(board->canvas->editRequests[0].index, 1);
        EXPECT_TRUE(board->canvas->editRequests[0].select);
        EXPECT_FALSE(board->canvas->editRequests[0].resize);
        EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Add Note"));
    }
}

TEST(TDRCoordinatorAddConnectedNote, AnOutOfBoundsTagOrNoSenderLogsAndChangesNothing)
{
    // 8 is the first tag past the valid range and -1 the last one before it. The empty optional
    // stands for a call with no sender at all.
    for (const std::optional<qint64> tag : {std::optional<qint64>(8), std::optional<qint64>(-1), std::optional<qint64>()}) {
        auto board = boardOf({QRectF(300, 100, 200, 30)}, IndexSet(0));
        const QString log = captureStdout([&] {
            // The fallback 0 would be a valid tag, but it never reaches the command: without a tag
            // the call below passes null instead of this sender.
            const CommandSender sender = menuItem(tag.value_or(0));
            board->coordinator->addConnectedNote(tag ? &sender : nullptr);
        });
        EXPECT_TRUE(log.contains(QStringLiteral("Tag out of bounds"))) << log.toStdString();
        EXPECT_EQ(board->store().notes().size(), 1u);
        EXPECT_FALSE(board->undo->canUndo());
        EXPECT_TRUE(board->canvas->editRequests.empty());
    }
}

TEST(TDRCoordinatorAddConnectedNote, ALockedBoardOrAnEmptySelectionOnlyBeeps)
{
    auto locked = boardOf({QRectF(300, 100, 200, 30)}, IndexSet(0));
    locked->canvas->editable = false;
    // An edit is left open here so the test can tell whether the lock is checked before the edit
    // is ended. Ending it would show up as a first responder request.
    locked->canvas->editedIndex = 0;
    auto empty = boardOf({QRectF(300, 100, 200, 30)}, IndexSet());
    BeepCounter beeps;
    locked->coordinator->addConnectedNote(Direction::right);
    empty->coordinator->addConnectedNote(Direction::right);
    // One beep from each board. The counter is shared, so it is the unchanged stores and undo
    // managers below that show neither call went further.
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(locked->canvas->firstResponderRequests.empty()) << "the edit stays open on a locked board";
    for (const auto* board : {locked.get(), empty.get()}) {
        EXPECT_EQ(board->store().notes().size(), 1u);
        EXPECT_FALSE(board->undo->canUndo());
    }
}

TEST(TDRCoordinatorAddConnectedNote, TheOutermostSelectedNoteOnTheSideIsTheReferenceTheLowerIndexOnATie)
{
    // 0 further left, 1 with the larger right edge and the lower top, 2 ties 1's right edge.
    auto board = boardOf({QRectF(100, 200, 100, 30), QRectF(250, 150, 200, 30), QRectF(350, 400, 100, 30)},
                         IndexSet{0, 1, 2});
    // The right edges are 200, 450 and 450. Notes 1 and 2 tie, index 1 wins, and the new note goes
    // to x = 450 + 35 = 485 at that note's top, 150.
    board->coordinator->addConnectedNote(Direction::right);
    EXPECT_EQ(newNote(*board).position(), QPointF(485, 150));
    const qint64 id = newNote(*board).uniqueID();
    for (qint64 index : {0, 1, 2})
        EXPECT_TRUE(board->store().noteAt(index)->connectedNoteIDs().contains(id)) << index;
    // The reference note only decides the place. Every selected note is connected, in both
    // directions.
    EXPECT_EQ(newNote(*board).connectedNoteIDs(), (IndexSet{10, 11, 12}));

    auto left = boardOf({QRectF(100, 200, 100, 30), QRectF(250, 150, 200, 30)}, IndexSet{0, 1});
    left->coordinator->addConnectedNote(Direction::left);
    // Note 0 has the smaller left edge, so x starts as 100 - 200 - 35 = -135. The board then moves
    // right by 155, which brings the new note to x = 20.
    EXPECT_EQ(newNote(*left).position(), QPointF(-135 + 155, 200)) << "left of note 0, the board shifted";
    auto top = boardOf({QRectF(100, 200, 100, 30), QRectF(250, 150, 200, 30)}, IndexSet{0, 1});
    top->coordinator->addConnectedNote(Direction::bottom);
    // The bottoms are 230 and 180, so note 0 is the reference although its top is also the lower
    // one: y = 230 + 35 = 265.
    EXPECT_EQ(newNote(*top).position(), QPointF(100, 265)) << "below the note with the larger bottom";
}

TEST(TDRCoordinatorAddConnectedNote, ANoteCrossingTheTopOrLeftEdgeShiftsTheBoardAsOneUndoStep)
{
    struct Case {
        QRectF selected;
        Direction side;
        QPointF shift;
        QPointF added;
    };
    const Case cases[] = {
        // P.x = 100 - 235 = -135: everything 155 to the right, the new note at x = 20.
        {QRectF(100, 50, 200, 30), Direction::left, {155, 0}, {20, 50}},
        // P.y = 10 - 57 = -47: everything 67 down, the new note at y = 20.
        {QRectF(300, 10, 200, 30), Direction::top, {0, 67}, {300, 20}},
    };
    for (const Case& c : cases) {
        // The selected note comes second, at index 1, beside an unselected note far from it. That
        // one has to move by the same shift, which shows that the whole board moves and not just
        // the selection.
        auto board = boardOf({QRectF(600, 300, 100, 30), c.selected}, IndexSet(1));
        const std::vector<QPointF> before = positions(*board);
        board->coordinator->addConnectedNote(c.side);
        ASSERT_EQ(board->store().notes().size(), 3u);
        EXPECT_EQ(newNote(*board).position(), c.added);
        EXPECT_EQ(board->store().noteAt(0)->position(), before[0] + c.shift);
        EXPECT_EQ(board->store().noteAt(1)->position(), before[1] + c.shift);
        // The later gap adjustment compares against this frame, so it has to follow the shift; the
        // frame from before it would be off by 155 or 67 points.
        EXPECT_EQ(*board->coordinator->referenceRectForLeftConnectedNote(), c.selected.translated(c.shift))
            << "the pending frame is the shifted one";

        EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Add Note"));
        // A single undo has to take back the added note, the shift of the old notes and the
        // connection together.
        board->undo->undo();
        EXPECT_FALSE(board->undo->canUndo()) << "one step";
        EXPECT_EQ(board->store().notes().size(), 2u);
        EXPECT_EQ(positions(*board), before);
        EXPECT_TRUE(board->store().noteAt(1)->connectedNoteIDs().isEmpty());
    }
}

TEST(TDRCoordinatorAddConnectedNote, TheStackAboveOrBelowIsCarriedUnlessTheNoteWasPushed)
{
    // 0 with 1 stacked under it (6 points apart) and 2 stacked above it.
    auto below = boardOf({QRectF(300, 100, 200, 30), QRectF(300, 136, 200, 30), QRectF(300, 64, 200, 30)},
                         IndexSet(0));
    below->coordinator->addConnectedNote(Direction::bottom);
    // The new note at y = 165, 30 tall once laid out: the stack moves by 195 - 130.
    EXPECT_EQ(newNote(*below).position(), QPointF(300, 165));
    // The stacked note goes from 136 to 201. The new note ends at 165 + 30 = 195, so the 6 point
    // stack gap now lies between those two. The note stacked above the selection stays where it
    // is.
    EXPECT_EQ(below->store().noteAt(1)->position(), QPointF(300, 136 + 65));
    EXPECT_EQ(below->store().noteAt(2)->position(), QPointF(300, 64));
    below->undo->undo();
    EXPECT_EQ(below->store().noteAt(1)->position(), QPointF(300, 136));

    auto above = boardOf({QRectF(300, 200, 200, 30), QRectF(300, 236, 200, 30), QRectF(300, 164, 200, 30)},
                         IndexSet(0));
    above->coordinator->addConnectedNote(Direction::top);
    EXPECT_EQ(newNote(*above).position(), QPointF(300, 143));
    // The new note's top is 200 - 22 - 35 = 143, which is 57 above the selected note's. The
    // stacked note goes to 107 and ends at 137, again 6 points from the new note.
    EXPECT_EQ(above->store().noteAt(2)->position(), QPointF(300, 164 - 57)) << "by the distance of the tops";
    EXPECT_EQ(above->store().noteAt(1)->position(), QPointF(300, 236));

    // A note already hanging where the new one would go: pushed 20 further, nothing carried.
    auto pushed = boardOf({QRectF(300, 100, 200, 30), QRectF(300, 136, 200, 30), QRectF(300, 165, 200, 30)},
                          IndexSet(0));
    pushed->coordinator->addConnectedNote(Direction::bottom);
    // The usual place, 130 + 35 = 165, is taken by note 2, so the new note lands at 185 and the
    // stack under the selection isn't moved.
    EXPECT_EQ(newNote(*pushed).position(), QPointF(300, 185));
    EXPECT_EQ(pushed->store().noteAt(1)->position(), QPointF(300, 136));
}

TEST(TDRCoordinatorAddConnectedNote, OneSelectedTextNoteLendsItsStyleWhenThePreferenceIsOn)
{
    // Turns the preference on for all the boards below and removes it again when the test ends, so
    // the other tests start without it.
    PreferenceScope preferences;
    preferences.set(Key::useSelectedNoteStyleForNewNotes, true);
    const Color red = Color::rgb(1, 0, 0);
    auto one = boardOf({QRectF(300, 100, 120, 30)}, IndexSet(0));
    one->store().noteAt(0)->setFillColor(red);
    one->store().noteAt(0)->setFontSize(30);
    // Gives a height of 60 for font size 30, far from the default 22, so the place shows which
    // height was used: 100 - 60 - 35 = 5. That is still on the board, so no shift interferes.
    one->canvas->newNoteHeightForFontSize = [](double size) { return std::optional<double>(2 * size); };
    one->coordinator->addConnectedNote(Direction::top);
    EXPECT_EQ(newNote(*one).fillColor(), std::optional<Color>(red));
    EXPECT_EQ(newNote(*one).fontSize(), 30.0);
    EXPECT_EQ(newNote(*one).width(), 200.0) << "the default width, not the selected note's";
    EXPECT_EQ(newNote(*one).position(), QPointF(300, 100 - 60 - 35)) << "the height at the note's font size";

    // No height at that size: the default new-note height.
    auto unmeasured = boardOf({QRectF(300, 100, 120, 30)}, IndexSet(0));
    // This board has no height hook, so the size 30 can't be measured and the place falls back to
    // the default height, 100 - 22 - 35 = 43.
    unmeasured->store().noteAt(0)->setFontSize(30);
    unmeasured->coordinator->addConnectedNote(Direction::top);
    EXPECT_EQ(newNote(*unmeasured).position(), QPointF(300, 100 - 22 - 35));

    // With two notes selected neither lends its style, even though the preference is still on and
    // the first note is red.
    auto two = boardOf({QRectF(300, 100, 120, 30), QRectF(300, 300, 120, 30)}, IndexSet{0, 1});
    two->store().noteAt(0)->setFillColor(red);
    two->coordinator->addConnectedNote(Direction::right);
    EXPECT_EQ(newNote(*two).fillColor(), std::nullopt);

    // A shape selected alone gets a connected note like any other, but its fill isn't passed on:
    // only a text note lends its style.
    auto shape = std::make_unique<CoordinatedBoard>(DataStore::Notes{placedNote(Kind::shape, 10, QRectF(300, 100, 120, 80))});
    layOutFromStore(*shape);
    shape->store().noteAt(0)->setFillColor(red);
    shape->canvas->selection = IndexSet(0);
    shape->coordinator->addConnectedNote(Direction::right);
    ASSERT_EQ(shape->store().notes().size(), 2u);
    EXPECT_EQ(newNote(*shape).fillColor(), std::nullopt);
}

TEST(TDRCoordinatorAddConnectedNote, AnEditEndsFirstAndTheWindowIsBroughtForward)
{
    auto board = boardOf({QRectF(300, 100, 200, 30)}, IndexSet(0));
    // The open edit accounts for the first of the two expected focus requests.
    board->canvas->editedIndex = 0;
    board->coordinator->addConnectedNote(Direction::right);
    EXPECT_EQ(board->canvas->firstResponderRequests.size(), 2u) << "the edit's end, then the window's focus";
}

TEST(TDRCoordinatorAddConnectedNote, TheGapAdjustmentIsLeftPendingForLeftRightAndTopWhenAutoSizing)
{
    struct Case {
        Direction side;
        bool autoSizes;
        bool pending;
    };
    const Case cases[] = {
        {Direction::left, true, true},   {Direction::right, true, true},  {Direction::top, true, true},
        {Direction::bottom, true, false}, {Direction::left, false, false},
    };
    // The bottom side leaves nothing pending even when the canvas sizes notes itself, and the left
    // side leaves nothing when it doesn't. Both conditions have to hold.
    for (const Case& c : cases) {
        auto board = boardOf({QRectF(300, 100, 200, 30)}, IndexSet(0));
        board->canvas->autoSizes = c.autoSizes;
        board->coordinator->addConnectedNote(c.side);
        const TDRCoordinator& coordinator = *board->coordinator;
        if (c.pending) {
            EXPECT_EQ(coordinator.newConnectedNoteAdjustmentType(), std::optional<Direction>(c.side));
            // Despite its name, this rectangle is kept for right and top as well. It is the
            // selected note's own frame here, because none of these places crosses an edge and
            // shifts the board.
            EXPECT_EQ(coordinator.referenceRectForLeftConnectedNote(), std::optional<QRectF>(QRectF(300, 100, 200, 30)));
            EXPECT_EQ(coordinator.newConnectedNoteUniqueID(), std::optional<qint64>(newNote(*board).uniqueID()));
        } else {
            EXPECT_EQ(coordinator.newConnectedNoteAdjustmentType(), std::nullopt);
            EXPECT_EQ(coordinator.referenceRectForLeftConnectedNote(), std::nullopt);
        }
    }
}
