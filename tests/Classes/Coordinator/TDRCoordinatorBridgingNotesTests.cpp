// The application's forms of the note, label, connection and position operations: label
// dictionaries, direction numbers, point arrays and out-parameters.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include <QPoint>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The label texts in the order the store keeps them, so a test can compare them with a plain list
// of strings.
QStringList labelTexts(const DataStore& store)
{
    QStringList texts;
    for (const Label& label : store.labels())
        texts << label.string();
    return texts;
}

// Notes 0 and 1 connected both ways.
DataStore::Notes connectedPair()
{
    // Note 2 is left unconnected, so only the pair 0 and 1 has a connection for a label to belong
    // to.
    DataStore::Notes notes = textNotes(3);
    notes[0]->setConnectedNoteIDs(IndexSet(1));
    notes[1]->setConnectedNoteIDs(IndexSet(0));
    return notes;
}

} // namespace

// Each dictionary key holds two note IDs joined by a comma and each value is the label's text.
// Setting labels replaces the board's whole set and can be undone.
TEST(TDRCoordinatorBridgingNotes, LabelDictionariesBecomeTheBoardsLabels)
{
    CoordinatedBoard board(connectedPair());
    TDRCoordinator& coordinator = *board.coordinator;

    // An entry whose value is no text is left out.
    coordinator.bridgedSetLabels(QVariantMap{{QStringLiteral("0,1"), QStringLiteral("between")},
                                             {QStringLiteral("1,2"), 12}},
                                 false);
    // The number 12 is dropped and not turned into the text "12", which a plain string conversion
    // of the value would have given.
    EXPECT_EQ(labelTexts(board.store()), QStringList{"between"});
    ASSERT_EQ(board.store().labels().size(), 1u);
    EXPECT_EQ(board.store().labels()[0].connectedNoteIDs(), (IndexSet{0, 1}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Update Labels"));

    // No dictionary, or an empty one, is no labels.
    coordinator.bridgedSetLabels(QVariantMap(), true);
    EXPECT_TRUE(board.store().labels().empty());
    // Giving an empty dictionary was an undoable step of its own, so one undo brings the label
    // back.
    board.undo->undo();
    EXPECT_EQ(labelTexts(board.store()), QStringList{"between"});
    coordinator.bridgedSetLabels(std::nullopt, true);
    EXPECT_TRUE(board.store().labels().empty());
}

// Labels can arrive along with a change to the connections or with inserted notes. The test
// follows one board, so each set of labels meets those left by the call before.
TEST(TDRCoordinatorBridgingNotes, ConnectionsAndInsertedNotesCarryTheirLabels)
{
    CoordinatedBoard board(textNotes(3));
    TDRCoordinator& coordinator = *board.coordinator;
    // Connection sets pair with the indexes by position: note 0 is connected to 2 and note 2 to 0,
    // which gives the label keyed "0,2" its connection.
    coordinator.bridgedSetConnections({IndexSet(2), IndexSet(0)}, {IndexSet(), IndexSet()}, IndexSet{0, 2},
                                      QVariantMap{{QStringLiteral("0,2"), QStringLiteral("joined")}}, false);
    EXPECT_EQ(board.store().noteAt(0)->connectedNoteIDs(), IndexSet(2));
    EXPECT_EQ(labelTexts(board.store()), QStringList{"joined"});

    // The new note names note 0 as connected, but note 0 does not name it back yet; the insertion
    // has to complete the other side.
    auto inserted = makeNote(Kind::text, 7);
    inserted->setConnectedNoteIDs(IndexSet(0));
    coordinator.bridgedInsertNotes({inserted}, IndexSet(1), true, std::nullopt,
                                   QVariantMap{{QStringLiteral("0,7"), QStringLiteral("new")}}, false);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 7, 1, 2}));
    EXPECT_EQ(labelTexts(board.store()), QStringList{"new"}) << "the given labels replace the board's";
    EXPECT_TRUE(board.store().noteAt(0)->connectedNoteIDs().contains(7)) << "the link comes back";

    // Without labels the board keeps its own; without an index set nothing is inserted.
    coordinator.bridgedInsertNotes({makeNote(Kind::text, 8)}, IndexSet(0), false, std::nullopt, std::nullopt, false);
    EXPECT_EQ(labelTexts(board.store()), QStringList{"new"});
    coordinator.bridgedInsertNotes({makeNote(Kind::text, 9)}, std::nullopt, false, std::nullopt, std::nullopt, false);
    // Three notes to begin with, plus those with IDs 7 and 8. The note with ID 9 had no index set
    // and was not inserted.
    EXPECT_EQ(board.store().notes().size(), 5u);
}

// A direction number is plain data from the caller, so values outside the range have to be
// handled: the position is still rounded to whole points but not shifted.
TEST(TDRCoordinatorBridgingNotes, DirectionNumbersOutsideZeroToThreeAreNone)
{
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 80, 30))});
    board.canvas->frames[0] = QRectF(100, 50, 80, 30);
    TDRCoordinator& coordinator = *board.coordinator;

    bool changed = false;
    // The position asked for is the corner of the existing note. Direction 1 moves it 20 points
    // along x, from 100 to 120, and direction 3 below moves it 20 along y, from 50 to 70.
    EXPECT_EQ(coordinator.adjustedPositionForNewConnectedNoteWithPosition(QPointF(100, 50), 1, &changed),
              QPointF(120, 50));
    EXPECT_TRUE(changed);
    for (const qint64 direction : {qint64(-1), qint64(9), qint64(4)}) {
        // Set to true before each call, so the check for false passes only if the function really
        // writes the flag.
        changed = true;
        EXPECT_EQ(coordinator.adjustedPositionForNewConnectedNoteWithPosition(QPointF(100.4, 49.6), direction, &changed),
                  QPointF(100, 50))
            << direction;
        // Rounding 100.4 and 49.6 to 100 and 50 does not count as a change; the flag reports a
        // shift in a direction.
        EXPECT_FALSE(changed) << direction;
    }
    // No flag to fill: the position all the same.
    EXPECT_EQ(coordinator.adjustedPositionForNewConnectedNoteWithPosition(QPointF(100, 50), 3, nullptr),
              QPointF(100, 70));
}

// Covers input that gives no plan at all, then a shape that takes a note with it, so that the
// answer holds more positions than were passed in.
TEST(TDRCoordinatorBridgingNotes, PlannedMovesNeedPointsAndAnIndexSet)
{
    DataStore::Notes notes{placedNote(Kind::shape, 0, QRectF(0, 0, 100, 100)),
                           placedNote(Kind::text, 1, QRectF(10, 10, 50, 20))};
    CoordinatedBoard board(notes);
    // Tells the test canvas that note 1 is stuck to the shape at index 0, which is why moving the
    // shape moves both.
    board.canvas->stuck.insert(0, IndexSet(1));
    TDRCoordinator& coordinator = *board.coordinator;

    // 42 is no index on this board, so any write to the out-parameter by a refused call would be
    // noticed.
    const IndexSet untouched{42};
    IndexSet updated = untouched;
    // The second list has one good point and one string. A single element that is no point makes
    // the whole list unreadable; it is not simply left out, as that would move later points to the
    // wrong notes.
    for (const std::optional<QVariantList>& unreadable :
         {std::optional<QVariantList>(), std::optional<QVariantList>(QVariantList{QPointF(1, 1), QStringLiteral("2,2")})}) {
        EXPECT_EQ(coordinator.updatedPositionsIncludingEnclosedItemsFromPositions(unreadable, IndexSet(0), &updated),
                  std::nullopt);
    }
    EXPECT_EQ(coordinator.updatedPositionsIncludingEnclosedItemsFromPositions(QVariantList{QPointF(5, 5)},
                                                                               std::nullopt, &updated),
              std::nullopt);
    EXPECT_EQ(updated, untouched);

    // The shape moved by (5, 7) carries the note stuck to it; QPoint elements are points too.
    const std::optional<QVariantList> positions =
        coordinator.updatedPositionsIncludingEnclosedItemsFromPositions(QVariantList{QPoint(5, 7)}, IndexSet(0), &updated);
    ASSERT_TRUE(positions);
    // The shape goes from (0, 0) to (5, 7), and the stuck note moves by the same amount from (10,
    // 10) to (15, 17). Positions come in the order of the updated indexes, so the two results have
    // to be read together.
    EXPECT_EQ(*positions, (QVariantList{QPointF(5, 7), QPointF(15, 17)}));
    EXPECT_EQ(updated, (IndexSet{0, 1}));
    EXPECT_TRUE(coordinator.updatedPositionsIncludingEnclosedItemsFromPositions(QVariantList{QPoint(5, 7)},
                                                                                IndexSet(0), nullptr));
}
