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
    record({IndexSet({0, 1, 2})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(position(0), QPointF(100, 100));
    EXPECT_EQ(position(1), QPointF(100, 146));
    EXPECT_EQ(position(2), QPointF(100, 192));
    EXPECT_EQ(manager->canvas.events, std::vector<std::string>({"reload"}));
    EXPECT_EQ(store.noteFittingAdjustments().stacks(), std::vector<IndexSet>({IndexSet({0, 1, 2})})); // kept
}

TEST_F(StackRepair, OrdersMembersByTheirTopsAndMovesOnlyVertically)
{
    // Recorded in another order than they lie; on a right-to-left board the left edges differ.
    place({{100, 300, 80, 20}, {130, 200, 50, 40}, {90, 260, 90, 40}});
    store.setRightToLeft(true);
    record({IndexSet({0, 1, 2})});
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
    record({IndexSet({0, 1, 2})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_FALSE(moved);
    EXPECT_TRUE(manager->canvas.events.empty());
}

TEST_F(StackRepair, OnceANoteHasMovedEveryLaterStackReloads)
{
    place({{100, 100, 80, 40}, {100, 150, 80, 40}, {300, 100, 80, 40}, {300, 146, 80, 40}, {500, 0, 10, 10}});
    record({IndexSet({0, 1}), IndexSet(4), IndexSet({2, 3})});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(manager->canvas.events, std::vector<std::string>({"reload", "reload"})); // not for the one-member stack
}

TEST_F(StackRepair, NothingRecordedNothingDone)
{
    place({{100, 100, 80, 40}, {100, 150, 80, 40}});
    store.fixUpStackedAndSingleLineNotes();
    record({IndexSet(1)});
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(position(1), QPointF(100, 150));
    EXPECT_TRUE(manager->canvas.events.empty());
}

TEST_F(StackRepair, MembersThatNameNoNote)
{
    struct Case {
        const char* what;
        double topOfFirst;
        IndexSet stack;
        int errorLines;
        QPointF secondAfter; // where the note at index 1 ends up
    };
    const qint64 largest = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        // Every note's top is greater than 0, so the missing member (frame zero) sorts first: passed over.
        {"top missing", 100, IndexSet({0, 1, 7}), 0, QPointF(100, 200)},
        // A note above 0 sorts before it: one line, and the gap closes over it.
        {"middle missing", -50, IndexSet({0, 1, 7}), 1, QPointF(100, -4)},
        // A range over every index is outside input: only the notes are walked, one line for the rest.
        {"hostile range", -50, IndexSet::fromRange(0, largest - 1), 1, QPointF(100, -4)},
    };
    for (const Case& c : cases) {
        manager->canvas.frames.clear();
        place({{100, c.topOfFirst, 80, 40}, {100, 200, 80, 40}});
        record({c.stack});
        const QStringList lines = tdrtest::captureLogLines([&] { store.fixUpStackedAndSingleLineNotes(); });
        EXPECT_EQ(lines.size(), c.errorLines) << c.what;
        for (const QString& line : lines)
            EXPECT_EQ(line, QStringLiteral("Error: Could not find stacked note in index")) << c.what;
        EXPECT_EQ(position(0), QPointF(100, c.topOfFirst)) << c.what;
        EXPECT_EQ(position(1), c.secondAfter) << c.what;
    }
}

TEST_F(StackRepair, FitsNotesBeforeTheStacksAndShapesAfter)
{
    place({{100, 100, 80, 40}, {100, 150, 80, 40}, {300, 0, 80, 40}, {400, 0, 80, 40}});
    DataStore::Notes notes = store.notes();
    notes[3]->setItemType(TDRNote::NoteType::shape);
    store.setNotes(notes);
    manager->canvas.autoFitted = IndexSet(0); // still fitted
    // Ids 10, 12 and 13 were fitted when saved; 99 is no note's.
    record({IndexSet({0, 1})}, IndexSet({10, 12, 13, 99}));
    store.fixUpStackedAndSingleLineNotes();
    EXPECT_EQ(manager->canvas.events, std::vector<std::string>({"fit 2", "reload", "fit 3"}));
    for (const FakeThoughtGroupView::AutoFitRequest& request : manager->canvas.autoFitRequests)
        EXPECT_EQ(request.maxWidth, 0.0);
}

TEST(DataStoreStackRepair, WithoutACanvasItLogsAndChangesNothing)
{
    DataStore store;
    store.setNotes({noteWithID(1), noteWithID(2)});
    store.setNoteFittingAdjustments(NoteFittingAdjustments({IndexSet({0, 1})}, IndexSet(1)));
    const QStringList lines = tdrtest::captureLogLines([&] { store.fixUpStackedAndSingleLineNotes(); });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(store.noteAt(1)->position(), TDRNote().position());
}
