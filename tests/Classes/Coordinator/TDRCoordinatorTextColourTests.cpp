// Text colours as undoable edits: text notes only, one colour or one per note, the note edited in
// place, and the old colours given back by undo.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Platform/Color.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TDRLocalize.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Sets text colours through the coordinator on small boards of text notes, pictures and shapes,
// and compares the colours of the whole board before and after undo. Comparing all notes at once
// also shows that those outside the edit were left alone. The canvas is a fake that records
// redrawn rectangles and the colours sent to its editor, so a test can tell a change in the store
// from one on screen. The colours are optional: no value means that the note has no text colour of
// its own.
const Color red = Color::rgb(1, 0, 0);
const Color green = Color::rgb(0, 1, 0);
const Color blue = Color::rgb(0, 0, 1);

std::vector<std::optional<Color>> textColors(const DataStore& store)
{
    // One value for each note, in the store's order, so a position in the result is a note's
    // index.
    return valuesOf(store, &TDRNote::textColor);
}

} // namespace

TEST(TDRCoordinatorTextColours, ColoursGoToTextNotesByPositionElseTheFirst)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::text, 2),
                            makeNote(Kind::shape, 3), makeNote(Kind::text, 4), makeNote(Kind::text, 5)});
    // The picture starts blue, so a colour wrongly cleared or replaced would show.
    board.store().noteAt(1)->setTextColor(blue);
    // A colour belongs to its position in the index set and is not passed on: green, at position
    // 1, falls on the picture and is used by no note.
    board.coordinator->setTextColors(std::vector<std::optional<Color>>{red, green, std::nullopt},
                                     IndexSet{0, 1, 2, 4, 5}, false);
    // Positions 0, 2 and 3 and on: red, the third's none, then the first again; the picture and
    // the shape keep theirs.
    EXPECT_EQ(textColors(board.store()),
              (std::vector<std::optional<Color>>{red, blue, std::nullopt, std::nullopt, red, red}));
    EXPECT_TRUE(board.canvas->redrawnRects.empty());

    board.undo->undo();
    EXPECT_EQ(textColors(board.store()),
              (std::vector<std::optional<Color>>{std::nullopt, blue, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt}));
}

TEST(TDRCoordinatorTextColours, NoColourClearsAndUndoGivesEachNoteItsOwnBack)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1), makeNote(Kind::text, 2)});
    board.store().noteAt(0)->setTextColor(red);
    board.store().noteAt(1)->setTextColor(green);
    board.coordinator->setTextColor(std::nullopt, IndexSet{0, 1, 2}, true);
    EXPECT_EQ(textColors(board.store()), (std::vector<std::optional<Color>>{std::nullopt, std::nullopt, std::nullopt}));
    // Three notes changed with redrawing asked for give one rectangle, not three.
    EXPECT_EQ(board.canvas->redrawnRects.size(), 1u);

    board.undo->undo();
    EXPECT_EQ(textColors(board.store()), (std::vector<std::optional<Color>>{red, green, std::nullopt}));
    board.undo->redo();
    EXPECT_EQ(textColors(board.store()), (std::vector<std::optional<Color>>{std::nullopt, std::nullopt, std::nullopt}));

    // An empty list has no first colour to fall back on; note 2, which had none, still has none.
    board.coordinator->setTextColors(std::vector<std::optional<Color>>{}, IndexSet{2}, false);
    EXPECT_EQ(textColors(board.store())[2], std::nullopt);
}

TEST(TDRCoordinatorTextColours, TheStepIsNamedWhileUndoingTooAndAnnounced)
{
    CoordinatedBoard board({makeNote(Kind::text, 0)});
    int posted = 0;
    IndexSet announced;
    auto token = NotificationCenter::defaultCenter().observe(
        TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification, board.coordinator.get(),
        [&](const Notification& notification) {
            ++posted;
            announced = notification.userInfo.value(QStringLiteral("NoteIndexes")).value<IndexSet>();
        });
    // Index 9 is not on this board of one note. The edit goes through for note 0, and the
    // announcement still carries the set as it was given.
    board.coordinator->setTextColor(red, IndexSet{0, 9}, false);
    const QString name = TDRLocalize::string(QStringLiteral("Change Text Color"));
    EXPECT_EQ(board.undo->undoActionName(), name);
    board.undo->undo();
    EXPECT_EQ(board.undo->redoActionName(), name);
    // One for the edit and one for its undo.
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(announced, (IndexSet{0, 9}));
}

TEST(TDRCoordinatorTextColours, TheEditedNoteTakesTheColourInItsEditor)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1), makeNote(Kind::image, 2)});
    board.canvas->editedIndex = 1;
    board.coordinator->setTextColor(green, IndexSet{0, 1, 2}, false);
    // Three indexes were given, but the editor receives one colour, for the note being edited.
    EXPECT_EQ(board.canvas->editorTextColors, (std::vector<std::optional<Color>>{green}));
    board.canvas->editedIndex = 2; // a picture is never coloured, in its editor neither
    board.coordinator->setTextColor(red, IndexSet{2}, false);
    EXPECT_EQ(board.canvas->editorTextColors.size(), 1u);
}

TEST(TDRCoordinatorTextColours, AHugeSetCostsOnlyTheBoard)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1)});
    // The range ends one below the largest qint64, so walking its indexes one by one would not
    // finish; the work has to be bounded by the two notes on the board.
    board.coordinator->setTextColor(blue, IndexSet::fromRange(0, 9223372036854775806), false);
    EXPECT_EQ(textColors(board.store()), (std::vector<std::optional<Color>>{blue, blue}));
    board.undo->undo();
    EXPECT_EQ(textColors(board.store()), (std::vector<std::optional<Color>>{std::nullopt, std::nullopt}));
}
