// The per-note property setters: the family of flags and border thickness (pairing, clamping,
// names, redraw, notification, the empty set) and the indent levels of text notes.
#include "Classes/Coordinator/FontLaidOutCanvas.h"
#include "Classes/Coordinator/HeardNotifications.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Platform/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The user info a style notification is expected to carry. Tests compare it as a whole map, so a
// missing or extra key fails as surely as a wrong set of indexes.
QVariantMap noteIndexes(const IndexSet& indexes)
{
    return {{QStringLiteral("NoteIndexes"), QVariant::fromValue(indexes)}};
}

// The kinds repeat as text, picture, shape, so five notes give text, picture, shape, text,
// picture. Each id equals the note's index, and index 3 is the second text note, which the indent
// tests rely on.
DataStore::Notes mixedNotes(int count)
{
    DataStore::Notes notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(makeNote(i % 3 == 1 ? Kind::image : i % 3 == 2 ? Kind::shape : Kind::text, i));
    return notes;
}

// One flag setter of the family, with how to read its flag and its two names.
struct FlagSetter {
    const char* what;
    // Takes the values, the indexes they pair with, and whether to redraw at once.
    void (TDRCoordinator::*set)(const std::vector<bool>&, const IndexSet&, bool);
    bool (TDRNote::*get)() const;
    // The undo name when the set holds exactly one index.
    QString singular;
    // The undo name for several indexes, and for none at all.
    QString plural;
};

const FlagSetter flagSetters[] = {
    {"fade", &TDRCoordinator::setFadeValues, &TDRNote::isFaded, QStringLiteral("Fade Setting"),
     QStringLiteral("Fade Settings")},
    {"shadow", &TDRCoordinator::setShadowValues, &TDRNote::hasShadow, QStringLiteral("Shadow Setting"),
     QStringLiteral("Shadow Settings")},
    {"magnetic", &TDRCoordinator::setStickyValues, &TDRNote::isStickyShape, QStringLiteral("Magnetic Shape Setting"),
     QStringLiteral("Magnetic Shape Settings")},
};

// Reads the flag from the whole board in board order, so a write that strayed to a note outside
// the index set shows up as well.
std::vector<bool> flagsOf(const DataStore& store, bool (TDRNote::*get)() const)
{
    return valuesOf(store, get);
}

// Pictures and shapes are read too, which lets a test see that their levels were left alone.
std::vector<qint64> levelsOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::indentLevel);
}

} // namespace

// Three changes are made on one board, then taken back one by one. The flags go from all false to
// all true, then to false, true, true, false, true, then to all true again; the undos walk the
// same states backwards.
TEST(TDRCoordinatorNoteProperties, FlagsPairWithTheIndexesOnEveryKindOfNote)
{
    // Each setter gets a fresh board, so undo steps, redraws and notifications are counted from
    // zero.
    for (const FlagSetter& setter : flagSetters) {
        SCOPED_TRACE(setter.what);
        CoordinatedBoard board(mixedNotes(5));
        StyleNotifications notifications(*board.coordinator);

        // One value serves every note, whatever its kind.
        (board.coordinator.get()->*setter.set)({true}, IndexSet::fromRange(0, 4), false);
        EXPECT_EQ(flagsOf(board.store(), setter.get), std::vector<bool>(5, true));
        EXPECT_EQ(board.undo->undoActionName(), setter.plural);
        EXPECT_TRUE(board.canvas->redrawnRects.empty());
        ASSERT_EQ(notifications.received.size(), 1u);
        EXPECT_EQ(notifications.received[0], noteIndexes(IndexSet::fromRange(0, 4)));

        // Two values for three notes: the third takes the first.
        (board.coordinator.get()->*setter.set)({false, true}, IndexSet{0, 2, 3}, true);
        EXPECT_EQ(flagsOf(board.store(), setter.get), (std::vector<bool>{false, true, true, false, true}));
        // A redraw covers the visible area once, not one rectangle for each changed note.
        EXPECT_EQ(board.canvas->redrawnRects, std::vector<QRectF>{board.canvas->visible});

        (board.coordinator.get()->*setter.set)({true}, IndexSet(3), false);
        // The name goes by the number of indexes, not of values: the first call also passed a
        // single value but took the plural for its five notes.
        EXPECT_EQ(board.undo->undoActionName(), setter.singular);

        // Each undo gives every note its own old value and redraws, whatever the change did.
        board.undo->undo();
        EXPECT_EQ(flagsOf(board.store(), setter.get), (std::vector<bool>{false, true, true, false, true}));
        // One redraw came from the second change and one from this undo; the third change passed
        // false and added none.
        EXPECT_EQ(board.canvas->redrawnRects.size(), 2u);
        board.undo->undo();
        board.undo->undo();
        EXPECT_EQ(flagsOf(board.store(), setter.get), std::vector<bool>(5, false));
        // Three changes and three undos make six.
        EXPECT_EQ(notifications.received.size(), 6u) << "undo posts again";
        board.undo->redo();
        EXPECT_EQ(flagsOf(board.store(), setter.get), std::vector<bool>(5, true));
        EXPECT_EQ(board.undo->undoActionName(), setter.plural);
    }
}

TEST(TDRCoordinatorNoteProperties, AnEmptyListGivesFalseAndZero)
{
    CoordinatedBoard board(mixedNotes(2));
    // Set on the notes directly, so both properties start away from the false and zero that the
    // empty lists must write.
    for (const auto& note : board.store().notes()) {
        note->setIsFaded(true);
        note->setBorderThickness(3);
    }
    board.coordinator->setFadeValues({}, IndexSet{0, 1}, false);
    board.coordinator->setBorderThicknesses({}, IndexSet{0, 1}, false);
    EXPECT_EQ(flagsOf(board.store(), &TDRNote::isFaded), (std::vector<bool>{false, false}));
    EXPECT_EQ(board.store().noteAt(1)->borderThickness(), 0);
}

// With no index to pair, the setter still runs to its end: it registers a step, posts the empty
// set and redraws because it was asked to.
TEST(TDRCoordinatorNoteProperties, AnEmptySetChangesNothingYetIsAStepAndANotification)
{
    CoordinatedBoard board(mixedNotes(3));
    // One flag differs from the others, so a stray write of true or a wrongly restored value would
    // both be seen.
    board.store().noteAt(1)->setHasShadow(true);
    StyleNotifications notifications(*board.coordinator);

    board.coordinator->setShadowValues({true}, IndexSet(), true);
    EXPECT_EQ(flagsOf(board.store(), &TDRNote::hasShadow), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Shadow Settings"));
    EXPECT_EQ(notifications.received, std::vector<QVariantMap>{noteIndexes(IndexSet())});
    EXPECT_EQ(board.canvas->redrawnRects.size(), 1u);

    // It holds every note's value, and undoing it changes nothing either.
    board.undo->undo();
    EXPECT_EQ(flagsOf(board.store(), &TDRNote::hasShadow), (std::vector<bool>{false, true, false}));
}

TEST(TDRCoordinatorNoteProperties, BorderThicknessesStayWithinZeroToFive)
{
    CoordinatedBoard board(mixedNotes(4));
    board.store().noteAt(0)->setBorderThickness(3);
    // 7 comes down to 5 and -1 goes up to 0, while 5, the upper limit itself, and 2 pass
    // unchanged.
    board.coordinator->setBorderThicknesses({7, -1, 5, 2}, IndexSet::fromRange(0, 3), false);
    const std::vector<qint64> expected{5, 0, 5, 2};
    for (qint64 i = 0; i < 4; ++i)
        EXPECT_EQ(board.store().noteAt(i)->borderThickness(), expected[size_t(i)]) << i;
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Borders"));

    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(0)->borderThickness(), 3);
    EXPECT_EQ(board.store().noteAt(1)->borderThickness(), 0);

    board.coordinator->setBorderThicknesses({4}, IndexSet(2), false);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Border"));
}

TEST(TDRCoordinatorNoteProperties, IndexesPastTheBoardAreSkippedButNotified)
{
    CoordinatedBoard board(mixedNotes(2));
    StyleNotifications notifications(*board.coordinator);
    // The range includes both ends, and its last index is one below the largest qint64. A walk
    // over every index would practically never finish, so the setter has to stop at the end of the
    // board.
    const IndexSet indexes = IndexSet::fromRange(1, 9223372036854775806LL);
    board.coordinator->setFadeValues({true}, indexes, false);
    EXPECT_EQ(flagsOf(board.store(), &TDRNote::isFaded), (std::vector<bool>{false, true}));
    // The set is posted as it was given, not cut down to the one note that exists.
    EXPECT_EQ(notifications.received, std::vector<QVariantMap>{noteIndexes(indexes)});
    board.undo->undo();
    EXPECT_EQ(flagsOf(board.store(), &TDRNote::isFaded), (std::vector<bool>{false, false}));
}

TEST(TDRCoordinatorNoteProperties, WhileUndoingTheStepKeepsItsName)
{
    CoordinatedBoard board(mixedNotes(2));
    TDRCoordinator& coordinator = *board.coordinator;
    int target = 0;
    // The setter runs inside an undo here, so the inverse it registers becomes the redo step. The
    // step captures the coordinator by reference and must run while the board is alive.
    board.undo->registerUndo(&target, [&coordinator] { coordinator.setFadeValues({true}, IndexSet(0), false); });
    board.undo->setActionName(QStringLiteral("Something Else"));
    board.undo->undo();
    EXPECT_TRUE(board.store().noteAt(0)->isFaded());
    // Had the setter named the step as it does outside an undo, this would read "Fade Setting".
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Something Else"));
}

TEST(TDRCoordinatorNoteProperties, WithoutAnUndoManagerValuesAreWrittenAndAnnounced)
{
    CoordinatedBoard board(mixedNotes(1));
    // The board keeps its own undo manager, which lets the test check at the end that no step
    // reached it.
    board.coordinator->setUndoManager(nullptr);
    StyleNotifications notifications(*board.coordinator);
    board.coordinator->setStickyValues({true}, IndexSet(0), false);
    EXPECT_TRUE(board.store().noteAt(0)->isStickyShape()) << "a text note's flag is written too";
    EXPECT_EQ(notifications.received.size(), 1u);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorNoteProperties, IndentLevelsReachTextNotesOnly)
{
    // Text, picture, shape, text: the second text note is the fourth note found.
    DataStore::Notes notes{makeNote(Kind::text, 0), makeNote(Kind::image, 1), makeNote(Kind::shape, 2),
                           makeNote(Kind::text, 3)};
    // Levels other than zero on the picture and the shape would reveal any write to them.
    notes[1]->setIndentLevel(4);
    notes[2]->setIndentLevel(5);
    notes[3]->setIndentLevel(7);
    CoordinatedBoard board(std::move(notes));
    StyleNotifications notifications(*board.coordinator);

    // Values pair with places in the index set before other kinds are skipped: the last note takes
    // 9, the fourth value, not 2 as it would if text notes alone were counted.
    board.coordinator->setIndentLevels({1, 2, 3, 9}, IndexSet::fromRange(0, 3), false);
    EXPECT_EQ(levelsOf(board.store()), (std::vector<qint64>{1, 4, 5, 9}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Indent Level"));
    // Unlike the flag setters, indent changes do not post this notification.
    EXPECT_TRUE(notifications.received.empty());

    // The undo holds every note's old level, so the last text note gets its own back.
    const int reloads = board.canvas->reloadCount;
    // The change itself passed false for the reload, yet its undo must lay the board out again.
    board.undo->undo();
    EXPECT_EQ(levelsOf(board.store()), (std::vector<qint64>{0, 4, 5, 7}));
    // The old levels, then the widths and positions they had, each laid out.
    EXPECT_GT(board.canvas->reloadCount, reloads) << "undo reloads";
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Indent Level"));

    // A single value serves both text notes; the next call gives each its own.
    board.coordinator->setIndentLevels({2}, IndexSet{0, 3}, true);
    EXPECT_EQ(levelsOf(board.store()), (std::vector<qint64>{2, 4, 5, 2}));
    board.coordinator->setIndentLevels({2, 3}, IndexSet{0, 3}, true);
    EXPECT_EQ(levelsOf(board.store()), (std::vector<qint64>{2, 4, 5, 3}));
    // This name has no plural: four indexes and two give the same one.
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Indent Level"));
    EXPECT_TRUE(notifications.received.empty());
}

// Indent levels differ from the flags here: an empty list does not mean zero, and an empty set
// leaves no undo step. Both calls ask for a reload, so the unchanged count shows that they return
// before reaching it.
TEST(TDRCoordinatorNoteProperties, NoLevelsOrNoIndexesDoNothingAtAll)
{
    CoordinatedBoard board(mixedNotes(1));
    const int reloads = board.canvas->reloadCount;
    board.coordinator->setIndentLevels({}, IndexSet(0), true);
    board.coordinator->setIndentLevels({3}, IndexSet(), true);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.store().noteAt(0)->indentLevel(), 0);
    EXPECT_EQ(board.canvas->reloadCount, reloads);
}

TEST(TDRCoordinatorNoteProperties, TheEditedNotesEditorTakesTheIndentInPoints)
{
    CoordinatedBoard board(mixedNotes(4));
    board.canvas->editedIndex = 3;
    board.coordinator->setIndentLevels({1, 2}, IndexSet{0, 3}, false);
    // Note 3 is being edited and takes the second value, so its editor gets 2 levels of 18 points,
    // 36 in all. Note 0 changes too but sends the editor nothing.
    EXPECT_EQ(board.canvas->editorIndents, std::vector<double>{2.0 * double(TDRDataManager::defaultIndentLevel())});
    // The expectation above is computed from this constant, so its value is pinned separately.
    EXPECT_EQ(TDRDataManager::defaultIndentLevel(), 18);
}

TEST(TDRCoordinatorNoteProperties, StacksFollowIndentChanges)
{
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        FontLaidOutBoard board(fontColumn(3));
        // Two levels add 12 points to the first note's height, so with a reload both notes below
        // move down by 12: from 50 to 62 and from 90 to 102.
        board.coordinator->setIndentLevels({2}, IndexSet(0), reload);
        // 6 points of height a level; without a reload the frames have not changed yet.
        EXPECT_EQ(board.y(1), reload ? 62.0 : 50.0);
        EXPECT_EQ(board.y(2), reload ? 102.0 : 90.0);
    }
}
