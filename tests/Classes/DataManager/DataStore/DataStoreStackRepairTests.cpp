// The repair after loading: recorded auto-fitted notes fitted again, recorded stacks laid out
// again with 6-point gaps.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "FakeDataManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using tdrtest::FakeThoughtGroupView;
using tdrtest::noteWithID;

namespace {

// A canvas that also records the order of what it was asked to do.
class RecordingCanvas : public FakeThoughtGroupView {
public:
    void autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth) override
    {
        FakeThoughtGroupView::autoFitNotesAtIndexes(indexes, maxWidth);
        events.push_back("fit " + listText(indexes));
    }
    void reloadData() override
    {
        FakeThoughtGroupView::reloadData();
        events.push_back("reload");
    }
    static std::string listText(const IndexSet& indexes)
    {
        std::string text;
        for (qint64 index : indexes) {
            if (!text.empty())
                text += ',';
            text += std::to_string(index);
        }
        return text;
    }

    std::vector<std::string> events;
};

class RecordingDataManager : public TDRThoughtGroupViewProvider {
public:
    TDRThoughtGroupViewInterface& thoughtGroupView() const override { return canvas; }
    mutable RecordingCanvas canvas;
};

// Notes with ids 10, 11, … placed where their frames are.
class StackRepair : public ::testing::Test {
protected:
    StackRepair() : manager(std::make_shared<RecordingDataManager>()), store(manager) {}

    void place(const std::vector<QRectF>& frames, TDRNote::NoteType kind = TDRNote::NoteType::item)
    {
        DataStore::Notes notes;
        for (size_t index = 0; index < frames.size(); ++index) {
            notes.push_back(noteWithID(10 + qint64(index), {}, kind));
            notes.back()->setPosition(frames[index].topLeft());
            manager->canvas.frames.insert(qint64(index), frames[index]);
        }
        store.setNotes(std::move(notes));
    }

    void record(std::vector<IndexSet> stacks, IndexSet autoFittedIDs = IndexSet())
    {
        store.setNoteFittingAdjustments(NoteFittingAdjustments(std::move(stacks), std::move(autoFittedIDs)));
    }

    QPointF position(qint64 index) const { return store.noteAt(index)->position(); }

    std::shared_ptr<RecordingDataManager> manager;
    DataStore store;
};

} // namespace

TEST_F(StackRepair, LaysARecordedStackOutWithSixPointGaps)
{
    place({{100, 100, 80, 40}, {100, 150, 80, 40}, {100, 193, 80, 40}}); // gaps 10 and 3
    record({IndexSet({10, 11, 12})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(position(0), QPointF(100, 100));
    EXPECT_EQ(position(1), QPointF(100, 146));
    EXPECT_EQ(position(2), QPointF(100, 192));
    EXPECT_EQ(manager->canvas.events, std::vector<std::string>({"reload"}));
    EXPECT_EQ(store.noteFittingAdjustments().stacks(), std::vector<IndexSet>({IndexSet({10, 11, 12})})); // kept
}

TEST_F(StackRepair, OrdersMembersByTheirTopsAndMovesOnlyVertically)
{
    // Recorded in another order than they lie; on a right-to-left board the left edges differ.
    place({{100, 300, 80, 20}, {130, 200, 50, 40}, {90, 260, 90, 40}});
    store.setRightToLeft(true);
    record({IndexSet({10, 11, 12})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(position(1), QPointF(130, 200)); // the top stays
    EXPECT_EQ(position(2), QPointF(90, 246));
    EXPECT_EQ(position(0), QPointF(100, 292));
}

TEST_F(StackRepair, AStackAlreadyInPlaceIsLeftAlone)
{
    place({{100, 100, 80, 40}, {100, 146, 80, 40}, {100, 192, 80, 40}});
    bool moved = false;
    const Subscription watch = store.noteAt(1)->positionPublisher().subscribe([&](const QPointF&) { moved = true; });
    record({IndexSet({10, 11, 12})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_FALSE(moved);
    EXPECT_TRUE(manager->canvas.events.empty());
}

TEST_F(StackRepair, TheBoardIsLaidOutOnceAfterTheStacksThatMoved)
{
    // The stacks read the notes' frames as stored, so a later stack needs no layout of the moves
    // before it.
    place({{100, 100, 80, 40}, {100, 150, 80, 40}, {300, 100, 80, 40}, {300, 146, 80, 40}, {500, 0, 10, 10}});
    record({IndexSet({10, 11}), IndexSet(14), IndexSet({12, 13})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(manager->canvas.events, std::vector<std::string>({"reload"}));
    EXPECT_EQ(position(1), QPointF(100, 146));
}

TEST_F(StackRepair, NothingRecordedNothingDone)
{
    place({{100, 100, 80, 40}, {100, 150, 80, 40}});
    store.fixUpStackedAndSingleLineNotes();
    record({IndexSet(11)});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(position(1), QPointF(100, 150));
    EXPECT_TRUE(manager->canvas.events.empty());
}

TEST_F(StackRepair, IdsOfNotesThatAreGoneArePassedOver)
{
    struct Case {
        const char* what;
        IndexSet stack;
        int errorLines;
        QPointF secondAfter; // where the note with id 11 ends up
    };
    const qint64 largest = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {"all there", IndexSet({10, 11}), 0, QPointF(100, 146)},
        // One line for the stack; the notes still there are laid out, the gap closing over the rest.
        {"one gone", IndexSet({10, 11, 77}), 1, QPointF(100, 146)},
        {"several gone", IndexSet({3, 10, 11, 77, 78}), 1, QPointF(100, 146)},
        // Fewer than two notes left: nothing to lay out.
        {"only one left", IndexSet({11, 77}), 1, QPointF(100, 200)},
        {"none left", IndexSet({0, 1}), 1, QPointF(100, 200)},
        // A range over every id is outside input: only the notes are walked, one line for the rest.
        {"hostile range", IndexSet::fromRange(0, largest - 1), 1, QPointF(100, 146)},
    };
    for (const Case& c : cases) {
        manager->canvas.frames.clear();
        place({{100, 100, 80, 40}, {100, 200, 80, 40}});
        record({c.stack});
        const QStringList lines = tdrtest::captureLogLines([&] { store.fixUpStackedAndSingleLineNotes(); });
        EXPECT_EQ(lines.size(), c.errorLines) << c.what;
        for (const QString& line : lines)
            EXPECT_EQ(line, QStringLiteral("Error: Could not find stacked note in index")) << c.what;
        EXPECT_EQ(position(0), QPointF(100, 100)) << c.what;
        EXPECT_EQ(position(1), c.secondAfter) << c.what;
    }
}

// The record names notes by id, so the repair moves the same notes whatever their drawing order.
TEST_F(StackRepair, MembersAreFoundByIdNotByPosition)
{
    // Ids 3, 2, 1, 0 at indexes 0 to 3. The stack of ids 0 and 1 is the notes at indexes 3 and 2;
    // read as indexes, its members would be the two notes in the other column.
    place({{300, 100, 80, 40}, {300, 300, 80, 40}, {100, 150, 80, 40}, {100, 100, 80, 40}});
    DataStore::Notes notes = store.notes().toVector();
    for (qint64 index = 0; index < 4; ++index)
        notes[size_t(index)]->setUniqueID(3 - index);
    store.setNotes(notes);
    record({IndexSet({0, 1})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(position(3), QPointF(100, 100));
    EXPECT_EQ(position(2), QPointF(100, 146));
    EXPECT_EQ(position(0), QPointF(300, 100));
    EXPECT_EQ(position(1), QPointF(300, 300));
}

TEST_F(StackRepair, FitsNotesBeforeTheStacksAndShapesAfter)
{
    place({{100, 100, 80, 40}, {100, 150, 80, 40}, {300, 0, 80, 40}, {400, 0, 80, 40}});
    DataStore::Notes notes = store.notes().toVector();
    notes[3]->setItemType(TDRNote::NoteType::shape);
    store.setNotes(notes);
    manager->canvas.autoFitted = IndexSet(0); // still fitted
    // Ids 10, 12 and 13 were fitted when saved; 99 is no note's.
    record({IndexSet({10, 11})}, IndexSet({10, 12, 13, 99}));
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(manager->canvas.events, std::vector<std::string>({"fit 2", "reload", "fit 3"}));
    for (const FakeThoughtGroupView::AutoFitRequest& request : manager->canvas.autoFitRequests)
        EXPECT_EQ(request.maxWidth, 0.0);
}

TEST(DataStoreStackRepair, WithoutACanvasItLogsAndChangesNothing)
{
    DataStore store;
    store.setNotes({noteWithID(1), noteWithID(2)});
    store.setNoteFittingAdjustments(NoteFittingAdjustments({IndexSet({1, 2})}, IndexSet(1)));
    const QStringList lines = tdrtest::captureLogLines([&] { store.fixUpStackedAndSingleLineNotes(); });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(store.noteAt(1)->position(), TDRNote().position());
}
