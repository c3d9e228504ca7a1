// What the selection holds, which notes a note is connected to, whether a connected note may be
// added, and the selection kept across renumbering.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/Coordinator/TDRCoordinatorSelectionSaver.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The five selection queries, in their published order.
struct Answers {
    bool onlyImages;
    bool onlyShapes;
    bool anyShapes;
    bool onlyImagesAndShapes;
    bool anyImagesOrShapes;
    // Compares all five answers at once, so that one expectation can cover a whole row of the
    // table.
    friend bool operator==(const Answers&, const Answers&) = default;
};

// Used by the test framework to print a mismatch. The answers appear as five digits in field
// order, for example 00111 for an image and a shape.
std::ostream& operator<<(std::ostream& out, const Answers& a)
{
    return out << a.onlyImages << a.onlyShapes << a.anyShapes << a.onlyImagesAndShapes << a.anyImagesOrShapes;
}

// The calls must follow the order of the fields: all are bool, so two swapped lines would still
// compile and compare the wrong answers.
Answers answers(const TDRCoordinator& coordinator)
{
    return {coordinator.selectedNotesContainOnlyImages(), coordinator.selectedNotesContainOnlyBackgroundShapes(),
            coordinator.selectedNotesContainAnyBackgroundShapes(),
            coordinator.selectedNotesContainOnlyImagesAndBackgroundShapes(),
            coordinator.selectedNotesContainAnyImagesOrBackgroundShapes()};
}

} // namespace

TEST(TDRCoordinatorSelectionQueries, AnswersBySelection)
{
    // 0 text, 1 image, 2 shape, 3 image, 4 shape
    struct Case {
        const char* selection;
        IndexSet selected;
        Answers expected;
    };
    // Indexes past the notes are skipped, so an image plus 99 answers like the image alone. When
    // only such indexes are selected, the "only" answers are true because no note contradicts
    // them, yet the "any" answers are false. A truly empty selection is false throughout. The huge
    // range must be cut down to the five notes, as walking it index by index would not end in
    // practical time.
    const Case cases[] = {
        {"empty", IndexSet(), {false, false, false, false, false}},
        {"an image and a shape", IndexSet{1, 2}, {false, false, true, true, true}},
        {"two images", IndexSet{1, 3}, {true, false, false, true, true}},
        {"two shapes", IndexSet{2, 4}, {false, true, true, true, true}},
        {"a text note", IndexSet(0), {false, false, false, false, false}},
        {"text and shape", IndexSet{0, 4}, {false, false, true, false, true}},
        {"an image and an index past the notes", IndexSet{1, 99}, {true, false, false, true, true}},
        {"only indexes past the notes", IndexSet{50, 99}, {true, true, false, true, false}},
        {"a huge range", IndexSet::fromRange(0, 9223372036854775806), {false, false, true, false, true}},
    };
    // One board serves all cases, since the queries are const and only the selection differs.
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2),
                            makeNote(Kind::image, 3), makeNote(Kind::shape, 4)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        board.canvas->selection = c.selected;
        EXPECT_EQ(answers(*board.coordinator), c.expected);
    }
}

TEST(TDRCoordinatorSelectionQueries, QueriesOnGivenIndexesIgnoreTheSelection)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::shape, 1), makeNote(Kind::image, 2)});
    // The selection rests on the text note, so an answer taken from it by mistake would be false
    // where the next line expects true.
    board.canvas->selection = IndexSet(0);
    EXPECT_TRUE(board.coordinator->notesContainBackgroundShapes(IndexSet(1)));
    EXPECT_FALSE(board.coordinator->notesContainBackgroundShapes(IndexSet{0, 2}));
    EXPECT_FALSE(board.coordinator->notesContainBackgroundShapes(IndexSet()));
    // Index 7 has no note and does not spoil the answer for the shape and the image.
    EXPECT_TRUE(board.coordinator->notesContainOnlyImagesAndBackgroundShapes(IndexSet{1, 2, 7}));
    EXPECT_FALSE(board.coordinator->notesContainOnlyImagesAndBackgroundShapes(IndexSet{0, 1}));
    // An empty set is answered with false, although no note in it breaks the condition.
    EXPECT_FALSE(board.coordinator->notesContainOnlyImagesAndBackgroundShapes(IndexSet()));
}

TEST(TDRCoordinatorSelectionQueries, ConnectedNotesLeaveOutIdsNoNoteCarries)
{
    auto note = makeNote(Kind::text, 1);
    CoordinatedBoard board({makeNote(Kind::text, 7), makeNote(Kind::text, 4), note});
    // Id 4 is carried by the note at index 1 and id 9 by none, so just one index comes back. The
    // ids on this board differ from the indexes to keep the two apart.
    note->setConnectedNoteIDs(IndexSet{4, 9});
    EXPECT_EQ(board.coordinator->indexesOfConnectedNotes(*note), IndexSet(1));
    EXPECT_EQ(board.coordinator->indexesOfConnectedNotes(*makeNote(Kind::text, 20)), IndexSet());
    // Any note object is asked by its ids, also one that is not on the board.
    auto outside = makeNote(Kind::text, 30);
    // The range covers the ids 7, 4 and 1, so every note matches. The lookup has to go by the
    // notes on the board, not by each id in the range.
    outside->setConnectedNoteIDs(IndexSet::fromRange(0, 9223372036854775806));
    EXPECT_EQ(board.coordinator->indexesOfConnectedNotes(*outside), (IndexSet{0, 1, 2}));
}

TEST(TDRCoordinatorSelectionQueries, AConnectedNoteNeedsAnEditableBoardASelectionAndTextInTheEditedNote)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1)});
    FakeCoordinatorCanvas& canvas = *board.canvas;
    const TDRCoordinator& coordinator = *board.coordinator;
    canvas.selection = IndexSet(1);
    EXPECT_FALSE(coordinator.canAddConnectedNote()); // no editor

    canvas.editor = std::make_unique<TDRNoteEditor>();
    // No note is being edited yet, so the editor being empty does not matter.
    EXPECT_TRUE(coordinator.canAddConnectedNote());

    // A new note still empty while it is edited.
    canvas.editedIndex = 1;
    EXPECT_FALSE(coordinator.canAddConnectedNote());
    canvas.editor->setPlainText(QStringLiteral("a"));
    EXPECT_TRUE(coordinator.canAddConnectedNote());

    canvas.editable = false;
    EXPECT_FALSE(coordinator.canAddConnectedNote());
    // Made editable again so that the empty selection is the only thing left to refuse.
    canvas.editable = true;
    canvas.selection = IndexSet();
    EXPECT_FALSE(coordinator.canAddConnectedNote());
}

// ---- The selection saver ---------------------------------------------------------------------------

TEST(TDRCoordinatorSelectionSaver, KeepsTheSelectionAcrossReordering)
{
    auto a = makeNote(Kind::text, 10), b = makeNote(Kind::text, 11), c = makeNote(Kind::text, 12);
    CoordinatedBoard board({a, b, c});
    board.canvas->selection = IndexSet{1, 2};
    // Starts without any ids; they come from the canvas when the selection is stored.
    TDRCoordinator::SelectionSaver saver(std::nullopt, *board.canvas, board.store());
    saver.storeThoughtGroupNoteSelection();
    // Ids are kept instead of indexes, because the indexes 1 and 2 mean other notes after the
    // reordering.
    EXPECT_EQ(saver.selectedNoteIDs(), (IndexSet{11, 12}));

    board.store().setNotes({b, c, a}); // the selected notes to the front
    saver.restoreThoughtGroupNoteSelection();
    // Stops the test before the first request is read if there is none.
    ASSERT_EQ(board.canvas->selectRequests.size(), 1u);
    // Id 11 is now at index 0 and id 12 at index 1.
    EXPECT_EQ(board.canvas->selectRequests[0].indexes, (IndexSet{0, 1}));
    // The selection is replaced, not extended, or old indexes that now belong to other notes would
    // stay selected.
    EXPECT_FALSE(board.canvas->selectRequests[0].extend);
    EXPECT_EQ(board.canvas->selection, (IndexSet{0, 1}));
}

TEST(TDRCoordinatorSelectionSaver, NothingFoundLeavesTheSelectionAsItIs)
{
    auto a = makeNote(Kind::text, 10), b = makeNote(Kind::text, 11);
    CoordinatedBoard board({a, b});
    board.canvas->selection = IndexSet(1);
    TDRCoordinator::SelectionSaver saver(std::nullopt, *board.canvas, board.store());
    saver.storeThoughtGroupNoteSelection();

    board.store().setNotes({a}); // the only selected note removed
    // Differs from what was stored, so that a restore which cleared or changed the selection would
    // show.
    board.canvas->selection = IndexSet(0);
    saver.restoreThoughtGroupNoteSelection();
    EXPECT_TRUE(board.canvas->selectRequests.empty());
    EXPECT_EQ(board.canvas->selection, IndexSet(0));
}

// Storing an empty selection has to overwrite the id 10 the saver was created with, leaving no
// value instead of an empty set.
TEST(TDRCoordinatorSelectionSaver, AnEmptySelectionIsKeptAsNone)
{
    CoordinatedBoard board({makeNote(Kind::text, 10)});
    TDRCoordinator::SelectionSaver saver(IndexSet(10), *board.canvas, board.store());
    saver.storeThoughtGroupNoteSelection();
    EXPECT_EQ(saver.selectedNoteIDs(), std::nullopt);
    // Note 0 carries id 10, so if that id had survived the store, the restore would find it and
    // send a select request.
    board.canvas->selection = IndexSet(0);
    saver.restoreThoughtGroupNoteSelection();
    EXPECT_TRUE(board.canvas->selectRequests.empty());
}
