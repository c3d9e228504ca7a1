/*
 * Makes edits that register their own inverses, undoes and redoes them, and compares values,
 * names, counts and nesting levels. A registration joins the open group, or by default opens one
 * for the event, and a closed group that holds something becomes one step. Undoing runs the step's
 * inverses backwards, and what they register meanwhile becomes the redo step. The event's group is
 * closed by closeEventGroup or by delivering posted events, as the event loop would. Order matters
 * for names: they go to the outermost open group, or to the step just made when none is open.
 */
#include "Platform/UndoManager.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace tdr;

namespace {

// An edit written the way the board's edits are: it registers its own inverse (through itself)
// and names the action only when it is not running as an undo or a redo.
struct Value {
    UndoManager& undoManager;
    QString name;
    int value = 0;
    // Null where a test does not look at the order of replay.
    QStringList* log = nullptr;

    void set(int newValue)
    {
        const int old = value;
        // The old value is copied into the inverse, which calls set and so registers the way back.
        // From 0, set(1) registers set(0); undoing runs set(0), which registers set(1) for the
        // redo. This comes before the naming, which needs a group or step to name.
        undoManager.registerUndo(this, [this, old] { set(old); });
        // A replayed step takes its name along. Naming here during a redo would put "Change A"
        // over a name given to the whole step, such as "Arrange".
        if (!undoManager.isUndoing() && !undoManager.isRedoing())
            undoManager.setActionName(QStringLiteral("Change ") + name);
        if (log)
            *log << QStringLiteral("%1=%2").arg(name).arg(newValue);
        value = newValue;
    }
};

TEST(UndoManager, RegistrationsOfOneEventAreOneStep)
{
    UndoManager undo;
    QStringList log;
    Value a{undo, QStringLiteral("A"), 0, &log};
    Value b{undo, QStringLiteral("B"), 0, &log};
    a.set(1);
    b.set(2);
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo());
    undo.closeEventGroup();
    EXPECT_EQ(undo.groupingLevel(), 0);
    // Both edits named the one open group, and B did so last.
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Change B"));

    log.clear();
    undo.undo();
    // Reverse order of registration.
    EXPECT_EQ(log, (QStringList{"B=0", "A=0"}));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Change B"));

    log.clear();
    undo.redo();
    // The undo registered B's inverse before A's, so running those backwards gives the order in
    // which the edits were first made.
    EXPECT_EQ(log, (QStringList{"A=1", "B=2"}));
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Change B"));
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, EventGroupClosesWhenControlReturnsToTheEventLoop)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    a.set(2);
    EXPECT_EQ(undo.groupingLevel(), 1);
    // Delivers the close that the first registration posted, in place of a running event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(undo.groupingLevel(), 0);

    a.set(3);
    QCoreApplication::sendPostedEvents();
    undo.undo();
    // The third edit is a step of its own, so only 3 goes back to 2. The next undo replays both
    // edits of the first event, from 2 through 1 to 0.
    EXPECT_EQ(a.value, 2);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, UndoClosesTheOpenEventGroupFirst)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(5);
    // The group's name can be read while the group is still open, so a menu need not wait for the
    // event to end.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change A"));
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManager, NestedGroupsAreOneStepNamedByTheOutermost)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    QStringList log;
    Value a{undo, QStringLiteral("A"), 0, &log};
    Value b{undo, QStringLiteral("B"), 0, &log};

    undo.beginUndoGrouping();
    a.set(1);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    b.set(2);
    a.set(3);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), QString()); // the step is not closed yet
    undo.endUndoGrouping();
    // Set after the group closed: names the step just made.
    undo.setActionName(QStringLiteral("Arrange"));
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Arrange"));

    log.clear();
    undo.undo();
    // The edits took A from 0 to 1, B from 0 to 2 and A from 1 to 3. Backwards that is A to 1, B
    // to 0, A to 0, with the inner group's edits in their place among the outer one's.
    EXPECT_EQ(log, (QStringList{"A=1", "B=0", "A=0"}));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Arrange"));
    undo.redo();
    EXPECT_EQ(a.value, 3);
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Arrange"));
}

TEST(UndoManager, ExplicitGroupsInsideAnEventStayOneStep)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    undo.beginUndoGrouping();
    a.set(2);
    undo.endUndoGrouping();
    undo.setActionName(QStringLiteral("Command"));
    a.set(3);
    undo.closeEventGroup();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change A")); // the last name set wins
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, SetActionNameNamesTheOutermostOpenGroup)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Value a{undo, QStringLiteral("A")};
    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Outer"));
    undo.beginUndoGrouping();
    a.set(1); // names the open group "Change A"
    undo.setActionName(QStringLiteral("Inner"));
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    // The inner group has no name of its own: "Inner" replaced "Change A", which had replaced
    // "Outer", all on the outermost group.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Inner"));

    // With no step and no group there is nothing to name.
    UndoManager fresh;
    fresh.setActionName(QStringLiteral("Nothing"));
    EXPECT_EQ(fresh.undoActionName(), QString());
}

TEST(UndoManager, EmptyGroupsLeaveNoStep)
{
    UndoManager undo;
    int changes = 0;
    undo.setChangeCallback([&] { ++changes; });
    // Opens the event's group as well as the one asked for, so closeEventGroup is still needed
    // after the two ends below.
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Nothing"));
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    undo.closeEventGroup();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QString());
    EXPECT_EQ(undo.changeCount(), 0);
    EXPECT_FALSE(undo.isEdited());

    // An empty group does not clear the redo stack either.
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    undo.undo();
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    undo.closeEventGroup();
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManager, WhatAnUndoRegistersBecomesTheRedo)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    bool sawUndoing = false, sawRedoing = false;
    undo.registerUndo(&a, [&] {
        sawUndoing = undo.isUndoing() && !undo.isRedoing();
        // Registered while undoing, so it goes to the redo side and runs under redo, where it sees
        // the other flag.
        undo.registerUndo(&a, [&] { sawRedoing = undo.isRedoing() && !undo.isUndoing(); });
    });
    undo.setActionName(QStringLiteral("Probe"));
    undo.closeEventGroup();

    undo.undo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(undo.isUndoing());
    // The inverse set no name; the redo step took it from the step undone.
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Probe"));
    undo.redo();
    EXPECT_TRUE(sawRedoing);
    EXPECT_FALSE(undo.isRedoing());
    // That redo registered nothing, so nothing is left to undo.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, ANameSetWhileRedoingRenamesTheNewUndoStep)
{
    UndoManager undo;
    int value = 0;
    // The inverse holds set by reference to call it again, so set and value must live until the
    // last undo or redo has run. Unlike Value, it also sets its name while redoing.
    std::function<void(int)> set = [&](int newValue) {
        const int old = value;
        undo.registerUndo(&value, [&set, old] { set(old); });
        if (!undo.isUndoing())
            undo.setActionName(QStringLiteral("Redone Name"));
        value = newValue;
    };
    set(1);
    undo.setActionName(QStringLiteral("First Name"));
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("First Name"));
    undo.redo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Redone Name"));
    EXPECT_EQ(value, 1);
}

TEST(UndoManager, NewRegistrationsClearTheRedoStack)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    Value b{undo, QStringLiteral("B")};
    a.set(1);
    undo.closeEventGroup();
    b.set(1);
    undo.closeEventGroup();
    undo.undo();
    undo.undo();
    EXPECT_TRUE(undo.canRedo());
    // The redo steps go at the registration itself, before the event's group closes. They led on
    // from A at 0 and would no longer fit once A is 7.
    a.set(7);
    EXPECT_FALSE(undo.canRedo());
    undo.closeEventGroup();
    undo.redo(); // nothing to redo
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(a.value, 7);
}

TEST(UndoManager, MenuTitles)
{
    EXPECT_EQ(UndoManager::undoMenuTitle(QString()), QStringLiteral("Undo"));
    EXPECT_EQ(UndoManager::redoMenuTitle(QString()), QStringLiteral("Redo"));
    EXPECT_EQ(UndoManager::undoMenuTitle(QStringLiteral("Move Notes")), QStringLiteral("Undo Move Notes"));
    EXPECT_EQ(UndoManager::redoMenuTitle(QStringLiteral("Move Note")), QStringLiteral("Redo Move Note"));

    UndoManager undo;
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    // A null target is accepted, and a step without a name gets the bare title.
    undo.registerUndo(nullptr, [] {});
    undo.closeEventGroup();
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    undo.undo();
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo"));
}

TEST(UndoManager, RemovingOneTargetsActionsKeepsTheOthers)
{
    UndoManager undo;
    QStringList log;
    Value a{undo, QStringLiteral("A"), 0, &log};
    Value b{undo, QStringLiteral("B"), 0, &log};
    a.set(1);
    b.set(1);
    undo.closeEventGroup();
    a.set(2); // a step of A alone
    undo.closeEventGroup();
    b.set(2);
    undo.closeEventGroup();
    undo.undo(); // B's last edit goes to the redo stack

    // The steps were A and B to 1, A to 2, and B to 2, the last now on the redo side. Removal
    // takes A's part out of the first and drops the second, which has nothing left. It changes no
    // value, so A stays at 2 throughout.
    undo.removeAllActions(&a);
    log.clear();
    EXPECT_TRUE(undo.canUndo());
    undo.undo(); // the mixed step, now B only; A's own step is gone
    EXPECT_EQ(log, (QStringList{"B=0"}));
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    // The first redo brings B to 1, the second to 2: the step already on the redo stack survived
    // both the removal and the undo after it.
    undo.redo();
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(a.value, 2);
}

TEST(UndoManager, RemovingAllActionsEmptiesBothStacksAndAnOpenGroup)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    undo.closeEventGroup();
    a.set(2);
    undo.closeEventGroup();
    undo.undo();
    undo.beginUndoGrouping();
    a.set(3);
    undo.removeAllActions();
    // The clearing leaves the group open but drops what it holds, including what is registered
    // before it ends. The levels must still be balanced by the two calls below.
    a.set(4); // still part of the dropped group
    undo.endUndoGrouping();
    undo.closeEventGroup();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.groupingLevel(), 0);

    // Later edits are recorded as usual.
    a.set(5);
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(a.value, 4);
}

TEST(UndoManager, ClearingWhileUndoingLeavesNoRedo)
{
    UndoManager undo;
    int runs = 0;
    undo.registerUndo(nullptr, [&] { ++runs; });
    // Registered last, so it runs first and clears the stacks while the other inverse is still to
    // come. What it registers after the clearing is dropped too, so no redo step is made.
    undo.registerUndo(nullptr, [&] {
        ++runs;
        undo.removeAllActions();
        undo.registerUndo(nullptr, [] {});
    });
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(runs, 2); // the rest of the step still runs
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, ChangeCountFollowsDoUndoAndRedo)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    EXPECT_EQ(undo.changeCount(), 0);
    a.set(1);
    EXPECT_EQ(undo.changeCount(), 0); // counted once the step is made
    undo.closeEventGroup();
    EXPECT_EQ(undo.changeCount(), 1);
    a.set(2);
    undo.closeEventGroup();
    EXPECT_EQ(undo.changeCount(), 2);
    undo.undo();
    EXPECT_EQ(undo.changeCount(), 1);
    undo.redo();
    EXPECT_EQ(undo.changeCount(), 2);
    EXPECT_TRUE(undo.isEdited());

    undo.markSaved();
    EXPECT_EQ(undo.changeCount(), 0);
    EXPECT_FALSE(undo.isEdited());
    undo.undo();
    // Counts are relative to the save, so going back behind it gives a negative number, which is
    // as much an edit as a positive one.
    EXPECT_EQ(undo.changeCount(), -1);
    EXPECT_TRUE(undo.isEdited());
    undo.redo();
    EXPECT_FALSE(undo.isEdited());
}

TEST(UndoManager, ASavedStateLostToANewEditStaysEdited)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    undo.closeEventGroup();
    undo.markSaved();
    undo.undo(); // -1: the saved state is on the redo side
    a.set(9);    // and now gone
    undo.closeEventGroup();
    // The new step brings the count from -1 to 0, but along another path than the saved one. A
    // count of 0 therefore does not suffice for unedited; the manager must also know that the
    // saved state can no longer be reached.
    EXPECT_EQ(undo.changeCount(), 0);
    EXPECT_TRUE(undo.isEdited());
    undo.undo();
    EXPECT_TRUE(undo.isEdited());
    undo.markSaved();
    EXPECT_FALSE(undo.isEdited());

    // Emptying the stacks away from the saved state loses it too.
    a.set(3);
    undo.closeEventGroup();
    undo.undo();
    undo.undo();
    undo.removeAllActions();
    a.set(4);
    undo.closeEventGroup();
    EXPECT_TRUE(undo.isEdited());
}

// A save that wrote a state the document has moved on from: no undo or redo gets back to it.
TEST(UndoManager, ASavedStateMarkedUnreachableStaysEditedUntilTheNextSave)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    undo.closeEventGroup();
    undo.markSaved();
    a.set(2);
    undo.closeEventGroup();
    int changes = 0;
    undo.setChangeCallback([&] { ++changes; });
    // The save stood at count 0 and the edit after it made 1. Without this call the undo below
    // would return to 0 and the document would pass for saved.
    undo.markSavedStateUnreachable();
    EXPECT_EQ(changes, 1);
    undo.undo();
    EXPECT_EQ(undo.changeCount(), 0);
    EXPECT_TRUE(undo.isEdited());
    undo.markSaved();
    EXPECT_FALSE(undo.isEdited());
}

TEST(UndoManager, ChangeCallbackRunsOnceAfterEachVisibleChange)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    int calls = 0;
    bool calledMidReplay = false;
    undo.setChangeCallback([&] {
        ++calls;
        calledMidReplay = calledMidReplay || undo.isUndoing() || undo.isRedoing();
    });
    a.set(1); // the event group can now be undone
    // One call for the registration that made undo possible, one for the name. The second edit
    // joins the open group, so only its naming calls back.
    EXPECT_EQ(calls, 2); // and it was named
    a.set(2);
    EXPECT_EQ(calls, 3); // renamed (same name), nothing else visible
    calls = 0;
    undo.closeEventGroup();
    EXPECT_EQ(calls, 1);
    calls = 0;
    undo.undo();
    // Two inverses replay and register their redo, yet the callback runs once, after the undoing
    // flag is down, so it can read a settled state.
    EXPECT_EQ(calls, 1);
    calls = 0;
    undo.redo();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(calledMidReplay);
}

TEST(UndoManager, WithoutEventGroupingEachRegistrationIsAStep)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Value a{undo, QStringLiteral("A")};
    // The registration closes its own group at once, so the name set after it goes to the step
    // just made.
    a.set(1);
    a.set(2);
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.changeCount(), 2);
    undo.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change A"));
}

TEST(UndoManager, NoUndoInsideAGroupOrFromAnInverse)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    a.set(1);
    undo.closeEventGroup();
    undo.beginUndoGrouping();
    // The earlier step is still there but cannot be undone while a group is open, so the call
    // below leaves A at 1.
    EXPECT_FALSE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(a.value, 1);
    undo.endUndoGrouping();
    undo.closeEventGroup();

    int runs = 0;
    undo.registerUndo(nullptr, [&] {
        ++runs;
        // A's step lies below this one. Were the nested call obeyed, A would end at 0 and not at
        // 1.
        undo.undo(); // ignored: an undo is running
    });
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(a.value, 1);
}

TEST(UndoManager, UnbalancedCallsAreHarmless)
{
    UndoManager undo;
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);

    // An inverse that ends a group it did not open does not cut the step short.
    undo.registerUndo(nullptr, [&] {
        // Refused, because the group open here is the undo's own. The registration after it
        // therefore still lands in the redo step.
        undo.endUndoGrouping();
        undo.registerUndo(nullptr, [] {});
        undo.beginUndoGrouping(); // left open: ends with the step
    });
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.canRedo());
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST(UndoManager, EventEndingInsideACommandGroupClosesWhenItIsBalanced)
{
    UndoManager undo;
    Value a{undo, QStringLiteral("A")};
    undo.beginUndoGrouping();
    a.set(1);
    undo.closeEventGroup(); // a nested loop returned while the command runs
    // The event's group and the command's are both still open: the close is put off, as it would
    // split the command into two steps.
    EXPECT_EQ(undo.groupingLevel(), 2);
    a.set(2);
    // One end takes the level from 2 to 0, since the event's waiting close follows at once. Both
    // edits are thus one step, and a single undo brings A back to 0.
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(a.value, 0);
}

TEST(UndoManager, APendingCloseOutlivesItsManager)
{
    auto undo = std::make_unique<UndoManager>();
    // Leaves a close waiting in the event queue, which the manager's destruction must cancel or
    // make harmless.
    undo->registerUndo(nullptr, [] {});
    undo.reset();
    QCoreApplication::sendPostedEvents(); // must not touch the destroyed manager
    SUCCEED();
}

} // namespace
