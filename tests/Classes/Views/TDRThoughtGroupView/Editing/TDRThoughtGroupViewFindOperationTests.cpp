// The find engine: the visiting order of the four search lists, the two parts of the start note and
// their clipping, the wrap flag, UTF-16 ranges past astral characters, the kept result, the start
// note outside the order, the backwards option winning over the direction, and whether any note
// may match without an order.
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRThoughtGroupViewFindOperation.h"

#include "Classes/Coordinator/RealCanvasBoard.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using FindOperation = TDRThoughtGroupView::FindOperation;
using Result = FindOperation::Result;

// A board with one text note per string, and a maker of find operations on it. The canvas is
// loaded in the constructor, because order() counts the canvas's notes.
struct Board {
    explicit Board(const std::vector<QString>& texts) : board(notesWith(texts)) { board.canvas->reloadData(); }

    static DataStore::Notes notesWith(const std::vector<QString>& texts)
    {
        DataStore::Notes notes;
        qint64 id = 0;
        for (const QString& text : texts) {
            auto note = makeNote(Kind::text, id);
            note->setString(text);
            // The id is raised only after use here, so the notes stand 60 apart in one column: y
            // is 20, 80, 140.
            note->setPosition(QPointF(20, 20 + 60 * double(id++)));
            notes.push_back(note);
        }
        return notes;
    }

    // The plain visiting order: every note by rising index.
    std::vector<qint64> order() const
    {
        std::vector<qint64> indexes;
        for (qint64 k = 0; k < board.canvas->numberOfNotes(); ++k)
            indexes.push_back(k);
        return indexes;
    }

    // Searches for "cat" throughout. Backwards is passed as a compare option and not as the
    // direction, which the operation works out itself. The order is optional so that an empty
    // list, meaning no notes to visit, stays distinct from leaving it out, meaning all notes.
    FindOperation operation(qint64 start, NSRange selection, bool backwards = false,
                            std::optional<std::vector<qint64>> order = std::nullopt) const
    {
        StringCompareOptions options;
        if (backwards)
            options |= StringCompareOption::backwards;
        return FindOperation(QStringLiteral("cat"), start, selection, options, MatchingStrategy::contains,
                             order ? *order : this->order(), *board.canvas);
    }

    RealCanvasBoard board;
};

// Stands for a selected note with no text selection in it. It differs from {0, 0}, which is a
// caret at the start of the text.
constexpr NSRange none = notFoundRange();

} // namespace

// A result holds the note's text, its index, the range found and whether the walk wrapped. The
// start note can be searched in two parts, one on each side of the selection, with the other notes
// visited in between.
TEST(ThoughtGroupViewFindOperation, SearchesFromTheSelectionWrapsAndComesBackToTheStartNote)
{
    struct Case {
        const char* name;
        std::vector<QString> texts;
        qint64 start;
        NSRange selection;
        bool backwards;
        std::optional<Result> expected;
    };
    // Each of the two faces takes a surrogate pair, so they fill units 0 to 3, the space is 4 and
    // "cat" starts at 5.
    const QString faces = QStringLiteral("\U0001F600\U0001F600 cat");
    // Take {"cat", "dog"} with the caret at {3, 0}: nothing follows the caret, "dog" does not
    // match, and the walk returns to note 0 to find {0, 3}, wrapped. With {2, 3} selected in "a
    // cat b", the parts are " b" and "a ", so the selected word itself is never found.
    const std::vector<Case> cases = {
        {"forwards from a selected note: its whole text first", {"a cat", "cat"}, 0, none, false,
         Result{"a cat", 0, {2, 3}, false}},
        {"backwards from a selected note: from its end", {"cat cat", "x"}, 0, none, true,
         Result{"cat cat", 0, {4, 3}, false}},
        {"forwards, caret at the end: the next note first", {"cat", "dog", "cat"}, 0, {3, 0}, false,
         Result{"cat", 2, {0, 3}, false}},
        {"forwards, caret at the end: the start note last and whole", {"cat", "dog"}, 0, {3, 0}, false,
         Result{"cat", 0, {0, 3}, true}},
        {"backwards, caret at the start: the previous note first", {"cat", "dog", "x"}, 1, {0, 0}, true,
         Result{"cat", 0, {0, 3}, false}},
        {"backwards, caret at the start: wraps from the first note to the last", {"x", "dog", "cat"}, 1, {0, 0},
         true, Result{"cat", 2, {0, 3}, true}},
        {"one note, selection in the middle: after it, then before it wrapped", {"cat dog x"}, 0, {4, 3}, false,
         Result{"cat dog x", 0, {0, 3}, true}},
        {"one note backwards: before the selection, then after it wrapped", {"x dog cat"}, 0, {2, 3}, true,
         Result{"x dog cat", 0, {6, 3}, true}},
        {"forwards from the end of the last note: the walk begins at the first, unwrapped", {"cat", "x"}, 1,
         {1, 0}, false, Result{"cat", 0, {0, 3}, false}},
        {"backwards from the start of the first note: begins at the last, unwrapped", {"x", "cat"}, 0, {0, 0},
         true, Result{"cat", 1, {0, 3}, false}},
        {"astral characters count two units each", {faces}, 0, none, false, Result{faces, 0, {5, 3}, false}},
        {"the selection is the only occurrence", {"a cat b", "dog"}, 0, {2, 3}, false, std::nullopt},
        {"the selection is the only occurrence, backwards", {"a cat b", "dog"}, 0, {2, 3}, true, std::nullopt},
        {"nothing matches", {"dog", "bird"}, 1, none, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Board board(c.texts);
        FindOperation operation = board.operation(c.start, c.selection, c.backwards);
        // Asked before the search: an order holding every note visits every place it looks at.
        EXPECT_EQ(operation.anyNoteMayMatch(), c.expected.has_value()) << c.name;
        EXPECT_EQ(operation.result(), c.expected) << c.name;
    }
}

// The first argument is a position in the order, not a note index; the flag says whether the start
// note also comes first. Position 1 of {3, 1, 0, 2} is note 1: forwards come 0 and 2, then 3 after
// the wrap, then note 1 again for its other part.
TEST(ThoughtGroupViewFindOperation, TheFourSearchListsOfTheTable)
{
    Board board({"a", "b", "c", "d"});
    const std::vector<qint64> order{3, 1, 0, 2};
    FindOperation operation = board.operation(1, none, false, order);
    using List = std::vector<qint64>;
    EXPECT_EQ(operation.rearrangeSearchIndexes(1, true), (List{1, 0, 2, 3, 1}));
    EXPECT_EQ(operation.rearrangeSearchIndexes(1, false), (List{0, 2, 3, 1}));
    // Position 3 holds note 2, so the walk goes on at the front of the order with 3, 1, 0 and ends
    // on note 2.
    EXPECT_EQ(operation.rearrangeSearchIndexes(3, false), (List{3, 1, 0, 2})) << "from the last, the first next";
    operation.direction = FindDirection::backwards;
    // Backwards from position 1 comes note 3, then the order from its far end: 2, 0, and the start
    // note again.
    EXPECT_EQ(operation.rearrangeSearchIndexes(1, true), (List{1, 3, 2, 0, 1}));
    EXPECT_EQ(operation.rearrangeSearchIndexes(1, false), (List{3, 2, 0, 1}));
    // Four entries have positions 0 to 3, so 4 lies just outside and gives no list.
    EXPECT_EQ(operation.rearrangeSearchIndexes(4, false), std::nullopt);
}

// With {3, 2} selected in ten characters, the part after it is {5, 5} and the part before it {0,
// 3}. Forwards searches the later part first and the earlier one last; backwards swaps them.
TEST(ThoughtGroupViewFindOperation, TheStartNotesPartsBothWaysAndTheirClipping)
{
    Board board({"0123456789"});
    FindOperation operation = board.operation(0, {3, 2});
    using E = FindOperation::Enumeration;
    const QString text = QStringLiteral("0123456789");
    EXPECT_EQ(operation.rangeToSearchInFirstNote(text, E::first), (NSRange{5, 5}));
    EXPECT_EQ(operation.rangeToSearchInFirstNote(text, E::last), (NSRange{0, 3}));
    operation.direction = FindDirection::backwards;
    EXPECT_EQ(operation.rangeToSearchInFirstNote(text, E::first), (NSRange{0, 3}));
    EXPECT_EQ(operation.rangeToSearchInFirstNote(text, E::last), (NSRange{5, 5}));
    // A selection that belongs to a longer text: a part past the end becomes the whole text, a
    // part running past it is cut.
    operation.direction = FindDirection::forwards;
    // Of the four characters here, the part after {12, 2} would start at 14, past the end, and
    // becomes {0, 4}. The part before, {0, 12}, is cut to the same range.
    operation.selectedRange = {12, 2};
    EXPECT_EQ(operation.rangeToSearchInFirstNote(QStringLiteral("0123"), E::first), (NSRange{0, 4}));
    EXPECT_EQ(operation.rangeToSearchInFirstNote(QStringLiteral("0123"), E::last), (NSRange{0, 4}));
    // The part before the selection, {0, 2}, is cut to the single character there is.
    operation.selectedRange = {2, 1};
    EXPECT_EQ(operation.rangeToSearchInFirstNote(QStringLiteral("0"), E::last), (NSRange{0, 1}));
}

// Every note here matches, so an empty result can only come from the start, the order or the find
// string. A bad start gives up the whole search instead of moving on to another note.
TEST(ThoughtGroupViewFindOperation, NoResultForAStartOutsideTheBoardOrTheOrder)
{
    Board board({"cat", "cat", "cat"});
    EXPECT_EQ(board.operation(2, none, false, std::vector<qint64>{0, 1}).result(), std::nullopt)
        << "a start note not in the order";
    EXPECT_EQ(board.operation(3, none).result(), std::nullopt);
    EXPECT_EQ(board.operation(-1, none).result(), std::nullopt);
    EXPECT_EQ(board.operation(0, none, false, std::vector<qint64>{}).result(), std::nullopt);
    // Built directly because the helper has "cat" fixed as its find string.
    FindOperation empty(QString(), 0, none, {}, MatchingStrategy::contains, board.order(), *board.board.canvas);
    EXPECT_EQ(empty.result(), std::nullopt) << "an empty find string never matches";
}

TEST(ThoughtGroupViewFindOperation, TheBackwardsOptionWinsAndTheResultIsKept)
{
    Board board({"cat cat", "x"});
    FindOperation operation = board.operation(0, none, true);
    // The option has not reached the direction yet: reading the result is what applies it, and
    // also what places the selection.
    ASSERT_EQ(operation.direction, FindDirection::forwards);
    const std::optional<Result> first = operation.result();
    EXPECT_EQ(operation.direction, FindDirection::backwards);
    // "cat cat" is 7 units long, so a missing selection becomes a caret at {7, 0}. The part before
    // it is the whole text, and its last match is {4, 3}.
    EXPECT_EQ(operation.selectedRange, (NSRange{7, 0})) << "placed at the end of the start note";
    ASSERT_TRUE(first);
    EXPECT_EQ(first->range, (NSRange{4, 3}));

    // Later reads do not search again: the board's change is not seen, and an assignment is kept.
    board.board.store().noteAt(0)->setString(QStringLiteral("dog"));
    // After the change neither note holds "cat", so a fresh search would come back empty.
    EXPECT_EQ(operation.result(), first);
    operation.setResult(std::nullopt);
    EXPECT_EQ(operation.result(), std::nullopt);
}
