// The coordinator's per-note answers as the canvas's delegate: colours by the asking view, the
// room to indent, arrow heads, fading, editability, and where the contextual menu opened.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TDRLocalize.h"

#include "support/TestSupport.h"

#include <QContextMenuEvent>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The coordinator of a document whose canvas is a real one.
struct CanvasBoard : RealCanvasBoard {
    using RealCanvasBoard::RealCanvasBoard;
    // The coordinator itself answers as the delegate, so state set through board.coordinator shows
    // at once in these answers.
    TDRCoordinator& delegate() const { return *coordinator; }
};

// Answers a menu and remembers what it was asked with.
class MenuUIDelegate : public CountingUIDelegate {
public:
    // Stores the arguments before building the menu, so a test can check that view, indexes and
    // event arrive unchanged. The caller owns the returned menu.
    std::unique_ptr<QMenu> contextualMenuFor(TDRCoordinator&, TDRThoughtGroupView& view, const IndexSet& indexes,
                                             const QContextMenuEvent& event) override
    {
        askedView = &view;
        askedIndexes = indexes;
        askedAt = event.globalPos();
        auto menu = std::make_unique<QMenu>();
        menu->setTitle(QStringLiteral("Notes"));
        return menu;
    }

    TDRThoughtGroupView* askedView = nullptr;
    IndexSet askedIndexes;
    QPoint askedAt;
};

// The local position is fixed at (1, 1) and differs from the global points the tests use, so a
// menu place worked out from the wrong one would show.
QContextMenuEvent contextMenuEventAt(QPoint global)
{
    return QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(1, 1), global);
}

} // namespace

TEST(TDRCoordinatorDelegate, AnIndexWithoutANoteGetsTheFixedAnswers)
{
    CanvasBoard board({makeNote(Kind::text, 0)});
    TDRCoordinator& delegate = board.delegate();
    TDRThoughtGroupView& view = *board.canvas;
    // Makes -1 equal to the edited index, so the fade answer below has to reject the missing note
    // before it compares indexes.
    view.setEditedNoteIndex(-1);
    // A document colour is present, so the empty text colour below comes from the missing note and
    // not from a lack of any colour to give.
    board.manager->documentUISettings()->setDefaultTextColor(Color::rgb(0, 0, 1));
    // One index before the start, one just past the single note and one far beyond it.
    for (qint64 index : {qint64(-1), qint64(1), qint64(50)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(delegate.textColorForNoteAtIndex(view, index), std::nullopt);
        EXPECT_EQ(delegate.borderThicknessForNoteAtIndex(view, index), 0);
        EXPECT_EQ(delegate.borderTypeForNoteAtIndex(view, index), NoteBorderStyle::rounded);
        EXPECT_EQ(delegate.borderColorForNoteAtIndex(view, index), std::nullopt);
        EXPECT_EQ(delegate.fillColorForNoteAtIndex(view, index), std::nullopt);
        EXPECT_EQ(delegate.textAlignmentForNoteAtIndex(view, index), NSTextAlignment::natural);
        EXPECT_TRUE(delegate.autoSizingCanChangeHorizontalPositionOfNoteAtIndex(view, index));
        EXPECT_EQ(delegate.textIndentForNoteAtIndex(view, index), 0.0);
        EXPECT_FALSE(delegate.fadeNoteAtIndex(view, index)); // -1 is also the edited index here
        EXPECT_FALSE(delegate.noteHasShadowAtIndex(view, index));
        EXPECT_EQ(delegate.toolTipForNoteAtIndex(view, index), std::nullopt);
        EXPECT_TRUE(delegate.shouldEditNoteAtIndex(view, index));
        // The missing note is tried at either end of the line, since both notes are needed to know
        // an arrow.
        EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 0, index), ArrowStyle::none);
        EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, index, 0), ArrowStyle::none);
    }
    EXPECT_EQ(delegate.defaultIndentIntervalForThoughtGroupView(view), 18.0);
}

TEST(TDRCoordinatorDelegate, StyleAnswersAreTheNotesOwn)
{
    auto note = makeNote(Kind::text, 0);
    note->setBorderColor(Color::rgb(0.5, 0.5, 0));
    note->setFillColor(Color::rgb(0, 0.5, 0.5));
    note->setHasShadow(true);
    note->setIsFaded(true);
    // The second note keeps its defaults, so the answers for index 1 show that nothing leaks over
    // from its styled neighbour.
    CanvasBoard board({note, makeNote(Kind::text, 1)});
    TDRCoordinator& delegate = board.delegate();
    TDRThoughtGroupView& view = *board.canvas;
    EXPECT_EQ(delegate.borderColorForNoteAtIndex(view, 0), Color::rgb(0.5, 0.5, 0));
    EXPECT_EQ(delegate.fillColorForNoteAtIndex(view, 0), Color::rgb(0, 0.5, 0.5));
    EXPECT_TRUE(delegate.noteHasShadowAtIndex(view, 0));
    EXPECT_TRUE(delegate.fadeNoteAtIndex(view, 0));
    EXPECT_EQ(delegate.borderColorForNoteAtIndex(view, 1), std::nullopt);
    EXPECT_FALSE(delegate.noteHasShadowAtIndex(view, 1));
    EXPECT_FALSE(delegate.fadeNoteAtIndex(view, 1));
    // Even a note that exists and carries styles has no tool tip.
    EXPECT_EQ(delegate.toolTipForNoteAtIndex(view, 0), std::nullopt);
}

TEST(TDRCoordinatorDelegate, TextColourFollowsTheNoteThenTheAskingView)
{
    auto own = makeNote(Kind::text, 0);
    own->setTextColor(Color::rgb(1, 0, 0));
    auto plain = makeNote(Kind::text, 1);
    CanvasBoard board({own, plain});
    TDRCoordinator& delegate = board.delegate();
    TDRThoughtGroupView exporting;
    TDRThoughtGroupView printing;
    // This flag is the one difference between the two extra views: it lets a view that is not the
    // board's own canvas receive the document colour. The exporting view leaves it unset and gets
    // no colour for a plain note.
    printing.setPrintsBackground(true);

    // No document colour: nothing for anyone but the note with its own.
    board.manager->documentUISettings()->setDefaultTextColor(std::nullopt);
    EXPECT_EQ(delegate.textColorForNoteAtIndex(*board.canvas, 1), std::nullopt);

    const Color document = Color::rgb(0.2, 0.3, 0.4);
    board.manager->documentUISettings()->setDefaultTextColor(document);
    struct Case {
        const char* view;
        TDRThoughtGroupView* asking;
        std::optional<Color> plainAnswer;
    };
    // The own canvas and the background-printing view give the document colour to the plain note,
    // while the other view gets none and is left to choose for itself.
    for (const Case& c : {Case{"own canvas", board.canvas.get(), document}, Case{"printing", &printing, document},
                          Case{"other view", &exporting, std::nullopt}}) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(delegate.textColorForNoteAtIndex(*c.asking, 0), Color::rgb(1, 0, 0)); // its own always wins
        EXPECT_EQ(delegate.textColorForNoteAtIndex(*c.asking, 1), c.plainAnswer);
    }
    // Building drag data plays no part here (unlike the attributed text).
    board.coordinator->setIsCreatingDragInfo(true);
    EXPECT_EQ(delegate.textColorForNoteAtIndex(*board.canvas, 1), document);
}

TEST(TDRCoordinatorDelegate, IndentingNeedsRoomInEveryNote)
{
    // Builds a note from the values that decide its room: the width less 18 points for each indent
    // level it already has.
    const auto note = [](Kind kind, double width, qint64 level) {
        auto made = makeNote(kind);
        made->setWidth(width);
        made->setIndentLevel(level);
        return made;
    };
    // 0: 50 wide at level 0 (room 50); 1: 50 at level 1 (room 32); 2: exactly 36 at level 0;
    // 3: an image 30 wide; 4: a shape 300 wide; 5: an image 300 wide.
    CanvasBoard board({note(Kind::text, 50, 0), note(Kind::text, 50, 1), note(Kind::text, 36, 0),
                       note(Kind::image, 30, 0), note(Kind::shape, 300, 0), note(Kind::image, 300, 0)});
    TDRCoordinator& delegate = board.delegate();
    struct Case {
        IndexSet indexes;
        bool allowed;
    };
    // Room of 36 passes, as note 2 shows, while 50 - 18 = 32 for note 1 does not, and one narrow
    // note refuses the whole selection. Notes 4 and 5 are wide enough but include no text note, so
    // they are refused too; note 5 is accepted once text note 0 is with it. An empty selection is
    // allowed, yet one that names just a missing note is not. The huge range contains notes 1 and
    // 3, so it is refused, and it must be answered without stepping through all its indexes.
    for (const Case& c : {Case{IndexSet(0), true}, Case{IndexSet(1), false}, Case{IndexSet(2), true},
                          Case{IndexSet{0, 1}, false}, Case{IndexSet(), true}, Case{IndexSet{4, 5}, false},
                          Case{IndexSet{0, 3}, false}, // the image's own room counts
                          Case{IndexSet{0, 5}, true}, Case{IndexSet{0, 40}, true}, // a missing note is skipped
                          Case{IndexSet(40), false}, Case{IndexSet::fromRange(0, 9223372036854775806), false}}) {
        SCOPED_TRACE(testing::PrintToString(c.indexes));
        EXPECT_EQ(delegate.canIndentNotesAtIndexes(*board.canvas, c.indexes), c.allowed);
    }
}

TEST(TDRCoordinatorDelegate, TextIndentIsWholeStepsOfEighteenPoints)
{
    auto three = makeNote(Kind::text, 0);
    three->setIndentLevel(3);
    auto negative = makeNote(Kind::text, 1);
    // A level below zero must not pull the text to the left: it gives 0 and not -18.
    negative->setIndentLevel(-1);
    CanvasBoard board({three, negative});
    // Three levels of 18 points make 54.
    EXPECT_EQ(board.delegate().textIndentForNoteAtIndex(*board.canvas, 0), 54.0);
    EXPECT_EQ(board.delegate().textIndentForNoteAtIndex(*board.canvas, 1), 0.0);
}

TEST(TDRCoordinatorDelegate, ArrowHeadsSayWhetherTheFirstNotePointsToTheSecond)
{
    // A points to B; C and A joined by a plain line; B and C point to each other.
    auto a = makeNote(Kind::text, 10), b = makeNote(Kind::text, 11), c = makeNote(Kind::text, 12);
    // The notes store unique IDs, 10 to 12, while the delegate is asked by board index, 0 to 2.
    // The differing numbers would expose a mix-up of the two.
    a->setConnectedNoteIDs(IndexSet{11, 12});
    a->setPointsToNoteIDs(IndexSet(11));
    b->setConnectedNoteIDs(IndexSet{10, 12});
    b->setPointsToNoteIDs(IndexSet(12));
    c->setConnectedNoteIDs(IndexSet{10, 11});
    c->setPointsToNoteIDs(IndexSet(11));
    CanvasBoard board({a, b, c});
    TDRCoordinator& delegate = board.delegate();
    TDRThoughtGroupView& view = *board.canvas;
    // An arrow is answered for one direction at a time: A to B has a head, and the same line asked
    // from B to A has none.
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 0, 1), ArrowStyle::closed);
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 1, 0), ArrowStyle::none);
    // A and C are connected but neither points to the other, so the line has no head at either
    // end.
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 0, 2), ArrowStyle::none);
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 2, 0), ArrowStyle::none);
    // Both notes list each other as targets, so the line has a head whichever way it is asked.
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 1, 2), ArrowStyle::closed);
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 2, 1), ArrowStyle::closed);
}

TEST(TDRCoordinatorDelegate, TheNoteEditedInTheAskingViewIsFaded)
{
    CanvasBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1)});
    // A second view with an edit state of its own, asked about the same notes through the same
    // coordinator.
    TDRThoughtGroupView other;
    board.canvas->setEditedNoteIndex(1);
    EXPECT_TRUE(board.delegate().fadeNoteAtIndex(*board.canvas, 1));
    EXPECT_FALSE(board.delegate().fadeNoteAtIndex(*board.canvas, 0));
    EXPECT_FALSE(board.delegate().fadeNoteAtIndex(other, 1)); // another view edits nothing
    // The edited index is read from the view that asks: note 0 now counts as edited here, although
    // the canvas is still editing note 1.
    other.setEditedNoteIndex(0);
    EXPECT_TRUE(board.delegate().fadeNoteAtIndex(other, 0));
    board.canvas->setEditedNoteIndex(-1);
    EXPECT_FALSE(board.delegate().fadeNoteAtIndex(*board.canvas, 1)); // its own flag again
}

TEST(TDRCoordinatorDelegate, OnlyTextNotesAreEditedInPlace)
{
    // One note of each kind on the same board, so the index alone selects the kind being asked
    // about.
    CanvasBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2)});
    EXPECT_TRUE(board.delegate().shouldEditNoteAtIndex(*board.canvas, 0));
    EXPECT_FALSE(board.delegate().shouldEditNoteAtIndex(*board.canvas, 1));
    EXPECT_FALSE(board.delegate().shouldEditNoteAtIndex(*board.canvas, 2));
}

TEST(TDRCoordinatorDelegate, AReportedTextColourIsAnUndoableEdit)
{
    auto note = makeNote(Kind::text, 0);
    note->setTextColor(Color::rgb(0, 1, 0));
    CanvasBoard board({note});
    // The view reports a colour after the fact, and the coordinator writes it to the note. The
    // test holds the same note object as the board, so the new colour can be read from it
    // directly.
    board.delegate().textColorDidChangeToColor(*board.canvas, Color::rgb(1, 0, 0), 0);
    EXPECT_EQ(note->textColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(board.undo->undoActionName(), TDRLocalize::string(QStringLiteral("Change Text Color")));
    // Undo has to restore the note's former green, not clear the colour; that is why the note
    // starts with one of its own.
    board.undo->undo();
    EXPECT_EQ(note->textColor(), Color::rgb(0, 1, 0));
}

TEST(TDRCoordinatorDelegate, TheContextualMenuComesFromTheApplicationAndItsPlaceIsKept)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1)});
    // Puts the fake canvas's origin at (100, 50) on the screen, which makes the conversions below
    // simple subtractions.
    board.canvas->globalOrigin = QPoint(100, 50);
    // The view that asks is not the board's canvas. It is passed on to the UI delegate, while the
    // kept place is measured on the canvas.
    TDRThoughtGroupView asking;
    TDRCoordinator& coordinator = *board.coordinator;

    // Without a UI delegate: no menu, but the place is kept all the same.
    EXPECT_EQ(coordinator.contextualMenuLocation(), std::nullopt);
    EXPECT_EQ(coordinator.contextualMenuForNoteIndexes(asking, IndexSet(0), contextMenuEventAt(QPoint(130, 90))),
              nullptr);
    // (130, 90) less the origin (100, 50) gives (30, 40).
    EXPECT_EQ(coordinator.contextualMenuLocation(), QPointF(30, 40));

    // The test keeps its own reference, so the recorded arguments can be read after the call.
    auto ui = std::make_shared<MenuUIDelegate>();
    coordinator.setUiDelegate(ui);
    const std::unique_ptr<QMenu> menu =
        coordinator.contextualMenuForNoteIndexes(asking, IndexSet{0, 1}, contextMenuEventAt(QPoint(110, 70)));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Notes"));
    EXPECT_EQ(ui->askedView, &asking);
    // Both indexes arrive together, so the menu is asked for once for the whole selection.
    EXPECT_EQ(ui->askedIndexes, (IndexSet{0, 1}));
    EXPECT_EQ(ui->askedAt, QPoint(110, 70));
    // (110, 70) less (100, 50) gives (10, 20). The delegate itself saw the unconverted screen
    // point.
    EXPECT_EQ(coordinator.contextualMenuLocation(), QPointF(10, 20)); // replaced
}

TEST(TDRCoordinatorDelegate, TheCanvasTurnsAScreenPointIntoBoardPoints)
{
    TDRThoughtGroupView canvas;
    const tdrtest::InScrollView scrolled(canvas); // a canvas zooms only inside a scroll view
    canvas.setScaleFactor(2.0);
    const QPoint inCanvas(80, 40);
    // Going to the screen and back cancels the window's position, so what remains is the division
    // by the scale: (80, 40) / 2 = (40, 20).
    EXPECT_EQ(canvas.boardPointFromGlobalPosition(canvas.mapToGlobal(inCanvas)), QPointF(40, 20));
}
