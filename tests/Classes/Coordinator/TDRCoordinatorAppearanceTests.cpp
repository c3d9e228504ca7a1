// Text colours, fill colours and alignments as undoable steps: pairing, the kinds of note each
// reaches, the editor of the note edited in place, names, redraw or reload, notification, and the
// stacks that follow a changed height.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/HeardNotifications.h"
#include "Classes/Coordinator/LaidOutCanvas.h"

#include "Platform/Color.h"
#include "Platform/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Colors = std::vector<std::optional<Color>>;

// Three colours that compare unequal, so an expected vector shows exactly which list entry each
// note took.
const Color red = Color::rgb(1, 0, 0);
const Color green = Color::rgb(0, 1, 0);
const Color blue = Color::rgb(0, 0, 1);

// One entry per note in board order, empty where the note has no colour. A test can therefore
// write Colors(5) to mean five notes without any.
Colors textColorsOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::textColor);
}

Colors fillsOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::fillColor);
}

} // namespace

// Follows one board through three steps and back. The expected vectors describe the whole board,
// so a colour that reaches a note outside the index set would show as well.
TEST(TDRCoordinatorAppearance, TextColoursPairWithTheIndexesOrTakeTheFirst)
{
    CoordinatedBoard board(textNotes(5));
    StyleNotifications notifications(*board.coordinator);
    // Five indexes meet three colours: notes 0, 1 and 2 take red, green and blue by position, and
    // notes 3 and 4, past the end of the list, both take the first. Starting the list over would
    // have given note 4 green, so the expected vector tells the two apart.
    board.coordinator->setTextColors(Colors{red, green, blue}, IndexSet::fromRange(0, 4), false);
    EXPECT_EQ(textColorsOf(board.store()), (Colors{red, green, blue, red, red}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Text Color"));
    // The last argument was false, so the colours are set on the notes while the canvas is left
    // undrawn.
    EXPECT_TRUE(board.canvas->redrawnRects.empty());
    ASSERT_EQ(notifications.received.size(), 1u);
    EXPECT_EQ(notifications.received[0],
              (QVariantMap{{QStringLiteral("NoteIndexes"), QVariant::fromValue(IndexSet::fromRange(0, 4))}}));

    // None, or an empty list, clears them.
    board.coordinator->setTextColor(std::nullopt, IndexSet{0, 1}, true);
    EXPECT_EQ(textColorsOf(board.store()), (Colors{std::nullopt, std::nullopt, blue, red, red}));
    // Two notes changed but one rectangle was redrawn: the redraw is made once for the call, not
    // once per note.
    EXPECT_EQ(board.canvas->redrawnRects.size(), 1u);
    board.coordinator->setTextColors(Colors{}, IndexSet(2), false);
    EXPECT_EQ(board.store().noteAt(2)->textColor(), std::nullopt);

    // Each undo gives every note its previous colour back, and redraws.
    board.undo->undo();
    // The first undo returns blue to note 2, the second returns red and green to notes 0 and 1.
    // Steps come off in reverse order, so both are needed before the board matches the first
    // change again.
    board.undo->undo();
    EXPECT_EQ(textColorsOf(board.store()), (Colors{red, green, blue, red, red}));
    board.undo->undo();
    EXPECT_EQ(textColorsOf(board.store()), Colors(5));
    // One redraw comes from the single call that asked for it and three from the undos, two of
    // which reverse steps that were made without a redraw.
    EXPECT_EQ(board.canvas->redrawnRects.size(), 4u);
}

// Neither note can hold a text colour, so the store stays as it was. The undo step and the
// notification do not depend on a note having changed.
TEST(TDRCoordinatorAppearance, TextColoursPassOverPicturesAndShapesButStillMakeAStep)
{
    CoordinatedBoard board({makeNote(Kind::image, 0), makeNote(Kind::shape, 1)});
    StyleNotifications notifications(*board.coordinator);
    board.coordinator->setTextColor(red, IndexSet{0, 1}, false);
    EXPECT_EQ(textColorsOf(board.store()), Colors(2));
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(notifications.received.size(), 1u);
}

TEST(TDRCoordinatorAppearance, TheEditedNoteTakesItsTextColourInTheEditorToo)
{
    CoordinatedBoard board(textNotes(3));
    // Marks note 1 as the one being edited in place, which is what makes the setter pass a colour
    // on to the editor.
    board.canvas->editedIndex = 1;
    board.coordinator->setTextColor(green, IndexSet::fromRange(0, 2), false);
    // Three notes changed, yet the editor heard one colour: only the edited note is forwarded.
    EXPECT_EQ(board.canvas->editorTextColors, Colors{green});
    board.coordinator->setTextColor(std::nullopt, IndexSet(1), false);
    // Clearing is forwarded too, as an empty value. If it were skipped, the open editor would go
    // on showing green.
    EXPECT_EQ(board.canvas->editorTextColors, (Colors{green, std::nullopt}));
}

// Calls the setter from inside an undo, where the step it registers becomes the redo step, and
// looks at the name that redo step ends up with.
TEST(TDRCoordinatorAppearance, TextColoursNameTheStepWhileUndoingToo)
{
    CoordinatedBoard board(textNotes(1));
    TDRCoordinator& coordinator = *board.coordinator;
    // Serves only as an address to register the step under; its value is not read here.
    int target = 0;
    board.undo->registerUndo(&target, [&coordinator] { coordinator.setTextColor(red, IndexSet(0), false); });
    board.undo->setActionName(QStringLiteral("Something Else"));
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(0)->textColor(), red);
    // The redo step does not keep "Something Else", because the text colour setter writes its own
    // action name even while undoing.
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Text Color"));
}

TEST(TDRCoordinatorAppearance, FillColoursReachEveryKindOfNote)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2)});
    // Set straight on the note, outside the undo stack, so the notes start with different fills
    // and the last undo has to restore a mixture and not just clear everything.
    board.store().noteAt(1)->setFillColor(blue);
    StyleNotifications notifications(*board.coordinator);

    board.coordinator->setFillColor(red, IndexSet::fromRange(0, 2), true);
    EXPECT_EQ(fillsOf(board.store()), (Colors{red, red, red}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Fill Color"));
    EXPECT_EQ(board.canvas->redrawnRects.size(), 1u);
    EXPECT_EQ(notifications.received.size(), 1u);

    board.coordinator->setFillColors(Colors{green, std::nullopt}, IndexSet{0, 1}, false);
    EXPECT_EQ(fillsOf(board.store()), (Colors{green, std::nullopt, red}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Fill Color")) << "the same for one or many";

    // No colour: every note loses its fill.
    board.coordinator->setFillColor(std::nullopt, IndexSet{0, 2}, false);
    // Note 1 had already lost its fill to the empty entry in the step before, so clearing notes 0
    // and 2 leaves all three bare.
    EXPECT_EQ(fillsOf(board.store()), Colors(3));

    board.undo->undo();
    board.undo->undo();
    EXPECT_EQ(fillsOf(board.store()), (Colors{red, red, red}));
    board.undo->undo();
    // The picture gets back the blue it held before the first step, while the other two return to
    // no fill.
    EXPECT_EQ(fillsOf(board.store()), (Colors{std::nullopt, blue, std::nullopt}));
    // Three setter calls and three undos, with one notification for each.
    EXPECT_EQ(notifications.received.size(), 6u);
}

// With no indexes the fill setter still registers a step and notifies. The alignment setter
// behaves differently: given no indexes, it returns without doing either.
TEST(TDRCoordinatorAppearance, AnEmptySetOfFillsIsAStepThatUndoesNothing)
{
    CoordinatedBoard board(textNotes(2));
    board.store().noteAt(0)->setFillColor(blue);
    StyleNotifications notifications(*board.coordinator);
    board.coordinator->setFillColor(red, IndexSet(), false);
    EXPECT_EQ(fillsOf(board.store()), (Colors{blue, std::nullopt}));
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(notifications.received.size(), 1u);
    board.undo->undo();
    EXPECT_EQ(fillsOf(board.store()), (Colors{blue, std::nullopt}));
}

namespace {

using Alignments = std::vector<NSTextAlignment>;

Alignments alignmentsOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::alignment);
}

// A layout in which centred text is taller (35 points) than any other (20 points).
class AlignmentLaidOutCanvas : public LaidOutCanvas<AlignmentLaidOutCanvas> {
public:
    // The base class is handed this class as its template argument and takes the height from here;
    // a static function cannot be virtual. The 15 points between the two heights are the distance
    // the stack test expects notes to move.
    static double textHeight(const TDRNote& note) { return note.alignment() == NSTextAlignment::center ? 35.0 : 20.0; }
};

} // namespace

TEST(TDRCoordinatorAppearance, AlignmentsCountEveryNoteFoundButReachTextNotesOnly)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2),
                            makeNote(Kind::text, 3), makeNote(Kind::text, 4)});
    StyleNotifications notifications(*board.coordinator);
    // The count is taken after set-up, so the checks below measure only the reloads that the
    // setter causes.
    const int reloads = board.canvas->reloadCount;
    // Values are dealt out by position among the notes found, whatever their kind. Index 40 names
    // no note on this board of five and is passed over.
    board.coordinator->setAlignments({NSTextAlignment::right, NSTextAlignment::center, NSTextAlignment::justified,
                                      NSTextAlignment::center},
                                     IndexSet{0, 1, 2, 3, 4, 40}, false);
    // The picture and the shape use up the second and third values; the fifth note takes the first.
    EXPECT_EQ(alignmentsOf(board.store()), (Alignments{NSTextAlignment::right, NSTextAlignment::natural,
                                                       NSTextAlignment::natural, NSTextAlignment::center,
                                                       NSTextAlignment::right}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Text Alignment"));
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    EXPECT_EQ(notifications.received.size(), 1u);

    // Neither note in the set can take an alignment, yet the step, the notification and the
    // requested reload all still happen.
    board.coordinator->setAlignments({NSTextAlignment::center}, IndexSet{1, 2}, true);
    EXPECT_EQ(alignmentsOf(board.store())[1], NSTextAlignment::natural) << "a picture keeps its alignment";
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(notifications.received.size(), 2u);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1) << "a board reload, not a redraw";
    EXPECT_TRUE(board.canvas->redrawnRects.empty());

    board.undo->undo();
    board.undo->undo();
    // Undoing the picture and shape step changes nothing; undoing the first one returns the three
    // text notes to the natural alignment.
    EXPECT_EQ(alignmentsOf(board.store()), Alignments(5, NSTextAlignment::natural));
}

// An empty list gives no first value to fall back on and an empty set gives no note to reach. The
// setter stops before registering or notifying in either case, even though a reload was asked for.
TEST(TDRCoordinatorAppearance, NoAlignmentsOrNoIndexesDoNothingAtAll)
{
    CoordinatedBoard board(textNotes(2));
    StyleNotifications notifications(*board.coordinator);
    board.coordinator->setAlignments({}, IndexSet{0, 1}, true);
    board.coordinator->setAlignments({NSTextAlignment::center}, IndexSet(), true);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_TRUE(notifications.received.empty());
    EXPECT_EQ(alignmentsOf(board.store()), Alignments(2, NSTextAlignment::natural));
}

TEST(TDRCoordinatorAppearance, TheEditedNoteTakesItsAlignmentInTheEditorToo)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1)});
    board.canvas->editedIndex = 0;
    board.coordinator->setAlignments({NSTextAlignment::center}, IndexSet{0, 1}, false);
    // One entry for two indexes, since only the note being edited, note 0, is passed to the
    // editor.
    EXPECT_EQ(board.canvas->editorAlignments, std::vector<std::optional<NSTextAlignment>>{NSTextAlignment::center});
    board.canvas->editedIndex = 1; // not a text note: nothing reaches an editor
    board.coordinator->setAlignments({NSTextAlignment::right}, IndexSet{1}, false);
    EXPECT_EQ(board.canvas->editorAlignments.size(), 1u);
}

// The same change is run without and with a reload, because the stack is adjusted from the
// laid-out frames and these take the new height only when the board reloads.
TEST(TDRCoordinatorAppearance, StacksFollowTheHeightAnAlignmentGives)
{
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        // Notes 20 high, 26 apart: one stack of three.
        LaidOutBoardOver<AlignmentLaidOutCanvas> board(textColumn(3, 26.0));
        board.coordinator->setAlignments({NSTextAlignment::center}, IndexSet(0), reload);
        // Without a reload the frames have not changed yet, so nothing moves.
        EXPECT_EQ(board.y(1), reload ? 51.0 : 36.0);
        // The tops start at 10, 36 and 62, with gaps of 6. Centring makes the first note 35 high,
        // so the second moves to 10 + 35 + 6 = 51 and the third to 51 + 20 + 6 = 77, both 15
        // further down.
        EXPECT_EQ(board.y(2), reload ? 77.0 : 62.0);
    }
    // A note whose height does not change leaves its stack where it is.
    LaidOutBoardOver<AlignmentLaidOutCanvas> board(textColumn(3, 26.0));
    // Right-aligned text is still 20 high in this layout, so even with a reload there is no
    // difference in height to pass down the stack.
    board.coordinator->setAlignments({NSTextAlignment::right}, IndexSet(0), true);
    EXPECT_EQ(board.y(1), 36.0);
}
