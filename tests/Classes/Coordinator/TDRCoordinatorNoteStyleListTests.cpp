// The note-style list as one undoable value: replacement, deletion (of an unknown id too), the
// notification each change posts, and the shortcut queries and list operations.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Platform/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Styles = std::vector<DataStore::NoteStyle>;

// The name is derived from the id, \"X\" giving \"Style X\", so a test can tell from the name that
// a whole record came back and not just its id.
DataStore::NoteStyle style(const QString& uniqueID, const QString& shortcut = QString())
{
    DataStore::NoteStyle made;
    made.setName(QStringLiteral("Style ") + uniqueID);
    made.setUniqueID(uniqueID);
    made.setKeyboardShortcut(shortcut);
    return made;
}

// Reduces a list to its ids in list order, duplicates included, so one comparison covers
// membership, order and count.
QStringList uniqueIDs(const Styles& styles)
{
    QStringList ids;
    for (const auto& each : styles)
        ids << each.uniqueID();
    return ids;
}

// The same reduction for shortcuts; a style without one gives an empty string, which keeps the
// positions aligned with the list of styles.
QStringList shortcuts(const Styles& styles)
{
    QStringList keys;
    for (const auto& each : styles)
        keys << each.keyboardShortcut();
    return keys;
}

// Counts the change notifications of one coordinator and keeps the user info of the latest. The
// observer holds a pointer to this object, so it has to stay where it was built and must not be
// copied or moved.
struct StylesNotifications {
    explicit StylesNotifications(const TDRCoordinator& coordinator)
        : token(NotificationCenter::defaultCenter().observe(
              TDRCoordinator::noteStylesDidChangeNotificationName, static_cast<const void*>(&coordinator),
              [this](const Notification& notification) {
                  ++count;
                  userInfo = notification.userInfo;
              }))
    {
    }
    int count = 0;
    QVariantMap userInfo;
    // Declared last because members are initialized in order of declaration: the count and the
    // user info exist before the observer is registered.
    NotificationCenter::Token token;
};

// Puts the list straight into the store and not through the coordinator, so the setup leaves no
// undo step behind and the steps a test sees are its own.
struct StyledBoard : CoordinatedBoard {
    explicit StyledBoard(const Styles& styles) { store().setNoteStyles(styles); }
    QStringList ids() const { return uniqueIDs(store().noteStyles()); }
};

} // namespace

TEST(TDRCoordinatorNoteStyleList, DeletingAStyleIsOneStepThatUndoesInOrder)
{
    // X sits in the middle, so an undo that merely appended it would give A, B, X and fail.
    StyledBoard board({style("A"), style("X"), style("B")});
    StylesNotifications notifications(*board.coordinator);

    board.coordinator->deleteNoteStyle(QStringLiteral("X"));
    EXPECT_EQ(board.ids(), (QStringList{"A", "B"}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));
    EXPECT_EQ(notifications.count, 1);
    EXPECT_TRUE(notifications.userInfo.isEmpty());

    board.undo->undo();
    // Undo brings X back to its old place and posts like any other change; redo below does so
    // again, which makes the count go 1, 2, 3.
    EXPECT_EQ(board.ids(), (QStringList{"A", "X", "B"}));
    EXPECT_EQ(notifications.count, 2);
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Note Styles"));

    board.undo->redo();
    EXPECT_EQ(board.ids(), (QStringList{"A", "B"}));
    EXPECT_EQ(notifications.count, 3);
    // After the redo, B has moved up to index 1 and still carries its own name.
    EXPECT_EQ(board.store().noteStyles()[1].name(), QStringLiteral("Style B"));
}

TEST(TDRCoordinatorNoteStyleList, DeletingAnUnknownIdStillMakesAStepAndANotification)
{
    StyledBoard board({style("A"), style("B")});
    StylesNotifications notifications(*board.coordinator);
    // Lower-case \"a\" matches neither style. The list that is stored equals the old one, yet the
    // step and the notification come all the same.
    board.coordinator->deleteNoteStyle(QStringLiteral("a"));
    EXPECT_EQ(board.ids(), (QStringList{"A", "B"})) << "ids are compared exactly";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));
    EXPECT_EQ(notifications.count, 1);
}

TEST(TDRCoordinatorNoteStyleList, DeletingRemovesEveryStyleOfTheId)
{
    // The two X styles are apart from each other, so stopping at the first match would leave A, B,
    // X.
    StyledBoard board({style("A"), style("X"), style("B"), style("X")});
    board.coordinator->deleteNoteStyle(QStringLiteral("X"));
    EXPECT_EQ(board.ids(), (QStringList{"A", "B"}));
}

TEST(TDRCoordinatorNoteStyleList, ReplacingTheListAndReplacingItWithNone)
{
    StyledBoard board({style("A")});
    StylesNotifications notifications(*board.coordinator);

    board.coordinator->setNoteStylesWithUndo(Styles{style("C"), style("D")});
    EXPECT_EQ(board.ids(), (QStringList{"C", "D"}));
    EXPECT_EQ(notifications.count, 1);

    // None keeps the list and posts nothing, yet is a step whose undo stores the list again.
    board.coordinator->setNoteStylesWithUndo(std::nullopt);
    EXPECT_EQ(board.ids(), (QStringList{"C", "D"}));
    EXPECT_EQ(notifications.count, 1);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));
    // Takes back the step without a list: C and D are stored once more, and since that is a real
    // store it posts, raising the count to 2.
    board.undo->undo();
    EXPECT_EQ(board.ids(), (QStringList{"C", "D"}));
    EXPECT_EQ(notifications.count, 2);

    // The second undo reaches the replacement itself and brings back A.
    board.undo->undo();
    EXPECT_EQ(board.ids(), (QStringList{"A"}));
    EXPECT_EQ(notifications.count, 3);
}

TEST(TDRCoordinatorNoteStyleList, OnlyUndoingLeavesTheNameAlone)
{
    StyledBoard board({style("A")});
    TDRCoordinator& coordinator = *board.coordinator;
    // Only its address is used, as the target of a step the test registers by itself.
    int target = 0;
    // The list is changed from inside an undo, so the inverse that the coordinator registers
    // becomes the redo step.
    board.undo->registerUndo(&target,
                             [&coordinator] { coordinator.setNoteStylesWithUndo(Styles{style("B")}); });
    board.undo->setActionName(QStringLiteral("Something Else"));

    // The change runs while undoing, so the step has to keep the name it was given and the redo
    // name is still \"Something Else\".
    board.undo->undo();
    EXPECT_EQ(board.ids(), (QStringList{"B"}));
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Something Else"));
    // Redoing runs the list's own inverse, which names the step.
    board.undo->redo();
    EXPECT_EQ(board.ids(), (QStringList{"A"}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));
}

TEST(TDRCoordinatorNoteStyleList, WithoutAnUndoManagerTheListStillChanges)
{
    StyledBoard board({style("A"), style("B")});
    // Only the coordinator loses the manager; the board still holds it, so the last line can check
    // that no step reached it.
    board.coordinator->setUndoManager(nullptr);
    StylesNotifications notifications(*board.coordinator);
    board.coordinator->deleteNoteStyle(QStringLiteral("A"));
    EXPECT_EQ(board.ids(), (QStringList{"B"}));
    EXPECT_EQ(notifications.count, 1);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorNoteStyleList, ShortcutsInUseAreExact)
{
    // A has a shortcut and B has none, so the queries below cover a match, a difference in case,
    // and a style without a shortcut.
    StyledBoard board({style("A", "a"), style("B")});
    EXPECT_TRUE(board.coordinator->shortcutInUse(QStringLiteral("a")));
    EXPECT_FALSE(board.coordinator->shortcutInUse(QStringLiteral("A")));
    EXPECT_FALSE(board.coordinator->shortcutInUse(QStringLiteral("b")));
    // The empty shortcut is never in use, though a style has none.
    EXPECT_FALSE(board.coordinator->shortcutInUse(QString()));
    // In Qt a null string and an empty one compare equal, so both forms have to give the same
    // answer.
    EXPECT_FALSE(board.coordinator->shortcutInUse(QStringLiteral("")));
}

TEST(TDRCoordinatorNoteStyleList, TheTwoListOperationsOnShortcuts)
{
    // Shortcut \"1\" occurs twice with \"2\" in between, so both operations must go through the
    // whole list and not stop at the first match.
    const Styles styles{style("A", "1"), style("B", "2"), style("C", "1")};

    EXPECT_EQ(uniqueIDs(TDRCoordinator::stylesNotMatchingShortcut(QStringLiteral("1"), styles)), QStringList{"B"});
    EXPECT_EQ(uniqueIDs(TDRCoordinator::stylesNotMatchingShortcut(QStringLiteral("3"), styles)),
              (QStringList{"A", "B", "C"}));
    // The empty shortcut drops the styles without one.
    EXPECT_EQ(uniqueIDs(TDRCoordinator::stylesNotMatchingShortcut(QString(), {style("A"), style("B", "b")})),
              QStringList{"B"});

    // Where the filter above drops A and C, this operation keeps all three in order and empties
    // only the shortcut of the two that match.
    const Styles cleared = TDRCoordinator::removeShortCutFromStyles(QStringLiteral("1"), styles);
    EXPECT_EQ(uniqueIDs(cleared), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(shortcuts(cleared), (QStringList{"", "2", ""}));
    EXPECT_EQ(cleared[0].name(), QStringLiteral("Style A"));
    // The cleared style is still the same record: its id() is unchanged, as is the name.
    EXPECT_EQ(cleared[0].id(), styles[0].id());
    EXPECT_EQ(shortcuts(styles), (QStringList{"1", "2", "1"})) << "the given list is not changed";
}
