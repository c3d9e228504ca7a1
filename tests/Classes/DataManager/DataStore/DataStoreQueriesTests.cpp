// Lookups, property queries, heights and the label between two notes.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "FakeDataManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;
using tdrtest::FakeDataManager;
using tdrtest::noteWithID;
using tdrtest::notesWithIDs;

namespace {

// Checks the reading side of a DataStore: finding notes by position or id, collecting their
// properties, comparing heights and finding the label between two positions. The lookup tests
// share a small board whose positions, ids and font sizes all differ, so a mix-up between them
// shows in the result. Heights come from canvas frames supplied by a fake manager, not from the
// notes. Labels name note ids while callers ask by position, so their answers change when the
// notes do.
constexpr qint64 largest = std::numeric_limits<qint64>::max();

// Three notes with ids 10, 11 and 12; the middle one is a background shape.
class DataStoreBoard : public ::testing::Test {
protected:
    // Font size is 20 plus the position, so 22 can only have come from the last note. GoogleTest
    // builds a new board for each test, so a test may replace the notes freely.
    DataStoreBoard()
    {
        store.setNotes({noteWithID(10), noteWithID(11, {}, TDRNote::NoteType::shape), noteWithID(12)});
        for (qint64 i = 0; i < 3; ++i)
            store.notes()[size_t(i)]->setFontSize(20.0 + double(i));
    }

    DataStore store;
};

} // namespace

TEST_F(DataStoreBoard, NotesByPosition)
{
    EXPECT_EQ(store.noteAt(0)->uniqueID(), 10);
    EXPECT_EQ(store.noteAt(-1), nullptr);
    EXPECT_EQ(store.noteAt(3), nullptr);

    // A position without a note still gets an entry, a null one, so the result lines up with the
    // positions asked for.
    const DataStore::Notes found = store.notesAt({0, 5});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], store.notes()[0]);
    EXPECT_EQ(found[1], nullptr);
}

TEST_F(DataStoreBoard, NotesByUniqueID)
{
    EXPECT_EQ(store.noteWith(12), store.notes()[2]);
    EXPECT_EQ(store.noteWith(13), nullptr);
    EXPECT_EQ(store.indexOfNote(11), 1);
    EXPECT_EQ(store.indexOfNote(-1), std::nullopt);

    // By id, not by identity: another object with a stored id finds that note's index.
    EXPECT_EQ(store.index(*noteWithID(12)), 2);
    EXPECT_EQ(store.index(*noteWithID(40)), std::nullopt);
    // Id 40 and the null entry are skipped, unlike in notesAt, where a miss leaves a null.
    EXPECT_EQ(store.indexes({noteWithID(12), noteWithID(40), nullptr, store.notes()[0]}), (IndexSet{0, 2}));

    EXPECT_EQ(store.indexesOfNotes({10, 12, 99}), (IndexSet{0, 2}));
    EXPECT_EQ(store.indexesOfNotes(IndexSet::fromRange(11, largest)), (IndexSet{1, 2}));
    // These are positions, not ids: 3 is past the end and adds nothing.
    EXPECT_EQ(store.uniqueIDsOfNotes({0, 2, 3}), (IndexSet{10, 12}));
    EXPECT_EQ(store.uniqueIDsOfNotes(IndexSet::fromRange(1, largest)), (IndexSet{11, 12}));
}

TEST_F(DataStoreBoard, BackgroundShapesAmongIndexes)
{
    // An empty set means no notes here, whereas the property queries below take it to mean the
    // whole board.
    EXPECT_FALSE(store.notesContainBackgroundShapes({}));
    EXPECT_FALSE(store.notesContainBackgroundShapes({0, 2}));
    EXPECT_FALSE(store.notesContainBackgroundShapes({3, 4}));
    EXPECT_TRUE(store.notesContainBackgroundShapes({0, 1}));
    EXPECT_TRUE(store.notesContainBackgroundShapes(IndexSet::fromRange(0, largest)));
    EXPECT_FALSE(DataStore().notesContainBackgroundShapes({0}));
}

TEST_F(DataStoreBoard, ArrayOfNoteProperties)
{
    using Kinds = std::vector<TDRNote::NoteType>;
    // With no positions given, every note answers, in board order.
    EXPECT_EQ(store.arrayOfNoteProperties(&TDRNote::fontSize, {}), (std::vector<double>{20, 21, 22}));
    EXPECT_EQ(store.arrayOfNoteProperties(&TDRNote::fontSize, {1, 7}), std::vector<double>{21});
    EXPECT_EQ(store.arrayOfNoteProperties(&TDRNote::fontSize, {}, Kinds{TDRNote::NoteType::shape}), std::vector<double>{21});
    // The shape at position 1 is filtered out although it was asked for, leaving 20 and 22.
    EXPECT_EQ(store.arrayOfNoteProperties(&TDRNote::fontSize, {0, 1, 2}, Kinds{TDRNote::NoteType::item}), (std::vector<double>{20, 22}));
    // An empty list of types admits no note, while leaving the argument out admits both types.
    EXPECT_TRUE(store.arrayOfNoteProperties(&TDRNote::fontSize, {}, Kinds{}).empty());
    // Any callable reading a note serves.
    EXPECT_EQ(store.arrayOfNoteProperties([](const TDRNote& note) { return note.uniqueID() * 2; }, {2}), std::vector<qint64>{24});
}

TEST_F(DataStoreBoard, PropertyOfFirstNote)
{
    using Kinds = std::vector<TDRNote::NoteType>;
    const Kinds both = DataStore::bothNoteTypes();
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {}, both), 20.0);
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {1, 2}, both), 21.0);
    // Position 1 is wanted but is a shape, so the search goes on to position 2.
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {1, 2}, Kinds{TDRNote::NoteType::item}), 22.0);
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {5}, both), std::nullopt);
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {}, Kinds{}), std::nullopt);

    // A note whose id a later note shares is wanted by that later note's index, and still answers
    // with its own value.
    DataStore::Notes notes = store.notes().toVector();
    notes.push_back(noteWithID(10));
    notes.back()->setFontSize(30.0);
    store.setNotes(notes);
    // Id 10 now leads to position 3. The note at position 0 is met first, its id leads to the
    // wanted 3, and so its own 20 is returned rather than 30.
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {3}, both), 20.0);
    // No id leads to position 0 any more, so asking for it finds nothing.
    EXPECT_EQ(store.propertyOfFirstNote(&TDRNote::fontSize, {0}, both), std::nullopt);
}

TEST(DataStoreHeights, DifferencesAfterAnEdit)
{
    auto manager = std::make_shared<FakeDataManager>();
    manager->canvas.frames = {{0, QRectF(0, 0, 100, 40)}, {1, QRectF(0, 50, 100, 30)}};
    DataStore store(manager);

    // Position 4 has no frame and is listed with height 0 instead of being left out.
    const std::vector<DataStore::HeightInfoElement> before = store.heightInfoOfNotes({0, 1, 4});
    EXPECT_EQ(before, (std::vector<DataStore::HeightInfoElement>{{0, 40}, {1, 30}, {4, 0}}));
    // Unchanged heights give no value at all, not a list of zeros.
    EXPECT_EQ(store.heightDifferences(before), std::nullopt);
    EXPECT_EQ(store.heightDifferences({}), std::nullopt);

    manager->canvas.frames[1] = QRectF(0, 50, 100, 45);
    // Position 1 grew from 30 to 45. Once one height differs, the unchanged ones are listed too,
    // as zeros, in the order of the earlier list.
    EXPECT_EQ(store.heightDifferences(before), (std::vector<double>{0, 15, 0}));

    // A difference with NaN is NaN, which does not equal zero, so it counts as a change.
    const auto withNaN = store.heightDifferences({{0, std::nan("")}});
    ASSERT_TRUE(withNaN);
    EXPECT_TRUE(std::isnan(withNaN->front()));
}

TEST(DataStoreHeights, WithoutACanvasTheyLogAndFindNoFrames)
{
    DataStore store;
    std::vector<DataStore::HeightInfoElement> heights;
    const QStringList lines = tdrtest::captureLogLines([&] { heights = store.heightInfoOfNotes({2}); });
    // The missing canvas is logged once, and the position still gets an entry with height 0.
    EXPECT_EQ(heights, (std::vector<DataStore::HeightInfoElement>{{2, 0}}));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: The data store has no canvas to measure notes on")});
}

TEST(DataStoreLabels, TheLabelBetweenTwoNotes)
{
    DataStore store;
    store.setNotes(notesWithIDs({10, 11, 12}));
    const DataStore::Label label(QStringLiteral("because"), {10, 12});
    const DataStore::Label samePairLater(QStringLiteral("later"), {12, 10});
    // A label read from outside naming billions of ids that are no notes is passed over at no cost.
    store.setLabels({DataStore::Label(QStringLiteral("hostile"), IndexSet::fromRange(20, largest)), label, samePairLater});

    // Positions 2 and 0 stand for ids 12 and 10. The order of the two does not matter, and of two
    // labels on the same pair the first stored wins.
    EXPECT_EQ(store.label(2, 0), label);
    EXPECT_EQ(store.label(0, 2), label);
    EXPECT_EQ(store.label(0, 1), std::nullopt);
    EXPECT_EQ(store.label(-1, -1), std::nullopt);

    // The note with id 12 goes: no pair of two positions finds the label, one position does.
    DataStore::Notes notes = store.notes().toVector();
    notes.pop_back();
    store.setNotes(notes);
    EXPECT_EQ(store.label(0, 1), std::nullopt);
    EXPECT_EQ(store.label(1, 0), std::nullopt);
    // Of the label's ids only 10 is still a note, so position 0 given twice matches what is left
    // of the pair.
    EXPECT_EQ(store.label(0, 0), label);

    // New labels are found at once, the first of a pair still winning.
    const DataStore::Label between10And11(QStringLiteral("new"), {10, 11});
    store.setLabels({between10And11, DataStore::Label(QStringLiteral("second"), {11, 10})});
    EXPECT_EQ(store.label(1, 0), between10And11);
    // Both 10 and 11 are notes, so one position alone no longer matches a label.
    EXPECT_EQ(store.label(0, 0), std::nullopt);
}

TEST(DataStoreLabels, LabelsFromADictionary)
{
    const DataStore store;
    EXPECT_EQ(store.labels(std::nullopt), std::nullopt);
    // An empty dictionary gives no value, just like a missing one, rather than an empty list.
    EXPECT_EQ(store.labels(DataStore::Label::Dictionary()), std::nullopt);
    // The key holds the ids separated by a comma and the value is the label's text. The store has
    // no notes, so the ids need not belong to any.
    EXPECT_EQ(store.labels(DataStore::Label::Dictionary{{QStringLiteral("3,12"), QStringLiteral("so")}}),
              std::vector<DataStore::Label>{DataStore::Label(QStringLiteral("so"), {3, 12})});
}
