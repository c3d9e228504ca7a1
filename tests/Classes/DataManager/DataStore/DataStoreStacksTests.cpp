// The stack searches: the detector both ways, its wrappers, all stacks of a board, and the store's
// grouped searches checked against the detector run note by note.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/StackFinder.h"

#include "FakeDataManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

using namespace tdr;
using tdrtest::FakeDataManager;
using tdrtest::noteWithID;
using Direction = DataStore::NoteStackDirection;

namespace {

// A board whose notes get ids 10, 11, … and the canvas frames given.
class StackBoard : public ::testing::Test {
protected:
    StackBoard() : manager(std::make_shared<FakeDataManager>()), store(manager) {}

    // Appends a note (or background shape) with the frame; returns its index.
    qint64 add(const QRectF& frame, TDRNote::NoteType kind = TDRNote::NoteType::item)
    {
        DataStore::Notes notes = store.notes().toVector();
        const qint64 index = qint64(notes.size());
        notes.push_back(noteWithID(10 + index, {}, kind));
        store.setNotes(std::move(notes));
        manager->canvas.frames.insert(index, frame);
        return index;
    }

    // Three notes 40 high at x 100, y 100, 146 and 192: gaps of 6.
    void addColumnOfThree()
    {
        add({100, 100, 80, 40});
        add({100, 146, 80, 40});
        add({100, 192, 80, 40});
    }

    std::shared_ptr<FakeDataManager> manager;
    DataStore store;
};

} // namespace

TEST_F(StackBoard, AColumnOfThreeIsOneStackEveryWay)
{
    addColumnOfThree();
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet({1, 2}));
    EXPECT_EQ(store.indexesOfNotesStackedAboveNote(2), IndexSet({0, 1}));
    EXPECT_EQ(store.indexesOfNotesStackedAboveNote(0), IndexSet());
    EXPECT_EQ(store.allStackIDs(), std::vector<IndexSet>({IndexSet({10, 11, 12})}));
    for (qint64 index : {0, 1, 2})
        EXPECT_TRUE(store.isStackedNote(index)) << index;
    EXPECT_EQ(store.indexesIncludingStacksFromIndexes(IndexSet(1)), IndexSet({0, 1, 2}));
}

TEST_F(StackBoard, TheGapUnderANote)
{
    struct Case {
        double gap;
        bool stacked;
    };
    // Both edges of the gap, just inside and just outside, seen from the note above and from below.
    for (const Case& c : {Case{-5, false}, Case{-0.01, false}, Case{0, false}, Case{0.01, true}, Case{0.5, true},
                          Case{6, true}, Case{6.99, true}, Case{7, true}, Case{7.01, false}, Case{7.25, false},
                          Case{7.5, false}}) {
        store.setNotes({});
        manager->canvas.frames.clear();
        add({100, 100, 80, 40});
        add({100, 140 + c.gap, 80, 40});
        EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), c.stacked ? IndexSet(1) : IndexSet()) << c.gap;
        EXPECT_EQ(store.indexesOfNotesStackedAboveNote(1), c.stacked ? IndexSet(0) : IndexSet()) << c.gap;
    }
}

TEST_F(StackBoard, EdgesAlignExactly)
{
    add({100, 100, 80, 40});
    add({100.5, 146, 80, 40}); // half a point to the right
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet());
    EXPECT_FALSE(store.isStackedNote(1));
}

TEST_F(StackBoard, RightToLeftBoardsAlignRightEdges)
{
    add({100, 100, 80, 40});  // right edge 180
    add({130, 146, 50, 40});  // right edge 180, left edge differs
    add({100, 192, 60, 40});  // left edge 100, right edge 160
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet());
    store.setRightToLeft(true);
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet(1));
    EXPECT_EQ(store.indexesOfNotesStackedAboveNote(1), IndexSet(0));
    EXPECT_EQ(store.allStackIDs(), std::vector<IndexSet>({IndexSet({10, 11})}));
}

TEST_F(StackBoard, ANearerNoteThatDoesNotFitEndsTheStack)
{
    addColumnOfThree();
    add({100, 160, 80, 40}); // overlaps the middle note, nearer to the top than the bottom one
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet(1));
}

TEST_F(StackBoard, ShapesAndIgnoredNotesAreLookedThrough)
{
    add({100, 100, 80, 40});
    const qint64 inTheGap = add({100, 143, 80, 40}, TDRNote::NoteType::shape);
    const qint64 below = add({100, 146, 80, 40});
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet(below));

    DataStore::Notes notes = store.notes().toVector();
    notes[size_t(inTheGap)]->setItemType(TDRNote::NoteType::item);
    store.setNotes(notes);
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet(inTheGap)); // a note there ends it
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0, IndexSet(inTheGap)), IndexSet(below));
}

TEST_F(StackBoard, ALoneNote)
{
    add({100, 100, 80, 40});
    add({300, 146, 80, 40});
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet());
    EXPECT_EQ(store.indexesOfNotesStackedAboveNote(0), IndexSet());
    EXPECT_FALSE(store.isStackedNote(0));
    EXPECT_TRUE(store.allStackIDs().empty());
    EXPECT_EQ(store.indexesIncludingStacksFromIndexes(IndexSet(0)), IndexSet(0));
}

TEST_F(StackBoard, EqualDistancesGoByIndex)
{
    add({100, 100, 80, 40});
    add({100, 146, 80, 40});
    add({100, 146, 80, 40}); // the same frame again: the lower index is taken, and it stops the higher
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet(1));
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0, IndexSet(1)), IndexSet(2));
    // The copy left out of the chain has nothing below it, so it is in no stack.
    EXPECT_EQ(store.allStackIDs(), std::vector<IndexSet>({IndexSet({10, 11})}));
}

TEST_F(StackBoard, SearchesForSeveralNotes)
{
    addColumnOfThree();
    add({300, 100, 80, 40});
    EXPECT_EQ(store.indexArrayOfNotesStackedBelowNotes(IndexSet({2, 0})), std::vector<IndexSet>({IndexSet({1, 2}), IndexSet()}));
    EXPECT_EQ(store.indexesOfNotesStackedAboveNotes(IndexSet({2, 3}), IndexSet(0)),
              std::vector<IndexSet>({IndexSet(1), IndexSet()}));
    EXPECT_EQ(store.indexArrayOfNotesStackedBelowNote(0, IndexSet(2)), std::vector<IndexSet>({IndexSet(1)}));
}

TEST_F(StackBoard, AStartWithoutANoteSearchesFromTheZeroRectangle)
{
    add({0, 3, 80, 40});
    EXPECT_EQ(store.indexesOfNotesStackedBelowNote(99), IndexSet(0));
    // Every index past the notes searches alike, so a set of all of them is answered at once.
    const IndexSet all = IndexSet::fromRange(1, std::numeric_limits<qint64>::max() - 1);
    EXPECT_EQ(store.indexesIncludingStacksFromIndexes(all), all.united(IndexSet(0)));
}

TEST_F(StackBoard, StacksAreListedInTheOrderOfTheirTops)
{
    add({300, 146, 80, 40}); // 0: under 3
    add({100, 146, 80, 40}); // 1: under 2
    add({100, 100, 80, 40}); // 2: a top
    add({300, 100, 80, 40}); // 3: a top
    add({300, 192, 80, 40}, TDRNote::NoteType::shape); // 4: shapes are no members
    add({100, 50, 80, 40}, TDRNote::NoteType::shape);  // 5: 10 above the top note
    EXPECT_EQ(store.allStackIDs(), std::vector<IndexSet>({IndexSet({12, 11}), IndexSet({13, 10})}));

    // A shape is no member, yet from a shape in the gap above a column the column is below it and
    // nothing above: it heads a stack of its own, listed after the ones already found.
    manager->canvas.frames[5] = QRectF(100, 50, 80, 45);
    EXPECT_EQ(store.allStackIDs(),
              std::vector<IndexSet>({IndexSet({12, 11}), IndexSet({13, 10}), IndexSet({15, 12, 11})}));
}

TEST(DataStoreStacks, WithoutACanvasNothingIsStacked)
{
    DataStore store;
    store.setNotes({noteWithID(1), noteWithID(2)});
    const QStringList lines = tdrtest::captureLogLines([&] {
        EXPECT_TRUE(store.allStackIDs().empty());
        EXPECT_FALSE(store.isStackedNote(0));
        EXPECT_EQ(store.indexesIncludingStacksFromIndexes(IndexSet(1)), IndexSet(1));
    });
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error: ")));
}

// A snapshot asks for stacks once for every shape and once for the board: inside a scope the
// frames are read once for all of them; another store is not served by the scope.
TEST(DataStoreStacks, AScopeReadsTheFramesOnceForEverySearch)
{
    struct CountingCanvas : tdrtest::FakeThoughtGroupView {
        QRectF rectOfNoteAtIndex(qint64 index) const override
        {
            ++reads;
            return FakeThoughtGroupView::rectOfNoteAtIndex(index);
        }
        mutable int reads = 0;
    };
    struct CountingManager : TDRThoughtGroupViewProvider {
        TDRThoughtGroupViewInterface& thoughtGroupView() const override { return canvas; }
        mutable CountingCanvas canvas;
    };
    // A column of three and a note on its own.
    const auto board = [](DataStore& store, CountingManager& manager) {
        store.setNotes(tdrtest::notesWithIDs({10, 11, 12, 13}));
        manager.canvas.frames = {{0, {100, 100, 80, 40}}, {1, {100, 146, 80, 40}}, {2, {100, 192, 80, 40}}, {3, {300, 100, 80, 40}}};
    };
    auto manager = std::make_shared<CountingManager>();
    DataStore store(manager);
    board(store, *manager);
    auto otherManager = std::make_shared<CountingManager>();
    DataStore other(otherManager);
    board(other, *otherManager);

    {
        const StackFinderScope scope(store);
        EXPECT_EQ(store.indexesIncludingStacksFromIndexes(IndexSet(1)), IndexSet({0, 1, 2}));
        EXPECT_EQ(manager->canvas.reads, 4);
        EXPECT_EQ(store.indexesIncludingStacksFromIndexes(IndexSet(3)), IndexSet(3));
        EXPECT_EQ(store.allStackIDs(), std::vector<IndexSet>({IndexSet({10, 11, 12})}));
        EXPECT_TRUE(store.isStackedNote(2));
        EXPECT_EQ(store.indexesOfNotesStackedBelowNote(0), IndexSet({1, 2}));
        EXPECT_EQ(manager->canvas.reads, 4);

        EXPECT_EQ(other.indexesIncludingStacksFromIndexes(IndexSet(1)), IndexSet({0, 1, 2}));
        EXPECT_EQ(other.indexesIncludingStacksFromIndexes(IndexSet(1)), IndexSet({0, 1, 2}));
        EXPECT_EQ(otherManager->canvas.reads, 8);
    }
    EXPECT_EQ(store.indexesIncludingStacksFromIndexes(IndexSet(1)), IndexSet({0, 1, 2}));
    EXPECT_EQ(manager->canvas.reads, 8) << "a new finder after the scope";
}

// ---- The grouped searches against the detector run note by note --------------------------------

namespace {

// The detector as one pass over the notes, a sort of the aligned candidates and the chain.
IndexSet searchNoteByNote(const DataStore& store, const QHash<qint64, QRectF>& frames, qint64 at,
                          const IndexSet& ignore, Direction direction)
{
    struct Candidate {
        qint64 index;
        QRectF rect;
        double distance;
    };
    const bool rightToLeft = store.rightToLeft();
    const QRectF start = frames.value(at);
    std::vector<Candidate> kept;
    for (qint64 index = 0; index < qint64(store.notes().size()); ++index) {
        if (index == at || ignore.contains(index) || store.noteAt(index)->itemType() == TDRNote::NoteType::shape)
            continue;
        const QRectF rect = frames.value(index);
        const bool aligns = rightToLeft ? rect.right() == start.right() : rect.left() == start.left();
        const bool inDirection = direction == Direction::below ? rect.top() > start.top() : rect.top() < start.top();
        if (!aligns || !inDirection)
            continue;
        const double dx = rightToLeft ? rect.right() - start.right() : rect.left() - start.left();
        kept.push_back({index, rect, std::hypot(dx, rect.top() - start.top())});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    IndexSet result;
    QRectF current = start;
    for (const Candidate& candidate : kept) {
        const bool continues = direction == Direction::below
                                   ? current.bottom() < candidate.rect.top() && candidate.rect.top() <= current.bottom() + 6 + 1
                                   : candidate.rect.bottom() < current.top() && current.top() - 7 <= candidate.rect.bottom();
        if (!continues)
            break;
        result.insert(candidate.index);
        current = candidate.rect;
    }
    return result;
}

std::vector<IndexSet> allStacksNoteByNote(const DataStore& store, const QHash<qint64, QRectF>& frames)
{
    std::vector<IndexSet> stacks;
    IndexSet placed;
    for (qint64 index = 0; index < qint64(store.notes().size()); ++index) {
        const qint64 id = store.noteAt(index)->uniqueID();
        if (placed.contains(id))
            continue;
        const IndexSet below = searchNoteByNote(store, frames, index, {}, Direction::below);
        if (below.isEmpty() || !searchNoteByNote(store, frames, index, {}, Direction::above).isEmpty())
            continue;
        IndexSet stack(id);
        for (qint64 member : below)
            stack.insert(store.noteAt(member)->uniqueID());
        placed.insert(stack);
        stacks.push_back(stack);
    }
    return stacks;
}

} // namespace

// Boards on a coarse grid, so edges line up, tops tie and gaps land on 0, 7 and 7.5 often; some
// shapes, some shared ids, both directions.
TEST(DataStoreStacks, GroupedSearchesAgreeWithTheNoteByNoteDetector)
{
    size_t stacksFound = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int count) { return int(random() % unsigned(count)); };
        auto manager = std::make_shared<FakeDataManager>();
        DataStore store(manager);
        store.setRightToLeft(seed % 2 == 0);
        DataStore::Notes notes;
        for (qint64 index = 0; index < 250; ++index) {
            const qint64 id = pick(20) == 0 ? pick(250) : 1000 + index;
            notes.push_back(noteWithID(id, {}, pick(10) == 0 ? TDRNote::NoteType::shape : TDRNote::NoteType::item));
            const double width = 40 + 10 * pick(3);
            manager->canvas.frames.insert(index, QRectF(10 * pick(4), 0.5 * pick(900), width, 4 + 2 * pick(4)));
        }
        store.setNotes(std::move(notes));
        const QHash<qint64, QRectF>& frames = manager->canvas.frames;

        // Each search with a finder of its own (reading every frame, or asking the canvas for the
        // notes reaching an edge), then all of them from the one finder of a scope.
        for (const int way : {0, 1, 2}) {
            const bool inScope = way == 2;
            manager->canvas.findsNotesReachingX = way == 1;
            SCOPED_TRACE(way == 0 ? "alone" : way == 1 ? "alone, the canvas finding the notes on an edge" : "in a scope");
            std::optional<StackFinderScope> scope;
            if (inScope)
                scope.emplace(store);
            const std::vector<IndexSet> stacks = store.allStackIDs();
            ASSERT_EQ(stacks, allStacksNoteByNote(store, frames)) << "seed " << seed;
            stacksFound += stacks.size();
            for (qint64 index = 0; index < 250; ++index) {
                const IndexSet ignore{pick(250), pick(250)};
                for (Direction direction : {Direction::below, Direction::above}) {
                    ASSERT_EQ(store.indexesOfNotesStackedNearNote(index, ignore, direction),
                              searchNoteByNote(store, frames, index, ignore, direction))
                        << "seed " << seed << " note " << index;
                }
                ASSERT_EQ(store.isStackedNote(index), !searchNoteByNote(store, frames, index, {}, Direction::below).isEmpty()
                                                          || !searchNoteByNote(store, frames, index, {}, Direction::above).isEmpty())
                    << "seed " << seed << " note " << index;
            }
            IndexSet some{pick(250), pick(250), pick(250), 400}; // 400: past the notes
            IndexSet expected = some;
            for (qint64 index : some) {
                expected.insert(searchNoteByNote(store, frames, index, {}, Direction::above));
                expected.insert(searchNoteByNote(store, frames, index, {}, Direction::below));
            }
            EXPECT_EQ(store.indexesIncludingStacksFromIndexes(some), expected) << "seed " << seed;
        }
    }
    EXPECT_GT(stacksFound, 100u); // the boards do hold stacks
}

// Long stacks on a tall board, searched from a few notes with the canvas finding the notes on an
// edge: the finder reads the board near the notes and further only as a search goes on, and finds
// what the detector finds note by note, across stacks much longer than its first stretch, next to
// tall notes reaching past it and gaps right at the limits.
TEST(DataStoreStacks, SearchesReadingNearTheirNotesAgreeWithTheNoteByNoteDetector)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int count) { return int(random() % unsigned(count)); };
        auto manager = std::make_shared<FakeDataManager>();
        manager->canvas.findsNotesReachingX = true;
        DataStore store(manager);
        store.setRightToLeft(seed % 2 == 0);
        const double heights[] = {20, 20, 60, 300, 1500};
        const double gaps[] = {6, 6, 6, 0, 7, 7.5, 3, 40, 700};
        DataStore::Notes notes;
        qint64 index = 0;
        const auto add = [&](const QRectF& frame, TDRNote::NoteType kind) {
            notes.push_back(noteWithID(1000 + index, {}, kind));
            manager->canvas.frames.insert(index++, frame);
        };
        // Columns of chained notes, with some tall notes and shapes on their edges.
        for (int column = 0; column < 3; ++column) {
            const double x = 100.0 * column;
            double top = pick(50);
            for (int k = 0; k < 120; ++k) {
                const double height = heights[pick(5)];
                add(QRectF(x, top, 80, height), pick(25) == 0 ? TDRNote::NoteType::shape : TDRNote::NoteType::item);
                top += height + gaps[pick(9)];
            }
        }
        for (int k = 0; k < 40; ++k)
            add(QRectF(100.0 * pick(3) + (pick(2) ? 80 : 0), pick(60000), 80, heights[pick(5)] * (1 + pick(3))),
                TDRNote::NoteType::item);
        store.setNotes(std::move(notes));
        const QHash<qint64, QRectF>& frames = manager->canvas.frames;
        const qint64 count = qint64(store.notes().size());

        for (qint64 at = 0; at < count; at += 3) {
            const IndexSet ignore{pick(int(count)), pick(int(count))};
            for (Direction direction : {Direction::below, Direction::above}) {
                manager->canvas.reachingXQuestions.clear();
                const IndexSet expected = searchNoteByNote(store, frames, at, ignore, direction);
                ASSERT_EQ(store.indexesOfNotesStackedNearNote(at, ignore, direction), expected)
                    << "seed " << seed << " note " << at;
                // Near the note, or as far as the stack reaches, not the whole column.
                if (expected.count() < 5) {
                    for (const auto& [top, bottom] : manager->canvas.reachingXQuestions)
                        EXPECT_TRUE(std::isfinite(bottom - top)) << "seed " << seed << " note " << at;
                }
            }
            ASSERT_EQ(store.isStackedNote(at), !searchNoteByNote(store, frames, at, {}, Direction::below).isEmpty()
                                                   || !searchNoteByNote(store, frames, at, {}, Direction::above).isEmpty())
                << "seed " << seed << " note " << at;
        }
        IndexSet some{pick(int(count)), pick(int(count)), pick(int(count)), count + 5};
        IndexSet expected = some;
        for (qint64 at : some) {
            expected.insert(searchNoteByNote(store, frames, at, {}, Direction::above));
            expected.insert(searchNoteByNote(store, frames, at, {}, Direction::below));
        }
        EXPECT_EQ(store.indexesIncludingStacksFromIndexes(some), expected) << "seed " << seed;
    }
}
